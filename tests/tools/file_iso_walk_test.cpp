// The ISO 9660 walk on discs built sector by sector in the test: the
// records it understands, and the damaged or unusual ones it refuses with a
// reason instead of reading past its buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "tools/common/iso9660_walk.h"

namespace {

using tools::Iso9660Walk;

// A disc as a map of sectors; missing sectors read as zeros, reads past
// `sectors` fail as a drive would.
struct FakeDisc {
  uint32_t sectors = 64;
  std::map<uint32_t, std::vector<uint8_t>> content;
  std::vector<std::pair<uint32_t, uint32_t>> reads;
  std::vector<uint8_t> buffer;

  std::vector<uint8_t>& sector(uint32_t n) {
    auto& s = content[n];
    s.resize(2048);
    return s;
  }
  tools::SectorSource source() {
    return [this](uint32_t first, uint32_t count) -> support::Result<const uint8_t*> {
      reads.push_back({first, count});
      if (first + count > sectors) return support::failure("READ LONG: status=0x8102");
      // Each read lands in the one buffer, as the driver's reads do: what
      // the walk kept from an earlier read must not point into it.
      buffer.assign(static_cast<size_t>(count) * 2048, 0xEE);
      uint8_t* dst = buffer.data();
      for (uint32_t k = 0; k < count; ++k) {
        auto it = content.find(first + k);
        if (it == content.end()) {
          std::memset(dst + k * 2048, 0, 2048);
        } else {
          std::memcpy(dst + k * 2048, it->second.data(), 2048);
        }
      }
      return dst;
    };
  }
};

void put32both(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<uint8_t>(v >> (8 * i));
    p[7 - i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

// Writes a directory record at p; returns its length.
uint8_t record(uint8_t* p, const std::string& name, uint32_t extent, uint32_t size, bool dir, uint8_t unitSize = 0) {
  uint8_t nameLength = static_cast<uint8_t>(name.size());
  uint8_t length = static_cast<uint8_t>(33 + nameLength + ((nameLength % 2 == 0) ? 1 : 0));
  std::memset(p, 0, length);
  p[0] = length;
  put32both(p + 2, extent);
  put32both(p + 10, size);
  const uint8_t date[7] = {93, 4, 1, 12, 30, 0, 4};  // 1993-04-01 12:30:00, GMT+1
  std::memcpy(p + 18, date, 7);
  p[25] = dir ? 0x02 : 0x00;
  p[26] = unitSize;
  p[28] = 1;
  p[32] = nameLength;
  std::memcpy(p + 33, name.data(), nameLength);
  return length;
}

// A primary volume descriptor at 16, the terminator at 17, the root at 20.
void volume(FakeDisc& d, uint32_t rootSize = 2048) {
  auto& pvd = d.sector(16);
  pvd[0] = 1;
  std::memcpy(&pvd[1], "CD001", 5);
  pvd[6] = 1;
  std::memset(&pvd[40], ' ', 32);
  std::memcpy(&pvd[40], "FAKEDISC", 8);
  pvd[128] = 0x00;
  pvd[129] = 0x08;  // 2048-byte blocks
  record(&pvd[156], std::string(1, '\0'), 20, rootSize, true);
  auto& end = d.sector(17);
  end[0] = 255;
  std::memcpy(&end[1], "CD001", 5);
}

TEST(IsoWalk, ListsNamesSizesAndDatesAndReadsAFileAcrossSectors) {
  FakeDisc d;
  volume(d);
  auto& root = d.sector(20);
  size_t at = 0;
  at += record(&root[at], std::string(1, '\0'), 20, 2048, true);
  at += record(&root[at], std::string(1, '\1'), 20, 2048, true);
  at += record(&root[at], "HELLO.TXT;1", 30, 3000, false);
  at += record(&root[at], "NOEXT.;1", 33, 0, false);
  for (uint32_t i = 0; i < 3000; ++i) d.sector(30 + i / 2048)[i % 2048] = static_cast<uint8_t>(i);

  Iso9660Walk walk(d.source());
  const support::Result<tools::IsoListing> listing = walk.list("/");
  ASSERT_TRUE(listing.ok()) << listing.error();
  ASSERT_EQ(listing->entries.size(), 2u);
  EXPECT_EQ(listing->entries[0].name, "HELLO.TXT");
  EXPECT_EQ(listing->entries[0].sizeBytes, 3000u);
  EXPECT_EQ(tools::formatIsoDate(listing->entries[0].recorded), "1993-04-01 12:30:00");
  EXPECT_EQ(listing->entries[1].name, "NOEXT");
  EXPECT_EQ(walk.volumeId(), "FAKEDISC");

  const support::Result<tools::IsoFileData> file = walk.read("hello.txt;1");
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_EQ(file->bytes.size(), 3000u);
  for (uint32_t i = 0; i < 3000; ++i) ASSERT_EQ(file->bytes[i], static_cast<uint8_t>(i));
}

TEST(IsoWalk, RecordsDoNotCrossSectorsAndZeroLengthPadsToTheNext) {
  FakeDisc d;
  volume(d, 4096);
  size_t at = 0;
  auto& first = d.sector(20);
  at += record(&first[at], std::string(1, '\0'), 20, 4096, true);
  at += record(&first[at], std::string(1, '\1'), 20, 4096, true);
  record(&d.sector(21)[0], "SECOND.DAT;1", 40, 5, false);
  Iso9660Walk walk(d.source());
  const support::Result<tools::IsoListing> listing = walk.list("/");
  ASSERT_TRUE(listing.ok()) << listing.error();
  ASSERT_EQ(listing->entries.size(), 1u);
  EXPECT_EQ(listing->entries[0].name, "SECOND.DAT");
}

TEST(IsoWalk, LargeFilesAreReadInRunsOf32Sectors) {
  FakeDisc d;
  d.sectors = 200;
  volume(d);
  auto& root = d.sector(20);
  record(&root[0], "BIG.BIN;1", 30, 70 * 2048, false);
  Iso9660Walk walk(d.source());
  d.reads.clear();
  ASSERT_TRUE(walk.read("/BIG.BIN").ok());
  std::vector<std::pair<uint32_t, uint32_t>> fileReads(d.reads.end() - 3, d.reads.end());
  EXPECT_EQ(fileReads, (std::vector<std::pair<uint32_t, uint32_t>>{{30, 32}, {62, 32}, {94, 6}}));
}

TEST(IsoWalk, DamagedOrUnusualDiscsAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    void (*arrange)(FakeDisc&);
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"no volume descriptor", [](FakeDisc&) {}, "/", "sector 16 is no ISO 9660 volume descriptor"},
      {"record longer than its sector",
       [](FakeDisc& d) {
         volume(d);
         // 56 records of 36 bytes, then the last 32 bytes of the sector
         // start a 36-byte one.
         auto& root = d.sector(20);
         for (size_t at = 0; at < 56 * 36; at += 36) record(&root[at], "A;1", 30, 1, false);
         uint8_t r[64];
         record(r, "X;1", 30, 1, false);
         std::memcpy(&root[56 * 36], r, 32);
       },
       "/", "a directory record runs past its sector"},
      {"record whose name overruns it",
       [](FakeDisc& d) {
         volume(d);
         auto& root = d.sector(20);
         record(&root[0], "NAME;1", 30, 1, false);
         root[32] = 200;
       },
       "/", "bad length"},
      {"directory claiming 1 GB",
       [](FakeDisc& d) {
         volume(d);
         record(&d.sector(16)[156], std::string(1, '\0'), 20, 1u << 30, true);
       },
       "/", "claims 1073741824 bytes"},
      {"interleaved file",
       [](FakeDisc& d) {
         volume(d);
         record(&d.sector(20)[0], "IL.DAT;1", 30, 10, false, 2);
       },
       "/IL.DAT", "interleaved files are not supported"},
      {"blocks of 512 bytes",
       [](FakeDisc& d) {
         volume(d);
         d.sector(16)[129] = 0x02;
       },
       "/", "logical blocks of 512 bytes"},
      {"extent past the end of the disc",
       [](FakeDisc& d) {
         volume(d);
         record(&d.sector(20)[0], "FAR.DAT;1", 1000, 10, false);
       },
       "/FAR.DAT", "status=0x8102"},
      {"a file used as a directory",
       [](FakeDisc& d) {
         volume(d);
         record(&d.sector(20)[0], "FILE.TXT;1", 30, 10, false);
       },
       "/FILE.TXT/MORE", "/FILE.TXT is not a directory"},
  };
  for (const Case& c : cases) {
    FakeDisc d;
    c.arrange(d);
    Iso9660Walk walk(d.source());
    std::string path = c.path;
    std::string error;
    if (path == "/") {
      const support::Result<tools::IsoListing> l = walk.list(path);
      EXPECT_FALSE(l.ok()) << c.what;
      error = l.error();
    } else {
      const support::Result<tools::IsoFileData> f = walk.read(path);
      EXPECT_FALSE(f.ok()) << c.what;
      error = f.error();
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
