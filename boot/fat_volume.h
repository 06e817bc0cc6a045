// A FAT12 or FAT16 file system held in memory (a floppy's whole image, or
// the partition of a hard disk's), as DOS lays it out: the boot sector's
// BIOS parameter block, the file allocation tables, the fixed root folder,
// then clusters. Checked before use, so that a damaged or cut image is a
// reason and never a read outside it; read as folders of 8.3 entries (long
// name entries are passed over); formatted and changed (files and folders
// made, removed, renamed) with DOS's own rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/machine.h"
#include "support/result.h"

namespace boot {

// A directory entry's attribute bits.
namespace fat_attribute {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
constexpr uint8_t kLongName = 0x0F;  // read-only, hidden, system and label: a long name's piece
}  // namespace fat_attribute

// What the boot sector says, and what follows from it.
struct FatLayout {
  uint32_t sectors_per_cluster = 0;
  uint32_t reserved_sectors = 0;
  uint32_t fat_count = 0;
  uint32_t root_entries = 0;
  uint32_t total_sectors = 0;
  uint32_t sectors_per_fat = 0;
  uint32_t root_start = 0;    // sectors, from the boot sector
  uint32_t data_start = 0;
  uint32_t cluster_count = 0;  // clusters 2 .. cluster_count + 1
  bool fat12 = true;
  uint32_t clusterBytes() const { return sectors_per_cluster * 512; }
};

// How a file system is laid out when formatted: what mkfs.fat picks for a
// 1.44 MB floppy and for a hard disk's partition of that size.
struct FatFormat {
  uint32_t total_sectors = 2880;
  uint32_t sectors_per_cluster = 1;
  uint32_t reserved_sectors = 1;
  uint32_t root_entries = 224;
  uint32_t sectors_per_fat = 9;
  uint32_t hidden_sectors = 0;
  uint16_t sectors_per_track = 18;
  uint16_t heads = 2;
  uint8_t media = 0xF0;
  uint8_t bios_drive = 0x00;
  bool fat12 = true;
};
FatFormat floppyFormat();
FatFormat hardDiskFormat(uint32_t partition_sectors, uint32_t partition_start, uint16_t heads, uint16_t sectors_per_track);

struct FatEntry {
  std::string name;  // "README.TXT", as DOS spells it
  uint8_t attributes = 0;
  dos::PackedFileTime stamp;
  uint32_t size_bytes = 0;
  uint32_t first_cluster = 0;
  size_t slot = 0;  // where its 32 bytes are, from the boot sector
  bool isDirectory() const { return (attributes & fat_attribute::kDirectory) != 0; }
};

// A folder's entries, and why the rest of them could not be read when its
// chain of clusters is damaged ("" : it was read whole). What could be
// read is still listed, so that a damaged folder is carried as far as it goes.
struct FolderListing {
  std::vector<FatEntry> entries;
  std::string damage;
};

class FatVolume {
 public:
  // The file system in `bytes` (from its boot sector on), checked, or why it
  // is not one ("not a FAT file system: ...", "cut short: ...").
  static support::Result<FatLayout> check(const uint8_t* bytes, size_t size);
  // Lays an empty file system over the first sectors of `bytes`.
  static support::Result<void> format(uint8_t* bytes, size_t size, const FatFormat& format, const std::string& label);

  // Over checked bytes; one made over const bytes only reads.
  FatVolume(uint8_t* bytes, size_t size, const FatLayout& layout) : bytes_(bytes), size_(size), layout_(layout), writable_(true) {}
  FatVolume(const uint8_t* bytes, size_t size, const FatLayout& layout)
      : bytes_(const_cast<uint8_t*>(bytes)), size_(size), layout_(layout), writable_(false) {}
  const FatLayout& layout() const { return layout_; }

  // A folder's files and folders ("." and ".." left out): `directory` is 0
  // for the root, else the folder's first cluster.
  FolderListing list(uint32_t directory) const;
  // A file's bytes, following its clusters, or why not.
  support::Result<std::string> read(const FatEntry& file) const;
  // The sectors (from the boot sector) that a file's clusters hold, in
  // order, or why not.
  support::Result<std::vector<uint32_t>> sectorsOf(const FatEntry& file) const;
  // The entry at "DOS/COMMAND.COM" (names in any case), if there is one.
  std::optional<FatEntry> find(const std::string& path) const;

  // A new file or folder in `directory`, its entry as made, or why not (the
  // folder or the disk is full). A file already there of that name is replaced.
  support::Result<FatEntry> writeFile(uint32_t directory, const std::string& name, std::string_view bytes, uint8_t attributes,
                                      dos::PackedFileTime stamp);
  support::Result<FatEntry> makeDirectory(uint32_t directory, const std::string& name, uint8_t attributes,
                                          dos::PackedFileTime stamp);
  // A file, or an empty folder, gone as DEL and RD leave it.
  support::Result<void> remove(const FatEntry& entry);
  // Renamed, and moved to another folder (REN; MOVE for a folder).
  support::Result<void> rename(const FatEntry& entry, uint32_t directory, const std::string& name);
  support::Result<void> setAttributes(const FatEntry& entry, uint8_t attributes);
  uint64_t freeBytes() const;
  // Free clusters from the end on marked bad, as a disk with damaged
  // sectors has them, until at most `free_bytes` (rounded down to
  // clusters) stay free; nothing when no more are free. DOS then counts
  // that little free space, and never allocates the marked ones.
  void limitFreeBytes(uint64_t free_bytes);

 private:
  uint32_t next(uint32_t cluster) const;
  void setNext(uint32_t cluster, uint32_t value);
  bool isEnd(uint32_t value) const { return value >= (layout_.fat12 ? 0xFF8u : 0xFFF8u); }
  uint32_t endMark() const { return layout_.fat12 ? 0xFFF : 0xFFFF; }
  uint32_t badMark() const { return layout_.fat12 ? 0xFF7 : 0xFFF7; }
  bool inData(uint32_t cluster) const { return cluster >= 2 && cluster < layout_.cluster_count + 2; }
  size_t clusterOffset(uint32_t cluster) const;
  // The clusters of a chain, at most the volume's count (a loop ends it),
  // and why it ended early ("" : at its end mark). What it holds up to there
  // is still a chain, that freeChain frees and a listing reads.
  struct ClusterChain {
    std::vector<uint32_t> clusters;
    std::string damage;
  };
  ClusterChain chain(uint32_t first) const;
  // Where each 32-byte entry of a folder is, as far as its chain goes.
  struct EntrySlots {
    std::vector<size_t> offsets;
    std::string damage;
  };
  EntrySlots slots(uint32_t directory) const;
  support::Result<std::vector<uint32_t>> allocate(uint32_t count);
  void freeChain(uint32_t first);
  support::Result<size_t> freeSlot(uint32_t directory);
  support::Result<FatEntry> newEntry(uint32_t directory, const std::string& name, uint8_t attributes, dos::PackedFileTime stamp,
                                     uint32_t first_cluster, uint32_t size_bytes);
  support::Result<void> writable() const {
    if (writable_) return {};
    return support::failure("the file system is only read");
  }

  uint8_t* bytes_;
  size_t size_;
  FatLayout layout_;
  bool writable_;
};

}  // namespace boot
