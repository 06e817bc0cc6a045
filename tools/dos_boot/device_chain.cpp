#include "tools/dos_boot/device_chain.h"

#include <cctype>
#include <set>

#include "protocol/device_header.h"
#include "sim/pc/memory.h"

namespace dosboot {

namespace {

using dosdev::DeviceHeader;
constexpr uint32_t kLinkField = offsetof(DeviceHeader, nextDriver);
constexpr uint32_t kAttributeField = offsetof(DeviceHeader, attributes);
constexpr uint32_t kNameField = offsetof(DeviceHeader, name);
constexpr size_t kNameBytes = sizeof(DeviceHeader::name);

const std::set<std::string> kDosDevices = {"CON     ", "AUX     ", "PRN     ", "CLOCK$  ", "NUL     ",
                                           "COM1    ", "COM2    ", "COM3    ", "COM4    ", "LPT1    ",
                                           "LPT2    ", "LPT3    "};

uint32_t headerAt(const InstalledDriver& d) { return sim::linearAddress(d.driver->segment(), 0); }

}  // namespace

std::string dosDeviceName(const std::string& typed) {
  std::string name = typed.substr(0, typed.find('.'));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  name.resize(kNameBytes, ' ');
  return name;
}

void DeviceChain::add(sim::Memory& memory, InstalledDriver d) {
  const uint32_t next = installed_.empty() ? dosdev::kEndOfChain : static_cast<uint32_t>(installed_.back().driver->segment()) << 16;
  memory.write32(headerAt(d) + kLinkField, next);
  installed_.push_back(std::move(d));
}

std::string DeviceChain::headerName(const sim::Memory& memory, const InstalledDriver& d) {
  std::string name(kNameBytes, ' ');
  for (size_t i = 0; i < kNameBytes; ++i)
    name[i] = static_cast<char>(memory.read8(headerAt(d) + kNameField + static_cast<uint32_t>(i)));
  return name;
}

DeviceChain::Found DeviceChain::find(const sim::Memory& memory, const std::string& typed) const {
  const std::string want = dosDeviceName(typed);
  Found found;
  for (auto it = installed_.rbegin(); it != installed_.rend(); ++it) {
    const bool character = (memory.read16(headerAt(*it) + kAttributeField) & dosdev::kAttributeCharacterDevice) != 0;
    if (character && headerName(memory, *it) == want) {
      found.driver = &*it;
      return found;
    }
  }
  found.dosDevice = kDosDevices.count(want) != 0;
  return found;
}

}  // namespace dosboot
