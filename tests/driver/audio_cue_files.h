// CUE/BIN disc images written for a test, and what libcdio's cd-info makes
// of them: the independent reading the driver's table of contents is held
// against.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace audiotest {

constexpr uint32_t kRawSectorBytes = 2352;

struct CueTrackSpec {
  bool data = false;
  uint32_t pregapFrames = 0;  // INDEX 00 this many frames before INDEX 01, inside the BIN
  uint32_t lengthFrames = 0;  // from INDEX 01 to the next track's INDEX 00 (or the end)
};

struct CueDisc {
  std::string catalog;  // 13 digits, or empty
  std::vector<CueTrackSpec> tracks;
};

inline std::string msfText(uint32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / 4500, frames / 75 % 60, frames % 75);
  return text;
}

// Writes NAME.cue and NAME.bin in dir (cd-info wants the two names to match)
// and returns the path of the sheet. Audio tracks hold a tone whose pitch
// differs per track; data tracks hold Mode 1 sector headers only, as nothing
// here reads them.
inline std::string writeCueBin(const std::filesystem::path& dir, const std::string& name, const CueDisc& disc) {
  std::filesystem::create_directories(dir);
  std::ofstream bin(dir / (name + ".bin"), std::ios::binary);
  std::ostringstream cue;
  if (!disc.catalog.empty()) cue << "CATALOG " << disc.catalog << "\n";
  cue << "FILE \"" << name << ".bin\" BINARY\n";
  uint32_t fileFrame = 0;
  std::vector<uint8_t> sector(kRawSectorBytes);
  for (size_t i = 0; i < disc.tracks.size(); ++i) {
    const CueTrackSpec& t = disc.tracks[i];
    char number[8];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(i + 1) % 100);
    cue << "  TRACK " << number << (t.data ? " MODE1/2352\n" : " AUDIO\n");
    if (t.pregapFrames > 0) cue << "    INDEX 00 " << msfText(fileFrame) << "\n";
    cue << "    INDEX 01 " << msfText(fileFrame + t.pregapFrames) << "\n";
    uint32_t frames = t.pregapFrames + t.lengthFrames;
    for (uint32_t f = 0; f < frames; ++f, ++fileFrame) {
      if (t.data) {
        std::fill(sector.begin(), sector.end(), 0);
        for (int b = 1; b <= 10; ++b) sector[b] = 0xFF;  // sync field
        uint32_t abs = fileFrame + 150;
        auto bcd = [](uint32_t v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); };
        sector[12] = bcd(abs / 4500);
        sector[13] = bcd(abs / 75 % 60);
        sector[14] = bcd(abs % 75);
        sector[15] = 1;
      } else {
        double pitch = 220.0 * (1 + i % 7);
        for (uint32_t s = 0; s < kRawSectorBytes / 4; ++s) {
          double t_s = (fileFrame * (kRawSectorBytes / 4) + s) / 44100.0;
          auto v = static_cast<int16_t>(f < t.pregapFrames ? 0 : 8000 * std::sin(2 * M_PI * pitch * t_s));
          for (int c = 0; c < 2; ++c) {
            sector[s * 4 + c * 2] = static_cast<uint8_t>(v);
            sector[s * 4 + c * 2 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
          }
        }
      }
      bin.write(reinterpret_cast<const char*>(sector.data()), kRawSectorBytes);
    }
  }
  std::filesystem::path cuePath = dir / (name + ".cue");
  std::ofstream(cuePath) << cue.str();
  return cuePath.string();
}

struct CdInfoTrack {
  int number = 0;
  std::string msf;  // "MM:SS:FF", absolute
  bool data = false;
};

struct CdInfoToc {
  std::vector<CdInfoTrack> tracks;
  std::string leadOutMsf;
  std::string catalog;  // empty when cd-info says "not available"
  std::string text;     // the whole output, for a failing test to show
};

inline bool haveCdInfo() { return test_support::haveProgram("cd-info"); }

// Runs cd-info in the sheet's folder, so that it finds the BIN beside it.
inline std::optional<CdInfoToc> runCdInfo(const std::string& cuePath) {
  std::filesystem::path p(cuePath);
  const test_support::ProgramRun run =
      test_support::runProgram("cd " + test_support::quoted(p.parent_path().string()) +
                               " && cd-info --no-header --no-device-info --no-cddb -c " +
                               test_support::quoted(p.filename().string()) + " 2>&1");
  if (run.exitStatus != 0) return std::nullopt;
  CdInfoToc toc;
  toc.text = run.out;

  std::regex trackLine(R"(^\s*(\d+): (\d\d:\d\d:\d\d)\s+\d+ (\w+))");
  std::regex catalogLine(R"(Media Catalog Number \(MCN\): (\d+))");
  std::istringstream lines(toc.text);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, trackLine)) {
      int number = std::stoi(m[1]);
      if (m[3] == "leadout") {
        toc.leadOutMsf = m[2];
      } else {
        toc.tracks.push_back(CdInfoTrack{number, m[2], m[3] == "data"});
      }
    } else if (std::regex_search(line, m, catalogLine)) {
      toc.catalog = m[1];
    }
  }
  return toc;
}

}  // namespace audiotest
