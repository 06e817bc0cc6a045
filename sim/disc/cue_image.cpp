#include "sim/disc/cue_image.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "sim/disc/cd_sector.h"
#include "sim/disc/mapped_file.h"

namespace sim {
namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string lineError(int line, const std::string& why) { return "line " + std::to_string(line) + ": " + why; }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The file a sheet's FILE line means. Sheets written on DOS and Windows name
// their files in any case: when no file has the exact name, the one file in
// its folder whose name differs only in case is taken. Empty, with the
// reason in `error`, when there are several such files.
std::string binPath(const std::string& folder, const std::string& name, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(folder) / name;  // the sheet keeps its names relative
  std::error_code ec;
  if (fs::exists(path, ec) || !fs::is_directory(path.parent_path(), ec)) return path.string();
  std::vector<std::string> alike;
  for (const fs::directory_entry& e : fs::directory_iterator(path.parent_path(), ec)) {
    if (sameIgnoringCase(e.path().filename().string(), path.filename().string()))
      alike.push_back(e.path().filename().string());
  }
  if (alike.size() == 1) return (path.parent_path() / alike.front()).string();
  if (alike.size() > 1) {
    std::sort(alike.begin(), alike.end());
    error = "no file is named exactly " + name + ", and " + std::to_string(alike.size()) +
            " differ from it only in case:";
    for (const std::string& a : alike) error += " " + a;
    return {};
  }
  return path.string();  // opening it says that it is missing
}

}  // namespace

DiscOpenResult CueImage::open(const std::string& cuePath) {
  if (const support::Result<void> regular = checkRegularFile(cuePath); !regular.ok() && regular.error() != "no such file")
    return DiscOpenResult{nullptr, cuePath + " is " + regular.error()};
  std::ifstream in(cuePath, std::ios::binary);
  if (!in) return DiscOpenResult{nullptr, "cannot open " + cuePath};
  std::ostringstream text;
  text << in.rdbuf();
  DiscOpenResult result = fromText(text.str(), folderOf(cuePath), cuePath);
  if (!result.ok()) result.error = cuePath + ": " + result.error;
  return result;
}

DiscOpenResult CueImage::fromText(const std::string& text, const std::string& folder, const std::string& name) {
  DiscOpenResult result;
  const support::Result<CueSheet> parsed = parseCueSheet(text);
  if (!parsed.ok()) {
    result.error = parsed.error();
    return result;
  }
  const CueSheet& sheet = parsed.value();
  // Everything is built in this object and handed out only when complete.
  std::unique_ptr<CueImage> disc(new CueImage);
  disc->catalog_ = sheet.catalog;
  uint32_t frame = kProgramStartFrame;

  for (const CueFile& cf : sheet.files) {
    std::string why;
    const std::string path = binPath(folder, cf.name, why);
    if (path.empty()) {
      result.error = lineError(cf.line, why);
      return result;
    }
    support::Result<std::unique_ptr<MappedFile>> opened = MappedFile::open(path);
    if (!opened.ok()) {
      result.error = lineError(cf.line, opened.error());
      return result;
    }
    std::unique_ptr<MappedFile> file = std::move(opened).value();
    const int fileIndex = static_cast<int>(disc->files_.size());
    uint64_t byteCursor = 0;   // file byte at positionCursor
    uint32_t positionCursor = 0;

    for (size_t k = 0; k < cf.tracks.size(); ++k) {
      const CueTrack& ct = cf.tracks[k];
      const uint32_t sectorBytes = sectorBytesOf(ct.mode);
      Track track;
      track.number = ct.number;
      track.controlAdr = static_cast<uint8_t>(((ct.control | (ct.mode == CueTrackMode::audio ? 0 : 0x4)) << 4) | 0x01);
      track.isrc = ct.isrc;
      const size_t trackIndex = disc->tracks_.size();

      track.index0Frame = frame;
      if (ct.pregapFrames) {
        disc->segments_.push_back(Segment{frame, ct.pregapFrames, -1, 0, ct.mode, trackIndex});
        frame += ct.pregapFrames;
      }
      // Bytes between the previous track's end and this one's first index
      // (only before a file's first track) are not part of the disc.
      const uint32_t start = ct.firstPosition();
      byteCursor += static_cast<uint64_t>(start - positionCursor) * sectorBytes;
      positionCursor = start;
      uint64_t endBytes = file->sizeBytes();
      uint32_t frames;
      if (k + 1 < cf.tracks.size()) {
        const CueTrack& next = cf.tracks[k + 1];
        // Two tracks at one address would be one table-of-contents entry
        // too many: a track holds at least one frame from its INDEX 01.
        if (next.firstPosition() <= ct.index1) {
          result.error = lineError(next.line, "track " + std::to_string(next.number) + " starts where track " +
                                                   std::to_string(ct.number) + " does (a track needs a frame of its own)");
          return result;
        }
        frames = next.firstPosition() - start;
      } else {
        uint64_t left = endBytes > byteCursor ? endBytes - byteCursor : 0;
        frames = static_cast<uint32_t>(std::min<uint64_t>((left + sectorBytes - 1) / sectorBytes, kAddressableFrames));
      }
      if (byteCursor + static_cast<uint64_t>(ct.index1 - start) * sectorBytes >= endBytes) {
        result.error = lineError(ct.line, "INDEX 01 of track " + std::to_string(ct.number) + " lies beyond the end of " + cf.name);
        return result;
      }
      track.index1Frame = frame + (ct.index1 - start);
      disc->segments_.push_back(Segment{frame, frames, fileIndex, byteCursor, ct.mode, trackIndex});
      frame += frames;
      byteCursor += static_cast<uint64_t>(frames) * sectorBytes;
      positionCursor += frames;
      if (ct.postgapFrames) {
        disc->segments_.push_back(Segment{frame, ct.postgapFrames, -1, 0, ct.mode, trackIndex});
        frame += ct.postgapFrames;
      }
      if (frame > kAddressableFrames) {
        result.error = lineError(ct.line, "track " + std::to_string(ct.number) + " ends past 99:59:74");
        return result;
      }
      disc->tracks_.push_back(track);
    }
    disc->files_.push_back(std::move(file));
  }
  disc->lead_out_frame_ = frame;
  disc->description_ = "CUE sheet " + name + ", " + std::to_string(disc->tracks_.size()) + " tracks";
  result.disc = std::move(disc);
  return result;
}

const CueImage::Segment* CueImage::segmentAt(uint32_t frame) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), frame,
                             [](uint32_t f, const Segment& s) { return f < s.firstFrame; });
  if (it == segments_.begin()) return nullptr;
  --it;
  if (frame >= it->firstFrame + it->frames) return nullptr;
  return &*it;
}

SectorKind CueImage::kindAt(const Segment& s, uint32_t frame) const {
  if (frame < tracks_[s.track].index1Frame) return SectorKind::pregap;
  if (s.file < 0) return SectorKind::pregap;  // a postgap is silence as well
  return s.mode == CueTrackMode::audio ? SectorKind::audio : SectorKind::mode1;
}

SectorKind CueImage::readSector(uint32_t frame, uint8_t* raw2352) const {
  const Segment* s = segmentAt(frame);
  if (!s) {
    // Before track 1 and in the lead-out: data discs show Mode 1 zeros.
    uint8_t zeros[kCookedSectorBytes] = {};
    encodeMode1Sector(frame, zeros, raw2352);
    return frame >= lead_out_frame_ ? SectorKind::leadOut : SectorKind::pregap;
  }
  const SectorKind kind = kindAt(*s, frame);
  const uint32_t sectorBytes = sectorBytesOf(s->mode);
  const uint64_t offset = s->byteOffset + static_cast<uint64_t>(frame - s->firstFrame) * sectorBytes;
  if (s->mode == CueTrackMode::audio) {
    if (s->file < 0 || !files_[s->file]->read(offset, raw2352, kRawSectorBytes)) std::memset(raw2352, 0, kRawSectorBytes);
    return kind;
  }
  if (s->mode == CueTrackMode::mode1Raw && s->file >= 0) {
    if (!files_[s->file]->read(offset, raw2352, kRawSectorBytes)) std::memset(raw2352, 0, kRawSectorBytes);
    return kind;
  }
  uint8_t user[kCookedSectorBytes] = {};
  if (s->file >= 0 && !files_[s->file]->read(offset, user, kCookedSectorBytes)) std::memset(user, 0, sizeof user);
  encodeMode1Sector(frame, user, raw2352);
  return kind;
}

const uint8_t* CueImage::userDataView(uint32_t frame) const {
  const Segment* s = segmentAt(frame);
  if (!s || kindAt(*s, frame) != SectorKind::mode1) return nullptr;
  uint64_t offset = s->byteOffset + static_cast<uint64_t>(frame - s->firstFrame) * sectorBytesOf(s->mode);
  if (s->mode == CueTrackMode::mode1Raw) offset += kMode1UserOffset;
  return files_[s->file]->view(offset, kCookedSectorBytes);
}

const uint8_t* CueImage::rawSectorView(uint32_t frame) const {
  const Segment* s = segmentAt(frame);
  if (!s || s->mode != CueTrackMode::mode1Raw || kindAt(*s, frame) != SectorKind::mode1) return nullptr;
  return files_[s->file]->view(s->byteOffset + static_cast<uint64_t>(frame - s->firstFrame) * kRawSectorBytes,
                               kRawSectorBytes);
}

SectorKind CueImage::readUserData(uint32_t frame, uint8_t* user2048) const {
  const Segment* s = segmentAt(frame);
  if (!s || s->file < 0 || s->mode == CueTrackMode::audio) return Disc::readUserData(frame, user2048);
  const uint32_t sectorBytes = sectorBytesOf(s->mode);
  uint64_t offset = s->byteOffset + static_cast<uint64_t>(frame - s->firstFrame) * sectorBytes;
  if (s->mode == CueTrackMode::mode1Raw) offset += kMode1UserOffset;
  if (!files_[s->file]->read(offset, user2048, kCookedSectorBytes)) std::memset(user2048, 0, kCookedSectorBytes);
  return kindAt(*s, frame);
}

}  // namespace sim
