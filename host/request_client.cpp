#include "host/request_client.h"

#include <algorithm>
#include <cstring>

#include "sim/pc/pc.h"

namespace hostplatform {

namespace {

using driver::RequestHeader;

// The length byte says at least this much, the longest packet built here;
// the driver does not read it.
constexpr size_t kPacketLength = sizeof(driver::ReadLongRequest);
// Cleared before every request, so that no field is left from the last one.
constexpr uint32_t kPacketRoomBytes = 0x40;

uint32_t linear(FarPtr p) { return sim::linearAddress(p.segment, p.offset); }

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

void RequestClient::exchange(uint8_t* bytes, size_t size) {
  sim::Memory& m = driver_.pc().memory();
  const uint32_t at = linear(kPacketAddress);
  for (uint32_t i = 0; i < kPacketRoomBytes; ++i) m.write8(at + i, 0);
  for (size_t i = 0; i < size; ++i) m.write8(at + static_cast<uint32_t>(i), bytes[i]);
  driver_.call(kPacketAddress);
  for (size_t i = 0; i < size; ++i) bytes[i] = m.read8(at + static_cast<uint32_t>(i));
}

uint16_t RequestClient::request(uint8_t command, const std::vector<uint8_t>& fields) {
  std::vector<uint8_t> packet(sizeof(RequestHeader) + fields.size());
  RequestHeader h = header(command, packet.size());
  std::memcpy(packet.data(), &h, sizeof h);
  std::copy(fields.begin(), fields.end(), packet.begin() + sizeof h);
  exchange(packet.data(), packet.size());
  std::memcpy(&h, packet.data(), sizeof h);
  return h.status;
}

uint8_t RequestClient::packetByte(uint16_t offset) const {
  return driver_.pc().memory().read8(linear(kPacketAddress) + offset);
}

uint32_t RequestClient::packetDword(uint16_t offset) const {
  return driver_.pc().memory().read32(linear(kPacketAddress) + offset);
}

InitAnswer RequestClient::init(const std::string& deviceLine) {
  sim::Memory& m = driver_.pc().memory();
  std::string text = deviceLine;
  if (text.empty() || (text.back() != '\r' && text.back() != '\n')) text += "\r\n";
  for (size_t i = 0; i < text.size(); ++i)
    m.write8(linear(kDeviceLineAddress) + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));

  driver::InitRequest r = {};
  r.commandLine = kDeviceLineAddress;
  r.driveNumber = 0xFF;  // to see it answered with 0
  InitAnswer a;
  a.status = call(cmdInit, r);
  a.units = r.units;
  a.breakAddress = r.breakAddress;
  return a;
}

IoctlAnswer RequestClient::ioctl(uint8_t command, const std::vector<uint8_t>& block) {
  sim::Memory& m = driver_.pc().memory();
  uint32_t at = linear(kControlBlockAddress);
  for (size_t i = 0; i < block.size(); ++i) m.write8(at + static_cast<uint32_t>(i), block[i]);
  driver::IoctlRequest r = {};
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
  driver::ReadLongRequest r = {};
  r.addressing = static_cast<uint8_t>(addressing);
  r.transferAddress = buffer;
  r.sectorCount = count;
  r.startSector = start;
  r.readMode = static_cast<uint8_t>(mode);
  return call(command, r);
}

uint16_t RequestClient::readLong(uint32_t start, uint16_t count, FarPtr buffer, Addressing addressing, ReadMode mode) {
  return readLongLayout(cmdReadLong, start, count, buffer, addressing, mode);
}

uint16_t RequestClient::readLongPrefetch(uint32_t start, uint16_t count, Addressing addressing, ReadMode mode) {
  return readLongLayout(cmdReadLongPrefetch, start, count, platform::farPtr(0, 0), addressing, mode);
}

uint16_t RequestClient::seek(uint32_t start, Addressing addressing) {
  return readLongLayout(cmdSeek, start, 0, platform::farPtr(0, 0), addressing, ReadMode::cooked);
}

uint16_t RequestClient::playAudio(uint32_t start, uint32_t count, Addressing addressing) {
  driver::PlayAudioRequest r = {};
  r.addressing = static_cast<uint8_t>(addressing);
  r.startSector = start;
  r.sectorCount = count;
  return call(cmdPlayAudio, r);
}

}  // namespace hostplatform
