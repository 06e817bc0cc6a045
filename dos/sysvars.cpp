#include "dos/sysvars.h"

#include "sim/pc/memory.h"

namespace dos {

void writeSysvars(sim::Memory& memory, const SysvarsLayout& layout, const PcDescription& pc,
                  const std::array<std::string, 26>& current_paths) {
  const uint32_t lol = linearOf(layout.list_of_lists);
  if (!layout.has_cds) return;

  memory.write16(lol + layout.cds_pointer_offset, layout.cds_array.offset);
  memory.write16(lol + layout.cds_pointer_offset + 2, layout.cds_array.segment);
  memory.write8(lol + layout.lastdrive_offset, pc.lastdrive_count);
  if (layout.lastdrive_offset == 0x21) {
    // From DOS 3.1 on the number of block devices sits just before LASTDRIVE.
    uint8_t block_devices = 0;
    for (const DriveDescription& d : pc.drives)
      if (d.in_use && !d.host_folder.empty()) ++block_devices;
    memory.write8(lol + 0x20, block_devices);
  }

  for (uint8_t drive = 0; drive < pc.lastdrive_count; ++drive) {
    const uint32_t entry = linearOf(layout.cds_array) + uint32_t{drive} * layout.cds_entry_bytes;
    for (uint16_t i = 0; i < layout.cds_entry_bytes; ++i) memory.write8(entry + i, 0);
    const DriveDescription& d = pc.drive(drive);
    // DOS fills every entry up to LASTDRIVE with the drive's root, in use or not.
    std::string path = current_paths[drive];
    if (path.empty()) path = std::string(1, char('A' + drive)) + ":\\";
    for (uint16_t i = 0; i < path.size() && i + 1 < kCdsPathBytes; ++i)
      memory.write8(entry + kCdsPathOffset + i, static_cast<uint8_t>(path[i]));
    uint16_t flags = 0;
    if (d.in_use) flags = d.host_folder.empty() ? kCdsNetwork : kCdsPhysical;
    memory.write16(entry + kCdsFlagsOffset, flags);
    // No drive parameter blocks exist here; a physical drive's pointer is
    // left null rather than pointing at a block nobody filled.
    memory.write32(entry + kCdsDpbOffset, 0);
    memory.write16(entry + kCdsBackslashOffset, 2);
  }
}

}  // namespace dos
