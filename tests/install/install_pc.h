// A PC to install on, for the flow and file-transfer tests: a distribution
// floppy A: holding INSTALL.DAT and the files it lists, a hard disk C:
// with its system files, and what the description can add (free space,
// faults, the interface card). Loaded as the installer loads it at
// start-up: src_drive and src_dir point at A:\ and INSTALL.DAT is read.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "install/data/drive_queries.h"
#include "install/data/file_transfer.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"
#include "tests/support/temp_pc.h"

namespace install_test {

namespace fs = std::filesystem;

// Faults are set on the booted machine (machine().faults), once INSTALL.DAT
// has been read.
struct InstallPcOptions {
  uint64_t hdd_free_bytes = 40u << 20;
  uint64_t hdd_total_bytes = 0;  // 0: the host's size; 10 MiB gives 512-byte clusters
  bool card = true;  // the interface card at 300h
  std::string lastdrive = "E";
};

class InstallPc {
 public:
  InstallPc() {
    pc_.folder("floppy");
    pc_.folder("hdd");
  }
  ~InstallPc() {
    deleteFileDat();
    resetDriveQueries();
    isProblem_disk = 0;
  }

  fs::path floppy() const { return pc_.root() / "floppy"; }
  fs::path hdd() const { return pc_.root() / "hdd"; }
  void onFloppy(const std::string& name, const std::string& bytes) { pc_.writeHostFile(floppy() / name, bytes); }
  void onHdd(const std::string& name, const std::string& bytes) { pc_.writeHostFile(hdd() / name, bytes); }
  std::string fromHdd(const std::string& name) const { return test_support::readFile(hdd() / name); }
  std::string fromFloppy(const std::string& name) const { return test_support::readFile(floppy() / name); }

  // INSTALL.DAT naming `files` (entry 0 the driver, entry 1 the extension
  // program) for C:\CDROM and the given free space.
  void installDat(const std::vector<std::string>& files, uint32_t min_size = 250000,
                  const std::string& dest_dir = "\\CDROM") {
    std::string dat = "[Params]\r\nTargetDriveName=C\r\nTargetDirName=" + dest_dir +
                      "\r\nTargetMinSize=" + std::to_string(min_size) + "\r\n[Files]\r\n";
    for (const std::string& f : files) dat += f + "\r\n";
    dat += "[End]\r\n";
    onFloppy("INSTALL.DAT", dat);
  }

  // Sets a file's time on the host (local time).
  static void touch(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
    struct tm when {};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    const time_t t = std::mktime(&when);
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }
  static time_t modified(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mtime;
  }
  // A host time as DOS keeps it, in steps of two seconds: what a file
  // stamped from it carries.
  static time_t asDosStamp(time_t t) { return t - t % 2; }

  std::string toml(const InstallPcOptions& o) const {
    std::string t = "[dos]\nversion = \"5.0\"\nlastdrive = \"" + o.lastdrive + "\"\ncurrent_drive = \"C\"\n";
    t += "[drives.A]\nfolder = \"floppy\"\n";
    t += "[drives.B]\nfolder = \"floppy\"\n";
    t += "[drives.C]\nfolder = \"hdd\"\nfree_bytes = " + std::to_string(o.hdd_free_bytes) + "\n";
    if (o.hdd_total_bytes != 0) t += "total_bytes = " + std::to_string(o.hdd_total_bytes) + "\n";
    if (o.card) t += "[card]\nport = 0x300\nmode = \"S\"\n";
    return t;
  }

  // Boots the PC and reads INSTALL.DAT from A:\ as the installer does.
  bool boot(const InstallPcOptions& o = {}) {
    resetDriveQueries();
    pc_.boot(toml(o));
    std::strcpy(src_drive, "A:");
    std::strcpy(src_dir, "\\");
    deleteFileDat();
    destPath[0] = '\0';
    tgtMinSize = 0;
    totFileSize = 0;
    allFilesAccumulator = 0;
    isProblem_disk = 0;
    return readFileDat() == 1;
  }

  dos::Machine& machine() { return pc_.machine(); }

 private:
  dos_test::TempPc pc_;
};

}  // namespace install_test
