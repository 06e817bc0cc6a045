// Text and binary files as the installer reads and writes them.
#include <gtest/gtest.h>

#include "dos/file_stream.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

class FileStream : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.folder("c");
    pc.boot("[drives.C]\nfolder = \"c\"\n");
  }
  std::vector<std::string> lines(const std::string& path, int buffer_size = 100) {
    std::vector<std::string> out;
    dos::File* f = dos::fopen(path.c_str(), "rt");
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) return out;
    std::vector<char> buffer(buffer_size);
    while (dos::fgets(buffer.data(), buffer_size, f)) out.emplace_back(buffer.data());
    dos::fclose(f);
    return out;
  }
  TempPc pc;
};

TEST_F(FileStream, TextReadTurnsCrLfIntoLf) {
  pc.writeHostFile(pc.root() / "c" / "T.TXT", "one\r\ntwo\nthree\r\rfour\r\nlast");
  EXPECT_EQ(lines("C:\\T.TXT"), (std::vector<std::string>{"one\n", "two\n", "three\r\rfour\n", "last"}));
}

TEST_F(FileStream, TextReadStopsAtCtrlZ) {
  pc.writeHostFile(pc.root() / "c" / "T.TXT", "FILES=20\r\n\x1a" "garbage\r\n");
  EXPECT_EQ(lines("C:\\T.TXT"), (std::vector<std::string>{"FILES=20\n"}));
}

TEST_F(FileStream, ACrLfAcrossTheBufferEdgeIsStillOneLineEnd) {
  std::string first(511, 'x');
  pc.writeHostFile(pc.root() / "c" / "T.TXT", first + "\r\nnext\r\n");
  EXPECT_EQ(lines("C:\\T.TXT", 600), (std::vector<std::string>{first + "\n", "next\n"}));
}

TEST_F(FileStream, FgetsKeepsAtMostSizeMinusOneCharacters) {
  pc.writeHostFile(pc.root() / "c" / "T.TXT", std::string(120, 'a') + "\r\n");
  std::vector<std::string> got = lines("C:\\T.TXT", 100);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::string(99, 'a'));
  EXPECT_EQ(got[1], std::string(21, 'a') + "\n");
}

TEST_F(FileStream, TextWriteEndsLinesWithCrLf) {
  dos::File* f = dos::fopen("C:\\OUT.TXT", "wt");
  ASSERT_NE(f, nullptr);
  dos::fputs("DEVICE=C:\\CDROM\\VEL001.SYS\n", f);
  dos::fprintf(f, "LASTDRIVE=%c\n", 'F');
  dos::fputs("no end", f);
  EXPECT_EQ(dos::fclose(f), 0);
  EXPECT_EQ(pc.readHostFile(pc.root() / "c" / "OUT.TXT"),
            "DEVICE=C:\\CDROM\\VEL001.SYS\r\nLASTDRIVE=F\r\nno end");
}

TEST_F(FileStream, BinaryMovesEveryByteUnchanged) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\n\x1a\r";
  dos::File* out = dos::fopen("C:\\BIN.DAT", "wb");
  ASSERT_NE(out, nullptr);
  for (char c : bytes) dos::fputc(static_cast<unsigned char>(c), out);
  dos::fclose(out);
  EXPECT_EQ(pc.readHostFile(pc.root() / "c" / "BIN.DAT"), bytes);

  dos::File* in = dos::fopen("C:\\BIN.DAT", "rb");
  ASSERT_NE(in, nullptr);
  std::string back;
  for (int c; (c = dos::fgetc(in)) != dos::kEof;) back += static_cast<char>(c);
  EXPECT_TRUE(dos::feof(in));
  EXPECT_FALSE(dos::ferror(in));
  dos::fclose(in);
  EXPECT_EQ(back, bytes);
}

TEST_F(FileStream, SeekToTheEndGivesTheLength) {
  pc.writeHostFile(pc.root() / "c" / "F.BIN", std::string(12345, 'z'));
  dos::Result<dos::Handle> h = pc.machine().open("C:\\F.BIN", dos::OpenAccess::read);
  ASSERT_TRUE(h);
  dos::Result<uint32_t> end = pc.machine().seek(h.value, 0, dos::SeekOrigin::end);
  EXPECT_EQ(end.value, 12345u);
  EXPECT_TRUE(pc.machine().close(h.value));
}

TEST_F(FileStream, AppendWritesAfterWhatIsThere) {
  pc.writeHostFile(pc.root() / "c" / "A.TXT", "old\r\n");
  dos::File* f = dos::fopen("C:\\A.TXT", "a");
  ASSERT_NE(f, nullptr);
  dos::fputs("new\n", f);
  dos::fclose(f);
  EXPECT_EQ(pc.readHostFile(pc.root() / "c" / "A.TXT"), "old\r\nnew\r\n");
}

TEST_F(FileStream, OpenFailuresSayWhy) {
  EXPECT_EQ(dos::fopen("C:\\MISSING.TXT", "r"), nullptr);
  EXPECT_EQ(dos::lastOpenError(), dos::DosError::fileNotFound);
  EXPECT_EQ(dos::fopen("C:\\NODIR\\X.TXT", "w"), nullptr);
  EXPECT_EQ(dos::lastOpenError(), dos::DosError::pathNotFound);
  EXPECT_EQ(dos::fopen("C:\\X.TXT", "q"), nullptr);
  EXPECT_EQ(pc.machine().openHandleCount(), 0);
}

TEST_F(FileStream, HandlesRunOutAtTwentyFiles) {
  pc.writeHostFile(pc.root() / "c" / "F.TXT", "x");
  std::vector<dos::Handle> open;
  dos::Result<dos::Handle> h;
  while ((h = pc.machine().open("C:\\F.TXT", dos::OpenAccess::read))) open.push_back(h.value);
  EXPECT_EQ(h.error, dos::DosError::tooManyOpenFiles);
  EXPECT_EQ(open.size(), 15u);  // 20 handles, 5 taken by the standard devices
  for (dos::Handle x : open) EXPECT_TRUE(pc.machine().close(x));
}

}  // namespace
