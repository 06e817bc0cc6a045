// A drive's free space as the description gives it is used up by what is
// written: a write past it comes out short, as DOS writes to a full disk,
// and the space comes back when files shrink or go.
#include <gtest/gtest.h>

#include <string>

#include "dos/critical_error.h"
#include "dos/file_stream.h"
#include "tests/support/temp_pc.h"

namespace {

using dos_test::TempPc;

// 10 MB gives 512-byte clusters: one sector each.
constexpr uint32_t kCluster = 512;

class FreeSpace : public ::testing::Test {
 protected:
  dos::Machine& bootWithFree(uint64_t free_bytes) {
    pc.folder("c");
    pc.writeHostFile(pc.root() / "c" / "OLD.TXT", std::string(1000, 'o'));
    return pc.boot("[drives.C]\nfolder = \"c\"\nfree_bytes = " + std::to_string(free_bytes) +
                   "\ntotal_bytes = 10485760\n");
  }
  uint64_t freeBytes() {
    dos::FreeSpace fs = pc.machine().freeSpace(3);
    EXPECT_TRUE(fs.valid());
    return uint64_t{fs.available_clusters} * fs.sectors_per_cluster * fs.bytes_per_sector;
  }
  uint32_t writeBytes(dos::Handle h, uint32_t count) {
    std::string bytes(count, 'x');
    dos::Result<uint32_t> n = pc.machine().write(h, bytes.data(), count);
    EXPECT_TRUE(n) << "a full disk is no error to DOS";
    return n.value;
  }
  TempPc pc;
};

TEST_F(FreeSpace, ShrinksAClusterAtATimeAsAFileGrows) {
  bootWithFree(4 * kCluster);
  dos::Result<dos::Handle> h = pc.machine().create("C:\\NEW.TXT");
  ASSERT_TRUE(h);
  EXPECT_EQ(freeBytes(), 4u * kCluster) << "an empty file takes no cluster";
  EXPECT_EQ(writeBytes(h.value, 1), 1u);
  EXPECT_EQ(freeBytes(), 3u * kCluster);
  EXPECT_EQ(writeBytes(h.value, kCluster - 1), kCluster - 1);
  EXPECT_EQ(freeBytes(), 3u * kCluster) << "the first cluster is filled, not a new one taken";
  EXPECT_EQ(writeBytes(h.value, 1), 1u);
  EXPECT_EQ(freeBytes(), 2u * kCluster);
  EXPECT_TRUE(pc.machine().close(h.value));
}

TEST_F(FreeSpace, AWritePastItComesOutShortWithoutACriticalError) {
  bool handler_called = false;
  static bool* called = nullptr;
  called = &handler_called;
  dos::harderr([](int, int, int, int) {
    *called = true;
    return dos::kCriticalFail;
  });
  bootWithFree(2 * kCluster);
  dos::Result<dos::Handle> h = pc.machine().create("C:\\NEW.TXT");
  ASSERT_TRUE(h);
  EXPECT_EQ(writeBytes(h.value, 300), 300u);
  EXPECT_EQ(writeBytes(h.value, 3000), 2 * kCluster - 300) << "as much as the two clusters hold";
  EXPECT_EQ(writeBytes(h.value, 10), 0u) << "and then nothing";
  EXPECT_EQ(freeBytes(), 0u);
  EXPECT_TRUE(pc.machine().close(h.value));
  EXPECT_FALSE(handler_called);
  EXPECT_EQ(pc.readHostFile(pc.root() / "c" / "NEW.TXT").size(), 2 * kCluster);
  dos::harderr(nullptr);
}

TEST_F(FreeSpace, OverwritingWithinTheFileNeedsNoSpace) {
  bootWithFree(0);
  dos::Result<dos::Handle> h = pc.machine().open("C:\\OLD.TXT", dos::OpenAccess::readWrite);
  ASSERT_TRUE(h);
  EXPECT_EQ(writeBytes(h.value, 1000), 1000u);
  EXPECT_EQ(writeBytes(h.value, 24), 24u) << "the rest of the file's last cluster";
  EXPECT_EQ(writeBytes(h.value, 1), 0u);
  EXPECT_TRUE(pc.machine().close(h.value));
}

TEST_F(FreeSpace, ComesBackWhenFilesAreCutOrDeleted) {
  bootWithFree(kCluster);
  dos::Machine& m = pc.machine();
  EXPECT_TRUE(m.remove("C:\\OLD.TXT"));
  EXPECT_EQ(freeBytes(), 3u * kCluster) << "1000 bytes held two clusters";
  dos::Result<dos::Handle> h = m.create("C:\\NEW.TXT");
  ASSERT_TRUE(h);
  EXPECT_EQ(writeBytes(h.value, 3 * kCluster), 3 * kCluster);
  EXPECT_EQ(freeBytes(), 0u);
  ASSERT_TRUE(m.seek(h.value, 100, dos::SeekOrigin::start));
  EXPECT_EQ(writeBytes(h.value, 0), 0u) << "a write of nothing cuts the file";
  EXPECT_EQ(freeBytes(), 2u * kCluster);
  EXPECT_TRUE(m.close(h.value));
  h = m.create("C:\\NEW.TXT");  // truncates
  ASSERT_TRUE(h);
  EXPECT_EQ(freeBytes(), 3u * kCluster);
  EXPECT_TRUE(m.close(h.value));
}

TEST_F(FreeSpace, ADirectoryTakesACluster) {
  bootWithFree(kCluster);
  EXPECT_TRUE(pc.machine().makeDirectory("C:\\CDROM"));
  EXPECT_EQ(freeBytes(), 0u);
  EXPECT_EQ(pc.machine().makeDirectory("C:\\MORE").error, dos::DosError::accessDenied) << "the disk is full";
  EXPECT_TRUE(pc.machine().removeDirectory("C:\\CDROM"));
  EXPECT_EQ(freeBytes(), kCluster);
}

TEST_F(FreeSpace, AStreamOnAFullDiskReportsTheFailure) {
  bootWithFree(kCluster);
  dos::File* f = dos::fopen("C:\\NEW.TXT", "wt");
  ASSERT_NE(f, nullptr);
  const std::string text(2000, 'y');
  const size_t written = dos::fwrite(text.data(), 1, text.size(), f);
  const int flushed = dos::fflush(f);
  EXPECT_TRUE(written < text.size() || flushed != 0);
  EXPECT_NE(dos::ferror(f), 0);
  dos::fclose(f);
  EXPECT_LE(pc.readHostFile(pc.root() / "c" / "NEW.TXT").size(), kCluster);
}

TEST_F(FreeSpace, WithoutAGivenSizeTheHostDecides) {
  pc.folder("c");
  pc.boot("[drives.C]\nfolder = \"c\"\n");
  dos::Result<dos::Handle> h = pc.machine().create("C:\\NEW.TXT");
  ASSERT_TRUE(h);
  EXPECT_EQ(writeBytes(h.value, 5000), 5000u);
  EXPECT_TRUE(pc.machine().close(h.value));
  EXPECT_FALSE(pc.machine().description().drive(2).free_bytes.has_value());
}

}  // namespace
