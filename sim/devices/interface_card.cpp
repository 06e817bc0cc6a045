#include "sim/devices/interface_card.h"

#include <stdexcept>

#include "sim/devices/cd_drive.h"

namespace sim {

InterfaceCard::InterfaceCard(CdDrive& drive, CardConfig config) : drive_(drive), config_(config) {
  // The jumpers offer nothing else: a base on a 4-port boundary, and one of
  // the seven DMA channels a card can use (4 cascades the first 8237).
  if (config_.basePort % 4 != 0) throw std::invalid_argument("card base port must be a multiple of 4");
  if (config_.dmaChannel < 0 || config_.dmaChannel > 7 || config_.dmaChannel == 4)
    throw std::invalid_argument("card DMA channel must be 0-3 or 5-7");
  if (config_.addressBits != 10 && config_.addressBits != 16)
    throw std::invalid_argument("card decodes 10 or 16 address lines");
}

std::vector<Port> decodedBases(const CardConfig& config) {
  if (config.addressBits == 16) return {config.basePort};
  std::vector<Port> bases;
  for (uint32_t alias = config.basePort & 0x3FFu; alias < 0x10000; alias += 0x400)
    if (alias >= 0x100) bases.push_back(static_cast<Port>(alias));
  return bases;
}

void InterfaceCard::attachTo(IsaBus& bus) {
  for (Port base : decodedBases(config_)) bus.attach(base, 4, this);
}

InterfaceCard::Register InterfaceCard::decode(Port port, bool write) const {
  const unsigned offset = port & 3u;  // the base is a multiple of 4
  if (config_.accessMode == AccessMode::direct) {
    switch (offset) {
      case card::kDataOffset: return Register::data;
      case card::kStatusOffset: return Register::status;
      case card::kControlOffset: return write ? Register::control : Register::none;
      default: return Register::none;
    }
  }
  if (offset == card::kIndexOffset) return write ? Register::index : Register::none;
  if (offset != card::kDataOffset) return Register::none;
  const card::IndexLayout& layout = card::kIndexLayouts[config_.accessMode == AccessMode::indexedFirst ? 0 : 1];
  if (index_ == layout.data) return Register::data;
  if (index_ == layout.control) return Register::control;
  if (index_ == layout.status) return Register::status;
  return Register::none;
}

uint8_t InterfaceCard::readStatus() const {
  uint8_t s = card::status::kConstantBits;
  if (!drive_.byteWaiting()) s |= card::status::kNothingWaiting;
  if (!drive_.sectorDataReady()) s |= card::status::kNoSectorData;
  return s;
}

uint8_t InterfaceCard::readData() {
  if (drive_.byteWaiting()) return drive_.readByte();
  if (drive_.sectorDataReady()) return drive_.readSectorByte();
  return 0xFF;
}

uint8_t InterfaceCard::ioRead(Port port) {
  switch (decode(port, false)) {
    case Register::data: return readData();
    case Register::status: return readStatus();
    default: return 0xFF;  // write-only or not decoded
  }
}

void InterfaceCard::ioWrite(Port port, uint8_t value) {
  switch (decode(port, true)) {
    case Register::data:
      drive_.writeByte(value);
      break;
    case Register::status:
      if (value == card::kResetValue) drive_.reset();
      break;
    case Register::control:
      control_ = value;
      if (value & card::control::kClearDataPath) drive_.clearDataPath();
      break;
    case Register::index:
      index_ = value;
      break;
    case Register::none:
      break;
  }
}

uint64_t InterfaceCard::steadyUntilNs(Port port) {
  switch (decode(port, false)) {
    case Register::status: return drive_.nextEventNs();
    case Register::data: return 0;  // a read takes the byte
    default: return kSteadyForever;
  }
}

bool InterfaceCard::writeChangesNothing(Port port, uint8_t value) {
  switch (decode(port, true)) {
    case Register::index: return value == index_;
    case Register::control: return value == control_ && (value & card::control::kClearDataPath) == 0;
    case Register::none: return true;
    default: return false;  // a byte to the drive, or a reset
  }
}

void InterfaceCard::ioReadBlock(Port port, uint8_t* dst, uint32_t count) {
  if (decode(port, false) != Register::data) {
    IoDevice::ioReadBlock(port, dst, count);
    return;
  }
  // Sector data leaves the card's FIFO a whole run at a time.
  while (count > 0) {
    uint32_t moved = drive_.byteWaiting() ? 0 : drive_.readSectorBlock(dst, count);
    if (moved == 0) {
      *dst = readData();
      moved = 1;
    }
    dst += moved;
    count -= moved;
  }
}

bool InterfaceCard::dmaRequest() const {
  const bool word_channel = config_.dmaChannel >= 4;
  const bool selected = word_channel ? control_ == card::control::kDma16 : control_ == card::control::kDma8;
  return selected && drive_.sectorDataReady();
}

uint16_t InterfaceCard::dmaRead(bool word) { return word ? drive_.readSectorWord() : drive_.readSectorByte(); }

uint32_t InterfaceCard::dmaReadBlock(uint8_t* dst, uint32_t maxBytes, bool word) {
  uint32_t moved = 0;
  while (dmaRequest()) {
    uint32_t want = maxBytes - moved;
    if (word) want &= ~1u;
    if (want == 0) break;
    uint32_t n = drive_.readSectorBlock(dst + moved, want);
    if (n == 0) break;
    moved += n;
  }
  return moved;
}

}  // namespace sim
