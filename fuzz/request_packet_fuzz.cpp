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
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host/client_memory.h"
#include "host/host_driver.h"
#include "host/request_client.h"
#include "protocol/cd_format.h"
#include "protocol/request_packets.h"
#include "sim/devices/machine.h"
#include "sim/disc/generated_disc.h"

namespace {

using fuzz::FuzzInput;
using namespace dosdev;

constexpr int kMaxSteps = 24;
// Every packet is read as the longest the driver takes; the IOCTL packet
// has its control block's address where READ LONG has its buffer's.
using Packet = ReadLongRequest;
static_assert(offsetof(IoctlRequest, transferAddress) == offsetof(Packet, transferAddress), "one transfer field");
// The commands served, and three of those the driver refuses.
constexpr uint8_t kCommands[] = {cmdInit,     cmdIoctlInput,       cmdIoctlOutput, cmdDeviceOpen, cmdDeviceClose,
                                 cmdReadLong, cmdReadLongPrefetch, cmdSeek,        cmdPlayAudio,  cmdStopAudio,
                                 cmdResumeAudio, cmdDriveSpecific, 0x81,           cmdWriteLong};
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
  for (uint16_t k : {kStatusDone, kStatusDoneBusy, kStatusNotReady, kStatusUnknownCommand, kStatusCrcError,
                     kStatusSeekError, kStatusSectorNotFound, kStatusReadFault, kStatusGeneralFailure,
                     kStatusInvalidDiskChange, kStatusBusyRefused})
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
    std::vector<uint8_t> bytes = in.bytes(sizeof(Packet));
    bytes.resize(sizeof(Packet), 0);
    Packet packet;
    std::memcpy(&packet, bytes.data(), sizeof packet);
    packet.header.command = command;
    packet.header.status = 0;
    const FarPtr transfer = packet.transferAddress;
    FarPtr safe = transfer;
    if (command == cmdIoctlInput || command == cmdIoctlOutput) {
      // A control block at the client's place, or wherever the packet says.
      if ((kind & 0x40) == 0 || !client.transferAllowed(transfer, 0x40).ok()) safe = hostplatform::kControlBlockAddress;
      std::vector<uint8_t> block = in.bytes(in.upTo(24));
      for (size_t i = 0; i < block.size(); ++i) memory.write8(linear(safe) + static_cast<uint32_t>(i), block[i]);
    } else if (command == cmdReadLong) {
      packet.sectorCount = static_cast<uint8_t>(packet.sectorCount);  // at most 255 sectors
      const uint32_t transferBytes = packet.sectorCount * cd::kRawSectorBytes;
      if (!client.transferAllowed(transfer, transferBytes).ok()) safe = hostplatform::kDefaultDataBuffer;
      if (!client.transferAllowed(safe, transferBytes).ok()) packet.sectorCount = 1;
    }
    packet.transferAddress = safe;
    const uint32_t at = linear(hostplatform::kPacketAddress);
    std::memcpy(bytes.data(), &packet, sizeof packet);
    for (uint32_t i = 0; i < sizeof packet; ++i) memory.write8(at + i, bytes[i]);

    driver.call(hostplatform::kPacketAddress);
    const uint16_t status = memory.read16(at + offsetof(RequestHeader, status));
    FUZZ_EXPECT(knownStatus(status));
  }
  return 0;
}
