// The disks' faults as the real kernel meets them: a drive described with
// less free space than its image has (its clusters beyond it bad), and a
// file whose sectors the BIOS cannot read, which DOS retries and then
// reports through its critical-error handler.
#include <gtest/gtest.h>

#include <string>

#include "real_dos_fixture.h"
#include "sim/bios/int13_records.h"

namespace boot {
namespace {

// The free space DIR gives in its last line, digits only ("98,304 bytes
// free" is 98304); "" when there is none.
std::string dirFreeBytes(const std::string& screen, const std::string& after) {
  const size_t from = screen.find(after);
  const size_t at = screen.find(" bytes free", from == std::string::npos ? 0 : from);
  if (from == std::string::npos || at == std::string::npos) return "";
  size_t start = at;
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(screen[start - 1])) || screen[start - 1] == ',')) --start;
  std::string digits;
  for (size_t i = start; i < at; ++i)
    if (screen[i] != ',') digits += screen[i];
  return digits;
}

// 512-byte clusters on the floppy, 2048-byte ones on the hard disk: the
// described space rounded down to them.
TEST_F(RealDosTest, DescribedFreeSpaceIsWhatDosCounts) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  drive_a_keys = "free_bytes = 700000\n";
  drive_c_keys = "free_bytes = 100000\n";
  writeText(root / "floppy" / "README.TXT", "on the floppy\r\n");  // DIR gives no free space for an empty folder
  RealDosResult r = start({"DIR A:\\", "DIR C:\\", "ECHO x > C:\\NEW.TXT", "DIR C:\\"}, 0, false);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_EQ(dirFreeBytes(screen, ">DIR A:\\"), std::to_string(700000 / 512 * 512)) << screen;
  EXPECT_EQ(dirFreeBytes(screen, ">DIR C:\\"), std::to_string(100000 / 2048 * 2048)) << screen;
  // A new file takes one of the clusters left, and the copy back takes
  // the FAT with its bad clusters as it is.
  EXPECT_EQ(dirFreeBytes(screen, ">ECHO x > C:\\NEW.TXT"), std::to_string(100000 / 2048 * 2048 - 2048)) << screen;
  EXPECT_TRUE(finished.empty()) << finished[0];
  EXPECT_EQ(readText(root / "hdd" / "NEW.TXT"), "x \r\n");
}

// The BIOS answers a bad CRC for the file's sectors: the kernel tries
// again, then asks its critical-error handler (the shell's) with the code
// of a data error; Fail ends the read, and the file stays as it was.
TEST_F(RealDosTest, DamagedSectorsReachDosAsADataError) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  writeText(root / "hdd" / "NOTE.TXT", "a note\r\n");
  before_run = [this] {
    const support::Result<void> damaged = pc->damageFile("C:\\NOTE.TXT", sim::int13::kBadCrc);
    EXPECT_TRUE(damaged.ok()) << damaged.error();
  };
  RealDosResult r = start({"TYPE C:\\NOTE.TXT", "F", "TYPE C:\\AUTOEXEC.BAT"}, 0, false);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(contains(screen, "Error reading from drive C: DOS area: data error (bad CRC)")) << screen;
  EXPECT_FALSE(contains(screen, "a note")) << screen;
  EXPECT_TRUE(contains(screen, "@ECHO OFF")) << "the other files read" << screen;
  EXPECT_EQ(readText(root / "hdd" / "NOTE.TXT"), "a note\r\n");
}

}  // namespace
}  // namespace boot
