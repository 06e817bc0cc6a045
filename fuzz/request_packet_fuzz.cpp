// Request packets against the host build of the driver on the simulated PC:
// random headers, command codes, command fields, control blocks and
// transfer addresses, mixed with what a person does at the drive (the tray,
// another disc, time passing). Every request but the first INIT ends with
// one of the driver's status words, always with the done bit.
//
// A transfer address that would put the driver's data over the driver
// itself or over the packet is moved to the client's buffer: DOS never
// hands out such memory, and the driver trusts its own image.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host/client_memory.h"
#include "host/host_driver.h"
#include "host/request_client.h"
#include "sim/devices/machine.h"
#include "sim/disc/generated_disc.h"

namespace {

using fuzz::FuzzInput;
using hostplatform::FarPtr;

constexpr int kMaxSteps = 24;
constexpr uint32_t kPacketBytes = 0x1B;
constexpr uint8_t kCommands[] = {0x00, 0x03, 0x0C, 0x0D, 0x0E, 0x80, 0x82, 0x83, 0x84, 0x85, 0x88, 0x89, 0x81, 0x86};
const char* const kSwitches[] = {"", " /X:1", " /X:5", " /S:1 /V", " /X:S /D:CDFUZZ"};
constexpr int kCardDma[] = {3, 1, 5, 3, 3};

std::shared_ptr<sim::Disc> disc(uint8_t choice) {
  switch (choice % 4) {
    case 0: return sim::GeneratedDisc::dataDisc(600);
    case 1: return sim::GeneratedDisc::mixedDisc(300, 3, 900);
    case 2: return sim::GeneratedDisc::audioDisc(4, 600, "0123456789012");
    default: return nullptr;
  }
}

bool knownStatus(uint16_t s) {
  for (uint16_t k : {0x0100, 0x0300, 0x8102, 0x8103, 0x8104, 0x8106, 0x8108, 0x810B, 0x810C, 0x810F, 0x830C})
    if (s == k) return true;
  return false;
}

uint32_t linear(FarPtr p) { return sim::linearAddress(p.segment, p.offset); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return -1;
  FuzzInput in(data, size);
  const uint8_t discChoice = in.byte();
  const uint8_t switches = static_cast<uint8_t>(in.byte() % 5);

  sim::MachineConfig config;
  config.timingInstant = (discChoice & 0x80) == 0;  // real timing now and then: deadlines and waits
  config.dmaChannel = kCardDma[switches];
  config.disc = disc(discChoice);
  // One place for the machine, used again for every input: a megabyte
  // mapped afresh each time would cost more than the requests.
  alignas(sim::Machine) static unsigned char place[sizeof(sim::Machine)];
  struct Placed {
    sim::Machine* m;
    ~Placed() { m->~Machine(); }
  } placed{new (place) sim::Machine(config)};
  sim::Machine* machine = placed.m;
  // Polls of the tick count cost more virtual time than on a PC, so that
  // a time-out takes fewer of them; the driver's deadlines are the same.
  machine->pc().setTickReadCostNs(1'000'000);
  hostplatform::LoadedDriver driver(machine->pc());
  hostplatform::RequestClient client(driver);
  (void)client.init(std::string("C:\\CDROM\\VEL001.SYS") + kSwitches[switches]);
  FUZZ_EXPECT(client.failure().empty());
  sim::Memory& memory = machine->pc().memory();

  for (int step = 0; step < kMaxSteps && !in.empty(); ++step) {
    const uint8_t kind = in.byte();
    // Now and then a person at the drive, or time passing.
    if (kind >= 0xF0) {
      switch (kind & 3) {
        case 0: machine->openTray(); break;
        case 1: machine->closeTray(); break;
        case 2: machine->swapDisc(disc(in.byte())); break;
        case 3: machine->clock().advance(static_cast<uint64_t>(in.upTo(600)) * 100'000'000ull); break;
      }
      continue;
    }
    const uint8_t command = kind >= 0xE0 ? in.byte() : kCommands[kind % sizeof kCommands];

    // The packet: header bytes and command fields as they come.
    std::vector<uint8_t> packet = in.bytes(kPacketBytes);
    packet.resize(kPacketBytes, 0);
    packet[2] = command;
    packet[3] = packet[4] = 0;
    const FarPtr transfer = platform::farFromDword(packet[0x0E] | packet[0x0F] << 8 | packet[0x10] << 16 |
                                                   static_cast<uint32_t>(packet[0x11]) << 24);
    FarPtr safe = transfer;
    if (command == 0x03 || command == 0x0C) {
      // A control block at the client's place, or wherever the packet says.
      if ((kind & 0x40) == 0 || !client.transferProblem(transfer, 0x40).empty()) safe = hostplatform::kControlBlockAddress;
      std::vector<uint8_t> block = in.bytes(in.upTo(24));
      for (size_t i = 0; i < block.size(); ++i) memory.write8(linear(safe) + static_cast<uint32_t>(i), block[i]);
    } else if (command == 0x80) {
      packet[0x13] = 0;  // at most 255 sectors
      const uint32_t bytes = packet[0x12] * 2352u;
      if (!client.transferProblem(transfer, bytes).empty()) safe = hostplatform::kDefaultDataBuffer;
      if (!client.transferProblem(safe, bytes).empty()) packet[0x12] = 1;
    }
    packet[0x0E] = static_cast<uint8_t>(safe.offset);
    packet[0x0F] = static_cast<uint8_t>(safe.offset >> 8);
    packet[0x10] = static_cast<uint8_t>(safe.segment);
    packet[0x11] = static_cast<uint8_t>(safe.segment >> 8);
    for (uint32_t i = 0; i < kPacketBytes; ++i) memory.write8(linear(hostplatform::kPacketAddress) + i, packet[i]);

    driver.call(hostplatform::kPacketAddress);
    const uint16_t status = memory.read16(linear(hostplatform::kPacketAddress) + 3);
    FUZZ_EXPECT(knownStatus(status));
  }
  return 0;
}
