/*
 * Reads and writes FAT12 and FAT16 file systems held in memory. format lays down an empty one;
 * check turns a boot sector into the FatLayout that a FatVolume is built with and that its methods
 * take their offsets from. Reading goes through chain and slots to list, on which find builds;
 * writing takes clusters from allocate and a directory entry from newEntry. Chains and free space
 * are worked out from the image's bytes each time. A FatEntry is a copy that remembers its slot,
 * so it must not be used for changes once that slot has been given to something else.
 */
#include "boot/fat_volume.h"

#include <algorithm>
#include <cstring>

#include "boot/dos_names.h"

namespace boot {

namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kEntryBytes = 32;
// The number of clusters alone decides how wide a table entry is: up to 4084 clusters it is FAT12,
// beyond that and up to 65524 FAT16. The type text in the boot sector is not consulted.
constexpr uint32_t kMaxFat12Clusters = 4084;
constexpr uint32_t kMaxFat16Clusters = 65524;
constexpr int kMaxDepth = 64;  // DOS's paths are shorter than that many folders

// Put together from single bytes, so these work at odd addresses, where FAT12 entries and some
// boot sector fields lie, and with any byte order of the host.
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The boot sector's fields (DOS 4's extended BPB), by offset.
namespace bpb {
constexpr size_t kBytesPerSector = 11;
constexpr size_t kSectorsPerCluster = 13;
constexpr size_t kReservedSectors = 14;
constexpr size_t kFatCount = 16;
constexpr size_t kRootEntries = 17;
constexpr size_t kTotalSectors16 = 19;
constexpr size_t kMedia = 21;
constexpr size_t kSectorsPerFat = 22;
constexpr size_t kSectorsPerTrack = 24;
constexpr size_t kHeads = 26;
constexpr size_t kHiddenSectors = 28;
constexpr size_t kTotalSectors32 = 32;
constexpr size_t kDriveNumber = 36;
constexpr size_t kExtendedSignature = 38;
constexpr size_t kSerialNumber = 39;
constexpr size_t kVolumeLabel = 43;
constexpr size_t kFileSystemType = 54;
}  // namespace bpb

// A directory entry's fields, by offset.
namespace dirent {
constexpr size_t kAttributes = 11;
constexpr size_t kTime = 22;
constexpr size_t kDate = 24;
constexpr size_t kFirstCluster = 26;
constexpr size_t kSize = 28;
}  // namespace dirent

// The table has two entries more than there are clusters, since numbers 0 and 1 are reserved. A
// FAT12 entry takes a byte and a half: 2847 clusters need 2849 * 3 / 2 + 1 = 4274 bytes, which is
// 9 sectors.
uint32_t fatSectorsFor(uint32_t clusters, bool fat12) {
  const uint64_t bytes = fat12 ? (static_cast<uint64_t>(clusters) + 2) * 3 / 2 + 1 : (static_cast<uint64_t>(clusters) + 2) * 2;
  return static_cast<uint32_t>((bytes + kSectorBytes - 1) / kSectorBytes);
}

}  // namespace

FatFormat floppyFormat() { return FatFormat{}; }

// Clusters of 4 sectors, 2048 bytes, reach about 128 MB before FAT16 runs out of cluster numbers.
// The partition must be larger than its own tables, as the subtraction below is unsigned.
FatFormat hardDiskFormat(uint32_t partition_sectors, uint32_t partition_start, uint16_t heads, uint16_t sectors_per_track) {
  FatFormat f;
  f.total_sectors = partition_sectors;
  f.sectors_per_cluster = 4;
  f.reserved_sectors = 4;
  f.root_entries = 512;
  f.hidden_sectors = partition_start;
  f.sectors_per_track = sectors_per_track;
  f.heads = heads;
  f.media = 0xF8;
  f.bios_drive = 0x80;
  // The tables' size and the clusters they map depend on each other.
  const uint32_t root_sectors = f.root_entries * kEntryBytes / kSectorBytes;
  // Starts with too small a table and enlarges it until it maps the clusters left beside it. For
  // 65473 sectors, a table of 1 sector leaves 16358 clusters, which need 64; a table of 64 leaves
  // 16327, which still need 64, and the loop ends.
  for (uint32_t fat = 1;;) {
    const uint32_t clusters = (f.total_sectors - f.reserved_sectors - 2 * fat - root_sectors) / f.sectors_per_cluster;
    f.fat12 = clusters <= kMaxFat12Clusters;
    const uint32_t needed = fatSectorsFor(clusters, f.fat12);
    if (needed <= fat) {
      f.sectors_per_fat = fat;
      break;
    }
    fat = needed;
  }
  return f;
}

// The order of the tests matters. Fields are read once the buffer is known to hold a boot sector,
// and used for sums once they are plausible. The image's length is compared last, so that a cut
// image is told apart from one that is no FAT file system.
support::Result<FatLayout> FatVolume::check(const uint8_t* b, size_t size) {
  using support::failure;
  if (size < kSectorBytes) return failure("cut short: " + std::to_string(size) + " bytes, not even a boot sector");
  const uint32_t sector_bytes = le16(b + bpb::kBytesPerSector);
  if (sector_bytes != kSectorBytes)
    return failure("not a FAT file system: its boot sector gives sectors of " + std::to_string(sector_bytes) + " bytes");
  FatLayout l;
  l.sectors_per_cluster = b[bpb::kSectorsPerCluster];
  l.reserved_sectors = le16(b + bpb::kReservedSectors);
  l.fat_count = b[bpb::kFatCount];
  l.root_entries = le16(b + bpb::kRootEntries);
  // The 16-bit total counts unless it is 0, which sends the reader to the 32-bit field.
  l.total_sectors = le16(b + bpb::kTotalSectors16) ? le16(b + bpb::kTotalSectors16) : le32(b + bpb::kTotalSectors32);
  l.sectors_per_fat = le16(b + bpb::kSectorsPerFat);
  const uint32_t spc = l.sectors_per_cluster;
  // spc & (spc - 1) is zero for powers of two alone: 4 & 3 is 0, but 6 & 5 is 4.
  if (spc == 0 || (spc & (spc - 1)) != 0 || l.reserved_sectors == 0 || l.fat_count == 0 || l.fat_count > 4 ||
      l.total_sectors == 0)
    return failure("not a FAT file system: its boot sector holds no valid BIOS parameter block");
  if (l.root_entries == 0 || l.sectors_per_fat == 0) return failure("not a FAT12 or FAT16 file system (FAT32 is not read)");
  // With one reserved sector, two tables of 9 sectors and 224 root entries, the root starts at
  // sector 19 and the data at 19 + 14 = 33. Of 2880 sectors that leaves 2847 clusters of one
  // sector.
  l.root_start = l.reserved_sectors + l.fat_count * l.sectors_per_fat;
  l.data_start = l.root_start + (l.root_entries * kEntryBytes + kSectorBytes - 1) / kSectorBytes;
  if (l.data_start >= l.total_sectors) return failure("not a FAT file system: its tables fill more than the disk");
  l.cluster_count = (l.total_sectors - l.data_start) / spc;
  if (l.cluster_count == 0) return failure("not a FAT file system: it has no room for files");
  if (l.cluster_count > kMaxFat16Clusters) return failure("not a FAT12 or FAT16 file system (FAT32 is not read)");
  // Decided before the count is lowered below: the entry width follows from the size of the data
  // area, and a short table must not turn a FAT16 disk into a FAT12 one.
  l.fat12 = l.cluster_count <= kMaxFat12Clusters;
  // Clusters the tables cannot map are no part of it.
  while (l.cluster_count > 0 && fatSectorsFor(l.cluster_count, l.fat12) > l.sectors_per_fat) --l.cluster_count;
  if (l.cluster_count == 0) return failure("not a FAT file system: its tables map no clusters");
  const uint64_t needed = static_cast<uint64_t>(l.total_sectors) * kSectorBytes;
  if (size < needed) return failure("cut short: " + std::to_string(size) + " bytes, where its file system takes " + std::to_string(needed));
  return l;
}

// Clears and writes the system area alone: boot sector, both tables and the root folder. Clusters
// keep their old bytes, so whoever allocates one has to fill or clear it. sectors_per_fat is taken
// as given and must already fit the cluster count.
support::Result<void> FatVolume::format(uint8_t* b, size_t size, const FatFormat& f, const std::string& label) {
  const uint32_t root_sectors = (f.root_entries * kEntryBytes + kSectorBytes - 1) / kSectorBytes;
  const uint32_t system_sectors = f.reserved_sectors + 2 * f.sectors_per_fat + root_sectors;
  if (size < static_cast<uint64_t>(f.total_sectors) * kSectorBytes || f.total_sectors <= system_sectors)
    return support::failure("the disk is too small for its file system");
  std::memset(b, 0, static_cast<size_t>(system_sectors) * kSectorBytes);
  const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
  std::memcpy(b, jump, 3);
  std::memcpy(b + 3, "DOSBOOT ", 8);
  put16(b + bpb::kBytesPerSector, kSectorBytes);
  b[bpb::kSectorsPerCluster] = static_cast<uint8_t>(f.sectors_per_cluster);
  put16(b + bpb::kReservedSectors, f.reserved_sectors);
  b[bpb::kFatCount] = 2;
  put16(b + bpb::kRootEntries, f.root_entries);
  // The field not written stays 0 from the clearing above; check relies on that to choose between
  // the two. 65473 sectors still fit the 16-bit one.
  if (f.total_sectors <= 0xFFFF)
    put16(b + bpb::kTotalSectors16, f.total_sectors);
  else
    put32(b + bpb::kTotalSectors32, f.total_sectors);
  b[bpb::kMedia] = f.media;
  put16(b + bpb::kSectorsPerFat, f.sectors_per_fat);
  put16(b + bpb::kSectorsPerTrack, f.sectors_per_track);
  put16(b + bpb::kHeads, f.heads);
  put32(b + bpb::kHiddenSectors, f.hidden_sectors);
  b[bpb::kDriveNumber] = f.bios_drive;
  b[bpb::kExtendedSignature] = 0x29;
  put32(b + bpb::kSerialNumber, 0x1995'0815);
  // A longer label is cut to 11 characters, a shorter one padded with blanks.
  const std::string name = upper(label).substr(0, 11);
  std::memset(b + bpb::kVolumeLabel, ' ', 11);
  std::memcpy(b + bpb::kVolumeLabel, name.data(), name.size());
  std::memcpy(b + bpb::kFileSystemType, f.fat12 ? "FAT12   " : "FAT16   ", 8);
  b[510] = 0x55;
  b[511] = 0xAA;
  for (uint32_t copy = 0; copy < 2; ++copy) {
    uint8_t* fat = b + (f.reserved_sectors + copy * f.sectors_per_fat) * kSectorBytes;
    // Entries 0 and 1 belong to no cluster. They hold the media byte followed by set bits, three
    // bytes in all for FAT12 and four for FAT16.
    fat[0] = f.media;
    fat[1] = fat[2] = 0xFF;
    if (!f.fat12) fat[3] = 0xFF;
  }
  // The label as the root folder's first entry, as FORMAT leaves it.
  uint8_t* root = b + (f.reserved_sectors + 2 * f.sectors_per_fat) * kSectorBytes;
  std::memset(root, ' ', 11);
  std::memcpy(root, name.data(), name.size());
  root[dirent::kAttributes] = fat_attribute::kVolumeLabel;
  return {};
}

// Reads the first copy of the table. FAT12 packs two entries into three bytes: cluster 4 starts at
// byte 6 and takes the low 12 bits of the word there, cluster 5 starts at byte 7 and takes the
// high 12, so the two share byte 7.
uint32_t FatVolume::next(uint32_t cluster) const {
  const uint8_t* fat = bytes_ + static_cast<size_t>(layout_.reserved_sectors) * kSectorBytes;
  if (!layout_.fat12) return le16(fat + cluster * 2);
  const uint32_t v = le16(fat + cluster * 3 / 2);
  return cluster & 1 ? v >> 4 : v & 0xFFF;
}

// Writes each copy of the table, so that they stay alike. For FAT12 the four bits of the
// neighbouring entry in the shared byte are read first and put back.
void FatVolume::setNext(uint32_t cluster, uint32_t value) {
  for (uint32_t copy = 0; copy < layout_.fat_count; ++copy) {
    uint8_t* fat = bytes_ + static_cast<size_t>(layout_.reserved_sectors + copy * layout_.sectors_per_fat) * kSectorBytes;
    if (!layout_.fat12) {
      put16(fat + cluster * 2, value);
      continue;
    }
    uint8_t* p = fat + cluster * 3 / 2;
    const uint32_t old = le16(p);
    put16(p, cluster & 1 ? (old & 0x000F) | (value << 4) : (old & 0xF000) | (value & 0xFFF));
  }
}

// Clusters are numbered from 2, so cluster 2 lies at data_start and a lower number would wrap.
// With the data at sector 33 and one sector per cluster, cluster 3 starts at byte 34 * 512 =
// 17408.
size_t FatVolume::clusterOffset(uint32_t cluster) const {
  return (static_cast<size_t>(layout_.data_start) + static_cast<size_t>(cluster - 2) * layout_.sectors_per_cluster) * kSectorBytes;
}

// Follows the table from the first cluster to an end mark. On damage the clusters gathered so far
// are returned along with the reason, and the caller chooses: list goes on with what there is,
// read refuses.
FatVolume::ClusterChain FatVolume::chain(uint32_t first) const {
  ClusterChain chain;
  if (!inData(first)) {
    chain.damage = "a chain starts at cluster " + std::to_string(first) + ", outside the disk";
    return chain;
  }
  for (uint32_t c = first;;) {
    chain.clusters.push_back(c);
    const uint32_t n = next(c);
    if (isEnd(n)) break;
    if (!inData(n)) {
      chain.damage = "a chain leads to cluster " + std::to_string(n) + ", outside the disk";
      break;
    }
    // A chain cannot hold more clusters than the disk has, so one that still goes on after that
    // many must have come back to a cluster it already passed.
    if (chain.clusters.size() >= layout_.cluster_count) {
      chain.damage = "a chain of clusters loops";
      break;
    }
    c = n;
  }
  return chain;
}

// Gives the byte offsets of a folder's 32-byte entries, used or not, in the order they are
// searched. The root, directory 0, is a fixed area without a chain; another folder is a chain of
// clusters, each of 2048 bytes holding 64 entries, for example.
FatVolume::EntrySlots FatVolume::slots(uint32_t directory) const {
  EntrySlots out;
  if (directory == 0) {
    for (uint32_t i = 0; i < layout_.root_entries; ++i)
      out.offsets.push_back(layout_.root_start * size_t{kSectorBytes} + i * kEntryBytes);
    return out;
  }
  ClusterChain clusters = chain(directory);
  for (uint32_t c : clusters.clusters)
    for (uint32_t i = 0; i < layout_.clusterBytes() / kEntryBytes; ++i) out.offsets.push_back(clusterOffset(c) + i * kEntryBytes);
  out.damage = std::move(clusters.damage);
  return out;
}

FolderListing FatVolume::list(uint32_t directory) const {
  FolderListing listing;
  EntrySlots found = slots(directory);
  listing.damage = std::move(found.damage);
  for (size_t slot : found.offsets) {
    const uint8_t* e = bytes_ + slot;
    // A first byte of 0 means that this slot and those after it were not used yet, so the search
    // ends. E5h marks a single deleted entry, and live ones may follow it.
    if (e[0] == 0x00) break;
    if (e[0] == 0xE5) continue;
    const uint8_t attributes = e[dirent::kAttributes];
    if ((attributes & fat_attribute::kLongName) == fat_attribute::kLongName || (attributes & fat_attribute::kVolumeLabel)) continue;
    FatEntry entry;
    entry.name = unpackShortName(e);
    // Leaving these two out keeps a walk down the tree from turning back up, and lets remove see a
    // folder that holds nothing else as empty.
    if (entry.name == "." || entry.name == "..") continue;
    entry.attributes = attributes;
    entry.stamp.time = static_cast<uint16_t>(le16(e + dirent::kTime));
    entry.stamp.date = static_cast<uint16_t>(le16(e + dirent::kDate));
    entry.first_cluster = le16(e + dirent::kFirstCluster);
    entry.size_bytes = entry.isDirectory() ? 0 : le32(e + dirent::kSize);
    // The place of the entry in the image, by which remove, rename and setAttributes change it
    // later.
    entry.slot = slot;
    listing.entries.push_back(std::move(entry));
  }
  return listing;
}

support::Result<std::string> FatVolume::read(const FatEntry& file) const {
  std::string bytes;
  // An empty file has no chain to follow.
  if (file.size_bytes == 0) return bytes;
  const ClusterChain run = chain(file.first_cluster);
  if (!run.damage.empty()) return support::failure(file.name + ": " + run.damage);
  const std::vector<uint32_t>& clusters = run.clusters;
  const uint64_t cluster_bytes = layout_.clusterBytes();
  // Too few clusters for the size is an error, while surplus ones are ignored. With clusters of
  // 2048 bytes, a file of 5000 is copied as 2048, 2048 and 904.
  if (clusters.size() * cluster_bytes < file.size_bytes) return support::failure(file.name + ": its clusters end before its size");
  bytes.resize(file.size_bytes);
  for (size_t i = 0, done = 0; done < bytes.size(); ++i) {
    const size_t n = std::min<size_t>(cluster_bytes, bytes.size() - done);
    std::memcpy(bytes.data() + done, bytes_ + clusterOffset(clusters[i]), n);
    done += n;
  }
  return bytes;
}

// The numbers count from the start of the file system. Whole clusters are given, so the last
// sectors may lie past the file's end. A damaged chain fails as a whole, with no partial list.
support::Result<std::vector<uint32_t>> FatVolume::sectorsOf(const FatEntry& file) const {
  std::vector<uint32_t> sectors;
  if (file.first_cluster == 0) return sectors;
  const ClusterChain clusters = chain(file.first_cluster);
  for (uint32_t c : clusters.clusters)
    for (uint32_t i = 0; i < layout_.sectors_per_cluster; ++i)
      sectors.push_back(static_cast<uint32_t>(clusterOffset(c) / kSectorBytes) + i);
  if (!clusters.damage.empty()) return support::failure(file.name + ": " + clusters.damage);
  return sectors;
}

std::optional<FatEntry> FatVolume::find(const std::string& path) const {
  uint32_t directory = 0;
  std::optional<FatEntry> found;
  size_t start = 0;
  for (int depth = 0; start <= path.size() && depth < kMaxDepth; ++depth) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = upper(path.substr(start, end - start));
    start = end + 1;
    // Leading, doubled and trailing slashes give empty pieces, which are passed over. A path with
    // nothing else in it finds nothing, since the root has no entry of its own.
    if (name.empty()) continue;
    // More path after a file: there is nothing to enter.
    if (found && !found->isDirectory()) return std::nullopt;
    const std::vector<FatEntry> entries = list(directory).entries;  // a damaged folder as far as it goes
    auto it = std::find_if(entries.begin(), entries.end(), [&](const FatEntry& e) { return e.name == name; });
    if (it == entries.end()) return std::nullopt;
    found = *it;
    directory = found->first_cluster;
  }
  return found;
}

// Takes the lowest free clusters, which need not be adjacent. The table is not written until
// enough are found, so a full disk leaves it as it was. A count of 0 succeeds with no clusters.
support::Result<std::vector<uint32_t>> FatVolume::allocate(uint32_t count) {
  std::vector<uint32_t> clusters;
  for (uint32_t c = 2; c < layout_.cluster_count + 2 && clusters.size() < count; ++c)
    if (next(c) == 0) clusters.push_back(c);
  if (clusters.size() < count) {
    const uint64_t free_bytes = clusters.size() * uint64_t{layout_.clusterBytes()};
    return support::failure("the disk is full (" + std::to_string(free_bytes) + " bytes free)");
  }
  // Links the clusters in order: 5, 7 and 8 become 5 to 7, 7 to 8, and 8 to the end mark.
  for (size_t i = 0; i < clusters.size(); ++i) setNext(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : endMark());
  return clusters;
}

void FatVolume::freeChain(uint32_t first) {
  if (!inData(first)) return;
  // chain gathers the whole list before the first entry is zeroed; zeroing along the way would
  // lose the link to the next cluster. Of a damaged chain, the part that could be followed is
  // freed.
  for (uint32_t c : chain(first).clusters) setNext(c, 0);
}

// Takes the first deleted or unused slot. When there is none, a subfolder grows by one cluster and
// its first slot is returned; the root has a fixed size and cannot grow.
support::Result<size_t> FatVolume::freeSlot(uint32_t directory) {
  const EntrySlots found = slots(directory);
  for (size_t s : found.offsets)
    if (bytes_[s] == 0x00 || bytes_[s] == 0xE5) return s;
  if (!found.damage.empty()) return support::failure(found.damage);
  if (directory == 0) return support::failure("the root folder is full (" + std::to_string(layout_.root_entries) + " entries)");
  support::Result<std::vector<uint32_t>> added = allocate(1);
  if (!added.ok()) return added.failure();
  const uint32_t cluster = added.value()[0];
  // Cleared before it is linked in, because list would otherwise take old file data for entries.
  std::memset(bytes_ + clusterOffset(cluster), 0, layout_.clusterBytes());
  setNext(chain(directory).clusters.back(), cluster);
  return clusterOffset(cluster);
}

// Does not look whether the name is already there; the callers do that first. It may have to
// enlarge the folder, so it can fail on a full disk even when the file's own clusters were found.
support::Result<FatEntry> FatVolume::newEntry(uint32_t directory, const std::string& name, uint8_t attributes,
                                              dos::PackedFileTime stamp, uint32_t first_cluster, uint32_t size_bytes) {
  const support::Result<size_t> free_slot = freeSlot(directory);
  if (!free_slot.ok()) return free_slot.failure();
  const size_t slot = free_slot.value();
  uint8_t* e = bytes_ + slot;
  std::memset(e, 0, kEntryBytes);
  const ShortName packed = packShortName(upper(name));
  std::memcpy(e, packed.data(), packed.size());
  e[dirent::kAttributes] = attributes;
  put16(e + dirent::kTime, stamp.time);
  put16(e + dirent::kDate, stamp.date);
  put16(e + dirent::kFirstCluster, first_cluster);
  put32(e + dirent::kSize, size_bytes);
  FatEntry made;
  // Read back from the stored bytes, so that the name is the one list will give for this entry.
  made.name = unpackShortName(e);
  made.attributes = attributes;
  made.stamp = stamp;
  made.first_cluster = first_cluster;
  made.size_bytes = size_bytes;
  made.slot = slot;
  return made;
}

support::Result<FatEntry> FatVolume::writeFile(uint32_t directory, const std::string& name, std::string_view bytes,
                                               uint8_t attributes, dos::PackedFileTime stamp) {
  if (support::Result<void> w = writable(); !w.ok()) return w.failure();
  const FolderListing listing = list(directory);
  // A damaged folder is refused: the name might stand in the part that could not be read and would
  // then exist twice.
  if (!listing.damage.empty()) return support::failure(listing.damage);
  for (const FatEntry& old : listing.entries) {
    if (old.name != upper(name)) continue;
    if (old.isDirectory()) return support::failure(name + ": a folder of that name is there");
    // The old file goes first, so that its clusters and its slot can serve the new one.
    if (support::Result<void> r = remove(old); !r.ok()) return r.failure();
  }
  const uint64_t cluster_bytes = layout_.clusterBytes();
  // Rounded up to whole clusters: 5000 bytes at 2048 a cluster take 3, an empty file none.
  support::Result<std::vector<uint32_t>> allocated = allocate(static_cast<uint32_t>((bytes.size() + cluster_bytes - 1) / cluster_bytes));
  if (!allocated.ok()) return allocated.failure();
  const std::vector<uint32_t>& clusters = allocated.value();
  for (size_t i = 0; i < clusters.size(); ++i) {
    const size_t from = i * cluster_bytes;
    const size_t n = std::min<size_t>(cluster_bytes, bytes.size() - from);
    uint8_t* at = bytes_ + clusterOffset(clusters[i]);
    std::memcpy(at, bytes.data() + from, n);
    // Clears the rest of the last cluster, which may still hold bytes of an earlier file.
    std::memset(at + n, 0, cluster_bytes - n);
  }
  const uint32_t first = clusters.empty() ? 0 : clusters[0];
  support::Result<FatEntry> made =
      newEntry(directory, name, attributes & ~fat_attribute::kDirectory, stamp, first, static_cast<uint32_t>(bytes.size()));
  // The entry comes after the data. If the folder has no place for it, the clusters are given
  // back; otherwise they would stay in use with no file to reach them by.
  if (!made.ok()) freeChain(first);
  return made;
}

support::Result<FatEntry> FatVolume::makeDirectory(uint32_t directory, const std::string& name, uint8_t attributes,
                                                   dos::PackedFileTime stamp) {
  if (support::Result<void> w = writable(); !w.ok()) return w.failure();
  const FolderListing listing = list(directory);
  if (!listing.damage.empty()) return support::failure(listing.damage);
  for (const FatEntry& old : listing.entries)
    if (old.name == upper(name)) return support::failure(name + ": already there");
  support::Result<std::vector<uint32_t>> allocated = allocate(1);
  if (!allocated.ok()) return allocated.failure();
  const std::vector<uint32_t>& cluster = allocated.value();
  uint8_t* at = bytes_ + clusterOffset(cluster[0]);
  // The zeros after the two dot entries are what ends a listing of the new folder.
  std::memset(at, 0, layout_.clusterBytes());
  for (int i = 0; i < 2; ++i) {
    uint8_t* dot = at + i * kEntryBytes;
    std::memset(dot, ' ', 11);
    dot[0] = '.';
    if (i == 1) dot[1] = '.';
    dot[dirent::kAttributes] = fat_attribute::kDirectory;
    put16(dot + dirent::kTime, stamp.time);
    put16(dot + dirent::kDate, stamp.date);
    // "." holds the folder's own cluster and ".." its parent's; for the root that is 0, the number
    // it goes by in the directory argument too.
    put16(dot + dirent::kFirstCluster, i == 0 ? cluster[0] : directory);
  }
  support::Result<FatEntry> made = newEntry(directory, name, attributes | fat_attribute::kDirectory, stamp, cluster[0], 0);
  if (!made.ok()) freeChain(cluster[0]);
  return made;
}

support::Result<void> FatVolume::remove(const FatEntry& entry) {
  if (support::Result<void> w = writable(); !w.ok()) return w;
  if (entry.isDirectory()) {
    const FolderListing inside = list(entry.first_cluster);
    if (!inside.damage.empty()) return support::failure(inside.damage);
    // list passes over "." and "..", so a folder that holds just these counts as empty.
    if (!inside.entries.empty()) return support::failure(entry.name + ": the folder is not empty");
  }
  freeChain(entry.first_cluster);
  // E5h in the first byte is enough to free the slot for freeSlot; the rest of the entry stays
  // until it is reused.
  bytes_[entry.slot] = 0xE5;
  return {};
}

// Moves just the directory entry; the clusters stay where they are. The name must be new in the
// target folder, so a rename to the entry's own name there is refused as well.
support::Result<void> FatVolume::rename(const FatEntry& entry, uint32_t directory, const std::string& name) {
  if (support::Result<void> w = writable(); !w.ok()) return w;
  const FolderListing listing = list(directory);
  if (!listing.damage.empty()) return support::failure(listing.damage);
  for (const FatEntry& other : listing.entries)
    if (other.name == upper(name)) return support::failure(name + ": already there");
  if (entry.isDirectory()) {
    // Never into itself: up from the new folder through each "..".
    for (uint32_t up = directory, depth = 0; up != 0 && depth < kMaxDepth; ++depth) {
      if (up == entry.first_cluster) return support::failure(entry.name + ": a folder cannot go inside itself");
      // The walk also ends at a ".." that leads outside the disk, and the depth limit stops it
      // where damaged ones form a ring.
      if (!inData(up)) break;
      up = le16(bytes_ + clusterOffset(up) + kEntryBytes + dirent::kFirstCluster);
    }
  }
  // The new entry is made before the old one is marked deleted, so a failure leaves the file where
  // it was. For a moment both name the same clusters, which is why the old entry is not taken away
  // with remove: that would free them.
  if (support::Result<FatEntry> moved = newEntry(directory, name, entry.attributes, entry.stamp, entry.first_cluster, entry.size_bytes);
      !moved.ok())
    return moved.failure();
  bytes_[entry.slot] = 0xE5;
  // The second entry of a moved folder, "..", has to name the new parent, or the way up would lead
  // to the old one.
  if (entry.isDirectory() && inData(entry.first_cluster))
    put16(bytes_ + clusterOffset(entry.first_cluster) + kEntryBytes + dirent::kFirstCluster, directory);
  return {};
}

support::Result<void> FatVolume::setAttributes(const FatEntry& entry, uint8_t attributes) {
  if (support::Result<void> w = writable(); !w.ok()) return w;
  // The directory bit comes from the entry and the others from the argument, so a file cannot be
  // turned into a folder or the reverse.
  bytes_[entry.slot + dirent::kAttributes] =
      static_cast<uint8_t>((attributes & ~fat_attribute::kDirectory) | (entry.attributes & fat_attribute::kDirectory));
  return {};
}

uint64_t FatVolume::freeBytes() const {
  uint64_t free_clusters = 0;
  // A table entry of 0 means free and adds 1 to the count; used and bad clusters hold other
  // values.
  for (uint32_t c = 2; c < layout_.cluster_count + 2; ++c) free_clusters += next(c) == 0;
  return free_clusters * layout_.clusterBytes();
}

void FatVolume::limitFreeBytes(uint64_t free_bytes) {
  if (!writable_) return;
  uint64_t free_clusters = freeBytes() / layout_.clusterBytes();
  const uint64_t kept = free_bytes / layout_.clusterBytes();
  // Goes down from the highest cluster, while allocate goes up from the lowest, so the free room
  // that remains is what allocate reaches first. A limit of 5000 bytes with clusters of 2048 keeps
  // two, 4096 bytes. If no more than that is free already, nothing is marked.
  for (uint32_t c = layout_.cluster_count + 1; c >= 2 && free_clusters > kept; --c) {
    if (next(c) != 0) continue;
    setNext(c, badMark());
    --free_clusters;
  }
}

}  // namespace boot
