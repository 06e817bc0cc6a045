// The file transfer: what lands in the target directory, what the two
// meters show while it runs (read from the screen), the time stamps, and
// the failures: a missing source, a disk error part-way through a file, a
// drive that fails every time, a read that fails without a disk error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/critical_error.h"
#include "install/app/disk_error.h"
#include "install/app/meter.h"
#include "install_pc.h"
#include "tv/tv.h"

namespace {

using install_test::InstallPc;

// The meters sit in the desktop, 37 columns wide: the file's first row on
// screen row 3, all files' on row 7. Each change either shows is recorded.
constexpr int kFileRow = 3, kAllRow = 7, kWidth = 37;

class RecordingScreen : public THeadlessBackEnd {
 public:
  void flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) override {
    THeadlessBackEnd::flush(buffer, cursor, cursorVisible);
    note(filePercentages, kFileRow);
    note(allPercentages, kAllRow);
  }
  int percentageAt(int y) const {
    std::string s;
    for (int x = kWidth - 4; x < kWidth - 1; ++x) s += static_cast<char>(cell(x, y).ch);
    return s == "   " ? -1 : std::stoi(s);
  }
  std::vector<int> filePercentages, allPercentages;

 private:
  void note(std::vector<int>& seen, int y) {
    if (cell(kWidth - 1, y).ch != '%') return;
    const int p = percentageAt(y);
    if (seen.empty() || seen.back() != p) seen.push_back(p);
  }
};

class FileTransfer : public ::testing::Test {
 protected:
  FileTransfer() {
    TScreen::setBackEnd(&screen);
    app = std::make_unique<TApplication>();
    dos::harderr(handlerDiskError);
  }
  ~FileTransfer() override {
    copyRetryQuestion = nullptr;
    dos::harderr(nullptr);
    app.reset();
    TScreen::shutDown();
  }

  // The meters as the flow makes them; the overall one for allFilesGauge.
  int copy(int allFilesGauge) {
    auto* pm = new TMeter(TRect(0, 2, kWidth, 5), "Transferring...", 0, 300);
    auto* all = new TMeter(TRect(0, 6, kWidth, 9), "All files...", 0, allFilesGauge);
    TProgram::deskTop->insert(pm);
    TProgram::deskTop->insert(all);
    const int result = copyFiles(pm, all, allFilesGauge);
    filePerc = pm->currPerc;
    TObject::destroy(pm);
    TObject::destroy(all);
    return result;
  }
  std::string copied(const std::string& name) { return disk.fromHdd("CDROM/" + name); }
  bool exists(const std::string& name) { return std::filesystem::exists(disk.hdd() / "CDROM" / name); }
  std::string shown() const { return "\n" + screen.text(); }

  RecordingScreen screen;
  std::unique_ptr<TApplication> app;
  InstallPc disk;
  int filePerc = 0;
};

std::string bytes(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + (i >> 8));
  return s;
}

}  // namespace

TEST_F(FileTransfer, ThreeEqualFilesMoveTheOverallMeterOneThirdEach) {
  // Each file is a third of the total: ceil(33.3) = 34 per file, so the
  // count goes 34, 68, 102; the meter gets 102 % of its range, capped.
  struct Case {
    int gauge;
    std::vector<int> percentages;
  };
  const Case cases[] = {
      {3, {0, 34, 67, 100}},  // values 1, 2, 3 (1.02, 2.04, 3.06 truncated)
      {2, {0, 50, 100}},      // values 0, 1, 2 (0.68, 1.36, 2.04 capped at 2)
  };
  for (const Case& c : cases) {
    disk.onFloppy("VEL001.SYS", bytes(1000, 'a'));
    disk.onFloppy("MSCDEX.EXE", bytes(1000, 'b'));
    disk.onFloppy("README.TXT", bytes(1000, 'c'));
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "README.TXT"});
    ASSERT_TRUE(disk.boot());
    screen.allPercentages.clear();
    EXPECT_EQ(copy(c.gauge), 1);
    EXPECT_EQ(allFilesAccumulator, 102);
    EXPECT_EQ(screen.allPercentages, c.percentages) << "gauge " << c.gauge;
  }
}

TEST_F(FileTransfer, TheFileMeterFillsInTheFirstBytesAndAgainAfterEvery65536) {
  // The meter is told how many bytes of the file came before the last one,
  // in a 16-bit signed count: only 0 to 300 of it fall in its range.
  struct Case {
    size_t size;
    int shown;  // the meter after the file
  };
  const Case cases[] = {
      {150, 50},            // 149 of 300
      {40000, 100},         // past 300, and then the count ran negative
      {65536 + 150, 50},    // wrapped round to 149 again
      {65536 + 1000, 100},  // and full again
  };
  for (const Case& c : cases) {
    disk.onFloppy("VEL001.SYS", bytes(c.size, 'v'));
    disk.onFloppy("MSCDEX.EXE", "");
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE"});
    ASSERT_TRUE(disk.boot());
    screen.filePercentages.clear();
    EXPECT_EQ(copy(20), 1);
    EXPECT_EQ(filePerc, c.shown) << c.size;
    EXPECT_EQ(copied("VEL001.SYS"), disk.fromFloppy("VEL001.SYS")) << c.size;
  }
  // The last file: the bar went full, back to the start and full again.
  const std::vector<int>& seen = screen.filePercentages;
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 1), seen.end());
  const auto firstFull = std::find(seen.begin(), seen.end(), 100);
  EXPECT_NE(std::find(firstFull, seen.end(), 0), seen.end()) << "the bar starts again after 65536 bytes";
}

TEST_F(FileTransfer, EveryEntryLandsInTheTargetDirectory) {
  disk.onFloppy("VEL001.SYS", bytes(5000, 'v'));
  disk.onFloppy("MSCDEX.EXE", "");
  disk.onFloppy("DRIVERS/X.SYS", bytes(300, 'x'));
  disk.onFloppy("OLD/SAME.TXT", "the earlier one");
  disk.onFloppy("NEW/SAME.TXT", "the later one");
  disk.onHdd("CDROM/VEL001.SYS", std::string(90000, 'o'));  // an earlier copy, longer
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "DRIVERS\\X.SYS", "OLD\\SAME.TXT", "NEW\\SAME.TXT"});
  ASSERT_TRUE(disk.boot());
  EXPECT_EQ(copy(1), 1);
  EXPECT_EQ(copied("VEL001.SYS"), disk.fromFloppy("VEL001.SYS")) << "an existing target is overwritten";
  EXPECT_TRUE(exists("MSCDEX.EXE"));
  EXPECT_EQ(copied("MSCDEX.EXE"), "") << "an empty file gives an empty copy";
  EXPECT_EQ(copied("X.SYS"), disk.fromFloppy("DRIVERS/X.SYS")) << "the directory part is dropped";
  EXPECT_EQ(copied("SAME.TXT"), "the later one") << "two entries of one name end as one file";
  EXPECT_FALSE(exists("DRIVERS"));
}

TEST_F(FileTransfer, EveryCopyCarriesItsSourcesTimeAsReadAtStartUp) {
  disk.onFloppy("VEL001.SYS", bytes(700, 'v'));
  disk.onFloppy("MSCDEX.EXE", bytes(70, 'm'));
  disk.onFloppy("SUB/README.TXT", "read me");
  InstallPc::touch(disk.floppy() / "VEL001.SYS", 1995, 3, 14, 11, 22, 34);
  InstallPc::touch(disk.floppy() / "MSCDEX.EXE", 1994, 1, 2, 3, 4, 7);  // DOS keeps even seconds
  InstallPc::touch(disk.floppy() / "SUB/README.TXT", 1995, 12, 31, 23, 59, 58);
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "SUB\\README.TXT"});
  ASSERT_TRUE(disk.boot());
  const time_t atStartUp = InstallPc::modified(disk.floppy() / "VEL001.SYS");
  // Touched after INSTALL.DAT was read: the copy still gets the old time.
  InstallPc::touch(disk.floppy() / "VEL001.SYS", 2001, 1, 1, 0, 0, 0);
  EXPECT_EQ(copy(1), 1);
  EXPECT_EQ(InstallPc::modified(disk.hdd() / "CDROM/VEL001.SYS"), atStartUp);
  EXPECT_EQ(InstallPc::modified(disk.hdd() / "CDROM/MSCDEX.EXE"),
            InstallPc::modified(disk.floppy() / "MSCDEX.EXE") - 1);
  EXPECT_EQ(InstallPc::modified(disk.hdd() / "CDROM/README.TXT"),
            InstallPc::modified(disk.floppy() / "SUB/README.TXT"));
}

TEST_F(FileTransfer, NothingToCopyNeitherFailsNorDividesByZero) {
  disk.onFloppy("VEL001.SYS", "");
  disk.onFloppy("MSCDEX.EXE", "");
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE"});
  ASSERT_TRUE(disk.boot());
  ASSERT_EQ(totFileSize, 0u);
  screen.allPercentages.clear();
  EXPECT_EQ(copy(0), 1);
  EXPECT_EQ(allFilesAccumulator, 0);
  EXPECT_EQ(screen.allPercentages, (std::vector<int>{0, 100})) << "all of nothing is done";
  EXPECT_EQ(filePerc, 0) << "an empty file gives the file meter no value";
}

TEST_F(FileTransfer, AMissingSourceStopsTheCopyAndLeavesWhatCameBefore) {
  disk.onFloppy("VEL001.SYS", bytes(900, 'v'));
  disk.onFloppy("README.TXT", "never reached");
  InstallPc::touch(disk.floppy() / "VEL001.SYS", 1995, 3, 14, 11, 22, 34);
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "README.TXT"});
  ASSERT_TRUE(disk.boot());
  EXPECT_EQ(copy(1), 0);
  EXPECT_EQ(copied("VEL001.SYS"), disk.fromFloppy("VEL001.SYS")) << "copied whole";
  EXPECT_NE(InstallPc::modified(disk.hdd() / "CDROM/VEL001.SYS"), InstallPc::modified(disk.floppy() / "VEL001.SYS"))
      << "not yet stamped";
  EXPECT_TRUE(exists("MSCDEX.EXE")) << "the target was created before its source failed";
  EXPECT_EQ(copied("MSCDEX.EXE"), "");
  EXPECT_FALSE(exists("README.TXT"));
}

TEST_F(FileTransfer, ATargetDirectoryThatCannotBeMadeFailsTheCopy) {
  disk.onFloppy("VEL001.SYS", "v");
  disk.onFloppy("MSCDEX.EXE", "m");
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE"}, 250000, "\\NO\\CDROM");
  ASSERT_TRUE(disk.boot());
  EXPECT_EQ(copy(1), 0);
  EXPECT_FALSE(std::filesystem::exists(disk.hdd() / "NO"));
}

TEST_F(FileTransfer, ADiskErrorPartWayShowsItsBoxAndTheFileIsCopiedAgainWhole) {
  // Each file is half of the total, so each adds 50 to the count; the one
  // copied twice adds it twice.
  struct Case {
    const char* what;
    void (*fail)(dos::Machine& m);
    const char* box;
  };
  const Case cases[] = {
      {"the floppy's second read",
       [](dos::Machine& m) {
         m.faults(0).reads_before_failure = 1;
         m.faults(0).failing_reads = 1;
         m.faults(0).critical_error = 11;
       },
       "Read fault on drive A:"},
      {"a write to the hard disk",
       [](dos::Machine& m) {
         m.faults(2).failing_writes = 1;
         m.faults(2).critical_error = 10;
       },
       "Write fault on drive C:"},
  };
  for (const Case& c : cases) {
    disk.onFloppy("VEL001.SYS", bytes(100000, 'v'));
    disk.onFloppy("MSCDEX.EXE", bytes(100000, 'm'));
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE"});
    ASSERT_TRUE(disk.boot()) << c.what;
    c.fail(disk.machine());
    int boxes = 0;
    screen.pushCall([&] {
      ++boxes;
      EXPECT_NE(screen.text().find(c.box), std::string::npos) << c.what << shown();
    });
    screen.pushKey(kbEnter);
    EXPECT_EQ(copy(20), 1) << c.what;
    EXPECT_EQ(boxes, 1) << c.what;
    EXPECT_EQ(copied("VEL001.SYS"), disk.fromFloppy("VEL001.SYS")) << c.what;
    EXPECT_EQ(copied("MSCDEX.EXE"), disk.fromFloppy("MSCDEX.EXE")) << c.what;
    EXPECT_EQ(allFilesAccumulator, 150) << c.what;
    EXPECT_EQ(isProblem_disk, 0) << c.what;
  }
}

TEST_F(FileTransfer, ADriveThatAlwaysFailsLetsTheUserGiveUp) {
  struct Case {
    const char* what;
    std::vector<bool> answers;  // to "try again?", in turn
    int attempts;
  };
  const Case cases[] = {
      {"give up when first asked", {false}, 3},
      {"try twice more, then give up", {true, true, false}, 5},
  };
  for (const Case& c : cases) {
    disk.onFloppy("VEL001.SYS", bytes(1000, 'v'));
    disk.onFloppy("MSCDEX.EXE", bytes(1000, 'm'));
    disk.installDat({"VEL001.SYS", "MSCDEX.EXE"});
    ASSERT_TRUE(disk.boot());
    disk.machine().faults(0).failing_reads = 1000;
    static std::vector<bool> answers;
    static std::vector<int> asked;
    answers = c.answers;
    asked.clear();
    copyRetryQuestion = [](const char* filename, int failedAttempts) {
      EXPECT_STREQ(filename, "VEL001.SYS");
      asked.push_back(failedAttempts);
      const bool again = answers.front();
      answers.erase(answers.begin());
      return again;
    };
    for (int i = 0; i < c.attempts; ++i) screen.pushKey(kbEnter);  // each disk-error box
    EXPECT_EQ(copy(1), 0) << c.what;
    std::vector<int> expected;
    for (int n = kQuietCopyRetries + 1; n <= c.attempts; ++n) expected.push_back(n);
    EXPECT_EQ(asked, expected) << c.what;
    EXPECT_TRUE(answers.empty()) << c.what;
  }
  // Without anyone to ask, the copy gives up where the question would come.
  copyRetryQuestion = nullptr;
  ASSERT_TRUE(disk.boot());
  disk.machine().faults(0).failing_reads = 1000;
  for (int i = 0; i < kQuietCopyRetries + 1; ++i) screen.pushKey(kbEnter);
  EXPECT_EQ(copy(1), 0);
  EXPECT_EQ(disk.machine().faults(0).failing_reads, 1000u - (kQuietCopyRetries + 1));
}

TEST_F(FileTransfer, AReadThatFailsWithoutADiskErrorIsNoCopy) {
  // Without the critical-error handler the read just fails: that file is
  // cut short, which must not count as copied.
  dos::harderr(nullptr);
  disk.onFloppy("VEL001.SYS", bytes(100000, 'v'));
  disk.onFloppy("MSCDEX.EXE", "m");
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE"});
  ASSERT_TRUE(disk.boot());
  disk.machine().faults(0).reads_before_failure = 1;
  disk.machine().faults(0).failing_reads = 1;
  EXPECT_EQ(copy(1), 0);
  EXPECT_EQ(isProblem_disk, 0);
  EXPECT_LT(copied("VEL001.SYS").size(), 100000u);
  EXPECT_FALSE(exists("MSCDEX.EXE"));
}

TEST(CopyTargetPath, DropsTheDirectoryPartOfTheEntry) {
  std::strcpy(destPath, "C:\\CDROM");
  EXPECT_EQ(copyTargetPath("VEL001.SYS"), "C:\\CDROM\\VEL001.SYS");
  EXPECT_EQ(copyTargetPath("DRIVERS\\X.SYS"), "C:\\CDROM\\X.SYS");
  EXPECT_EQ(copyTargetPath("A\\B\\README"), "C:\\CDROM\\README");
  EXPECT_EQ(copyTargetPath(""), "C:\\CDROM\\");
  destPath[0] = '\0';
}

TEST_F(FileTransfer, ATargetDiskThatFillsUpIsNoCopy) {
  disk.onFloppy("VEL001.SYS", bytes(30000, 'v'));
  disk.onFloppy("MSCDEX.EXE", bytes(90000, 'm'));
  disk.onFloppy("README.TXT", "after");
  disk.installDat({"VEL001.SYS", "MSCDEX.EXE", "README.TXT"});
  install_test::InstallPcOptions small;
  small.hdd_free_bytes = 100000;
  ASSERT_TRUE(disk.boot(small));
  EXPECT_EQ(copy(12), 0);
  EXPECT_EQ(copied("VEL001.SYS"), disk.fromFloppy("VEL001.SYS"));
  EXPECT_LT(copied("MSCDEX.EXE").size(), 90000u) << "what fitted";
  EXPECT_FALSE(exists("README.TXT")) << "the copy stopped at the file that did not fit";
  EXPECT_EQ(isProblem_disk, 0);
}
