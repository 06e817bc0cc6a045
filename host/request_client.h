// The DOS side of the device driver interface on the simulated PC: builds
// request headers and control blocks in simulated memory, as DOS and the
// CD-ROM extension program do, and calls the loaded driver with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/platform/platform.h"
#include "driver/request/request_packets.h"
#include "host/host_driver.h"

namespace hostplatform {

using platform::FarPtr;

// Where the client keeps its own structures (well clear of the driver).
constexpr uint16_t kClientSegment = 0x9000;
constexpr FarPtr kPacketAddress = {0x0000, kClientSegment};
constexpr FarPtr kControlBlockAddress = {0x0100, kClientSegment};
constexpr FarPtr kDeviceLineAddress = {0x0400, kClientSegment};
constexpr FarPtr kDefaultDataBuffer = {0x0000, 0x5000};

// Command codes of the device driver interface.
enum Command : uint8_t {
  cmdInit = 0x00,
  cmdIoctlInput = 0x03,
  cmdIoctlOutput = 0x0C,
  cmdDeviceOpen = 0x0D,
  cmdDeviceClose = 0x0E,
  cmdReadLong = 0x80,
  cmdReadLongPrefetch = 0x82,
  cmdSeek = 0x83,
  cmdPlayAudio = 0x84,
  cmdStopAudio = 0x85,
  cmdResumeAudio = 0x88,
  cmdDriveSpecific = 0x89,
};

using driver::Addressing;
using driver::ReadMode;

struct InitAnswer {
  uint16_t status;  // left as it was before the call: INIT stores none
  uint8_t units;
  FarPtr breakAddress;
};

struct IoctlAnswer {
  uint16_t status;
  std::vector<uint8_t> block;  // the control block after the call
};

class RequestClient {
 public:
  explicit RequestClient(LoadedDriver& driver) : driver_(driver) {}

  // A request with a command code and the command fields from offset 0Dh;
  // returns the status word.
  uint16_t request(uint8_t command, const std::vector<uint8_t>& fields = {});

  InitAnswer init(const std::string& deviceLine);

  // Control block byte 0 is the function code; its size is the block's.
  IoctlAnswer ioctlInput(const std::vector<uint8_t>& block);
  IoctlAnswer ioctlOutput(const std::vector<uint8_t>& block);

  uint16_t readLong(uint32_t start, uint16_t count, FarPtr buffer = kDefaultDataBuffer,
                    Addressing addressing = Addressing::hsg, ReadMode mode = ReadMode::cooked);
  uint16_t readLongPrefetch(uint32_t start, uint16_t count, Addressing addressing = Addressing::hsg,
                            ReadMode mode = ReadMode::cooked);
  uint16_t seek(uint32_t start, Addressing addressing = Addressing::hsg);
  uint16_t playAudio(uint32_t start, uint32_t count, Addressing addressing = Addressing::hsg);
  uint16_t stopAudio() { return request(cmdStopAudio); }
  uint16_t resumeAudio() { return request(cmdResumeAudio); }

  // Raw access to the last packet, for fields a test wants to look at.
  uint8_t packetByte(uint16_t offset) const;
  uint32_t packetDword(uint16_t offset) const;

  LoadedDriver& driver() { return driver_; }

 private:
  // Sends a packet whose command fields the caller has set: the client
  // fills in the header (length, unit, command code, status 0), and after
  // the call the packet holds what the driver left there.
  template <typename Packet>
  uint16_t call(uint8_t command, Packet& packet) {
    packet.header = header(command, sizeof packet);
    exchange(reinterpret_cast<uint8_t*>(&packet), sizeof packet);
    return packet.header.status;
  }
  static driver::RequestHeader header(uint8_t command, size_t packetBytes);
  // The packet's bytes into simulated memory, the driver called, and the
  // bytes read back.
  void exchange(uint8_t* bytes, size_t size);
  uint16_t readLongLayout(uint8_t command, uint32_t start, uint16_t count, FarPtr buffer, Addressing addressing,
                          ReadMode mode);
  IoctlAnswer ioctl(uint8_t command, const std::vector<uint8_t>& block);

  LoadedDriver& driver_;
};

// Little-endian field builders for request and control-block bytes.
void appendWord(std::vector<uint8_t>& bytes, uint16_t value);
void appendDword(std::vector<uint8_t>& bytes, uint32_t value);
void appendFar(std::vector<uint8_t>& bytes, FarPtr value);

}  // namespace hostplatform
