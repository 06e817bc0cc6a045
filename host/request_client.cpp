#include "host/request_client.h"

#include <cstdio>

#include "sim/cpu/realmode_cpu.h"
#include "sim/pc/pc.h"

namespace hostplatform {

namespace {
constexpr uint8_t kPacketLength = 0x1B;  // long enough for every command used here
constexpr uint32_t kCookedBytes = 2048;
constexpr uint32_t kRawBytes = 2352;

uint32_t linear(FarPtr p) { return sim::linearAddress(p.segment, p.offset); }

std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

std::string farText(FarPtr p) { return hex(p.segment, 4) + ":" + hex(p.offset, 4); }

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

uint16_t RequestClient::refuse(std::string why) {
  failure_ = std::move(why);
  if (first_failure_.empty()) first_failure_ = failure_;
  return kStatusNotServed;
}

uint16_t RequestClient::request(uint8_t command, const std::vector<uint8_t>& fields) {
  failure_.clear();
  if (lost_) return refuse("not sent: the driver did not return from an earlier request");
  writePacket(command, fields);
  const size_t failedBefore = driver_.failedCallCount();
  driver_.call(kPacketAddress);
  // Whatever the packet says, a call that never came back did not complete.
  if (driver_.failedCallCount() != failedBefore) {
    lost_ = true;
    return refuse("the driver did not return: " + driver_.lastFailedCall());
  }
  return driver_.pc().memory().read16(linear(kPacketAddress) + 3);
}

std::string RequestClient::transferProblem(FarPtr buffer, uint32_t bytes) const {
  const uint64_t first = linear(buffer);
  const std::string what = std::to_string(bytes) + " bytes at " + farText(buffer);
  const uint32_t driverStart = sim::linearAddress(driver_.segment(), 0);
  const uint32_t returnPoint = sim::linearAddress(sim::RealModeCpu::kReturnSegment, sim::RealModeCpu::kReturnOffset);
  if (overlaps(first, bytes, 0, kLowReservedBytes)) return what + " would overwrite the interrupt vectors and BIOS data";
  if (overlaps(first, bytes, driverStart, driverStart + resident_bytes_)) return what + " would overwrite the driver";
  const uint32_t client = sim::linearAddress(kClientSegment, 0);
  if (overlaps(first, bytes, client, client + 0x10000))
    return what + " would overwrite the request packet and the caller's stack at " + farText({0, kClientSegment});
  if (overlaps(first, bytes, returnPoint, sim::kMemoryBytes)) return what + " would run past the end of memory";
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
                       0, platform::farPtr(driver_.segment(), 0)};
    return refused;
  }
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
  if (!failure_.empty()) {
    a.breakAddress = platform::farPtr(driver_.segment(), 0);  // nothing of it can be kept
    return a;
  }
  // From now on only the resident part is the driver's; the rest is DOS's again.
  const uint32_t start = sim::linearAddress(driver_.segment(), 0);
  const uint32_t end = linear(a.breakAddress);
  if (end > start && end - start <= resident_bytes_) resident_bytes_ = end - start;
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
  const uint32_t bytes = count * (mode == ReadMode::raw ? kRawBytes : kCookedBytes);
  const std::string problem = transferProblem(buffer, bytes);
  if (!problem.empty()) return refuse("READ LONG not sent: its buffer of " + problem);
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
