// The DOS side of the device driver interface on the simulated PC: builds
// request headers and control blocks in simulated memory, as DOS and the
// CD-ROM extension program do, and calls the loaded driver with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/client_memory.h"
#include "host/host_driver.h"
#include "protocol/far_pointer.h"
#include "protocol/request_packets.h"
#include "support/result.h"

namespace hostplatform {

using dosdev::Addressing;
using dosdev::ReadMode;

struct InitAnswer {
  uint16_t status;  // left as it was before the call: INIT stores none
  uint8_t units;
  FarPtr breakAddress;
};

// Status returned for a request that was not served to completion (see
// RequestClient::failure()): it has neither the done nor the error bit of
// a status the driver writes.
constexpr uint16_t kStatusNotServed = 0x0000;

struct IoctlAnswer {
  uint16_t status;
  std::vector<uint8_t> block;  // the control block after the call
};

class RequestClient {
 public:
  explicit RequestClient(LoadedDriver& driver) : driver_(driver) {}

  // A request with a command code and the command fields from offset 0Dh,
  // taken as they are; returns the status word.
  uint16_t request(uint8_t command, const std::vector<uint8_t>& fields = {});

  // Why the last request was not served to completion: the client refused
  // it (a buffer or text that does not fit the memory it may use), or the
  // driver did not return from it (a fault of the emulated processor; the
  // driver is then lost and later requests are not sent). Empty when the
  // driver took the request and returned; the status then says the rest.
  const std::string& failure() const { return failure_; }
  // The first such reason since the last forgetFailures(), for a caller
  // that sends several requests and answers for all of them.
  const std::string& firstFailure() const { return first_failure_; }
  void forgetFailures() { first_failure_.clear(); }

  // The text after DEVICE=, at most kMaxDeviceLineChars; a longer one is
  // refused without calling the driver.
  InitAnswer init(const std::string& deviceLine);

  // Control block byte 0 is the function code; its size is the block's, at
  // most kMaxControlBlockBytes.
  IoctlAnswer ioctlInput(const std::vector<uint8_t>& block);
  IoctlAnswer ioctlOutput(const std::vector<uint8_t>& block);

  // Refused, without calling the driver, when the buffer for `count`
  // sectors would reach into memory the client keeps for itself or the
  // driver (client_memory.h).
  uint16_t readLong(uint32_t start, uint16_t count, FarPtr buffer = kDefaultDataBuffer,
                    Addressing addressing = Addressing::hsg, ReadMode mode = ReadMode::cooked);
  uint16_t readLongPrefetch(uint32_t start, uint16_t count, Addressing addressing = Addressing::hsg,
                            ReadMode mode = ReadMode::cooked);
  uint16_t seek(uint32_t start, Addressing addressing = Addressing::hsg);
  uint16_t playAudio(uint32_t start, uint32_t count, Addressing addressing = Addressing::hsg);
  uint16_t stopAudio() { return request(dosdev::cmdStopAudio); }
  uint16_t resumeAudio() { return request(dosdev::cmdResumeAudio); }

  // Raw access to the last packet, for fields a test wants to look at.
  uint8_t packetByte(uint16_t offset) const;
  uint32_t packetDword(uint16_t offset) const;

  LoadedDriver& driver() { return driver_; }

  // Whether a transfer of `bytes` at `buffer` can be made; refused with why.
  support::Result<void> transferAllowed(FarPtr buffer, uint32_t bytes) const;

 private:
  // Sends a packet whose command fields the caller has set: the client
  // fills in the header (length, unit, command code, status 0), and after
  // the call the packet holds what the driver left there.
  template <typename Packet>
  uint16_t call(uint8_t command, Packet& packet) {
    packet.header = header(command, sizeof packet);
    if (!exchange(reinterpret_cast<uint8_t*>(&packet), sizeof packet)) return kStatusNotServed;
    return packet.header.status;
  }
  static dosdev::RequestHeader header(uint8_t command, size_t packetBytes);
  // The packet's bytes into simulated memory, the driver called, and the
  // bytes read back; false, with failure() saying why, when the driver was
  // not called or did not return.
  bool exchange(uint8_t* bytes, size_t size);
  uint16_t readLongLayout(uint8_t command, uint32_t start, uint16_t count, FarPtr buffer, Addressing addressing,
                          ReadMode mode);
  IoctlAnswer ioctl(uint8_t command, const std::vector<uint8_t>& block);
  uint16_t refuse(std::string why);

  LoadedDriver& driver_;
  std::string failure_;
  std::string first_failure_;
  bool lost_ = false;  // the driver did not return from a request
};

// Little-endian field builders for request and control-block bytes.
void appendWord(std::vector<uint8_t>& bytes, uint16_t value);
void appendDword(std::vector<uint8_t>& bytes, uint32_t value);
void appendFar(std::vector<uint8_t>& bytes, FarPtr value);

}  // namespace hostplatform
