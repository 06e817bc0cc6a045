#include "cdext/resident/redirector.h"

#include "cdext/resident/disc_reads.h"
#include "cdext/resident/far_memory.h"
#include "cdext/resident/iso_directory.h"
#include "cdext/resident/state.h"
#include "protocol/dos_redirector.h"

namespace cdext {
namespace {

using dosdev::FarPtr;
using dosdev::farAdd;

// The SFT fields this program keeps its own in: the first extent in
// directorySector; for a file in several extents, where its first record is
// (shareLink, and startCluster's low 15 bits) and startCluster's top bit.
constexpr uint16_t kSftMoreExtents = 0x8000;
constexpr uint8_t kReadSectorsAtOnce = 32;

FarPtr sdaField(uint16_t offset) { return farAdd(g_resident.sda, offset); }

// The SDA's first file name: "D:\PATH", at most 128 bytes.
struct Path {
  char text[dosdev::kSdaNameBytes];
  uint8_t length;
};

// One at a time: a call never waits inside another.
Path g_path;

void readPath(Path& p) {
  farRead(sdaField(offsetof(dosdev::SwappableDataArea, firstName)), p.text, sizeof p.text);
  p.length = 0;
  while (p.length < sizeof p.text - 1 && p.text[p.length]) ++p.length;
}

Drive* driveOfPath() {
  char head[2];
  farRead(sdaField(offsetof(dosdev::SwappableDataArea, firstName)), head, sizeof head);
  if (head[1] != ':' || head[0] < 'A' || head[0] > 'Z') return nullptr;
  return driveOfLetter(static_cast<uint8_t>(head[0] - 'A'));
}

Drive* driveOfSft(FarPtr sft) {
  const uint16_t flags = farGet<uint16_t>(farAdd(sft, offsetof(dosdev::SystemFileEntry, flags)));
  if (!(flags & dosdev::kSftRemote)) return nullptr;
  return driveOfLetter(static_cast<uint8_t>(flags & dosdev::kSftDriveMask));
}

// The drive a call is for, or nullptr when the call is not for one of ours.
Drive* driveOfCall(const Frame& f) {
  switch (f.al()) {
    case dosdev::redirClose:
    case dosdev::redirCommit:
    case dosdev::redirRead:
    case dosdev::redirWrite:
    case dosdev::redirLock:
    case dosdev::redirUnlock:
    case dosdev::redirSeekFromEnd:
      return driveOfSft(f.esDi());
    case dosdev::redirDiskSpace:
    case dosdev::redirLargeDiskSpace: {
      const char letter = farGet<char>(f.esDi());
      return letter >= 'A' && letter <= 'Z' ? driveOfLetter(static_cast<uint8_t>(letter - 'A')) : nullptr;
    }
    case dosdev::redirFindNext: {
      const uint8_t drive = farGet<uint8_t>(f.esDi());
      return (drive & dosdev::kSearchRemote) ? driveOfLetter(drive & 0x1F) : nullptr;
    }
    case dosdev::redirRemoveDirectory:
    case dosdev::redirRemoveDirectoryOld:
    case dosdev::redirMakeDirectory:
    case dosdev::redirMakeDirectoryOld:
    case dosdev::redirChangeDirectory:
    case dosdev::redirSetAttributes:
    case dosdev::redirGetAttributes:
    case dosdev::redirRename:
    case dosdev::redirDelete:
    case dosdev::redirOpen:
    case dosdev::redirCreate:
    case dosdev::redirCreateNoCds:
    case dosdev::redirFindFirstNoCds:
    case dosdev::redirFindFirst:
    case dosdev::redirExtendedOpen:
      return driveOfPath();
    default:
      return nullptr;
  }
}

// The entry the SDA's first name names, the volume checked first.
uint16_t resolveNamed(Drive& drive, Entry& entry) {
  if (const uint16_t error = checkVolume(drive)) return error;
  Path& p = g_path;
  readPath(p);
  return resolvePath(drive, p.text + 2, static_cast<uint8_t>(p.length - 2), entry);
}

Answer changeDirectory(Frame& f, Drive& drive) {
  Entry e;
  const uint16_t error = resolveNamed(drive, e);
  if (error == dosdev::dosErrorFileNotFound || (!error && !(e.attributes & dosdev::kAttributeDirectory)))
    return fail(f, dosdev::dosErrorPathNotFound);
  return error ? fail(f, error) : Answer::done;
}

Answer getAttributes(Frame& f, Drive& drive) {
  Entry e;
  if (const uint16_t error = resolveNamed(drive, e)) return fail(f, error);
  f.setAx(e.attributes);
  f.setBx(static_cast<uint16_t>(e.bytes >> 16));
  f.setDi(static_cast<uint16_t>(e.bytes));
  f.setCx(e.time);
  f.setDx(e.date);
  return Answer::done;
}

Answer open(Frame& f, Drive& drive, bool extended) {
  dosdev::SystemFileEntry sft = farGet<dosdev::SystemFileEntry>(f.esDi());
  Entry e;
  const uint16_t error = resolveNamed(drive, e);
  if (extended) {
    const uint16_t action = farGet<uint16_t>(sdaField(offsetof(dosdev::SwappableDataArea, extendedAction)));
    if (error == dosdev::dosErrorFileNotFound && (action & dosdev::kActionIfMissingMask)) return fail(f, dosdev::dosErrorAccessDenied);
    if (!error && (action & dosdev::kActionIfExistsMask) != dosdev::kActionOpen) return fail(f, dosdev::dosErrorAccessDenied);
  }
  if (error) return fail(f, error);
  if ((sft.openMode & dosdev::kOpenAccessMask) != 0 || (e.attributes & dosdev::kAttributeDirectory))
    return fail(f, dosdev::dosErrorAccessDenied);
  sft.attributes = e.attributes;
  sft.flags = static_cast<uint16_t>(dosdev::kSftRemote | dosdev::kSftNotWritten | drive.letter);
  sft.device = drive.header;
  sft.startCluster = static_cast<uint16_t>(e.recordOffset | (e.multiExtent ? kSftMoreExtents : 0));
  sft.time = e.time;
  sft.date = e.date;
  sft.size = e.bytes;
  sft.position = 0;
  sft.relativeCluster = 0;
  sft.directorySector = e.sector;
  sft.directoryIndex = 0;
  for (uint8_t i = 0; i < kNameBytes; ++i) sft.name[i] = e.name[i];
  sft.shareLink = e.recordSector;
  farPut(f.esDi(), sft);
  f.setCx(extended ? dosdev::kExtendedOpened : 0);
  return Answer::done;
}

Answer close(Frame& f) {
  const FarPtr handles = farAdd(f.esDi(), offsetof(dosdev::SystemFileEntry, handles));
  const uint16_t count = farGet<uint16_t>(handles);
  if (count > 0) farPut<uint16_t>(handles, static_cast<uint16_t>(count - 1));
  return Answer::done;
}

// The sector holding `position` of the file, and how many sectors of the
// same extent follow it (itself included).
uint16_t mapPosition(Drive& drive, const dosdev::SystemFileEntry& sft, uint32_t position, uint32_t& sector, uint32_t& run) {
  if (!(sft.startCluster & kSftMoreExtents)) {
    sector = sft.directorySector + position / kSectorBytes;
    run = (sft.size - (position & ~static_cast<uint32_t>(kSectorBytes - 1)) + kSectorBytes - 1) / kSectorBytes;
    return 0;
  }
  uint32_t record_sector = sft.shareLink;
  uint16_t offset = static_cast<uint16_t>(sft.startCluster & ~kSftMoreExtents);
  for (;;) {
    uint16_t error = 0;
    const uint8_t* s = offset < kSectorBytes ? cachedSector(drive, record_sector, error) : nullptr;
    if (error) return error;
    if (!s || s[offset] == 0) {
      ++record_sector;
      offset = 0;
      continue;
    }
    const uint8_t* r = s + offset;
    const uint32_t extent = le32(r + 2), bytes = le32(r + 10);
    if (position < bytes || !(r[25] & 0x80)) {
      sector = extent + position / kSectorBytes;
      run = (bytes > position ? bytes - (position & ~static_cast<uint32_t>(kSectorBytes - 1)) + kSectorBytes - 1 : kSectorBytes) / kSectorBytes;
      return 0;
    }
    position -= bytes;
    offset = static_cast<uint16_t>(offset + r[0]);
  }
}

Answer read(Frame& f, Drive& drive) {
  dosdev::SystemFileEntry sft = farGet<dosdev::SystemFileEntry>(f.esDi());
  const FarPtr dta = farGet<FarPtr>(sdaField(offsetof(dosdev::SwappableDataArea, dta)));
  uint32_t left = sft.position < sft.size ? sft.size - sft.position : 0;
  const uint16_t count = left < f.cx() ? static_cast<uint16_t>(left) : f.cx();
  uint16_t done = 0;
  uint16_t error = 0;
  while (done < count && !error) {
    uint32_t sector = 0, run = 0;
    if ((error = mapPosition(drive, sft, sft.position, sector, run))) break;
    const uint16_t in_sector = static_cast<uint16_t>(sft.position % kSectorBytes);
    const uint16_t wanted = static_cast<uint16_t>(count - done);
    uint16_t moved = 0;
    if (in_sector == 0 && wanted >= kSectorBytes) {
      uint16_t sectors = static_cast<uint16_t>(wanted / kSectorBytes);
      if (sectors > run) sectors = static_cast<uint16_t>(run);
      if (sectors > kReadSectorsAtOnce) sectors = kReadSectorsAtOnce;
      if ((error = readSectors(drive, sector, sectors, normalised(dta, done)))) break;
      moved = static_cast<uint16_t>(sectors * kSectorBytes);
    } else {
      const uint8_t* s = cachedSector(drive, sector, error);
      if (!s) break;
      moved = static_cast<uint16_t>(kSectorBytes - in_sector);
      if (moved > wanted) moved = wanted;
      farWrite(normalised(dta, done), s + in_sector, moved);
    }
    done = static_cast<uint16_t>(done + moved);
    sft.position += moved;
  }
  // What was read is the file's: the position moves by it, also when a
  // read error ends the call.
  farPut<uint32_t>(farAdd(f.esDi(), offsetof(dosdev::SystemFileEntry, position)), sft.position);
  if (error) return fail(f, error);
  f.setCx(done);
  return Answer::done;
}

Answer seekFromEnd(Frame& f) {
  const FarPtr sft = f.esDi();
  const uint32_t size = farGet<uint32_t>(farAdd(sft, offsetof(dosdev::SystemFileEntry, size)));
  const int32_t from_end = static_cast<int32_t>(static_cast<uint32_t>(f.cx()) << 16 | f.dx());
  const uint32_t position = static_cast<uint32_t>(static_cast<int32_t>(size) + from_end);
  farPut<uint32_t>(farAdd(sft, offsetof(dosdev::SystemFileEntry, position)), position);
  f.setAx(static_cast<uint16_t>(position));
  f.setDx(static_cast<uint16_t>(position >> 16));
  return Answer::done;
}

Answer diskSpace(Frame& f, Drive& drive) {
  if (const uint16_t error = checkVolume(drive)) return fail(f, error);
  uint32_t clusters = drive.volume.sectors;
  uint16_t per_cluster = 1;
  while (clusters > 0xFFFF && per_cluster < 0x80) {
    clusters = (clusters + 1) / 2;
    per_cluster = static_cast<uint16_t>(per_cluster * 2);
  }
  f.setAx(per_cluster);
  f.setBx(static_cast<uint16_t>(clusters > 0xFFFF ? 0xFFFF : clusters));
  f.setCx(kSectorBytes);
  f.setDx(0);
  return Answer::done;
}

bool isLabelSearch(uint8_t attributes) {
  return (attributes & ~(dosdev::kAttributeReadOnly | dosdev::kAttributeArchive)) == dosdev::kAttributeVolume;
}

// Entries a search shows: those whose hidden, system and directory bits
// the search asks for.
bool shown(const Entry& e, uint8_t attributes) {
  const uint8_t special = dosdev::kAttributeHidden | dosdev::kAttributeSystem | dosdev::kAttributeDirectory;
  return (e.attributes & special & ~attributes) == 0;
}

void putFound(const dosdev::SearchBlock& block, const char name[kNameBytes], uint8_t attributes, uint16_t time, uint16_t date,
              uint32_t bytes) {
  const FarPtr dta = farGet<FarPtr>(sdaField(offsetof(dosdev::SwappableDataArea, dta)));
  farPut(dta, block);
  dosdev::DirectoryEntry found = {};
  for (uint8_t i = 0; i < kNameBytes; ++i) found.name[i] = name[i];
  found.attributes = attributes;
  found.time = time;
  found.date = date;
  found.size = bytes;
  farPut(farAdd(dta, sizeof block), found);
}

// The next entry of the search at `block` that matches, written to the DTA.
uint16_t findMatch(Drive& drive, dosdev::SearchBlock& block, uint32_t bytes) {
  DirectoryCursor c = {block.directory, bytes, block.sectorIndex, block.recordOffset};
  for (;;) {
    Entry e;
    if (const uint16_t error = nextEntry(drive, c, e)) return error;
    if (!matchesPattern(block.pattern, e.name) || !shown(e, block.attributes)) continue;
    block.sectorIndex = c.sectorIndex;
    block.recordOffset = c.offset;
    putFound(block, e.name, e.attributes, e.time, e.date, e.bytes);
    return 0;
  }
}

Answer findFirst(Frame& f, Drive& drive) {
  if (const uint16_t error = checkVolume(drive)) return fail(f, error);
  Path& p = g_path;
  readPath(p);
  uint8_t last = static_cast<uint8_t>(p.length - 1);
  while (last > 2 && p.text[last] != '\\') --last;
  dosdev::SearchBlock block = {};
  block.drive = static_cast<uint8_t>(dosdev::kSearchRemote | drive.letter);
  block.attributes = farGet<uint8_t>(sdaField(offsetof(dosdev::SwappableDataArea, searchAttributes)));
  patternOf(p.text + last + 1, static_cast<uint8_t>(p.length - last - 1), block.pattern);
  if (isLabelSearch(block.attributes)) {
    putFound(block, drive.volume.label, dosdev::kAttributeVolume, 0, 0, 0);
    return Answer::done;
  }
  Entry directory;
  uint16_t error = resolvePath(drive, p.text + 2, static_cast<uint8_t>(last - 2 + 1), directory);
  if (error == dosdev::dosErrorFileNotFound || (!error && !(directory.attributes & dosdev::kAttributeDirectory)))
    return fail(f, dosdev::dosErrorPathNotFound);
  if (error) return fail(f, error);
  block.directory = directory.sector;
  error = findMatch(drive, block, directory.bytes);
  if (error == dosdev::dosErrorNoMoreFiles) return fail(f, dosdev::dosErrorFileNotFound);
  return error ? fail(f, error) : Answer::done;
}

Answer findNext(Frame& f, Drive& drive) {
  dosdev::SearchBlock block = farGet<dosdev::SearchBlock>(f.esDi());
  if (isLabelSearch(block.attributes)) return fail(f, dosdev::dosErrorNoMoreFiles);
  DirectoryCursor c = {};
  if (const uint16_t error = openDirectory(drive, block.directory, c)) return fail(f, error);
  const uint16_t error = findMatch(drive, block, c.bytes);
  return error ? fail(f, error) : Answer::done;
}

}  // namespace

Answer serveRedirector(Frame& f) {
  if (f.al() == dosdev::redirInstallCheck) {
    f.setAl(0xFF);
    return Answer::done;
  }
  Drive* drive = driveOfCall(f);
  if (!drive) return Answer::chain;
  switch (f.al()) {
    case dosdev::redirChangeDirectory:
      return changeDirectory(f, *drive);
    case dosdev::redirClose:
      return close(f);
    case dosdev::redirCommit:
      return Answer::done;
    case dosdev::redirRead:
      return read(f, *drive);
    case dosdev::redirDiskSpace:
      return diskSpace(f, *drive);
    case dosdev::redirGetAttributes:
      return getAttributes(f, *drive);
    case dosdev::redirOpen:
      return open(f, *drive, false);
    case dosdev::redirExtendedOpen:
      return open(f, *drive, true);
    case dosdev::redirFindFirst:
    case dosdev::redirFindFirstNoCds:
      return findFirst(f, *drive);
    case dosdev::redirFindNext:
      return findNext(f, *drive);
    case dosdev::redirSeekFromEnd:
      return seekFromEnd(f);
    case dosdev::redirRemoveDirectory:
    case dosdev::redirRemoveDirectoryOld:
    case dosdev::redirMakeDirectory:
    case dosdev::redirMakeDirectoryOld:
    case dosdev::redirWrite:
    case dosdev::redirSetAttributes:
    case dosdev::redirRename:
    case dosdev::redirDelete:
    case dosdev::redirCreate:
    case dosdev::redirCreateNoCds:
      return fail(f, dosdev::dosErrorAccessDenied);
    default:
      return fail(f, dosdev::dosErrorInvalidFunction);
  }
}

}  // namespace cdext
