#include "dos/far_memory.h"

#include "dos/machine.h"
#include "dos/sysvars.h"
#include "sim/pc/memory.h"

namespace dos {

uint8_t peekByte(FarAddress at) { return machine().memory().read8(linearOf(at)); }

uint16_t peekWord(FarAddress at) { return machine().memory().read16(linearOf(at)); }

FarAddress peekFarPointer(FarAddress at) {
  return FarAddress{peekWord(at), peekWord(dosdev::farAdd(at, 2))};
}

uint8_t* farBytes(FarAddress at, uint32_t count_bytes) {
  const uint32_t linear = linearOf(at);
  if (linear + count_bytes > sim::kMemoryBytes) return nullptr;
  return machine().memory().data() + linear;
}

CdsTable readCdsTable() {
  Machine& m = machine();
  const SysvarsLayout layout = sysvarsLayoutFor(m.version());
  CdsTable table;
  if (!layout.has_cds) return table;
  const FarAddress lol = m.listOfLists();
  table.present = true;
  table.array = peekFarPointer(dosdev::farAdd(lol, layout.cds_pointer_offset));
  table.lastdrive_count = peekByte(dosdev::farAdd(lol, layout.lastdrive_offset));
  table.entry_bytes = layout.cds_entry_bytes;
  return table;
}

}  // namespace dos
