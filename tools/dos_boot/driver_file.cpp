#include "tools/dos_boot/driver_file.h"

#include <cstddef>
#include <cstring>

#include "protocol/device_header.h"
#include "protocol/exe_header.h"
#include "support/hex_text.h"

namespace dosboot {

namespace {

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

// A record of the file's bytes at `at`; the caller has checked they are there.
template <typename Record>
Record recordAt(const std::vector<uint8_t>& bytes, size_t at) {
  Record r;
  std::memcpy(&r, bytes.data() + at, sizeof r);
  return r;
}

// The load module, its segment references fixed up.
support::Result<std::vector<uint8_t>> loadExe(const std::vector<uint8_t>& file, uint16_t loadSegment) {
  using support::failure;
  if (file.size() < sizeof(dosdev::ExeHeader)) return failure("its EXE header is cut short");
  const auto h = recordAt<dosdev::ExeHeader>(file, 0);
  const uint32_t header = static_cast<uint32_t>(h.headerParagraphs) * 16;
  uint32_t image = static_cast<uint32_t>(h.pages) * dosdev::kExePageBytes;
  if (h.bytesInLastPage != 0 && h.pages != 0) image -= dosdev::kExePageBytes - (h.bytesInLastPage % dosdev::kExePageBytes);
  if (image < header || header < sizeof(dosdev::ExeHeader)) return failure("its EXE header gives impossible sizes");
  image -= header;
  if (header + image > file.size()) {
    if (header > file.size()) return failure("the file is shorter than its EXE header says");
    image = static_cast<uint32_t>(file.size()) - header;  // DOS loads what there is
  }
  std::vector<uint8_t> out(file.begin() + header, file.begin() + header + image);
  const size_t table = h.relocationTable;
  if (table + static_cast<size_t>(h.relocations) * sizeof(dosdev::ExeRelocation) > file.size())
    return failure("its relocation table runs past the end of the file");
  for (uint16_t i = 0; i < h.relocations; ++i) {
    const auto fixup = recordAt<dosdev::ExeRelocation>(file, table + sizeof(dosdev::ExeRelocation) * i);
    const uint32_t at = static_cast<uint32_t>(fixup.offset) + 16u * fixup.segment;
    if (at + 2 > out.size()) return failure("a relocation points outside the load module");
    const uint16_t fixed = static_cast<uint16_t>(le16(out, at) + loadSegment);
    out[at] = static_cast<uint8_t>(fixed);
    out[at + 1] = static_cast<uint8_t>(fixed >> 8);
  }
  return out;
}

// DOS would jump there all the same; nothing good can come of it.
support::Result<void> checkEntry(const char* entry, uint16_t offset, size_t imageBytes) {
  if (offset >= imageBytes)
    return support::failure(std::string("its device header puts the ") + entry + " entry at " + hex4(offset) +
                            ", past the end of the file");
  if (offset < kDeviceHeaderBytes)
    return support::failure(std::string("its device header puts the ") + entry + " entry at " + hex4(offset) +
                            ", inside the header itself");
  return {};
}

}  // namespace

support::Result<DriverImageFile> driverImage(const std::vector<uint8_t>& file, uint16_t loadSegment) {
  using support::failure;
  if (file.empty()) return failure("the file is empty");
  DriverImageFile d;
  d.exe = isExe(file);
  if (d.exe) {
    support::Result<std::vector<uint8_t>> module = loadExe(file, loadSegment);
    if (!module.ok()) return module.failure();
    d.bytes = std::move(module).value();
  } else {
    d.bytes = file;
  }
  if (d.bytes.size() < kDeviceHeaderBytes)
    return failure(std::to_string(d.bytes.size()) + (d.bytes.size() == 1 ? " byte" : " bytes") +
                   " cannot hold a device header (" + std::to_string(kDeviceHeaderBytes) + " bytes)");
  if (d.bytes.size() > 0x10000 && !d.exe)
    return failure("a device driver file of " + std::to_string(d.bytes.size()) + " bytes does not fit one 64 KB segment");
  for (auto [entry, field] : {std::pair{"strategy", kStrategyField}, std::pair{"interrupt", kInterruptField}})
    if (support::Result<void> r = checkEntry(entry, le16(d.bytes, field), d.bytes.size()); !r.ok()) return r.failure();
  return d;
}

}  // namespace dosboot
