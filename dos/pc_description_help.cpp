#include "dos/pc_description_help.h"

namespace dos {

void printPcDescriptionHelp(std::FILE* out) {
  std::fputs(
      "  [dos]\n"
      "    version = \"5.0\"             the DOS version, major.minor (2.0 to 7.x)\n"
      "    lastdrive = \"E\"             LASTDRIVE= of CONFIG.SYS (default: E, or the highest drive in use)\n"
      "    in_use = [\"A\", \"C\", \"F\"]    drive letters in use besides those with folders (network drives)\n"
      "    current_drive = \"C\"         the drive of the DOS prompt (default: C when present)\n"
      "    program = \"A:\\\\INSTALL.EXE\" the DOS path the program is started as\n"
      "    real_time_waits = true      a program's waits take as long on the host (false: they pass at once)\n"
      "  [drives.A]                    one table for each drive letter that holds files\n"
      "    folder = \"floppy\"           the host folder holding the drive, relative to the description\n"
      "    free_bytes = 1213952        free space DOS reports (default: the host's; under a real DOS,\n"
      "                                dos-boot --dos, less than the disk image has: clusters beyond it bad)\n"
      "    total_bytes = 1457664       the drive's size (default: the host's)\n"
      "    not_ready = false           every access raises \"drive not ready\"\n"
      "    failing_reads = 2           the next reads that end in a critical error\n"
      "    reads_before_failure = 1    reads that go well before those strike\n"
      "    failing_writes = 0          likewise for writes\n"
      "    writes_before_failure = 0   writes that go well before those strike\n"
      "    critical_error = 2          the critical-error code those failures report (0-15)\n"
      "  [card]                        the CD-ROM interface card on the ISA bus (none without it)\n"
      "    port = 0x300                its base port, a multiple of 4\n"
      "    mode = \"S\"                  S: direct access; P1, P2: indexed, first or second layout\n"
      "    address_bits = 10           address lines the card decodes: 10 (answers at its 400h aliases) or 16\n"
      "    drive = true                false: nothing answers behind the card\n"
      "    dma = 3                     the DMA channel it is jumpered to: 0-3 or 5-7\n"
      "  [[cards]]                     further cards, each with the keys of [card] and a drive of its own;\n"
      "                                a card jumpered to the DMA channel of one before it goes without DMA\n",
      out);
}

}  // namespace dos
