// What of far_memory.h rests on the peeks alone, the same in both builds:
// far pointers, and the current directory structures found as a program
// finds them, through the list of lists at the running version's offsets.
#include "dos/dos_calls.h"
#include "dos/far_memory.h"
#include "dos/sysvars_layout.h"

namespace dos {

FarAddress peekFarPointer(FarAddress at) {
  return FarAddress{peekWord(at), peekWord(dosdev::farAdd(at, 2))};
}

CdsTable readCdsTable() {
  DosCalls& m = calls();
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
