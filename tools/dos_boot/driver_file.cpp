#include "tools/dos_boot/driver_file.h"

#include <cstddef>

#include "protocol/device_header.h"
#include "support/hex_text.h"

namespace dosboot {

namespace {

// EXE header fields (the DOS linker's format) by offset.
constexpr size_t kExeBytesInLastPage = 0x02;
constexpr size_t kExePages = 0x04;
constexpr size_t kExeRelocations = 0x06;
constexpr size_t kExeHeaderParagraphs = 0x08;
constexpr size_t kExeRelocationTable = 0x18;
constexpr size_t kExeHeaderMinimum = 0x1C;
constexpr uint32_t kPageBytes = 512;

constexpr size_t kStrategyField = offsetof(dosdev::DeviceHeader, strategy);
constexpr size_t kInterruptField = offsetof(dosdev::DeviceHeader, interrupt);
// What DOS reads of a character device's header.
constexpr size_t kDeviceHeaderBytes = dosdev::kDosDeviceHeaderBytes;

uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

std::string hex4(uint16_t v) { return support::hexDigits(v, 4) + "h"; }

bool isExe(const std::vector<uint8_t>& f) {
  return f.size() >= 2 && ((f[0] == 'M' && f[1] == 'Z') || (f[0] == 'Z' && f[1] == 'M'));
}

std::string loadExe(const std::vector<uint8_t>& file, uint16_t loadSegment, std::vector<uint8_t>& out) {
  if (file.size() < kExeHeaderMinimum) return "its EXE header is cut short";
  const uint32_t header = static_cast<uint32_t>(le16(file, kExeHeaderParagraphs)) * 16;
  const uint16_t pages = le16(file, kExePages);
  const uint16_t lastPage = le16(file, kExeBytesInLastPage);
  uint32_t image = static_cast<uint32_t>(pages) * kPageBytes;
  if (lastPage != 0 && pages != 0) image -= kPageBytes - (lastPage % kPageBytes);
  if (image < header || header < kExeHeaderMinimum) return "its EXE header gives impossible sizes";
  image -= header;
  if (header + image > file.size()) {
    if (header > file.size()) return "the file is shorter than its EXE header says";
    image = static_cast<uint32_t>(file.size()) - header;  // DOS loads what there is
  }
  out.assign(file.begin() + header, file.begin() + header + image);
  const uint16_t count = le16(file, kExeRelocations);
  const size_t table = le16(file, kExeRelocationTable);
  if (table + static_cast<size_t>(count) * 4 > file.size()) return "its relocation table runs past the end of the file";
  for (uint16_t i = 0; i < count; ++i) {
    const uint32_t at = static_cast<uint32_t>(le16(file, table + 4u * i)) + 16u * le16(file, table + 4u * i + 2);
    if (at + 2 > out.size()) return "a relocation points outside the load module";
    const uint16_t fixed = static_cast<uint16_t>(le16(out, at) + loadSegment);
    out[at] = static_cast<uint8_t>(fixed);
    out[at + 1] = static_cast<uint8_t>(fixed >> 8);
  }
  return "";
}

// DOS would jump there all the same; nothing good can come of it.
std::string entryProblem(const char* entry, uint16_t offset, size_t imageBytes) {
  if (offset >= imageBytes)
    return std::string("its device header puts the ") + entry + " entry at " + hex4(offset) +
           ", past the end of the file";
  if (offset < kDeviceHeaderBytes)
    return std::string("its device header puts the ") + entry + " entry at " + hex4(offset) +
           ", inside the header itself";
  return "";
}

}  // namespace

DriverImageFile driverImage(const std::vector<uint8_t>& file, uint16_t loadSegment) {
  DriverImageFile d;
  if (file.empty()) {
    d.problem = "the file is empty";
    return d;
  }
  d.exe = isExe(file);
  if (d.exe) {
    d.problem = loadExe(file, loadSegment, d.bytes);
    if (!d.ok()) return d;
  } else {
    d.bytes = file;
  }
  if (d.bytes.size() < kDeviceHeaderBytes) {
    d.problem = std::to_string(d.bytes.size()) + (d.bytes.size() == 1 ? " byte" : " bytes") +
                " cannot hold a device header (" + std::to_string(kDeviceHeaderBytes) + " bytes)";
    return d;
  }
  if (d.bytes.size() > 0x10000 && !d.exe) {
    d.problem = "a device driver file of " + std::to_string(d.bytes.size()) + " bytes does not fit one 64 KB segment";
    return d;
  }
  d.problem = entryProblem("strategy", le16(d.bytes, kStrategyField), d.bytes.size());
  if (d.ok()) d.problem = entryProblem("interrupt", le16(d.bytes, kInterruptField), d.bytes.size());
  return d;
}

}  // namespace dosboot
