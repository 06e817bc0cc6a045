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

// One directory record, decoded.
struct Record {
  IsoEntry entry;
  bool special = false;  // "." or ".."
  bool more = false;     // the file's next extent has a record of its own after this one
};

// Decodes the record at `p` with `room` bytes left in its sector.
support::Result<Record> decodeRecord(const uint8_t* p, uint32_t room) {
  using support::failure;
  DirectoryRecord r;
  if (room < sizeof r) return failure("a directory record runs past its sector");
  std::memcpy(&r, p, sizeof r);
  if (r.length < sizeof r + 1 || r.length > room || sizeof r + r.nameLength > r.length)
    return failure("a directory record has a bad length");
  if (r.fileUnitSize || r.interleaveGap) return failure("interleaved files are not supported");
  Record decoded;
  IsoEntry& entry = decoded.entry;
  const uint8_t* id = p + sizeof r;
  const bool special = r.nameLength == 1 && (id[0] == 0x00 || id[0] == 0x01);
  decoded.special = special;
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
  decoded.more = (r.flags & kFlagMultiExtent) != 0;
  if (decoded.more && (special || entry.directory)) return failure("directory " + entry.name + " claims several extents");
  return decoded;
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

support::Result<void> Iso9660Walk::mount() {
  using support::failure;
  if (mounted_) return {};
  for (uint32_t s = kFirstVolumeDescriptor; s < kFirstVolumeDescriptor + kVolumeDescriptorLimit; ++s) {
    const support::Result<const uint8_t*> read = source_(s, 1);
    if (!read.ok()) return read.failure();
    const uint8_t* sector = read.value();
    if (std::memcmp(sector + 1, "CD001", 5) != 0)
      return failure("sector " + std::to_string(s) + " is no ISO 9660 volume descriptor");
    if (sector[0] == kVolumeDescriptorSetTerminator) break;
    if (sector[0] != kPrimaryVolumeDescriptor) continue;
    if (le16(sector + kPvdLogicalBlockSize) != kIsoSectorBytes)
      return failure("logical blocks of " + std::to_string(le16(sector + kPvdLogicalBlockSize)) + " bytes are not supported");
    const support::Result<Record> root = decodeRecord(sector + kPvdRootRecord, 34);
    if (!root.ok()) return root.failure();
    root_ = root->entry;
    root_.name = "/";
    root_.directory = true;
    volume_id_ = trimRight(std::string(reinterpret_cast<const char*>(sector + kPvdVolumeId), 32));
    mounted_ = true;
    return {};
  }
  return failure("the disc has no primary volume descriptor");
}

support::Result<std::vector<uint8_t>> Iso9660Walk::readExtent(uint32_t first, uint32_t sizeBytes) {
  const uint32_t sectors = static_cast<uint32_t>((uint64_t{sizeBytes} + kIsoSectorBytes - 1) / kIsoSectorBytes);
  // Grown as the sectors come: a record that claims more than the disc
  // holds fails at its first missing sector, not after a huge allocation.
  std::vector<uint8_t> out;
  for (uint32_t done = 0; done < sectors;) {
    uint32_t n = sectors - done < kSectorsPerRead ? sectors - done : kSectorsPerRead;
    const support::Result<const uint8_t*> lent = source_(first + done, n);
    if (!lent.ok()) return lent.failure();
    out.insert(out.end(), lent.value(), lent.value() + static_cast<size_t>(n) * kIsoSectorBytes);
    done += n;
  }
  out.resize(sizeBytes);
  return out;
}

support::Result<std::vector<IsoEntry>> Iso9660Walk::readDirectory(const IsoEntry& dir) {
  using support::failure;
  if (dir.sizeBytes > kMaxDirectoryBytes)
    return failure("directory " + dir.name + " claims " + std::to_string(dir.sizeBytes) + " bytes");
  if (support::Result<void> there = onTheDisc("directory " + dir.name, dir.extentSector, dir.sizeBytes); !there.ok())
    return there.failure();
  const support::Result<std::vector<uint8_t>> read = readExtent(dir.extentSector, static_cast<uint32_t>(dir.sizeBytes));
  if (!read.ok()) return read.failure();
  const std::vector<uint8_t>& bytes = read.value();
  std::vector<IsoEntry> entries;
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
    const support::Result<Record> record = decodeRecord(bytes.data() + pos, room);
    if (!record.ok()) return failure("in directory " + dir.name + ": " + record.error());
    const Record& r = record.value();
    pos += bytes[pos];
    if (continued) {
      IsoEntry& file = entries.back();
      if (r.special || r.entry.directory || r.entry.name != file.name)
        return failure("in directory " + dir.name + ": the extents of " + file.name + " end without their last one");
      file.extents.push_back(r.entry.extents.front());
      file.sizeBytes += r.entry.sizeBytes;
    } else if (!r.special) {
      entries.push_back(r.entry);
    }
    continued = r.more;
  }
  if (continued) return failure("in directory " + dir.name + ": the extents of " + entries.back().name + " end without their last one");
  return entries;
}

support::Result<IsoEntry> Iso9660Walk::find(const std::string& path) {
  using support::failure;
  if (support::Result<void> mounted = mount(); !mounted.ok()) return mounted.failure();
  std::vector<std::string> parts = splitPath(path);
  if (static_cast<int>(parts.size()) > kMaxPathDepth) return failure(path + ": deeper than ISO 9660 allows");
  IsoEntry at = root_;
  std::string walked;
  for (const std::string& part : parts) {
    if (!at.directory) return failure(walked + " is not a directory");
    const support::Result<std::vector<IsoEntry>> entries = readDirectory(at);
    if (!entries.ok()) return entries.failure();
    // "NAME" also finds "NAME;1"; a typed ";1" is accepted too.
    std::string wanted = upper(plainName(reinterpret_cast<const uint8_t*>(part.data()), static_cast<uint8_t>(part.size())));
    bool hit = false;
    for (const IsoEntry& e : entries.value()) {
      if (upper(e.name) == wanted) {
        at = e;
        hit = true;
        break;
      }
    }
    walked += "/" + part;
    if (!hit) return failure(walked + ": no such file or directory");
  }
  return at;
}

support::Result<IsoListing> Iso9660Walk::list(const std::string& path) {
  support::Result<IsoEntry> found = find(path);
  if (!found.ok()) return found.failure();
  IsoListing listing;
  listing.self = std::move(found).value();
  if (listing.self.directory) {
    support::Result<std::vector<IsoEntry>> entries = readDirectory(listing.self);
    if (!entries.ok()) return entries.failure();
    listing.entries = std::move(entries).value();
  }
  return listing;
}

support::Result<IsoFileData> Iso9660Walk::read(const std::string& path) {
  IsoFileData file;
  support::Result<IsoEntry> entry = stream(path, [&file](const uint8_t* piece, size_t count) -> support::Result<void> {
    file.bytes.insert(file.bytes.end(), piece, piece + count);
    return {};
  });
  if (!entry.ok()) return entry.failure();
  file.entry = std::move(entry).value();
  return file;
}

support::Result<IsoEntry> Iso9660Walk::stream(const std::string& path, const DataSink& sink) {
  using support::failure;
  support::Result<IsoEntry> found = find(path);
  if (!found.ok()) return found;
  const IsoEntry& entry = found.value();
  if (entry.directory) return failure(path + " is a directory");
  if (entry.sizeBytes > kMaxFileBytes) return failure(path + " claims " + std::to_string(entry.sizeBytes) + " bytes");
  for (const IsoExtent& x : entry.extents)
    if (support::Result<void> there = onTheDisc("the file", x.sector, x.bytes); !there.ok()) return there.failure();
  for (const IsoExtent& x : entry.extents)
    if (support::Result<void> streamed = streamExtent(x.sector, x.bytes, sink); !streamed.ok()) return streamed.failure();
  return found;
}

support::Result<void> Iso9660Walk::onTheDisc(const std::string& what, uint32_t first, uint64_t sizeBytes) const {
  if (!last_sector_ || sizeBytes == 0) return {};
  const uint64_t last = first + (sizeBytes + kIsoSectorBytes - 1) / kIsoSectorBytes - 1;
  if (last <= *last_sector_) return {};
  return support::failure(what + " claims " + std::to_string(sizeBytes) + " bytes in sectors " + std::to_string(first) + " to " +
                          std::to_string(last) + ", past the disc's last sector, " + std::to_string(*last_sector_));
}

support::Result<void> Iso9660Walk::streamExtent(uint32_t first, uint32_t sizeBytes, const DataSink& sink) {
  constexpr uint32_t kPieceBytes = kSectorsPerRead * kIsoSectorBytes;
  for (uint32_t done = 0; done < sizeBytes;) {
    const uint32_t left = sizeBytes - done;
    const uint32_t bytes = left < kPieceBytes ? left : kPieceBytes;
    const uint32_t sectors = (bytes + kIsoSectorBytes - 1) / kIsoSectorBytes;
    const support::Result<const uint8_t*> piece = source_(first + done / kIsoSectorBytes, sectors);
    if (!piece.ok()) return piece.failure();
    if (support::Result<void> taken = sink(piece.value(), bytes); !taken.ok()) return taken;
    done += bytes;
  }
  return {};
}

}  // namespace tools
