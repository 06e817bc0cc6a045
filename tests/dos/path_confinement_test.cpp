// DOS paths reach only their drive's folder, whatever the path says.
#include <gtest/gtest.h>

#include <unistd.h>

#include "dos/file_stream.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

class PathConfinement : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.folder("c");
    pc.folder("a");
    pc.writeHostFile(pc.root() / "secret.txt", "outside");
    pc.writeHostFile(pc.root() / "c" / "Config.Sys", "FILES=20\r\n");
    pc.writeHostFile(pc.root() / "c" / "dos" / "readme.txt", "inside");
    pc.boot("[drives.C]\nfolder = \"c\"\n[drives.A]\nfolder = \"a\"\n");
  }
  // What a DOS open of `path` reads, or the DOS error.
  std::string contents(const std::string& path) {
    dos::File* f = dos::fopen(path.c_str(), "rb");
    if (f == nullptr) return "error " + std::to_string(static_cast<int>(dos::lastOpenError()));
    std::string out;
    for (int c; (c = dos::fgetc(f)) != dos::kEof;) out += static_cast<char>(c);
    dos::fclose(f);
    return out;
  }
  TempPc pc;
};

TEST_F(PathConfinement, NamesMatchIgnoringCase) {
  EXPECT_EQ(contents("C:\\CONFIG.SYS"), "FILES=20\r\n");
  EXPECT_EQ(contents("c:\\config.sys"), "FILES=20\r\n");
  EXPECT_EQ(contents("C:/Dos/README.TXT"), "inside");
}

TEST_F(PathConfinement, DotDotStopsAtTheDriveRoot) {
  EXPECT_EQ(contents("C:\\..\\..\\..\\CONFIG.SYS"), "FILES=20\r\n");
  EXPECT_EQ(contents("C:\\DOS\\..\\..\\DOS\\README.TXT"), "inside");
  EXPECT_EQ(contents("C:\\..\\SECRET.TXT"), "error 2");
}

TEST_F(PathConfinement, AnAbsoluteHostPathStaysOnTheDrive) {
  // DOS takes "/" as a separator: this names \TMP\...\SECRET.TXT on drive C.
  std::string host = (pc.root() / "secret.txt").string();
  EXPECT_EQ(contents(host), "error 3");
  EXPECT_EQ(contents("C:" + host), "error 3");
}

TEST_F(PathConfinement, ASymbolicLinkOutOfTheDriveIsRefused) {
  ASSERT_EQ(::symlink((pc.root() / "secret.txt").c_str(), (pc.root() / "c" / "LINK.TXT").c_str()), 0);
  ASSERT_EQ(::symlink(pc.root().c_str(), (pc.root() / "c" / "UP").c_str()), 0);
  EXPECT_EQ(contents("C:\\LINK.TXT"), "error 5");
  EXPECT_EQ(contents("C:\\UP\\SECRET.TXT"), "error 5");
  dos::File* through = dos::fopen("C:\\UP\\NEW.TXT", "w");
  EXPECT_EQ(through, nullptr);
  EXPECT_FALSE(std::filesystem::exists(pc.root() / "NEW.TXT"));
}

TEST_F(PathConfinement, ADanglingLinkIsNotCreatedThrough) {
  ASSERT_EQ(::symlink((pc.root() / "planted.txt").c_str(), (pc.root() / "c" / "AUTOEXEC.BAT").c_str()), 0);
  dos::File* f = dos::fopen("C:\\AUTOEXEC.BAT", "w");
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(dos::lastOpenError(), dos::DosError::accessDenied);
  EXPECT_FALSE(std::filesystem::exists(pc.root() / "planted.txt"));
}

TEST_F(PathConfinement, ALinkInsideTheDriveIsFollowed) {
  ASSERT_EQ(::symlink((pc.root() / "c" / "dos").c_str(), (pc.root() / "c" / "ALIAS").c_str()), 0);
  EXPECT_EQ(contents("C:\\ALIAS\\README.TXT"), "inside");
}

TEST_F(PathConfinement, BadNamesAreRefused) {
  struct Case {
    std::string path;
    dos::DosError error;
  };
  const Case cases[] = {
      {std::string("C:\\CONFIG.SYS\0\\..\\x", sizeof("C:\\CONFIG.SYS\0\\..\\x") - 1), dos::DosError::pathNotFound},
      {"C:\\*.SYS", dos::DosError::pathNotFound},
      {"C:\\CON", dos::DosError::accessDenied},
      {"C:\\NUL.TXT", dos::DosError::accessDenied},
      {"C:\\A|B", dos::DosError::pathNotFound},
      {"1:\\X", dos::DosError::invalidDrive},
      {"Q:\\X", dos::DosError::pathNotFound},
      {"C:\\" + std::string(80, 'X'), dos::DosError::pathNotFound},
      {"", dos::DosError::fileNotFound},
  };
  for (const Case& c : cases) {
    dos::Result<dos::Handle> h = pc.machine().open(c.path, dos::OpenAccess::read);
    EXPECT_EQ(h.error, c.error) << "path " << c.path;
  }
}

TEST_F(PathConfinement, RelativePathsFollowEachDrivesCurrentDirectory) {
  ASSERT_TRUE(pc.machine().changeDirectory("C:\\DOS"));
  EXPECT_EQ(contents("README.TXT"), "inside");
  EXPECT_EQ(contents("..\\CONFIG.SYS"), "FILES=20\r\n");
  EXPECT_EQ(contents("\\CONFIG.SYS"), "FILES=20\r\n");
  pc.machine().selectDrive(0);
  EXPECT_EQ(contents("C:README.TXT"), "inside");
  EXPECT_EQ(contents("README.TXT"), "error 2");
  EXPECT_EQ(pc.machine().currentDirectory(3).value, "DOS");
}

TEST_F(PathConfinement, NewFilesAreCreatedInCapitals) {
  dos::File* f = dos::fopen("C:\\dos\\new.txt", "w");
  ASSERT_NE(f, nullptr);
  dos::fclose(f);
  EXPECT_TRUE(std::filesystem::exists(pc.root() / "c" / "dos" / "NEW.TXT"));
}

}  // namespace
