// Every install flow under the faults a PC can have, at every point they can
// strike: writes to C: that fail after N good ones, C: with only so much
// free space, reads that fail on C: (while the system files are read) or on
// the floppy (while the files are copied), and backup names already taken.
// Whatever happens, C: ends either exactly as it was or exactly as a
// finished install leaves it, no CONFIG.SYS line loads a driver file that
// is missing or short, the last box names the cause of a failure, and no
// box speaks of a backup or a retry that did not happen.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "flow_test_support.h"
#include "install/app/install_flows.h"

namespace {

namespace fs = std::filesystem;
using install_test::FlowTest;
using install_test::FrameScreen;
using install_test::InstallPcOptions;

const std::string kOldConfig =
    "FILES=30\r\nDEVICE=C:\\CDROM\\VEL000.SYS /D:OLDCD /P:0340\r\nBUFFERS=20\r\nLASTDRIVE=E\r\n";
const std::string kOldAutoexec = "@ECHO OFF\r\nPROMPT $P$G\r\n";
const std::string kOldDriver(4000, 'o');

// Answers every box as a user who presses Enter would, says No when asked
// to try a copy again, and leaves once the Install menu is back.
class AnsweringScreen : public FrameScreen {
 public:
  std::vector<TEvent> first;  // the keys that start the flow
  bool pollEvent(TEvent& event, int) override {
    if (next_ < first.size()) {
      event = first[next_++];
      return true;
    }
    const std::string t = text();
    if (++answers_ > 400 || leaving_) {
      // Out of a menu or a box first, then out of the program.
      event = TEvent::key(answers_ % 2 ? kbEsc : kbAltX);
      return true;
    }
    if (t.find("Try again? No ends the copy.") != std::string::npos) {
      event = TEvent::key('n');
    } else if (cell(3, 1).ch == 0xDA && t.find("Express Install") != std::string::npos) {
      leaving_ = true;  // back at the menu: the flow stopped
      event = TEvent::key(kbEsc);
    } else {
      event = TEvent::key(kbEnter);
    }
    return true;
  }
  bool gaveUp() const { return answers_ > 400; }
  void startWith(std::vector<TEvent> keys) {
    first = std::move(keys);
    next_ = 0;
    answers_ = 0;
    leaving_ = false;
    clearFrames();
  }

 private:
  size_t next_ = 0;
  int answers_ = 0;
  bool leaving_ = false;
};

enum class Fault { writesFail, freeSpace, readsFailOnC, readsFailOnA, backupIsAFile, backupIsAFolder };

struct FaultCase {
  const char* name;
  Fault fault;
  char flow;      // the Install menu's key
  int last_n;     // N runs 0..last_n
  const char* cause;  // what the box of a failure says
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

// C: as a map of paths to bytes ("/" after a folder's name).
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    out[e.is_directory() ? rel + "/" : rel] = e.is_directory() ? "" : test_support::readFile(e.path());
  }
  return out;
}

std::string describe(const std::map<std::string, std::string>& t) {
  std::string s;
  for (const auto& [k, v] : t) s += k + " (" + std::to_string(v.size()) + " bytes)\n";
  return s;
}

class InstallFaultTable : public FlowTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void prepare() {
    for (const auto& e : fs::directory_iterator(disk.hdd())) fs::remove_all(e.path());
    disk.onFloppy("VEL001.SYS", std::string(5000, 'v'));
    disk.onFloppy("MSCDEX.EXE", std::string(3000, 'm'));
    disk.onFloppy("README.TXT", "Velmora CD-ROM\r\n");
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "README.TXT"}, 1000);
    disk.onHdd("CONFIG.SYS", kOldConfig);
    disk.onHdd("AUTOEXEC.BAT", kOldAutoexec);
    disk.onHdd("CDROM/VEL000.SYS", kOldDriver);
  }

  // One run with the fault at N; the checks of the file's first comment.
  void runWith(const FaultCase& c, int n) {
    SCOPED_TRACE(std::string(c.name) + " N=" + std::to_string(n));
    prepare();
    if (c.fault == Fault::backupIsAFile) disk.onHdd("~ONFIG.SY~", "earlier\r\n");
    if (c.fault == Fault::backupIsAFolder) fs::create_directory(disk.hdd() / "~ONFIG.SY~");
    InstallPcOptions options;
    if (c.fault == Fault::freeSpace) {
      // In 512-byte clusters, from nothing to more than the 19 clusters
      // the files and the new system files take.
      options.hdd_total_bytes = 10u << 20;
      options.hdd_free_bytes = static_cast<uint64_t>(n) * 512;
    }
    const auto before = tree(disk.hdd());
    start(options, [&] {
      if (c.fault == Fault::readsFailOnC) {
        disk.machine().faults(2).failing_reads = 1000;
        disk.machine().faults(2).reads_before_failure = static_cast<uint32_t>(n);
      }
    });
    if (c.fault == Fault::writesFail) {
      disk.machine().faults(2).failing_writes = 1000;
      disk.machine().faults(2).writes_before_failure = static_cast<uint32_t>(n);
      disk.machine().faults(2).critical_error = 0;
    }
    if (c.fault == Fault::readsFailOnA) {
      disk.machine().faults(0).failing_reads = 1000;
      disk.machine().faults(0).reads_before_failure = static_cast<uint32_t>(n);
    }
    answering.startWith({TEvent::key(kbEnter), TEvent::key(static_cast<uint16_t>(c.flow))});
    (void)run();
    ASSERT_FALSE(answering.gaveUp()) << shown();
    for (auto* f : {&disk.machine().faults(0), &disk.machine().faults(2)}) f->failing_reads = f->failing_writes = 0;

    const auto after = tree(disk.hdd());
    const std::string all = allFrames();
    if (after == before) {
      EXPECT_EQ(all.find("backed up:"), std::string::npos) << "no backup was made" << lastFrame();
      EXPECT_TRUE(namesCause(all, c.cause)) << "the cause is named" << all;
      EXPECT_EQ(all.find("Complete !"), std::string::npos) << all;
    } else {
      expectInstalled(c, before, after);
    }
    for (const std::string& frame : answering.frames)
      if (frame.find("choose OK to retry.") != std::string::npos) {
        EXPECT_NE(frame.find(" System Running "), std::string::npos) << "only the copy retries" << frame;
      }
    expectDriversWhole(after);
  }

  // Exactly the old files plus the new lines: the system files with the
  // installer's lines, the backups of the old files, the copies.
  void expectInstalled(const FaultCase& c, std::map<std::string, std::string> before,
                       std::map<std::string, std::string> after) {
    const int final_box = answering.lastFrameWith("Complete !");
    ASSERT_GE(final_box, 0) << "a changed C: is a finished install" << lastFrame();
    const std::string last = answering.frames[final_box];
    const std::string config = after["CONFIG.SYS"], autoexec = after["AUTOEXEC.BAT"];
    if (c.flow == 'u') {
      std::string upgraded = kOldConfig;
      upgraded.replace(upgraded.find("VEL000"), 6, "VEL001");
      EXPECT_EQ(config, upgraded);
      EXPECT_EQ(autoexec, kOldAutoexec);
    } else {
      EXPECT_EQ(config.rfind(kOldConfig + "DEVICE=C:\\CDROM\\VEL001.SYS /D:", 0), 0u) << config;
      EXPECT_EQ(config.find("\r\n", kOldConfig.size()), std::string::npos) << config;
      EXPECT_EQ(autoexec.rfind(kOldAutoexec + "C:\\CDROM\\MSCDEX.EXE /D:", 0), 0u) << autoexec;
      EXPECT_EQ(after["~UTOEXEC.BA~"], kOldAutoexec);
    }
    if (c.fault == Fault::backupIsAFile && c.flow != 'u') {
      EXPECT_EQ(after["~ONFIG.SY~"], "earlier\r\n") << "the older backup is kept";
      EXPECT_EQ(last.find("CONFIG.SYS   ......... ~ONFIG.SY~"), std::string::npos) << "and not claimed" << last;
    } else {
      EXPECT_EQ(after["~ONFIG.SY~"], kOldConfig);
    }
    for (const char* f : {"VEL001.SYS", "MSCDEX.EXE", "README.TXT"})
      EXPECT_EQ(after[std::string("CDROM/") + f], disk.fromFloppy(f)) << f;
    for (const char* f : {"CONFIG.SYS", "AUTOEXEC.BAT", "~ONFIG.SY~", "~UTOEXEC.BA~", "CDROM/VEL001.SYS",
                          "CDROM/MSCDEX.EXE", "CDROM/README.TXT"}) {
      before.erase(f);
      after.erase(f);
    }
    EXPECT_EQ(after, before) << "nothing else changed:\n" << describe(after);
  }

  // Every driver line of CONFIG.SYS loads a whole file.
  void expectDriversWhole(const std::map<std::string, std::string>& after) {
    const auto config = after.find("CONFIG.SYS");
    ASSERT_NE(config, after.end());
    for (const char* name : {"VEL000.SYS", "VEL001.SYS"}) {
      if (config->second.find(std::string("C:\\CDROM\\") + name) == std::string::npos) continue;
      const auto file = after.find(std::string("CDROM/") + name);
      ASSERT_NE(file, after.end()) << name << " is loaded but missing";
      EXPECT_EQ(file->second, std::string(name) == "VEL000.SYS" ? kOldDriver : disk.fromFloppy(name)) << name;
    }
  }

  // `causes`: texts separated by '|', any of which will do.
  static bool namesCause(const std::string& text, const std::string& causes) {
    size_t at = 0;
    while (at <= causes.size()) {
      const size_t bar = std::min(causes.find('|', at), causes.size());
      if (text.find(causes.substr(at, bar - at)) != std::string::npos) return true;
      at = bar + 1;
    }
    return false;
  }
  std::string allFrames() const {
    std::string s;
    for (const std::string& f : answering.frames) s += f + "\n";
    return s;
  }
  std::string lastFrame() const { return answering.frames.empty() ? "" : "\n" + answering.frames.back(); }

  AnsweringScreen answering;
};

TEST_P(InstallFaultTable, LeavesCEitherAsItWasOrInstalled) {
  TScreen::setBackEnd(&answering);
  for (int n = 0; n <= GetParam().last_n; ++n) runWith(GetParam(), n);
  TScreen::setBackEnd(&screen);
}

const FaultCase kFaultCases[] = {
    {"ExpressWritesFail", Fault::writesFail, 'e', 40, "Write protect on drive C:"},
    {"CustomWritesFail", Fault::writesFail, 'c', 40, "Write protect on drive C:"},
    {"UpgradeWritesFail", Fault::writesFail, 'u', 40, "Write protect on drive C:"},
    {"ExpressFreeSpace", Fault::freeSpace, 'e', 40, "Insufficient free disk space|is full|no room left"},
    {"CustomFreeSpace", Fault::freeSpace, 'c', 40, "Insufficient free disk space|is full|no room left"},
    {"UpgradeFreeSpace", Fault::freeSpace, 'u', 40, "Insufficient free disk space|is full|no room left"},
    {"ExpressReadsFailOnC", Fault::readsFailOnC, 'e', 12, "could not read C:\\"},
    {"UpgradeReadsFailOnC", Fault::readsFailOnC, 'u', 12, "could not read C:\\"},
    {"ExpressReadsFailOnA", Fault::readsFailOnA, 'e', 12, "on drive A:"},
    {"UpgradeReadsFailOnA", Fault::readsFailOnA, 'u', 12, "on drive A:"},
    {"ExpressBackupNameIsAFile", Fault::backupIsAFile, 'e', 0, ""},
    {"UpgradeBackupNameIsAFile", Fault::backupIsAFile, 'u', 0, ""},
    {"ExpressBackupNameIsAFolder", Fault::backupIsAFolder, 'e', 0, "could not be made"},
    {"CustomBackupNameIsAFolder", Fault::backupIsAFolder, 'c', 0, "could not be made"},
    {"UpgradeBackupNameIsAFolder", Fault::backupIsAFolder, 'u', 0, "could not make the backup"},
};

INSTANTIATE_TEST_SUITE_P(Faults, InstallFaultTable, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

}  // namespace
