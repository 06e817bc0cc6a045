#include "dos/sysvars_layout.h"

namespace dos {

SysvarsLayout sysvarsLayoutFor(DosVersion version) {
  SysvarsLayout layout;
  layout.has_cds = version.major >= 3;
  if (version.major == 3 && version.minor == 0) {
    layout.cds_pointer_offset = 0x17;
    layout.lastdrive_offset = 0x1B;
  }
  layout.cds_entry_bytes = version.major >= 4 ? 88 : 81;
  return layout;
}

}  // namespace dos
