#include "host/request_client.h"

#include "sim/pc/pc.h"

namespace hostplatform {

namespace {
constexpr uint8_t kPacketLength = 0x1B;  // long enough for every command used here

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

void RequestClient::writePacket(uint8_t command, const std::vector<uint8_t>& fields) {
  sim::Memory& m = driver_.pc().memory();
  uint32_t at = linear(kPacketAddress);
  for (uint32_t i = 0; i < 0x40; ++i) m.write8(at + i, 0);
  m.write8(at + 0, static_cast<uint8_t>(kPacketLength > 0x0D + fields.size() ? kPacketLength : 0x0D + fields.size()));
  m.write8(at + 1, 0);  // unit
  m.write8(at + 2, command);
  m.write16(at + 3, 0);  // status, written by the driver
  for (size_t i = 0; i < fields.size(); ++i) m.write8(at + 0x0D + static_cast<uint32_t>(i), fields[i]);
}

uint16_t RequestClient::request(uint8_t command, const std::vector<uint8_t>& fields) {
  writePacket(command, fields);
  driver_.call(kPacketAddress);
  return driver_.pc().memory().read16(linear(kPacketAddress) + 3);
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

  std::vector<uint8_t> fields;
  fields.push_back(0);                       // 0Dh units
  appendDword(fields, 0);                    // 0Eh break address
  appendFar(fields, kDeviceLineAddress);     // 12h the text after DEVICE=
  fields.push_back(0xFF);                    // 16h first drive number, answered with 0
  InitAnswer a;
  a.status = request(cmdInit, fields);
  a.units = packetByte(0x0D);
  a.breakAddress = platform::farFromDword(packetDword(0x0E));
  return a;
}

IoctlAnswer RequestClient::ioctl(uint8_t command, const std::vector<uint8_t>& block) {
  sim::Memory& m = driver_.pc().memory();
  uint32_t at = linear(kControlBlockAddress);
  for (size_t i = 0; i < block.size(); ++i) m.write8(at + static_cast<uint32_t>(i), block[i]);
  std::vector<uint8_t> fields;
  fields.push_back(0);                      // 0Dh media descriptor
  appendFar(fields, kControlBlockAddress);  // 0Eh transfer address
  appendWord(fields, static_cast<uint16_t>(block.size()));  // 12h transfer count
  appendWord(fields, 0);                    // 14h starting sector number
  appendDword(fields, 0);                   // 16h volume id
  IoctlAnswer a;
  a.status = request(command, fields);
  a.block.resize(block.size());
  for (size_t i = 0; i < block.size(); ++i) a.block[i] = m.read8(at + static_cast<uint32_t>(i));
  return a;
}

IoctlAnswer RequestClient::ioctlInput(const std::vector<uint8_t>& block) { return ioctl(cmdIoctlInput, block); }
IoctlAnswer RequestClient::ioctlOutput(const std::vector<uint8_t>& block) { return ioctl(cmdIoctlOutput, block); }

namespace {
std::vector<uint8_t> readFields(uint32_t start, uint16_t count, FarPtr buffer, Addressing addressing, ReadMode mode) {
  std::vector<uint8_t> f;
  f.push_back(static_cast<uint8_t>(addressing));  // 0Dh
  appendFar(f, buffer);                           // 0Eh
  appendWord(f, count);                           // 12h
  appendDword(f, start);                          // 14h
  f.push_back(static_cast<uint8_t>(mode));        // 18h
  f.push_back(0);                                 // 19h interleave size
  f.push_back(0);                                 // 1Ah interleave skip
  return f;
}
}  // namespace

uint16_t RequestClient::readLong(uint32_t start, uint16_t count, FarPtr buffer, Addressing addressing, ReadMode mode) {
  return request(cmdReadLong, readFields(start, count, buffer, addressing, mode));
}

uint16_t RequestClient::readLongPrefetch(uint32_t start, uint16_t count, Addressing addressing, ReadMode mode) {
  return request(cmdReadLongPrefetch, readFields(start, count, platform::farPtr(0, 0), addressing, mode));
}

uint16_t RequestClient::seek(uint32_t start, Addressing addressing) {
  return request(cmdSeek, readFields(start, 0, platform::farPtr(0, 0), addressing, ReadMode::cooked));
}

uint16_t RequestClient::playAudio(uint32_t start, uint32_t count, Addressing addressing) {
  std::vector<uint8_t> f;
  f.push_back(static_cast<uint8_t>(addressing));  // 0Dh
  appendDword(f, start);                          // 0Eh
  appendDword(f, count);                          // 12h
  return request(cmdPlayAudio, f);
}

}  // namespace hostplatform
