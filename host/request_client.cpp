#include "host/request_client.h"

#include <algorithm>
#include <cstring>

#include "protocol/cd_format.h"
#include "sim/cpu/realmode_cpu.h"
#include "support/hex_text.h"
#include "sim/pc/pc.h"

namespace hostplatform {

namespace {

using namespace dosdev;

// The length byte says at least this much, the longest packet built here;
// the driver does not read it.
constexpr size_t kPacketLength = sizeof(ReadLongRequest);
// Cleared before every request, so that no field is left from the last one.
constexpr uint32_t kPacketRoomBytes = 0x40;

uint32_t linear(FarPtr p) { return sim::linearAddress(p.segment, p.offset); }

std::string farText(FarPtr p) { return support::farAddress(p.segment, p.offset); }

// [first, first + bytes) and [from, to) share a byte.
bool overlaps(uint64_t first, uint64_t bytes, uint64_t from, uint64_t to) { return first < to && from < first + bytes; }

}  // namespace

void appendWord(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void appendDword(std::vector<uint8_t>& bytes, uint32_t value) {
  appendWord(bytes, static_cast<uint16_t>(value));
  appendWord(bytes, static_cast<uint16_t>(value >> 16));
}

void appendFar(std::vector<uint8_t>& bytes, FarPtr value) {
  appendWord(bytes, value.offset);
  appendWord(bytes, value.segment);
}

RequestHeader RequestClient::header(uint8_t command, size_t packetBytes) {
  RequestHeader h = {};
  h.length = static_cast<uint8_t>(std::max(kPacketLength, packetBytes));
  h.unit = 0;
  h.command = command;
  h.status = 0;  // written by the driver
  return h;
}

uint16_t RequestClient::refuse(std::string why) {
  failure_ = std::move(why);
  if (first_failure_.empty()) first_failure_ = failure_;
  return kStatusNotServed;
}

bool RequestClient::exchange(uint8_t* bytes, size_t size) {
  failure_.clear();
  if (lost_) {
    refuse("not sent: the driver did not return from an earlier request");
    return false;
  }
  sim::Memory& m = driver_.pc().memory();
  const uint32_t at = linear(kPacketAddress);
  for (uint32_t i = 0; i < kPacketRoomBytes; ++i) m.write8(at + i, 0);
  for (size_t i = 0; i < size; ++i) m.write8(at + static_cast<uint32_t>(i), bytes[i]);
  const size_t failedBefore = driver_.failedCallCount();
  driver_.call(kPacketAddress);
  for (size_t i = 0; i < size; ++i) bytes[i] = m.read8(at + static_cast<uint32_t>(i));
  // Whatever the packet says, a call that never came back did not complete.
  if (driver_.failedCallCount() != failedBefore) {
    lost_ = true;
    refuse("the driver did not return: " + driver_.lastFailedCall());
    return false;
  }
  return true;
}

uint16_t RequestClient::request(uint8_t command, const std::vector<uint8_t>& fields) {
  std::vector<uint8_t> packet(sizeof(RequestHeader) + fields.size());
  RequestHeader h = header(command, packet.size());
  std::memcpy(packet.data(), &h, sizeof h);
  std::copy(fields.begin(), fields.end(), packet.begin() + sizeof h);
  if (!exchange(packet.data(), packet.size())) return kStatusNotServed;
  std::memcpy(&h, packet.data(), sizeof h);
  return h.status;
}

support::Result<void> RequestClient::transferAllowed(FarPtr buffer, uint32_t bytes) const {
  const uint64_t first = linear(buffer);
  const std::string what = std::to_string(bytes) + " bytes at " + farText(buffer);
  const uint32_t driverStart = sim::linearAddress(driver_.segment(), 0);
  const uint32_t returnPoint = sim::linearAddress(sim::RealModeCpu::kReturnSegment, sim::RealModeCpu::kReturnOffset);
  if (overlaps(first, bytes, 0, kLowReservedBytes))
    return support::failure(what + " would overwrite the interrupt vectors and BIOS data");
  if (overlaps(first, bytes, driverStart, driverStart + driver_.residentBytes()))
    return support::failure(what + " would overwrite the driver");
  const uint32_t client = sim::linearAddress(kClientSegment, 0);
  if (overlaps(first, bytes, client, client + kClientAreaBytes))
    return support::failure(what + " would overwrite the request packet and the caller's stack at " +
                            farText({0, kClientSegment}));
  if (overlaps(first, bytes, returnPoint, sim::kMemoryBytes))
    return support::failure(what + " would run past the end of memory");
  return {};
}

uint8_t RequestClient::packetByte(uint16_t offset) const {
  return driver_.pc().memory().read8(linear(kPacketAddress) + offset);
}

uint32_t RequestClient::packetDword(uint16_t offset) const {
  return driver_.pc().memory().read32(linear(kPacketAddress) + offset);
}

InitAnswer RequestClient::init(const std::string& deviceLine) {
  sim::Memory& m = driver_.pc().memory();
  if (deviceLine.size() > kMaxDeviceLineChars) {
    InitAnswer refused{refuse("a DEVICE= line of " + std::to_string(deviceLine.size()) +
                              " characters; CONFIG.SYS holds at most " + std::to_string(kMaxDeviceLineChars) +
                              " after DEVICE="),
                       0, farPtr(driver_.segment(), 0)};
    return refused;
  }
  std::string text = deviceLine;
  if (text.empty() || (text.back() != '\r' && text.back() != '\n')) text += "\r\n";
  for (size_t i = 0; i < text.size(); ++i)
    m.write8(linear(kDeviceLineAddress) + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));

  InitRequest r = {};
  r.commandLine = kDeviceLineAddress;
  r.driveNumber = 0xFF;  // to see it answered with 0
  InitAnswer a;
  a.status = call(cmdInit, r);
  a.units = r.units;
  a.breakAddress = r.breakAddress;
  if (!failure_.empty()) {
    a.breakAddress = farPtr(driver_.segment(), 0);  // nothing of it can be kept
    return a;
  }
  // From now on only the resident part is the driver's; the rest is DOS's again.
  const uint32_t start = sim::linearAddress(driver_.segment(), 0);
  const uint32_t end = linear(a.breakAddress);
  if (end > start && end - start <= driver_.residentBytes()) driver_.setResidentBytes(end - start);
  return a;
}

IoctlAnswer RequestClient::ioctl(uint8_t command, const std::vector<uint8_t>& block) {
  sim::Memory& m = driver_.pc().memory();
  if (block.size() > kMaxControlBlockBytes) {
    return IoctlAnswer{refuse("a control block of " + std::to_string(block.size()) + " bytes; at most " +
                              std::to_string(kMaxControlBlockBytes) + " fit"),
                       block};
  }
  uint32_t at = linear(kControlBlockAddress);
  for (size_t i = 0; i < block.size(); ++i) m.write8(at + static_cast<uint32_t>(i), block[i]);
  IoctlRequest r = {};
  r.transferAddress = kControlBlockAddress;
  r.transferCount = static_cast<uint16_t>(block.size());
  IoctlAnswer a;
  a.status = call(command, r);
  a.block.resize(block.size());
  for (size_t i = 0; i < block.size(); ++i) a.block[i] = m.read8(at + static_cast<uint32_t>(i));
  return a;
}

IoctlAnswer RequestClient::ioctlInput(const std::vector<uint8_t>& block) { return ioctl(cmdIoctlInput, block); }
IoctlAnswer RequestClient::ioctlOutput(const std::vector<uint8_t>& block) { return ioctl(cmdIoctlOutput, block); }

uint16_t RequestClient::readLongLayout(uint8_t command, uint32_t start, uint16_t count, FarPtr buffer,
                                       Addressing addressing, ReadMode mode) {
  ReadLongRequest r = {};
  r.addressing = static_cast<uint8_t>(addressing);
  r.transferAddress = buffer;
  r.sectorCount = count;
  r.startSector = start;
  r.readMode = static_cast<uint8_t>(mode);
  return call(command, r);
}

uint16_t RequestClient::readLong(uint32_t start, uint16_t count, FarPtr buffer, Addressing addressing, ReadMode mode) {
  const uint32_t bytes = count * (mode == ReadMode::raw ? cd::kRawSectorBytes : cd::kCookedSectorBytes);
  const support::Result<void> allowed = transferAllowed(buffer, bytes);
  if (!allowed.ok()) return refuse("READ LONG not sent: its buffer of " + allowed.error());
  return readLongLayout(cmdReadLong, start, count, buffer, addressing, mode);
}

uint16_t RequestClient::readLongPrefetch(uint32_t start, uint16_t count, Addressing addressing, ReadMode mode) {
  return readLongLayout(cmdReadLongPrefetch, start, count, farPtr(0, 0), addressing, mode);
}

uint16_t RequestClient::seek(uint32_t start, Addressing addressing) {
  return readLongLayout(cmdSeek, start, 0, farPtr(0, 0), addressing, ReadMode::cooked);
}

uint16_t RequestClient::playAudio(uint32_t start, uint32_t count, Addressing addressing) {
  PlayAudioRequest r = {};
  r.addressing = static_cast<uint8_t>(addressing);
  r.startSector = start;
  r.sectorCount = count;
  return call(cmdPlayAudio, r);
}

}  // namespace hostplatform
