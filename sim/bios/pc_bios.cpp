/*
 * Answers BIOS interrupts on the host for a real-mode program. The constructor prepares emulated
 * memory and registers the object with the processor. From then on control enters through serve,
 * which picks a handler by vector: screen, keyboard and disk calls go to their own objects, system
 * and clock calls to the private methods here. Arguments arrive in the register block and results
 * go back in it. A stop decided here leaves its reason in stop_reason_.
 */
#include "sim/bios/pc_bios.h"

#include "protocol/cd_format.h"
#include "sim/cpu/register_parts.h"
#include "sim/pc/pc.h"
#include "support/hex_text.h"

namespace sim {

using cd::toBcd;
using support::hexDigits;

PcBios::PcBios(Pc& pc, RealModeCpu& cpu, const BiosEquipment& equipment)
    : pc_(pc),
      cpu_(cpu),
      screen_(pc.memory()),
      keyboard_(pc.clock()),
      disks_(pc.memory(), [&cpu](uint32_t linear, uint32_t bytes) { cpu.codeChanged(linear, bytes); }),
      equipment_(equipment) {
  cpu.installBiosStubs();
  fillBiosDataArea(pc.memory(), equipment);
  disks_.writeParameterTable();
  // reset writes the video mode, active page and cursors into the data area too, so it follows the
  // general fill, which could otherwise replace them.
  screen_.reset();
  // The processor gets a bare pointer to this object, so the object has to stay at its address
  // while interrupts can still be served.
  cpu.setInterruptServer(this);
}

InterruptServer::Outcome PcBios::serve(uint8_t vector, RealModeRegisters& r, uint16_t& flags) {
  Outcome outcome = Outcome::unsupported;
  switch (vector) {
    case 0x10: outcome = screen_.serve(r, flags); break;
    case 0x11:
      setAx(r, equipmentWord(equipment_));
      outcome = Outcome::served;
      break;
    case 0x12:
      setAx(r, equipment_.memoryKb);
      outcome = Outcome::served;
      break;
    case 0x13: outcome = disks_.serve(r, flags); break;
    case 0x15: outcome = serveSystem(r, flags); break;
    case 0x16:
    {
      // Read before the call, since only a change across it shows that this call waited.
      const uint64_t waits = keyboard_.waits();
      outcome = keyboard_.serve(r, flags, disks_.accesses(), cpu_.takeInterruptTrail(), cpu_.takeSystemInterrupts());
      // The program has stopped running on its own: its limit starts again.
      if (keyboard_.waits() != waits) cpu_.restartTimeLimit();
      if (outcome == Outcome::stop) stop_reason_ = "waiting for a key with nothing left to type";
      break;
    }
    case 0x1A: outcome = serveClock(r, flags); break;
    case 0x18:
    case 0x19:
      stop_reason_ = vector == 0x19 ? "restart (int 19h)" : "no system to start (int 18h)";
      return Outcome::stop;
    // The timer's and the break key's hooks, and hardware interrupts
    // nothing raises here: a plain return.
    case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F:
    case 0x1B: case 0x1C:
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x76: case 0x77:
      return Outcome::served;
    default: break;
  }
  // AH is read after the handler ran. A handler that answers unsupported must therefore leave AH
  // alone, or the call is counted under another function.
  if (outcome == Outcome::unsupported) ++unsupported_[{vector, ah(r)}];
  return outcome;
}

InterruptServer::Outcome PcBios::serveSystem(RealModeRegisters& r, uint16_t& flags) {
  switch (ah(r)) {
    case 0x86: {  // wait CX:DX microseconds
      // CX is the high half: CX=000Fh, DX=4240h gives 1,000,000. The 64-bit type matters for the
      // next line, where a long wait times 1000 would not fit 32 bits.
      const uint64_t us = (static_cast<uint64_t>(r.ecx & 0xFFFF) << 16) | (r.edx & 0xFFFF);
      pc_.clock().advance(us * 1000);
      flags &= static_cast<uint16_t>(~kCarryFlag);
      return Outcome::served;
    }
    case 0x88:  // no memory above the megabyte
      setAx(r, 0);
      flags &= static_cast<uint16_t>(~kCarryFlag);
      return Outcome::served;
    case 0x90:  // device busy, interrupt complete: nothing to wait for
    case 0x91:
      setAh(r, 0);
      flags &= static_cast<uint16_t>(~kCarryFlag);
      return Outcome::served;
    default:
      return Outcome::unsupported;
  }
}

InterruptServer::Outcome PcBios::serveClock(RealModeRegisters& r, uint16_t& flags) {
  Memory& memory = pc_.memory();
  Clock& clock = pc_.clock();
  switch (ah(r)) {
    case 0x00: {
      const uint32_t ticks = clock.ticksOfDay();
      setLow16(r.ecx, static_cast<uint16_t>(ticks >> 16));
      setLow16(r.edx, static_cast<uint16_t>(ticks));
      // The midnight flag is handed over and then cleared, so one passing of midnight is reported
      // to one reader only.
      setAl(r, memory.read8(kMidnightFlagAddress));
      memory.write8(kMidnightFlagAddress, 0);
      return Outcome::served;
    }
    case 0x01:
      clock.setTicksOfDay((r.ecx & 0xFFFF) << 16 | (r.edx & 0xFFFF));
      return Outcome::served;
    case 0x02: {  // time of day from the tick count, in BCD
      // Widened first, because the product passes 32 bits from 49,711 ticks on. A result of 49,530
      // seconds is 13:45:30, returned as CX=1345h and DX=3000h.
      const uint64_t seconds = static_cast<uint64_t>(clock.ticksOfDay()) * 86400 / kTicksPerDay;
      setLow16(r.ecx, static_cast<uint16_t>(toBcd(static_cast<uint32_t>(seconds / 3600)) << 8 | toBcd(static_cast<uint32_t>(seconds / 60 % 60))));
      setLow16(r.edx, static_cast<uint16_t>(toBcd(static_cast<uint32_t>(seconds % 60)) << 8));
      flags &= static_cast<uint16_t>(~kCarryFlag);
      return Outcome::served;
    }
    case 0x04:
      // Century and year go in separate BCD bytes: the default date, 1 January 2000, gives
      // CX=2000h and DX=0101h.
      setLow16(r.ecx, static_cast<uint16_t>(toBcd(date_.year / 100) << 8 | toBcd(date_.year % 100)));
      setLow16(r.edx, static_cast<uint16_t>(toBcd(date_.month) << 8 | toBcd(date_.day)));
      flags &= static_cast<uint16_t>(~kCarryFlag);
      return Outcome::served;
    case 0x03:  // setting the clock chip: the tick count is the time
    case 0x05:
      flags &= static_cast<uint16_t>(~kCarryFlag);
      return Outcome::served;
    default:
      return Outcome::unsupported;
  }
}

std::string PcBios::unsupportedSummary() const {
  std::string out;
  // The map is sorted by vector and then AH, so the list has the same order however the calls came
  // in.
  for (const auto& [call, count] : unsupported_) {
    if (!out.empty()) out += ", ";
    out += "int " + hexDigits(call.first, 2) + "h AH=" + hexDigits(call.second, 2) + "h x" + std::to_string(count);
  }
  return out;
}

}  // namespace sim
