// The text of a CUE sheet, parsed: which BIN files make up the disc, and for
// each file its tracks with their modes, flags, ISRC, gaps and index points.
// Times are file positions in frames (mm:ss:ff, 75 frames a second).
//
// Accepted commands: CATALOG, FILE "name" BINARY, TRACK nn MODE1/2352 |
// MODE1/2048 | AUDIO, FLAGS (DCP 4CH PRE SCMS), ISRC, PREGAP, POSTGAP,
// INDEX nn mm:ss:ff; REM, TITLE, PERFORMER, SONGWRITER and CDTEXTFILE are
// read and ignored. Anything else is an error naming the line, as is a FILE
// that is not in the sheet's folder or below it (an absolute path, "..").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/cd_format.h"
#include "support/result.h"

namespace sim {

enum class CueTrackMode { mode1Raw, mode1Cooked, audio };

inline uint32_t sectorBytesOf(CueTrackMode mode) {
  return mode == CueTrackMode::mode1Cooked ? cd::kCookedSectorBytes : cd::kRawSectorBytes;
}

struct CueTrack {
  int line = 0;
  uint8_t number = 0;
  CueTrackMode mode = CueTrackMode::mode1Raw;
  uint8_t control = 0;  // Q-channel CONTROL nibble from FLAGS: 1 PRE, 2 DCP, 8 4CH (4, data, from the mode)
  std::string isrc;
  uint32_t pregapFrames = 0;   // silence before the track, not in the file
  uint32_t postgapFrames = 0;  // silence after it, not in the file
  std::optional<uint32_t> index0;  // file position of INDEX 00
  uint32_t index1 = 0;             // file position of INDEX 01
  uint32_t firstPosition() const { return index0 ? *index0 : index1; }
};

struct CueFile {
  int line = 0;
  std::string name;
  std::vector<CueTrack> tracks;
};

struct CueSheet {
  std::string catalog;  // 13 digits or empty
  std::vector<CueFile> files;
};

// The whole sheet, or the first fault with its line ("line 4: ...").
support::Result<CueSheet> parseCueSheet(const std::string& text);

}  // namespace sim
