#include "tools/common/iso9660_walk.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace tools {
namespace {

constexpr uint32_t kFirstVolumeDescriptor = 16;
constexpr uint32_t kVolumeDescriptorLimit = 64;  // a set longer than this is not a real disc's
constexpr uint8_t kPrimaryVolumeDescriptor = 1;
constexpr uint8_t kVolumeDescriptorSetTerminator = 255;
constexpr uint32_t kMaxDirectoryBytes = 16u << 20;
constexpr uint32_t kMaxFileBytes = 1u << 30;
constexpr int kMaxPathDepth = 8;  // ECMA-119 allows eight levels

// Directory record, ECMA-119 9.1: the fixed part before the name.
#pragma pack(push, 1)
struct DirectoryRecord {
  uint8_t length;
  uint8_t extendedAttributeLength;
  uint8_t extentLE[4];
  uint8_t extentBE[4];
  uint8_t dataLengthLE[4];
  uint8_t dataLengthBE[4];
  uint8_t recorded[7];  // years since 1900, month, day, hour, minute, second, GMT offset
  uint8_t flags;        // bit 1: directory; bit 7: more extents follow
  uint8_t fileUnitSize;
  uint8_t interleaveGap;
  uint8_t volumeSequence[4];
  uint8_t nameLength;
};
#pragma pack(pop)
static_assert(sizeof(DirectoryRecord) == 33, "directory record without its name is 33 bytes");

constexpr uint8_t kFlagDirectory = 0x02;
constexpr uint8_t kFlagMultiExtent = 0x80;

// Primary volume descriptor fields (ECMA-119 8.4) by offset.
constexpr uint32_t kPvdVolumeId = 40;
constexpr uint32_t kPvdLogicalBlockSize = 128;
constexpr uint32_t kPvdRootRecord = 156;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "README.TXT;1" -> "README.TXT"; "NOEXT.;1" -> "NOEXT".
std::string plainName(const uint8_t* id, uint8_t length) {
  std::string name(reinterpret_cast<const char*>(id), length);
  size_t semicolon = name.find(';');
  if (semicolon != std::string::npos) name.resize(semicolon);
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

// Decodes the record at `p` with `room` bytes left in its sector; `more`
// says that the file's next extent has a record of its own after this one.
bool decodeRecord(const uint8_t* p, uint32_t room, IsoEntry& entry, bool& special, bool& more, std::string& error) {
  DirectoryRecord r;
  if (room < sizeof r) {
    error = "a directory record runs past its sector";
    return false;
  }
  std::memcpy(&r, p, sizeof r);
  if (r.length < sizeof r + 1 || r.length > room || sizeof r + r.nameLength > r.length) {
    error = "a directory record has a bad length";
    return false;
  }
  if (r.fileUnitSize || r.interleaveGap) {
    error = "interleaved files are not supported";
    return false;
  }
  const uint8_t* id = p + sizeof r;
  special = r.nameLength == 1 && (id[0] == 0x00 || id[0] == 0x01);
  entry.name = special ? std::string(id[0] == 0 ? "." : "..") : plainName(id, r.nameLength);
  entry.directory = (r.flags & kFlagDirectory) != 0;
  entry.extentSector = le32(r.extentLE) + r.extendedAttributeLength;
  entry.sizeBytes = le32(r.dataLengthLE);
  entry.extents = {IsoExtent{entry.extentSector, le32(r.dataLengthLE)}};
  entry.recorded.year = static_cast<uint16_t>(1900 + r.recorded[0]);
  entry.recorded.month = r.recorded[1];
  entry.recorded.day = r.recorded[2];
  entry.recorded.hour = r.recorded[3];
  entry.recorded.minute = r.recorded[4];
  entry.recorded.second = r.recorded[5];
  entry.recorded.gmtOffsetQuarterHours = static_cast<int8_t>(r.recorded[6]);
  more = (r.flags & kFlagMultiExtent) != 0;
  if (more && (special || entry.directory)) {
    error = "directory " + entry.name + " claims several extents";
    return false;
  }
  return true;
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

std::string formatIsoDate(const IsoDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return text;
}

bool Iso9660Walk::mount(std::string& error) {
  if (mounted_) return true;
  for (uint32_t s = kFirstVolumeDescriptor; s < kFirstVolumeDescriptor + kVolumeDescriptorLimit; ++s) {
    const uint8_t* sector = nullptr;
    if (!source_(s, 1, sector, error)) return false;
    if (std::memcmp(sector + 1, "CD001", 5) != 0) {
      error = "sector " + std::to_string(s) + " is no ISO 9660 volume descriptor";
      return false;
    }
    if (sector[0] == kVolumeDescriptorSetTerminator) break;
    if (sector[0] != kPrimaryVolumeDescriptor) continue;
    if (le16(sector + kPvdLogicalBlockSize) != kIsoSectorBytes) {
      error = "logical blocks of " + std::to_string(le16(sector + kPvdLogicalBlockSize)) +
              " bytes are not supported";
      return false;
    }
    bool special = false;
    bool more = false;
    if (!decodeRecord(sector + kPvdRootRecord, 34, root_, special, more, error)) return false;
    root_.name = "/";
    root_.directory = true;
    volume_id_ = trimRight(std::string(reinterpret_cast<const char*>(sector + kPvdVolumeId), 32));
    mounted_ = true;
    return true;
  }
  error = "the disc has no primary volume descriptor";
  return false;
}

bool Iso9660Walk::readExtent(uint32_t first, uint32_t sizeBytes, std::vector<uint8_t>& out, std::string& error) {
  const uint32_t sectors = static_cast<uint32_t>((uint64_t{sizeBytes} + kIsoSectorBytes - 1) / kIsoSectorBytes);
  // Grown as the sectors come: a record that claims more than the disc
  // holds fails at its first missing sector, not after a huge allocation.
  out.clear();
  for (uint32_t done = 0; done < sectors;) {
    uint32_t n = sectors - done < kSectorsPerRead ? sectors - done : kSectorsPerRead;
    const uint8_t* lent = nullptr;
    if (!source_(first + done, n, lent, error)) return false;
    out.insert(out.end(), lent, lent + static_cast<size_t>(n) * kIsoSectorBytes);
    done += n;
  }
  out.resize(sizeBytes);
  return true;
}

bool Iso9660Walk::readDirectory(const IsoEntry& dir, std::vector<IsoEntry>& entries, std::string& error) {
  if (dir.sizeBytes > kMaxDirectoryBytes) {
    error = "directory " + dir.name + " claims " + std::to_string(dir.sizeBytes) + " bytes";
    return false;
  }
  if (!onTheDisc("directory " + dir.name, dir.extentSector, dir.sizeBytes, error)) return false;
  std::vector<uint8_t> bytes;
  if (!readExtent(dir.extentSector, dir.sizeBytes, bytes, error)) return false;
  uint32_t pos = 0;
  bool continued = false;  // the last entry's next extent is still to come
  while (pos < bytes.size()) {
    const uint32_t sectorEnd = (pos / kIsoSectorBytes + 1) * kIsoSectorBytes;
    const uint32_t room = static_cast<uint32_t>(std::min<size_t>(sectorEnd, bytes.size())) - pos;
    // Records never cross a sector; a zero length pads to the next one.
    if (bytes[pos] == 0) {
      pos = sectorEnd;
      continue;
    }
    IsoEntry e;
    bool special = false;
    bool more = false;
    if (!decodeRecord(bytes.data() + pos, room, e, special, more, error)) {
      error = "in directory " + dir.name + ": " + error;
      return false;
    }
    pos += bytes[pos];
    if (continued) {
      IsoEntry& file = entries.back();
      if (special || e.directory || e.name != file.name) {
        error = "in directory " + dir.name + ": the extents of " + file.name + " end without their last one";
        return false;
      }
      file.extents.push_back(e.extents.front());
      file.sizeBytes += e.sizeBytes;
    } else if (!special) {
      entries.push_back(e);
    }
    continued = more;
  }
  if (continued) {
    error = "in directory " + dir.name + ": the extents of " + entries.back().name + " end without their last one";
    return false;
  }
  return true;
}

bool Iso9660Walk::find(const std::string& path, IsoEntry& found, std::string& error) {
  if (!mount(error)) return false;
  std::vector<std::string> parts = splitPath(path);
  if (static_cast<int>(parts.size()) > kMaxPathDepth) {
    error = path + ": deeper than ISO 9660 allows";
    return false;
  }
  IsoEntry at = root_;
  std::string walked;
  for (const std::string& part : parts) {
    if (!at.directory) {
      error = walked + " is not a directory";
      return false;
    }
    std::vector<IsoEntry> entries;
    if (!readDirectory(at, entries, error)) return false;
    // "NAME" also finds "NAME;1"; a typed ";1" is accepted too.
    std::string wanted = upper(plainName(reinterpret_cast<const uint8_t*>(part.data()), static_cast<uint8_t>(part.size())));
    bool hit = false;
    for (const IsoEntry& e : entries) {
      if (upper(e.name) == wanted) {
        at = e;
        hit = true;
        break;
      }
    }
    walked += "/" + part;
    if (!hit) {
      error = walked + ": no such file or directory";
      return false;
    }
  }
  found = at;
  return true;
}

IsoListing Iso9660Walk::list(const std::string& path) {
  IsoListing listing;
  if (!find(path, listing.self, listing.error)) return listing;
  if (listing.self.directory && !readDirectory(listing.self, listing.entries, listing.error)) return listing;
  listing.ok = true;
  return listing;
}

IsoFileData Iso9660Walk::read(const std::string& path) {
  std::vector<uint8_t> bytes;
  IsoFileData file = stream(path, [&bytes](const uint8_t* piece, size_t count, std::string&) {
    bytes.insert(bytes.end(), piece, piece + count);
    return true;
  });
  if (file.ok) file.bytes = std::move(bytes);
  return file;
}

IsoFileData Iso9660Walk::stream(const std::string& path, const DataSink& sink) {
  IsoFileData file;
  if (!find(path, file.entry, file.error)) return file;
  if (file.entry.directory) {
    file.error = path + " is a directory";
    return file;
  }
  if (file.entry.sizeBytes > kMaxFileBytes) {
    file.error = path + " claims " + std::to_string(file.entry.sizeBytes) + " bytes";
    return file;
  }
  for (const IsoExtent& x : file.entry.extents)
    if (!onTheDisc("the file", x.sector, x.bytes, file.error)) return file;
  for (const IsoExtent& x : file.entry.extents)
    if (!streamExtent(x.sector, x.bytes, sink, file.error)) return file;
  file.ok = true;
  return file;
}

bool Iso9660Walk::onTheDisc(const std::string& what, uint32_t first, uint64_t sizeBytes, std::string& error) const {
  if (!last_sector_ || sizeBytes == 0) return true;
  const uint64_t last = first + (sizeBytes + kIsoSectorBytes - 1) / kIsoSectorBytes - 1;
  if (last <= *last_sector_) return true;
  error = what + " claims " + std::to_string(sizeBytes) + " bytes in sectors " + std::to_string(first) + " to " +
          std::to_string(last) + ", past the disc's last sector, " + std::to_string(*last_sector_);
  return false;
}

bool Iso9660Walk::streamExtent(uint32_t first, uint32_t sizeBytes, const DataSink& sink, std::string& error) {
  constexpr uint32_t kPieceBytes = kSectorsPerRead * kIsoSectorBytes;
  for (uint32_t done = 0; done < sizeBytes;) {
    const uint32_t left = sizeBytes - done;
    const uint32_t bytes = left < kPieceBytes ? left : kPieceBytes;
    const uint32_t sectors = (bytes + kIsoSectorBytes - 1) / kIsoSectorBytes;
    const uint8_t* piece = nullptr;
    if (!source_(first + done / kIsoSectorBytes, sectors, piece, error)) return false;
    if (!sink(piece, bytes, error)) return false;
    done += bytes;
  }
  return true;
}

}  // namespace tools
