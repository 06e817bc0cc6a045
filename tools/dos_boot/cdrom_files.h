// The files on the disc in a CD-ROM drive as DOS has them once the
// extension program has given the drive its letter: the ISO 9660 walk
// (tools/iso9660_walk.h) over READ LONG requests to the drive's driver,
// into the extension program's sector buffer. A read the driver fails, or a
// driver that stops the processor, is reported as DOS reports a failed read
// on that drive; a disc that is no ISO 9660 disc as the extension program
// reports it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/binary_driver.h"
#include "tools/common/iso9660_walk.h"
#include "tools/common/session.h"

namespace dosboot {

enum class CdromFailure {
  none,
  notFound,      // the last name of the path is not there
  pathNotFound,  // a directory on the way is not there, or is a file
  isDirectory,   // a file was wanted
  readFailed,    // the driver failed a read, or stopped the processor
  notIso,        // the sectors read, but hold no ISO 9660 volume
};

struct [[nodiscard]] CdromListing {
  CdromFailure failure = CdromFailure::none;
  std::string message;  // in DOS's words when failure is readFailed or notIso
  std::string volumeLabel;
  tools::IsoEntry self;
  std::vector<tools::IsoEntry> entries;
  bool ok() const { return failure == CdromFailure::none; }
};

struct [[nodiscard]] CdromFile {
  CdromFailure failure = CdromFailure::none;
  std::string message;
  tools::IsoEntry entry;
  std::vector<uint8_t> bytes;
  bool ok() const { return failure == CdromFailure::none; }
};

class CdromFiles {
 public:
  CdromFiles(char letter, tools::Session& session, hostplatform::BinaryDriver& driver, uint16_t bufferSegment)
      : letter_(letter), session_(session), driver_(driver), buffer_segment_(bufferSegment) {}

  char letter() const { return letter_; }
  tools::Session& session() { return session_; }

  // `path` from the root: "/" alone, or "/" before each name.
  CdromListing list(const std::string& path);
  CdromFile read(const std::string& path);

 private:
  tools::Iso9660Walk walk();
  CdromFailure classify(const std::string& walkError, const std::string& path, std::string& message) const;

  char letter_;
  tools::Session& session_;
  hostplatform::BinaryDriver& driver_;
  uint16_t buffer_segment_;
  uint16_t failed_status_ = 0;  // of the last read the driver failed
  std::string stop_detail_;     // the processor's stop inside the driver
};

// DOS's words for a read of drive `letter` that the driver ended with `status`.
std::string readFailureText(char letter, uint16_t status);

}  // namespace dosboot
