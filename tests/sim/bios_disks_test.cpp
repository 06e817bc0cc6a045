// INT 13h as the host serves it, called directly, on FAT images made by
// mkfs.fat: a 1.44 MB floppy at drive 00h and a 16 MB hard disk at 80h.
// Every function the code serves, each through its registers and buffers
// as a DOS kernel uses them: CHS reads, writes and verifies, the drive
// parameters, the disk type, the extensions check, the packet calls and
// their drive parameters, the status calls, and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/bios/bios_data_area.h"
#include "sim/bios/bios_disks.h"
#include "sim/pc/memory.h"
#include "support/run_program.h"
#include "tests/support/case_names.h"
#include "tests/support/hex_text.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace sim {
namespace {

constexpr uint8_t kFloppy = 0x00;
constexpr uint8_t kHardDisk = 0x80;
constexpr uint16_t kBufferSegment = 0x2000;
constexpr uint16_t kPacketSegment = 0x3000;

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A FAT image of `kib` KiB made by mkfs.fat, grown to the BIOS geometry.
std::vector<uint8_t> fatImage(const test_support::ScratchFolder& folder, const char* name, const char* fat, uint32_t kib,
                              const DiskGeometry& g) {
  const std::string path = folder.file(name);
  const support::ProgramRun made = support::runProgram({"mkfs.fat", "-C", "-F", fat, "-n", "TEST", path, std::to_string(kib)});
  EXPECT_TRUE(made.ok()) << made.said();
  std::vector<uint8_t> bytes = bytesOf(test_support::readFile(path));
  bytes.resize(g.totalSectors() * kDiskSectorBytes);
  return bytes;
}

struct Answer {
  InterruptServer::Outcome outcome;
  RealModeRegisters r;
  bool carry;
  uint8_t ah() const { return static_cast<uint8_t>(r.eax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(r.eax); }
};

class BiosDisksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::haveProgram("mkfs.fat")) GTEST_SKIP() << "mkfs.fat is not installed (dosfstools)";
    DiskImage floppy{floppyGeometry(), {}, false};
    floppy.bytes = fatImage(folder, "a.img", "12", 1440, floppy.geometry);
    DiskImage hard{hardDiskGeometry(16 << 20), {}, false};
    hard.bytes = fatImage(folder, "c.img", "16", 16384, hard.geometry);
    floppyBytes = floppy.bytes;
    hardBytes = hard.bytes;
    disks.setFloppy(std::move(floppy));
    disks.setHardDisk(std::move(hard));
    memory.write8(bda::kHardDiskCount, 1);
  }

  // INT 13h with these registers (carry set on the way in, as a caller
  // cannot rely on it being clear).
  Answer call(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si = 0) {
    RealModeRegisters r;
    r.eax = 0xABCD0000u | ax;
    r.ebx = 0x12340000u | bx;
    r.ecx = cx;
    r.edx = dx;
    r.esi = si;
    r.es = kBufferSegment;
    r.ds = kPacketSegment;
    uint16_t flags = 0x0001;
    const InterruptServer::Outcome outcome = disks.serve(r, flags);
    return Answer{outcome, r, (flags & 1) != 0};
  }

  std::vector<uint8_t> memoryAt(uint32_t linear, size_t n) const {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = memory.read8(linear + static_cast<uint32_t>(i));
    return out;
  }
  static std::vector<uint8_t> sectors(const std::vector<uint8_t>& image, uint64_t lba, uint32_t count) {
    return std::vector<uint8_t>(image.begin() + static_cast<long>(lba * 512), image.begin() + static_cast<long>((lba + count) * 512));
  }
  // A disk address packet at DS:0000: 16 bytes, count, buffer, LBA.
  void packet(uint16_t count, uint16_t offset, uint16_t segment, uint64_t lba) {
    const uint32_t at = linearAddress(kPacketSegment, 0);
    memory.write8(at, 0x10);
    memory.write8(at + 1, 0);
    memory.write16(at + 2, count);
    memory.write16(at + 4, offset);
    memory.write16(at + 6, segment);
    memory.write32(at + 8, static_cast<uint32_t>(lba));
    memory.write32(at + 12, static_cast<uint32_t>(lba >> 32));
  }

  test_support::ScratchFolder folder{"bios-disks"};
  // On the heap: a megabyte inside the fixture would put the parameter
  // interface's part of the object further away than the sanitizer believes.
  std::unique_ptr<Memory> held = std::make_unique<Memory>();
  Memory& memory = *held;
  std::vector<std::pair<uint32_t, uint32_t>> changed;  // code that may have changed under a read
  BiosDisks disks{memory, [this](uint32_t linear, uint32_t bytes) { changed.emplace_back(linear, bytes); }};
  std::vector<uint8_t> floppyBytes, hardBytes;
};

TEST_F(BiosDisksTest, ReadByChsGivesTheImagesSectors) {
  // 02h: the floppy's boot sector, then four sectors from cylinder 1, head 1, sector 3 (LBA 56).
  Answer a = call(0x0201, 0x0000, 0x0001, kFloppy);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(a.ah(), 0x00);
  const std::vector<uint8_t> boot = memoryAt(linearAddress(kBufferSegment, 0), 512);
  EXPECT_EQ(boot, sectors(floppyBytes, 0, 1));
  EXPECT_EQ(std::string(boot.begin() + 54, boot.begin() + 59), "FAT12");
  EXPECT_EQ(boot[510], 0x55);
  EXPECT_EQ(boot[511], 0xAA);
  EXPECT_EQ(changed, (std::vector<std::pair<uint32_t, uint32_t>>{{0x20000, 512}}));

  a = call(0x0204, 0x0200, 0x0103, 0x0100 | kFloppy);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(memoryAt(linearAddress(kBufferSegment, 0x200), 4 * 512), sectors(floppyBytes, 56, 4));

  // The hard disk: head 1, sector 1 is LBA 63, its FAT16 boot sector's
  // neighbour; the boot sector itself at 0/0/1.
  a = call(0x0201, 0x0000, 0x0001, 0x0000 | kHardDisk);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(memoryAt(linearAddress(kBufferSegment, 0), 512), sectors(hardBytes, 0, 1));
  a = call(0x0202, 0x0000, 0x0001, 0x0100 | kHardDisk);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(memoryAt(linearAddress(kBufferSegment, 0), 1024), sectors(hardBytes, 63, 2));
}

TEST_F(BiosDisksTest, WriteByChsLandsInTheImage) {
  // 03h: one sector of A5h at cylinder 0, head 1, sector 2 (LBA 19).
  for (uint32_t i = 0; i < 512; ++i) memory.write8(linearAddress(kBufferSegment, 0x400) + i, 0xA5);
  const Answer a = call(0x0301, 0x0400, 0x0002, 0x0100 | kFloppy);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(a.ah(), 0x00);
  ASSERT_TRUE(disks.floppy()->written);
  EXPECT_EQ(sectors(disks.floppy()->bytes, 19, 1), std::vector<uint8_t>(512, 0xA5));
  EXPECT_EQ(sectors(disks.floppy()->bytes, 18, 1), sectors(floppyBytes, 18, 1)) << "its neighbours stay";
  EXPECT_EQ(sectors(disks.floppy()->bytes, 20, 1), sectors(floppyBytes, 20, 1));
  EXPECT_FALSE(disks.hardDisk()->written);
}

TEST_F(BiosDisksTest, VerifyMovesNothing) {
  // 04h: answered as done; neither memory nor the image change.
  const Answer a = call(0x0401, 0x0000, 0x0001, kFloppy);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(memoryAt(linearAddress(kBufferSegment, 0), 512), std::vector<uint8_t>(512, 0));
  EXPECT_FALSE(disks.floppy()->written);
  EXPECT_TRUE(changed.empty());
}

TEST_F(BiosDisksTest, ChsOutsideTheDiskIsSectorNotFoundAndTheStatusIsKept) {
  // Sector 19 of an 18-sector track, then 01h asks for the last status.
  Answer a = call(0x0201, 0x0000, 0x0013, kFloppy);
  EXPECT_TRUE(a.carry);
  EXPECT_EQ(a.ah(), 0x04);
  EXPECT_EQ(a.al(), 0x00) << "no sector transferred";
  EXPECT_EQ(memory.read8(bda::kFloppyStatus), 0x04);
  a = call(0x0100, 0, 0, kFloppy);
  EXPECT_EQ(a.ah(), 0x04);
  // Sector 0, head 2 and cylinder 80 are outside as well.
  EXPECT_EQ(call(0x0201, 0, 0x0000, kFloppy).ah(), 0x04);
  EXPECT_EQ(call(0x0201, 0, 0x0001, 0x0200 | kFloppy).ah(), 0x04);
  EXPECT_EQ(call(0x0201, 0, 0x5001, kFloppy).ah(), 0x04);
  EXPECT_EQ(call(0x0200, 0, 0x0001, kFloppy).ah(), 0x04) << "a count of 0";
  EXPECT_FALSE(disks.floppy()->written);
}

TEST_F(BiosDisksTest, FloppyNotReadyTimesOut) {
  disks.setFloppyNotReady(true);
  const Answer a = call(0x0201, 0x0000, 0x0001, kFloppy);
  EXPECT_TRUE(a.carry);
  EXPECT_EQ(a.ah(), 0x80);
  EXPECT_EQ(a.al(), 0x00);
  EXPECT_FALSE(call(0x0201, 0x0000, 0x0001, kHardDisk).carry) << "the hard disk reads on";
}

TEST_F(BiosDisksTest, DriveParametersDescribeEachGeometry) {
  // 08h, the floppy: last cylinder 79, 18 sectors, 2 heads, one drive, a
  // 1.44 MB drive with its parameter table at ES:DI.
  Answer a = call(0x0800, 0, 0, kFloppy);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(a.r.ecx & 0xFFFF, 0x4F12u);
  EXPECT_EQ(a.r.edx & 0xFFFF, 0x0101u);
  EXPECT_EQ(a.r.ebx & 0xFF, 0x04u);
  EXPECT_EQ(a.r.es, kBiosSegment);
  EXPECT_EQ(a.r.edi & 0xFFFF, BiosDisks::kParameterTableOffset);
  // The hard disk: 33 cylinders (last 32), 63 sectors, 16 heads, the BIOS
  // data area's count of hard disks; its status goes to its own byte.
  memory.write8(bda::kFloppyStatus, 0x04);
  memory.write8(bda::kHardDiskStatus, 0x04);
  a = call(0x0800, 0, 0, kHardDisk);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(memory.read8(bda::kHardDiskStatus), 0x00);
  EXPECT_EQ(memory.read8(bda::kFloppyStatus), 0x04);
  EXPECT_EQ(a.r.ecx & 0xFFFF, 0x203Fu);
  EXPECT_EQ(a.r.edx & 0xFFFF, 0x0F01u);
  // No drive 01h.
  a = call(0x0800, 0, 0, 0x01);
  EXPECT_TRUE(a.carry);
  EXPECT_EQ(a.ah(), 0x01);
}

TEST_F(BiosDisksTest, DiskTypeSaysFloppyWithChangeLineOrHardDiskWithItsSize) {
  // 15h
  Answer a = call(0x1500, 0, 0, kFloppy);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(a.ah(), 0x02);
  a = call(0x1500, 0, 0, kHardDisk);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(a.ah(), 0x03);
  const uint32_t total = (a.r.ecx & 0xFFFF) << 16 | (a.r.edx & 0xFFFF);
  EXPECT_EQ(total, 33u * 16 * 63);
}

TEST_F(BiosDisksTest, ExtensionsAreOfferedOnTheHardDiskOnly) {
  // 41h with BX = 55AAh: BX = AA55h, the packet calls (CX bit 0), version 21h.
  Answer a = call(0x4100, 0x55AA, 0, kHardDisk);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(a.r.ebx & 0xFFFF, 0xAA55u);
  EXPECT_EQ(a.r.ecx & 0xFFFF, 0x0001u);
  EXPECT_EQ(a.ah(), 0x21);
  EXPECT_TRUE(call(0x4100, 0x55AA, 0, kFloppy).carry);
  EXPECT_TRUE(call(0x4100, 0x1234, 0, kHardDisk).carry) << "without the signature";
}

TEST_F(BiosDisksTest, PacketCallsReadWriteAndVerifyByLba) {
  // 42h: two sectors from LBA 63 into 2000:0600.
  packet(2, 0x0600, kBufferSegment, 63);
  Answer a = call(0x4200, 0, 0, kHardDisk, 0);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(memoryAt(linearAddress(kBufferSegment, 0x600), 1024), sectors(hardBytes, 63, 2));
  EXPECT_FALSE(disks.hardDisk()->written);
  // 43h: those bytes written back one sector later.
  packet(1, 0x0600, kBufferSegment, 100);
  a = call(0x4300, 0, 0, kHardDisk, 0);
  EXPECT_FALSE(a.carry);
  EXPECT_TRUE(disks.hardDisk()->written);
  EXPECT_EQ(sectors(disks.hardDisk()->bytes, 100, 1), sectors(hardBytes, 63, 1));
  // 44h: nothing moves.
  const std::vector<uint8_t> before = disks.hardDisk()->bytes;
  packet(1, 0x0600, kBufferSegment, 0);
  a = call(0x4400, 0, 0, kHardDisk, 0);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(disks.hardDisk()->bytes, before);
  // Past the end: sector not found, and the packet's count says none moved.
  packet(2, 0x0600, kBufferSegment, disks.hardDisk()->geometry.totalSectors() - 1);
  a = call(0x4200, 0, 0, kHardDisk, 0);
  EXPECT_TRUE(a.carry);
  EXPECT_EQ(a.ah(), 0x04);
  EXPECT_EQ(memory.read16(linearAddress(kPacketSegment, 2)), 0u);
  EXPECT_EQ(memory.read8(bda::kHardDiskStatus), 0x04);
  // The floppy has no packet calls.
  packet(1, 0x0600, kBufferSegment, 0);
  EXPECT_EQ(call(0x4200, 0, 0, kFloppy, 0).ah(), 0x01);
}

TEST_F(BiosDisksTest, ExtendedParametersFillTheCallersBuffer) {
  // 48h into DS:0040, whose first word says how much room it has.
  const uint32_t at = linearAddress(kPacketSegment, 0x40);
  memory.write16(at, 0x1E);
  Answer a = call(0x4800, 0, 0, kHardDisk, 0x40);
  EXPECT_FALSE(a.carry);
  EXPECT_EQ(memory.read16(at), 0x1Au) << "the size it filled";
  EXPECT_EQ(memory.read16(at + 2), 0x0002u) << "the geometry is valid";
  EXPECT_EQ(memory.read32(at + 4), 33u);
  EXPECT_EQ(memory.read32(at + 8), 16u);
  EXPECT_EQ(memory.read32(at + 12), 63u);
  EXPECT_EQ(memory.read32(at + 16), 33u * 16 * 63);
  EXPECT_EQ(memory.read32(at + 20), 0u);
  EXPECT_EQ(memory.read16(at + 24), 512u);
  // Too small a buffer, and the floppy, are refused.
  memory.write16(at, 0x18);
  EXPECT_TRUE(call(0x4800, 0, 0, kHardDisk, 0x40).carry);
  memory.write16(at, 0x1E);
  EXPECT_TRUE(call(0x4800, 0, 0, kFloppy, 0x40).carry);
}

// The calls that only answer with a status: done on a drive that is there,
// "bad command" on one that is not; a function not served is unsupported.
struct StatusCase {
  const char* name;
  uint8_t function;
  uint8_t drive;
  InterruptServer::Outcome outcome;
  uint8_t ah;
  bool carry;
};
const StatusCase kStatusCases[] = {
    {"reset floppy", 0x00, kFloppy, InterruptServer::Outcome::served, 0x00, false},
    {"reset hard disk", 0x0D, kHardDisk, InterruptServer::Outcome::served, 0x00, false},
    {"ready test", 0x10, kHardDisk, InterruptServer::Outcome::served, 0x00, false},
    {"recalibrate", 0x11, kHardDisk, InterruptServer::Outcome::served, 0x00, false},
    {"change line", 0x16, kFloppy, InterruptServer::Outcome::served, 0x00, false},
    {"reset of no drive", 0x00, 0x01, InterruptServer::Outcome::served, 0x01, true},
    {"read of no drive", 0x02, 0x81, InterruptServer::Outcome::served, 0x01, true},
    {"format not served", 0x05, kFloppy, InterruptServer::Outcome::unsupported, 0xAB, true},
};
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class BiosDiskStatusTest : public BiosDisksTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(BiosDiskStatusTest, AnswersWithItsStatus) {
  const StatusCase& c = GetParam();
  const Answer a = call(static_cast<uint16_t>(c.function << 8 | 0x01), 0, 0x0001, c.drive);
  EXPECT_EQ(a.outcome, c.outcome);
  if (c.outcome == InterruptServer::Outcome::unsupported) return;
  EXPECT_EQ(a.ah(), c.ah) << test_support::hex0x(a.ah(), 2);
  EXPECT_EQ(a.carry, c.carry);
}

INSTANTIATE_TEST_SUITE_P(Calls, BiosDiskStatusTest, ::testing::ValuesIn(kStatusCases), test_support::namedBy(&StatusCase::name));

}  // namespace
}  // namespace sim
