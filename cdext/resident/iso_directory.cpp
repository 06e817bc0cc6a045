#include "cdext/resident/iso_directory.h"

#include "cdext/resident/device_requests.h"
#include "cdext/resident/disc_reads.h"
#include "protocol/dos_redirector.h"
#include "protocol/ioctl_blocks.h"

namespace cdext {
namespace {

// ECMA-119: the volume descriptors from sector 16 on; a directory record's
// fields (9.1) and flags (9.1.6); the primary descriptor's fields (8.4).
constexpr uint32_t kFirstDescriptor = 16;
constexpr uint32_t kDescriptorsLooked = 32;
constexpr uint8_t kPrimaryDescriptor = 1;
constexpr uint8_t kTerminator = 255;
constexpr uint16_t kVolumeIdAt = 40;
constexpr uint16_t kVolumeSizeAt = 80;
constexpr uint16_t kRootRecordAt = 156;
constexpr uint8_t kRecordExtentAt = 2;
constexpr uint8_t kRecordSizeAt = 10;
constexpr uint8_t kRecordDateAt = 18;
constexpr uint8_t kRecordFlagsAt = 25;
constexpr uint8_t kRecordIdLengthAt = 32;
constexpr uint8_t kRecordIdAt = 33;
constexpr uint8_t kRecordMinBytes = 34;
constexpr uint8_t kFlagExistence = 0x01;  // hidden
constexpr uint8_t kFlagDirectory = 0x02;
constexpr uint8_t kFlagAssociated = 0x04;
constexpr uint8_t kFlagMoreExtents = 0x80;
// The unit a device's error code is given DOS in: unknown media.
constexpr uint8_t kUnknownMedia = 0x07;

constexpr uint8_t kCachedDirectories = 4;
constexpr uint8_t kCachedPathBytes = 64;

struct CachedDirectory {
  uint8_t drive;  // index + 1; 0 unused
  uint8_t length;
  char path[kCachedPathBytes];
  uint32_t first, bytes;
};
CachedDirectory g_directories[kCachedDirectories];
uint8_t g_nextDirectory;

uint8_t driveTag(const Drive& drive) { return static_cast<uint8_t>(&drive - g_resident.drives + 1); }

uint16_t dosDate(const uint8_t* d) {
  uint16_t year = d[0] < 80 ? 80 : d[0];
  if (year > 80 + 127) year = 80 + 127;
  return static_cast<uint16_t>((year - 80) << 9 | (d[1] & 0x0F) << 5 | (d[2] & 0x1F));
}

uint16_t dosTime(const uint8_t* d) { return static_cast<uint16_t>(d[3] << 11 | (d[4] & 0x3F) << 5 | (d[5] / 2)); }

bool isDot(const Entry& e) { return e.name[0] == '.'; }

// The next record's entry, continuation extents taken into its size.
uint16_t nextRecord(Drive& drive, DirectoryCursor& c, Entry& e, bool& exact) {
  const uint32_t sectors = (c.bytes + kSectorBytes - 1) / kSectorBytes;
  bool continuing = false;
  for (;;) {
    if (c.sectorIndex >= sectors) return continuing ? 0 : dosdev::dosErrorNoMoreFiles;
    uint16_t error = 0;
    const uint8_t* s = c.offset < kSectorBytes ? cachedSector(drive, c.first + c.sectorIndex, error) : nullptr;
    if (error) return error;
    const uint8_t length = s ? s[c.offset] : 0;
    if (length < kRecordMinBytes || c.offset + length > kSectorBytes) {
      ++c.sectorIndex;
      c.offset = 0;
      continue;
    }
    const uint8_t* r = s + c.offset;
    const uint16_t at = c.offset;
    c.offset = static_cast<uint16_t>(c.offset + length);
    const uint8_t flags = r[kRecordFlagsAt];
    if (continuing) {
      e.bytes += le32(r + kRecordSizeAt);
      if (!(flags & kFlagMoreExtents)) return 0;
      continue;
    }
    if (flags & kFlagAssociated) continue;
    e.sector = le32(r + kRecordExtentAt);
    e.bytes = le32(r + kRecordSizeAt);
    e.date = dosDate(r + kRecordDateAt);
    e.time = dosTime(r + kRecordDateAt);
    e.attributes = static_cast<uint8_t>(((flags & kFlagDirectory) ? dosdev::kAttributeDirectory : dosdev::kAttributeReadOnly) |
                                        ((flags & kFlagExistence) ? dosdev::kAttributeHidden : 0));
    e.recordSector = c.first + c.sectorIndex;
    e.recordOffset = at;
    e.multiExtent = (flags & kFlagMoreExtents) != 0;
    const uint8_t id_length = r[kRecordIdLengthAt];
    const uint8_t* id = r + kRecordIdAt;
    if (id_length == 1 && id[0] <= 1) {
      for (uint8_t i = 0; i < kNameBytes; ++i) e.name[i] = ' ';
      e.name[0] = '.';
      if (id[0] == 1) e.name[1] = '.';
      exact = true;
    } else {
      exact = mapIsoName(id, id_length <= length - kRecordIdAt ? id_length : static_cast<uint8_t>(length - kRecordIdAt), e.name);
    }
    if (!e.multiExtent) return 0;
    continuing = true;
  }
}

uint16_t unknownMedia(Drive& drive) {
  return criticalError(drive, kUnknownMedia) == dosdev::criticalRetry ? 0 : dosdev::dosErrorFirstDevice + kUnknownMedia;
}

Entry rootEntry(const Drive& drive) {
  Entry e = {};
  for (uint8_t i = 0; i < kNameBytes; ++i) e.name[i] = ' ';
  e.attributes = dosdev::kAttributeDirectory;
  e.sector = drive.volume.rootSector;
  e.bytes = drive.volume.rootBytes;
  return e;
}

// The entry of `name` in the directory, 0, or dosErrorFileNotFound.
uint16_t findIn(Drive& drive, const Entry& directory, const char name[kNameBytes], Entry& found) {
  DirectoryCursor c = {directory.sector, directory.bytes, 0, 0};
  for (;;) {
    const uint16_t error = nextEntry(drive, c, found);
    if (error == dosdev::dosErrorNoMoreFiles) return dosdev::dosErrorFileNotFound;
    if (error) return error;
    if (sameName(found.name, name)) return 0;
  }
}

bool samePath(const CachedDirectory& d, const char* path, uint8_t length) {
  if (d.length != length) return false;
  for (uint8_t i = 0; i < length; ++i)
    if (d.path[i] != path[i]) return false;
  return true;
}

}  // namespace

uint16_t checkVolume(Drive& drive) {
  Volume& v = drive.volume;
  if (v.known && mediaChanged(drive) == dosdev::kMediaNotChanged) return 0;
  for (;;) {
    v.known = false;
    forgetSectors(drive);
    forgetDirectories(drive);
    bool iso = true;
    for (uint32_t sector = kFirstDescriptor; iso && sector < kFirstDescriptor + kDescriptorsLooked; ++sector) {
      uint16_t error = 0;
      const uint8_t* s = cachedSector(drive, sector, error);
      if (!s) return error;
      iso = s[1] == 'C' && s[2] == 'D' && s[3] == '0' && s[4] == '0' && s[5] == '1' && s[0] != kTerminator;
      if (iso && s[0] == kPrimaryDescriptor) {
        v.rootSector = le32(s + kRootRecordAt + kRecordExtentAt);
        v.rootBytes = le32(s + kRootRecordAt + kRecordSizeAt);
        v.sectors = le32(s + kVolumeSizeAt);
        for (uint8_t i = 0; i < kLabelBytes; ++i) v.label[i] = static_cast<char>(s[kVolumeIdAt + i]);
        v.known = true;
        return 0;
      }
    }
    if (const uint16_t error = unknownMedia(drive)) return error;
  }
}

uint16_t openDirectory(Drive& drive, uint32_t first, DirectoryCursor& cursor) {
  uint16_t error = 0;
  const uint8_t* s = cachedSector(drive, first, error);
  if (!s) return error;
  cursor.first = first;
  cursor.bytes = s[0] >= kRecordMinBytes ? le32(s + kRecordSizeAt) : kSectorBytes;
  return 0;
}

uint16_t nextEntry(Drive& drive, DirectoryCursor& c, Entry& e) {
  for (;;) {
    bool exact = true;
    if (const uint16_t error = nextRecord(drive, c, e, exact)) return error;
    if (isDot(e) && c.first == drive.volume.rootSector) continue;
    if (exact) return 0;
    // A changed name: the earlier entries that changed into it count.
    DirectoryCursor scan = {c.first, c.bytes, 0, 0};
    uint16_t earlier = 0;
    for (;;) {
      Entry other;
      bool other_exact = true;
      if (const uint16_t error = nextRecord(drive, scan, other, other_exact)) return error;
      if (other.recordSector == e.recordSector && other.recordOffset == e.recordOffset) break;
      if (sameName(other.name, e.name)) ++earlier;
    }
    if (earlier) addTail(e.name, earlier);
    return 0;
  }
}

uint16_t resolvePath(Drive& drive, const char* path, uint8_t length, Entry& entry) {
  while (length > 1 && path[length - 1] == '\\') --length;
  Entry directory = rootEntry(drive);
  if (length <= 1) {
    entry = directory;
    return 0;
  }
  // From the longest directory of the path already resolved, one part at a
  // time: path[0, at) is `directory`, path[at] the backslash after it.
  const uint8_t tag = driveTag(drive);
  uint8_t at = 0;
  for (const CachedDirectory& d : g_directories) {
    if (d.drive == tag && d.length > at && d.length < length && path[d.length] == '\\' && samePath(d, path, d.length)) {
      directory.sector = d.first;
      directory.bytes = d.bytes;
      at = d.length;
    }
  }
  for (;;) {
    uint8_t end = static_cast<uint8_t>(at + 1);
    while (end < length && path[end] != '\\') ++end;
    char name[kNameBytes];
    patternOf(path + at + 1, static_cast<uint8_t>(end - at - 1), name);
    const uint16_t error = findIn(drive, directory, name, entry);
    const bool directory_found = !error && (entry.attributes & dosdev::kAttributeDirectory);
    if (directory_found && end <= kCachedPathBytes) {
      CachedDirectory& d = g_directories[g_nextDirectory];
      g_nextDirectory = static_cast<uint8_t>((g_nextDirectory + 1) % kCachedDirectories);
      d.drive = tag;
      d.length = end;
      for (uint8_t i = 0; i < end; ++i) d.path[i] = path[i];
      d.first = entry.sector;
      d.bytes = entry.bytes;
    }
    if (end >= length) return error;
    if (error == dosdev::dosErrorFileNotFound || (!error && !directory_found)) return dosdev::dosErrorPathNotFound;
    if (error) return error;
    directory = entry;
    at = end;
  }
}

void forgetDirectories(const Drive& drive) {
  const uint8_t tag = driveTag(drive);
  for (CachedDirectory& d : g_directories)
    if (d.drive == tag) d.drive = 0;
}

}  // namespace cdext
