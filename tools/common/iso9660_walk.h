// Finding files on an ISO 9660 data disc the way the DOS CD-ROM extension
// program does: the primary volume descriptor at sector 16, the root
// directory record in it, directory extents read sector by sector, and a
// file's extent read whole. Every sector comes from a SectorSource, which
// cdrom-sim backs with READ LONG requests to the driver.
//
// The layouts are those of ECMA-119 (ISO 9660): volume descriptors 8.4,
// directory records 9.1, recording dates 9.1.5. Names are the plain ISO
// names, without the ";1" version; comparisons ignore case, as DOS does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/result.h"

namespace tools {

constexpr uint32_t kIsoSectorBytes = 2048;

// Reads `count` cooked sectors from HSG sector `first`: where they are,
// which stays theirs until the next read (a source lends its own buffer, so
// a file's data is not copied once more on its way out), or why not.
using SectorSource = std::function<support::Result<const uint8_t*>(uint32_t first, uint32_t count)>;
// Takes the next piece of a file's data; a failure stops the read.
using DataSink = std::function<support::Result<void>(const uint8_t* bytes, size_t count)>;

struct IsoDate {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int8_t gmtOffsetQuarterHours = 0;
};

// One extent of a file: a run of sectors holding `bytes` of its data.
struct IsoExtent {
  uint32_t sector = 0;
  uint32_t bytes = 0;
};

struct IsoEntry {
  std::string name;  // without ";1"
  bool directory = false;
  uint32_t extentSector = 0;  // the first extent's
  uint64_t sizeBytes = 0;     // of all extents
  IsoDate recorded;
  // A file recorded in several extents (ECMA-119 6.5.1, level 3) has one
  // directory record for each, in order; their data joined is the file.
  std::vector<IsoExtent> extents;
};

struct IsoListing {
  IsoEntry self;  // the path itself (a directory, or a file)
  std::vector<IsoEntry> entries;  // when self is a directory
};

struct IsoFileData {
  IsoEntry entry;
  std::vector<uint8_t> bytes;
};

class Iso9660Walk {
 public:
  // Largest run of sectors asked for in one read, as the extension
  // program's sector buffers allow.
  static constexpr uint32_t kSectorsPerRead = 32;

  explicit Iso9660Walk(SectorSource source) : source_(std::move(source)) {}
  // The disc's last sector, as the driver reports it: a directory or file
  // whose extent runs past it is refused by name before any of it is read
  // (an image cut short holds less than its file system says).
  void setLastSector(uint32_t last) { last_sector_ = last; }

  // Each answers, or says why not ("/DOCS: no such file or directory",
  // "/DOCS is a directory", or the source's or the sink's reason).
  support::Result<IsoListing> list(const std::string& path);
  support::Result<IsoFileData> read(const std::string& path);
  // The same read, the data handed to `sink` piece by piece as it arrives
  // (at most kSectorsPerRead sectors a piece) instead of gathered: the
  // file's entry.
  support::Result<IsoEntry> stream(const std::string& path, const DataSink& sink);
  const std::string& volumeId() const { return volume_id_; }

 private:
  support::Result<void> mount();
  support::Result<std::vector<IsoEntry>> readDirectory(const IsoEntry& dir);
  support::Result<IsoEntry> find(const std::string& path);
  support::Result<std::vector<uint8_t>> readExtent(uint32_t first, uint32_t sizeBytes);
  support::Result<void> streamExtent(uint32_t first, uint32_t sizeBytes, const DataSink& sink);
  support::Result<void> onTheDisc(const std::string& what, uint32_t first, uint64_t sizeBytes) const;

  SectorSource source_;
  bool mounted_ = false;
  IsoEntry root_;
  std::string volume_id_;
  std::optional<uint32_t> last_sector_;
};

std::string formatIsoDate(const IsoDate& d);  // "1993-04-01 12:30:00"

}  // namespace tools
