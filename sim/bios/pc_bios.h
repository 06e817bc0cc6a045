// A PC/AT BIOS served by the host for the processor in boot mode: the data
// area, the text screen, the keyboard, the disks, the equipment and memory
// size, the tick count and the real-time clock from the virtual clock. A
// call it does not know answers "unsupported" as a BIOS does (carry set,
// AH = 86h) and is counted, never fatal.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "sim/bios/bios_data_area.h"
#include "sim/bios/bios_disks.h"
#include "sim/bios/keyboard.h"
#include "sim/bios/text_screen.h"
#include "sim/cpu/realmode_cpu.h"

namespace sim {

class Pc;

struct CalendarDate {
  uint16_t year = 2000;
  uint8_t month = 1;
  uint8_t day = 1;
};

class PcBios : public InterruptServer {
 public:
  // Points the processor's vectors at the stubs and serves them.
  PcBios(Pc& pc, RealModeCpu& cpu, const BiosEquipment& equipment = {});

  Outcome serve(uint8_t vector, RealModeRegisters& registers, uint16_t& flags) override;

  TextScreen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  BiosDisks& disks() { return disks_; }
  // The date the real-time clock starts on (its time is the tick count's).
  void setDate(const CalendarDate& date) { date_ = date; }

  // Calls answered "unsupported", by vector and AH.
  const std::map<std::pair<uint8_t, uint8_t>, uint32_t>& unsupportedCalls() const { return unsupported_; }
  std::string unsupportedSummary() const;  // "int 15h AH=C0h x1, ..."
  // Why the last run was stopped by a service ("" when none did).
  const std::string& stopReason() const { return stop_reason_; }

 private:
  Outcome serveSystem(RealModeRegisters& registers, uint16_t& flags);
  Outcome serveClock(RealModeRegisters& registers, uint16_t& flags);

  Pc& pc_;
  RealModeCpu& cpu_;
  TextScreen screen_;
  Keyboard keyboard_;
  BiosDisks disks_;
  BiosEquipment equipment_;
  CalendarDate date_;
  std::map<std::pair<uint8_t, uint8_t>, uint32_t> unsupported_;
  std::string stop_reason_;
};

}  // namespace sim
