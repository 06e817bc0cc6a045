// A PC for the tests of the system-file parts: a distribution floppy in A:
// whose INSTALL.DAT names the driver and the extension program, a hard disk
// C: holding CONFIG.SYS and AUTOEXEC.BAT, and the installer's state as it
// is at start-up. Files are written and read back as bytes on the host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/critical_error.h"
#include "dos/delay.h"
#include "install/data/drive_queries.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"
#include "install/state/settings.h"
#include "install/sysfiles/driver_lines.h"
#include "install/sysfiles/line_composition.h"
#include "install/sysfiles/system_file_reader.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/upgrade_state.h"
#include "tests/support/temp_pc.h"
#include "tests/support/text_lines.h"

namespace sysfiles_test {

struct PcFiles {
  std::string config;    // bytes of C:\CONFIG.SYS; absent when `has_config` is false
  std::string autoexec;  // bytes of C:\AUTOEXEC.BAT
  bool has_config = true;
  bool has_autoexec = true;
};

using test_support::textLines;

inline std::vector<std::string> plus(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

class SystemFilesTest : public ::testing::Test {
 protected:
  SystemFilesTest() {
    resetSystemFileTables();
    resetUpgradeState();
    resetDefaultDeviceName();
    resetDriveQueries();
    clearSettings();
    isProblem_disk = 0;  // the writer takes a raised flag for the handler's word on a failure
    dos::setDelaySleeps(false);
  }
  ~SystemFilesTest() override {
    deleteFileDat();
    resetSystemFileTables();
    resetDriveQueries();
    dos::harderr(nullptr);
    dos::setDelaySleeps(true);
  }

  static void clearSettings() {
    set_baseIOAddr[0] = set_driveLetter[0] = set_deviceName[0] = '\0';
    set_driveSpeed = set_verbose = set_interface = 0;
  }

  // Boots the PC: `c_keys` and `dos_keys` are added to [drives.C] and [dos];
  // `more` is appended to the description (cards, say).
  dos::Machine& boot(const PcFiles& files, const std::string& c_keys = "", const std::string& dos_keys = "",
                     const std::string& more = "", const std::string& driver = "VEL002.SYS") {
    pc.folder("a");
    pc.folder("c");
    pc.writeHostFile(floppy() / "INSTALL.DAT", "[Params]\r\nTargetDriveName=C\r\nTargetDirName=" + target_dir +
                                                   "\r\nTargetMinSize=1000\r\n[Files]\r\n" + driver +
                                                   "\r\nMSCDEX.EXE\r\n[End]\r\n");
    if (files.has_config) pc.writeHostFile(hdd() / "CONFIG.SYS", files.config);
    if (files.has_autoexec) pc.writeHostFile(hdd() / "AUTOEXEC.BAT", files.autoexec);
    dos::Machine& m = pc.boot("[dos]\n" + dos_keys + "\n[drives.A]\nfolder = \"a\"\n[drives.C]\nfolder = \"c\"\n" +
                              c_keys + "\n" + more);
    std::strcpy(src_drive, "A:");
    std::strcpy(src_dir, "\\");
    destPath[0] = '\0';
    totFileSize = 0;
    isProblem_disk = 0;  // a disk error another test's handler saw is not this PC's
    EXPECT_EQ(readFileDat(), 1);
    return m;
  }
  // Boots and reads the system files as main does at start-up.
  int start(const PcFiles& files, const std::string& c_keys = "", const std::string& dos_keys = "") {
    boot(files, c_keys, dos_keys);
    return readSystemFiles();
  }

  std::filesystem::path floppy() { return pc.root() / "a"; }
  std::filesystem::path hdd() { return pc.root() / "c"; }
  std::string onC(const std::string& name) { return pc.readHostFile(hdd() / name); }
  bool existsOnC(const std::string& name) { return std::filesystem::exists(hdd() / name); }
  std::vector<std::string> filesOnC() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(hdd())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string target_dir = "\\CDROM";
  dos_test::TempPc pc;
};

}  // namespace sysfiles_test
