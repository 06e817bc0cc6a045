#include "tools/dos_boot/com_program.h"

#include <array>
#include <cstring>

#include "protocol/request_packets.h"
#include "sim/cpu/realmode_cpu.h"
#include "sim/cpu/register_parts.h"
#include "sim/cpu/x86.h"
#include "sim/pc/pc.h"
#include "tools/dos_boot/memory_map.h"

namespace dosboot {

namespace {

constexpr uint16_t kPspSegment = kDriversEndSegment - 0x1000;  // 64 KB below the sector buffers
constexpr uint16_t kPacketSegment = kDriversEndSegment;        // the IOCTL packets DOS builds
constexpr uint16_t kComStart = 0x100;
constexpr uint16_t kDeviceHandle = 5;  // the first after the five standard ones
constexpr uint8_t kNotFound = 2;
constexpr uint8_t kBadHandle = 6;
constexpr uint16_t kCharacterDeviceInfo = 0xC080;  // character device with IOCTL
constexpr uint32_t kVectorTableBytes = 0x400;

using sim::ah;
using sim::al;
using sim::kCarryFlag;
using sim::setAx;

class DosServices : public sim::InterruptServer {
 public:
  DosServices(sim::Pc& pc, const DeviceChain& chain, std::ostream& out) : pc_(pc), chain_(chain), out_(out) {}

  Outcome serve(uint8_t vector, sim::RealModeRegisters& r, uint16_t& flags) override {
    if (vector == 0x20) return exit(0);
    // The multiplex: no CD-ROM extension program here (1500h: no drives).
    if (vector == 0x2F) {
      if ((r.eax & 0xFFFF) == 0x1500) r.ebx &= 0xFFFF0000u;
      return Outcome::served;
    }
    if (vector != 0x21) return Outcome::unsupported;
    sim::Memory& memory = pc_.memory();
    switch (ah(r)) {
      case 0x02:
        if ((r.edx & 0xFF) != '\r') out_ << static_cast<char>(r.edx & 0xFF);
        setAx(r, static_cast<uint16_t>((r.eax & 0xFF00) | (r.edx & 0xFF)));
        return Outcome::served;
      case 0x3D: {
        std::string name;
        for (uint16_t o = static_cast<uint16_t>(r.edx); name.size() < 128; ++o) {
          const char c = static_cast<char>(memory.read8(sim::linearAddress(r.ds, o)));
          if (c == 0) break;
          name += c;
        }
        const DeviceChain::Found found = chain_.find(memory, name);
        if (found.driver == nullptr) return fail(r, flags, kNotFound);
        open_ = found.driver;
        setAx(r, kDeviceHandle);
        flags &= static_cast<uint16_t>(~kCarryFlag);
        return Outcome::served;
      }
      case 0x3E:
        if (!isOpen(r)) return fail(r, flags, kBadHandle);
        open_ = nullptr;
        flags &= static_cast<uint16_t>(~kCarryFlag);
        return Outcome::served;
      case 0x44:
        if (!isOpen(r)) return fail(r, flags, kBadHandle);
        if (al(r) == 0x00) {
          r.edx = (r.edx & 0xFFFF0000u) | kCharacterDeviceInfo;
          flags &= static_cast<uint16_t>(~kCarryFlag);
          return Outcome::served;
        }
        if (al(r) == 0x02) return ioctlRead(r, flags);
        return Outcome::unsupported;
      case 0x4C:
        return exit(al(r));
      default:
        return Outcome::unsupported;
    }
  }

  bool ended = false;
  uint8_t exit_code = 0;

 private:
  bool isOpen(const sim::RealModeRegisters& r) const { return open_ != nullptr && (r.ebx & 0xFFFF) == kDeviceHandle; }

  Outcome fail(sim::RealModeRegisters& r, uint16_t& flags, uint8_t code) {
    setAx(r, code);
    flags |= kCarryFlag;
    return Outcome::served;
  }

  Outcome exit(uint8_t code) {
    ended = true;
    exit_code = code;
    return Outcome::stop;
  }

  // DOS hands the control block to the driver in an IOCTL INPUT request.
  Outcome ioctlRead(sim::RealModeRegisters& r, uint16_t& flags) {
    sim::Memory& memory = pc_.memory();
    dosdev::IoctlRequest packet{};
    packet.header.length = sizeof packet;
    packet.header.command = dosdev::cmdIoctlInput;
    packet.transferAddress = dosdev::farPtr(r.ds, static_cast<uint16_t>(r.edx));
    packet.transferCount = static_cast<uint16_t>(r.ecx);
    const uint32_t at = sim::linearAddress(kPacketSegment, 0);
    memory.writeBlock(at, reinterpret_cast<const uint8_t*>(&packet), sizeof packet);
    open_->driver->strategy(dosdev::farPtr(kPacketSegment, 0));
    open_->driver->interrupt();
    dosdev::IoctlRequest answered{};
    memory.readBlock(at, reinterpret_cast<uint8_t*>(&answered), sizeof answered);
    if (answered.header.status & dosdev::kStatusErrorBit) return fail(r, flags, 0x0D);
    setAx(r, answered.transferCount);
    flags &= static_cast<uint16_t>(~kCarryFlag);
    return Outcome::served;
  }

  sim::Pc& pc_;
  const DeviceChain& chain_;
  std::ostream& out_;
  const InstalledDriver* open_ = nullptr;
};

}  // namespace

ComProgramResult runComProgram(sim::Pc& pc, const DeviceChain& chain, const std::vector<uint8_t>& file,
                               const std::string& tail, std::ostream& out) {
  ComProgramResult result;
  if (file.empty() || file.size() > 0xFF00 - kComStart) {
    result.detail = "not a .COM program of a size DOS runs";
    return result;
  }
  sim::Memory& memory = pc.memory();
  // The vector table as start-up left it comes back afterwards.
  std::array<uint8_t, kVectorTableBytes> vectors{};
  memory.readBlock(0, vectors.data(), vectors.size());
  const uint32_t psp = sim::linearAddress(kPspSegment, 0);
  std::vector<uint8_t> zero(0x100, 0);
  memory.writeBlock(psp, zero.data(), zero.size());
  memory.write8(psp, sim::kIntOpcode);  // int 20h at PSP:0000, where a RET from the program goes
  memory.write8(psp + 1, 0x20);
  const std::string text = tail.substr(0, 126);
  memory.write8(psp + 0x80, static_cast<uint8_t>(text.size()));
  memory.writeBlock(psp + 0x81, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  memory.write8(psp + 0x81 + static_cast<uint32_t>(text.size()), '\r');
  memory.writeBlock(psp + kComStart, file.data(), file.size());

  DosServices dos(pc, chain, out);
  {
    sim::RealModeCpu cpu(pc, sim::CpuMode::boot);
    cpu.installBiosStubs();
    cpu.setInterruptServer(&dos);
    sim::RealModeRegisters r;
    r.ds = r.es = r.ss = kPspSegment;
    r.esp = 0xFFFE;
    memory.write16(sim::linearAddress(kPspSegment, 0xFFFE), 0);  // a RET reaches PSP:0000
    uint16_t cs = kPspSegment, ip = kComStart;
    const sim::FarCallResult stop = cpu.run(cs, ip, r, sim::BootRunLimits{60'000'000'000ull, 20'000});
    if (!dos.ended) result.detail = std::string(sim::cpuStopName(stop.stop)) + (stop.detail.empty() ? "" : " " + stop.detail);
  }
  memory.writeBlock(0, vectors.data(), vectors.size());
  result.ended = dos.ended;
  result.exitCode = dos.exit_code;
  return result;
}

}  // namespace dosboot
