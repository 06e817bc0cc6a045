// Directory calls and file stamps: make, rename, delete, date and time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dos/file_stream.h"
#include "dos/file_time.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

class FileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.folder("c");
    pc.folder("a");
    pc.writeHostFile(pc.root() / "c" / "CONFIG.SYS", "FILES=20\r\n");
    pc.writeHostFile(pc.root() / "c" / "~ONFIG.SY~", "old backup\r\n");
    pc.writeHostFile(pc.root() / "c" / "AUTOEXEC.BAT", "PROMPT $P$G\r\n");
    pc.boot("[drives.C]\nfolder = \"c\"\n[drives.A]\nfolder = \"a\"\n");
  }
  std::string onC(const std::string& name) { return pc.readHostFile(pc.root() / "c" / name); }
  TempPc pc;
};

TEST_F(FileOps, RenameRefusesAnExistingTarget) {
  EXPECT_EQ(pc.machine().rename("C:\\CONFIG.SYS", "C:\\~ONFIG.SY~").error, dos::DosError::accessDenied);
  EXPECT_EQ(pc.machine().rename("C:\\CONFIG.SYS", "c:\\autoexec.bat").error, dos::DosError::accessDenied);
  EXPECT_EQ(onC("~ONFIG.SY~"), "old backup\r\n");
  EXPECT_EQ(onC("CONFIG.SYS"), "FILES=20\r\n");
}

TEST_F(FileOps, RenameMovesToAFreeName) {
  EXPECT_TRUE(pc.machine().rename("C:\\AUTOEXEC.BAT", "C:\\~UTOEXEC.BA~"));
  EXPECT_EQ(onC("~UTOEXEC.BA~"), "PROMPT $P$G\r\n");
  EXPECT_FALSE(std::filesystem::exists(pc.root() / "c" / "AUTOEXEC.BAT"));
}

TEST_F(FileOps, RenameFailuresAreDosErrors) {
  EXPECT_EQ(pc.machine().rename("C:\\NONE.SYS", "C:\\X.SYS").error, dos::DosError::fileNotFound);
  EXPECT_EQ(pc.machine().rename("C:\\CONFIG.SYS", "A:\\CONFIG.SYS").error, dos::DosError::notSameDevice);
}

TEST_F(FileOps, DeleteAndMakeDirectory) {
  EXPECT_TRUE(pc.machine().remove("C:\\~ONFIG.SY~"));
  EXPECT_EQ(pc.machine().remove("C:\\~ONFIG.SY~").error, dos::DosError::fileNotFound);
  EXPECT_TRUE(pc.machine().makeDirectory("C:\\CDROM"));
  EXPECT_EQ(pc.machine().makeDirectory("C:\\cdrom").error, dos::DosError::accessDenied);
  EXPECT_EQ(pc.machine().makeDirectory("C:\\NO\\CDROM").error, dos::DosError::pathNotFound);
  EXPECT_EQ(pc.machine().remove("C:\\CDROM").error, dos::DosError::accessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(pc.root() / "c" / "CDROM"));
}

TEST_F(FileOps, WriteOfZeroBytesCutsTheFile) {
  dos::Result<dos::Handle> h = pc.machine().open("C:\\CONFIG.SYS", dos::OpenAccess::readWrite);
  ASSERT_TRUE(h);
  ASSERT_TRUE(pc.machine().seek(h.value, 5, dos::SeekOrigin::start));
  EXPECT_EQ(pc.machine().write(h.value, "", 0).value, 0u);
  EXPECT_TRUE(pc.machine().close(h.value));
  EXPECT_EQ(onC("CONFIG.SYS"), "FILES");
}

TEST(PackedFileTime, PacksFieldsFromBitZeroUp) {
  dos::PackedFileTime p = dos::packFileTime(1994, 6, 15, 13, 45, 58);
  EXPECT_EQ(p.time, (13 << 11) | (45 << 5) | 29);
  EXPECT_EQ(p.date, (14 << 9) | (6 << 5) | 15);
}

TEST(PackedFileTime, HostTimesOutsideDosRangeAreClamped) {
  dos::PackedFileTime early = dos::packFileTime(static_cast<std::time_t>(0));
  EXPECT_EQ(early, dos::packFileTime(1980, 1, 1, 0, 0, 0));
}

TEST_F(FileOps, DateAndTimeRoundTripThroughTheHandle) {
  const dos::PackedFileTime stamp = dos::packFileTime(1995, 3, 7, 9, 30, 14);
  dos::Result<dos::Handle> h = pc.machine().open("C:\\CONFIG.SYS", dos::OpenAccess::read);
  ASSERT_TRUE(h);
  EXPECT_TRUE(pc.machine().setFileTime(h.value, stamp));
  EXPECT_TRUE(pc.machine().close(h.value));

  h = pc.machine().open("C:\\CONFIG.SYS", dos::OpenAccess::read);
  ASSERT_TRUE(h);
  dos::Result<dos::PackedFileTime> got = pc.machine().fileTime(h.value);
  EXPECT_TRUE(pc.machine().close(h.value));
  ASSERT_TRUE(got);
  EXPECT_EQ(got.value.time, stamp.time);
  EXPECT_EQ(got.value.date, stamp.date);
}

TEST_F(FileOps, AStampSetBeforeTheLastWriteSurvivesTheClose) {
  const dos::PackedFileTime stamp = dos::packFileTime(1993, 11, 30, 23, 59, 58);
  dos::File* f = dos::fopen("C:\\NEW.SYS", "wb");
  ASSERT_NE(f, nullptr);
  dos::fputs("data", f);
  EXPECT_TRUE(pc.machine().setFileTime(dos::fileno(f), stamp));
  dos::fclose(f);  // flushes "data" after the stamp was set
  struct stat st {};
  ASSERT_EQ(::stat((pc.root() / "c" / "NEW.SYS").c_str(), &st), 0);
  EXPECT_EQ(dos::packFileTime(st.st_mtime), stamp);
  EXPECT_EQ(onC("NEW.SYS"), "data");
}

TEST_F(FileOps, StampsThatAreNoDateAreRefused) {
  dos::Result<dos::Handle> h = pc.machine().open("C:\\CONFIG.SYS", dos::OpenAccess::read);
  ASSERT_TRUE(h);
  const dos::PackedFileTime bad[] = {
      dos::packFileTime(1990, 13, 1, 0, 0, 0), dos::packFileTime(1990, 2, 31, 0, 0, 0),
      dos::packFileTime(1990, 1, 1, 25, 0, 0), dos::packFileTime(1990, 0, 1, 0, 0, 0)};
  for (dos::PackedFileTime p : bad)
    EXPECT_EQ(pc.machine().setFileTime(h.value, p).error, dos::DosError::invalidData) << p.date << " " << p.time;
  EXPECT_TRUE(pc.machine().close(h.value));
}

}  // namespace
