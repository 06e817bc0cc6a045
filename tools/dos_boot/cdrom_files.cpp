#include "tools/dos_boot/cdrom_files.h"

#include <algorithm>

#include "host/request_client.h"
#include "protocol/request_packets.h"
#include "sim/pc/memory.h"
#include "sim/pc/pc.h"

namespace dosboot {

namespace {

// The extension program's words for a data disc it cannot read, in the
// form of DOS's critical errors.
constexpr const char* kNotIsoText = "CDR103: CD-ROM disk not High Sierra or ISO-9660 format reading drive ";

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

std::string readFailureText(char letter, uint16_t status) {
  const std::string drive(1, letter);
  switch (dosdev::errorCode(status)) {
    case dosdev::errorNotReady: return "CDR101: Not ready reading drive " + drive;
    case dosdev::errorCrc: return "Data error reading drive " + drive;
    case dosdev::errorSeek: return "Seek error reading drive " + drive;
    case dosdev::errorUnknownMedia: return "Unknown media type reading drive " + drive;
    case dosdev::errorSectorNotFound: return "Sector not found reading drive " + drive;
    case dosdev::errorReadFault: return "Read fault error reading drive " + drive;
    case dosdev::errorInvalidDiskChange: return "Invalid disk change reading drive " + drive;
    default: return "General failure reading drive " + drive;
  }
}

tools::Iso9660Walk CdromFiles::walk() {
  failed_status_ = 0;
  stop_detail_.clear();
  return tools::Iso9660Walk([this](uint32_t first, uint32_t count) -> support::Result<const uint8_t*> {
    const dosdev::FarPtr buffer = dosdev::farPtr(buffer_segment_, 0);
    const size_t failedBefore = driver_.failedCalls().size();
    const uint16_t status = session_.client().readLong(first, static_cast<uint16_t>(count), buffer);
    if (driver_.failedCalls().size() != failedBefore) {
      const sim::FarCallResult& r = driver_.failedCalls().back();
      stop_detail_ = std::string(sim::cpuStopName(r.stop)) + (r.detail.empty() ? "" : " " + r.detail);
      return support::failure("the driver stopped the processor");
    }
    if (status != dosdev::kStatusDone) {
      // Anything but done is a failure, an error bit or not.
      failed_status_ = (status & dosdev::kStatusErrorBit) ? status : dosdev::kStatusGeneralFailure;
      return support::failure("READ LONG failed");
    }
    return session_.pc().memory().data() + sim::linearAddress(buffer.segment, 0);
  });
}

CdromFailure CdromFiles::classify(const std::string& walkError, const std::string& path, std::string& message) const {
  if (!stop_detail_.empty()) {
    message = "General failure reading drive " + std::string(1, letter_) +
              " (dos-boot: the driver stopped the processor: " + stop_detail_ + ")";
    return CdromFailure::readFailed;
  }
  if (failed_status_ != 0) {
    message = readFailureText(letter_, failed_status_);
    return CdromFailure::readFailed;
  }
  const size_t missing = walkError.find(": no such file or directory");
  if (missing != std::string::npos) {
    // The walk names the path as far as it got: the last name missing is
    // a file not found, one before it a path not found.
    return walkError.substr(0, missing) == path ? CdromFailure::notFound : CdromFailure::pathNotFound;
  }
  if (contains(walkError, "is not a directory")) return CdromFailure::pathNotFound;
  message = kNotIsoText + std::string(1, letter_);
  return CdromFailure::notIso;
}

CdromListing CdromFiles::list(const std::string& path) {
  CdromListing out;
  tools::Iso9660Walk w = walk();
  support::Result<tools::IsoListing> l = w.list(path);
  out.volumeLabel = w.volumeId();
  if (!l.ok()) {
    out.failure = classify(l.error(), path, out.message);
    return out;
  }
  out.self = l->self;
  out.entries = std::move(l->entries);
  return out;
}

CdromFile CdromFiles::read(const std::string& path) {
  CdromFile out;
  tools::Iso9660Walk w = walk();
  support::Result<tools::IsoFileData> f = w.read(path);
  if (!f.ok()) {
    // The walk found a directory where a file was wanted.
    out.failure = f.error() == path + " is a directory" ? CdromFailure::isDirectory : classify(f.error(), path, out.message);
    return out;
  }
  out.entry = f->entry;
  out.bytes = std::move(f->bytes);
  return out;
}

}  // namespace dosboot
