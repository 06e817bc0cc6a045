// The host-served BIOS on the processor in boot mode: the text screen read
// as lines, teletype and scrolling, the scripted keyboard, the disks, the
// clock, the equipment, and unknown calls answered and counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/bios/pc_bios.h"
#include "sim/pc/pc.h"

namespace sim {
namespace {

constexpr uint16_t kCodeSegment = 0x1000;
constexpr uint8_t kIntRestart[] = {0xCD, 0x19};  // ends each test program

class PcBiosTest : public ::testing::Test {
 protected:
  // Runs the code, then int 19h, which stops the run.
  FarCallResult run(std::vector<uint8_t> code) {
    code.insert(code.end(), std::begin(kIntRestart), std::end(kIntRestart));
    pc.memory().writeBlock(linearAddress(kCodeSegment, 0), code.data(), code.size());
    cpu.codeChanged(linearAddress(kCodeSegment, 0), static_cast<uint32_t>(code.size()));
    uint16_t cs = kCodeSegment, ip = 0;
    registers.ss = 0x2000;
    registers.esp = 0xFFF0;
    registers.ds = registers.es = kCodeSegment;
    return cpu.run(cs, ip, registers, BootRunLimits{10'000'000'000ull, 10000});
  }
  static std::vector<uint8_t> teletype(const std::string& text) {
    std::vector<uint8_t> code;
    for (char c : text) code.insert(code.end(), {0xB4, 0x0E, 0xB0, static_cast<uint8_t>(c), 0xCD, 0x10});
    return code;
  }

  std::unique_ptr<Pc> held = std::make_unique<Pc>();
  Pc& pc = *held;
  RealModeCpu cpu{pc, CpuMode::boot};
  PcBios bios{pc, cpu};
  RealModeRegisters registers;
};

TEST_F(PcBiosTest, TeletypeWritesLinesAndKeepsATranscript) {
  ASSERT_EQ(run(teletype("A:\\>dir\r\nok\b!")).stop, CpuStop::serverStopped);
  EXPECT_EQ(bios.screen().text(), "A:\\>dir\no!\n");
  EXPECT_EQ(bios.screen().transcript(), "A:\\>dir\r\nok\b!");
  EXPECT_EQ(bios.screen().cursorRow(), 1);
  EXPECT_EQ(bios.screen().cursorColumn(), 2);
}

TEST_F(PcBiosTest, ScreenScrollsUpPastTheLastLine) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  ASSERT_EQ(run(teletype(text)).stop, CpuStop::serverStopped);
  const std::vector<std::string> lines = bios.screen().lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "line 6");
  EXPECT_EQ(lines[23], "line 29");
  EXPECT_EQ(lines[24], "");
}

TEST_F(PcBiosTest, CursorPositionIsSetAndRead) {
  // mov ah,2 / mov bh,0 / mov dx,0A05h / int 10h / mov ah,3 / int 10h / mov bx,dx
  ASSERT_EQ(run({0xB4, 0x02, 0xB7, 0x00, 0xBA, 0x05, 0x0A, 0xCD, 0x10, 0xB4, 0x03, 0xCD, 0x10, 0x89, 0xD3}).stop,
            CpuStop::serverStopped);
  EXPECT_EQ(registers.ebx & 0xFFFF, 0x0A05u);
}

TEST_F(PcBiosTest, KeyboardTypesTheScriptWhenTheProgramWaits) {
  ASSERT_TRUE(bios.keyboard().typeLine("ab").ok());
  // mov ah,1 / int 16h (one look: nothing yet) / lahf / mov dl,ah
  // mov ah,0 / int 16h / mov bx,ax / mov ah,0 / int 16h / mov cx,ax
  ASSERT_EQ(run({0xB4, 0x01, 0xCD, 0x16, 0x9F, 0x88, 0xE2, 0xB4, 0x00, 0xCD, 0x16, 0x89, 0xC3, 0xB4, 0x00, 0xCD, 0x16, 0x89, 0xC1})
                .stop,
            CpuStop::serverStopped);
  EXPECT_EQ(registers.edx & 0x40, 0x40u) << "a single look finds the buffer empty";
  EXPECT_EQ(registers.ebx & 0xFFFF, 0x1E61u);  // 'a' with its scan code
  EXPECT_EQ(registers.ecx & 0xFFFF, 0x3062u);  // 'b'
}

TEST_F(PcBiosTest, WaitWithNothingLeftToTypeStopsTheRun) {
  ASSERT_TRUE(bios.keyboard().typeLine("x").ok());
  // Read keys until the script is used up: l: mov ah,0 / int 16h / jmp l
  FarCallResult r = run({0xB4, 0x00, 0xCD, 0x16, 0xEB, 0xFA});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_TRUE(bios.keyboard().waitingWithNothingToType());
  EXPECT_EQ(bios.stopReason(), "waiting for a key with nothing left to type");
}

TEST_F(PcBiosTest, PollingLoopGetsTheScriptAndThenStops) {
  ASSERT_TRUE(bios.keyboard().typeLine("q").ok());
  // l: mov ah,1 / int 16h / jz l / mov ah,0 / int 16h / jmp l
  FarCallResult r = run({0xB4, 0x01, 0xCD, 0x16, 0x74, 0xFA, 0xB4, 0x00, 0xCD, 0x16, 0xEB, 0xF4});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_TRUE(bios.keyboard().waitingWithNothingToType());
  EXPECT_EQ(bios.keyboard().stepsLeft(), 0u);
}

TEST_F(PcBiosTest, KeysOfAPersonArriveOneAtATimeAndALookFindsAPressedKey) {
  std::vector<uint16_t> pressed = {0x1E61, 0x3062};  // 'a', then 'b' pressed later
  std::vector<bool> asked;
  bios.keyboard().setKeySource([&](uint16_t& key, bool wait) {
    asked.push_back(wait);
    if (pressed.empty() || (!wait && pressed.size() == 1)) return false;
    key = pressed.front();
    pressed.erase(pressed.begin());
    return true;
  });
  // mov ah,1 / int 16h / lahf / mov dl,ah (a look: 'a' is there)
  // mov ah,0 / int 16h / mov bx,ax / mov ah,0 / int 16h / mov cx,ax
  // l: mov ah,0 / int 16h / jmp l (no more keys: the run stops)
  FarCallResult r = run({0xB4, 0x01, 0xCD, 0x16, 0x9F, 0x88, 0xE2, 0xB4, 0x00, 0xCD, 0x16, 0x89, 0xC3,
                         0xB4, 0x00, 0xCD, 0x16, 0x89, 0xC1, 0xB4, 0x00, 0xCD, 0x16, 0xEB, 0xFA});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_EQ(registers.edx & 0x40, 0u) << "the look finds the key pressed";
  EXPECT_EQ(registers.ebx & 0xFFFF, 0x1E61u);
  EXPECT_EQ(registers.ecx & 0xFFFF, 0x3062u);
  EXPECT_TRUE(bios.keyboard().waitingWithNothingToType());
  // A look asks without waiting; each read of an empty buffer waits.
  EXPECT_EQ(asked, (std::vector<bool>{false, true, true}));
}

TEST_F(PcBiosTest, WaitWhereNoLineIsWantedEndsAfterPatienceInThePcsTime) {
  bios.keyboard().setLineWanted([] { return false; });
  // l: mov ah,1 / int 16h / jz l: a wait for a key with BIOS calls alone
  FarCallResult r = run({0xB4, 0x01, 0xCD, 0x16, 0x74, 0xFA});
  ASSERT_EQ(r.stop, CpuStop::serverStopped) << r;
  EXPECT_TRUE(bios.keyboard().waitingWithNothingToType());
  EXPECT_GE(pc.clock().nowNs(), 5'000'000'000u);
}

TEST_F(PcBiosTest, PollsBetweenSystemCallsAreNoWait) {
  bios.keyboard().setLineWanted([] { return false; });
  // l: int 21h / mov ah,1 / int 16h / jz l: a program at work that checks
  // the keyboard at each of its system calls, as DOS does for Ctrl-C.
  pc.memory().write16(0x21 * 4, 0x0100);  // int 21h: a plain IRET at 1000:0100
  pc.memory().write16(0x21 * 4 + 2, kCodeSegment);
  pc.memory().write8(linearAddress(kCodeSegment, 0x100), 0xCF);
  cpu.codeChanged(linearAddress(kCodeSegment, 0x100), 1);
  uint16_t cs = kCodeSegment, ip = 0;
  const std::vector<uint8_t> code = {0xCD, 0x21, 0xB4, 0x01, 0xCD, 0x16, 0x74, 0xF8};
  pc.memory().writeBlock(linearAddress(kCodeSegment, 0), code.data(), code.size());
  cpu.codeChanged(linearAddress(kCodeSegment, 0), static_cast<uint32_t>(code.size()));
  registers.ss = 0x2000;
  registers.esp = 0xFFF0;
  FarCallResult r = cpu.run(cs, ip, registers, BootRunLimits{1'000'000'000ull, 20000});
  EXPECT_EQ(r.stop, CpuStop::timeLimit) << r;
  EXPECT_FALSE(bios.keyboard().waitingWithNothingToType());
}

class PcBiosDiskTest : public PcBiosTest {
 protected:
  PcBiosDiskTest() {
    DiskImage floppy;
    floppy.geometry = floppyGeometry();
    floppy.bytes.assign(floppy.geometry.totalSectors() * kDiskSectorBytes, 0);
    // Sector at cylinder 1, head 1, sector 3: LBA (1*2+1)*18+2 = 56.
    for (int i = 0; i < 512; ++i) floppy.bytes[56 * 512 + i] = static_cast<uint8_t>(i);
    bios.disks().setFloppy(std::move(floppy));
  }
};

TEST_F(PcBiosDiskTest, ReadByCylinderHeadSector) {
  // mov ax,0201h / mov cx,0103h / mov dx,0100h / mov bx,4000h / int 13h / sbb si,si
  ASSERT_EQ(run({0xB8, 0x01, 0x02, 0xB9, 0x03, 0x01, 0xBA, 0x00, 0x01, 0xBB, 0x00, 0x40, 0xCD, 0x13, 0x19, 0xF6}).stop,
            CpuStop::serverStopped);
  EXPECT_EQ(registers.esi & 0xFFFF, 0u) << "no carry";
  EXPECT_EQ(registers.eax & 0xFFFF, 0x0001u) << "AH 0, AL the count read";
  EXPECT_EQ(pc.memory().read8(linearAddress(kCodeSegment, 0x4000 + 7)), 7);
  EXPECT_EQ(pc.memory().read8(linearAddress(kCodeSegment, 0x4000 + 511)), 255);
}

TEST_F(PcBiosDiskTest, ReadPastTheLastSectorAnswersSectorNotFound) {
  // Sector 19 of an 18-sector track: mov ax,0201h / mov cx,0013h / mov dx,0 / mov bx,4000h / int 13h / sbb si,si
  ASSERT_EQ(run({0xB8, 0x01, 0x02, 0xB9, 0x13, 0x00, 0xBA, 0x00, 0x00, 0xBB, 0x00, 0x40, 0xCD, 0x13, 0x19, 0xF6}).stop,
            CpuStop::serverStopped);
  EXPECT_EQ(registers.esi & 0xFFFF, 0xFFFFu);
  EXPECT_EQ((registers.eax >> 8) & 0xFF, 0x04u);
}

TEST_F(PcBiosDiskTest, WriteReachesTheImage) {
  pc.memory().write8(linearAddress(kCodeSegment, 0x5000), 0xA5);
  // mov ax,0301h / mov cx,0001h / mov dx,0 / mov bx,5000h / int 13h
  ASSERT_EQ(run({0xB8, 0x01, 0x03, 0xB9, 0x01, 0x00, 0xBA, 0x00, 0x00, 0xBB, 0x00, 0x50, 0xCD, 0x13}).stop, CpuStop::serverStopped);
  ASSERT_TRUE(bios.disks().floppy().has_value());
  EXPECT_TRUE(bios.disks().floppy()->written);
  EXPECT_EQ(bios.disks().floppy()->bytes[0], 0xA5);
}

TEST_F(PcBiosDiskTest, MissingDriveAnswersCarry) {
  // mov ax,0201h / mov cx,1 / mov dx,0001h (drive B:) / int 13h / sbb si,si
  ASSERT_EQ(run({0xB8, 0x01, 0x02, 0xB9, 0x01, 0x00, 0xBA, 0x01, 0x00, 0xCD, 0x13, 0x19, 0xF6}).stop, CpuStop::serverStopped);
  EXPECT_EQ(registers.esi & 0xFFFF, 0xFFFFu);
}

TEST_F(PcBiosTest, TickCountComesFromTheVirtualClock) {
  pc.clock().advance(Clock::nsForTicks(100));
  // mov ah,0 / int 1Ah
  ASSERT_EQ(run({0xB4, 0x00, 0xCD, 0x1A}).stop, CpuStop::serverStopped);
  const uint32_t ticks = (registers.ecx & 0xFFFF) << 16 | (registers.edx & 0xFFFF);
  EXPECT_GE(ticks, 100u);
  EXPECT_LE(ticks, 101u);
}

TEST_F(PcBiosTest, RealTimeClockTellsTheTickCountsTime) {
  pc.clock().setTicksOfDay(0x1800B0 / 2);  // noon
  // mov ah,2 / int 1Ah
  ASSERT_EQ(run({0xB4, 0x02, 0xCD, 0x1A}).stop, CpuStop::serverStopped);
  EXPECT_EQ(registers.ecx & 0xFFFF, 0x1200u);
}

TEST_F(PcBiosTest, EquipmentAndMemorySize) {
  // int 11h / mov bx,ax / int 12h
  ASSERT_EQ(run({0xCD, 0x11, 0x89, 0xC3, 0xCD, 0x12}).stop, CpuStop::serverStopped);
  EXPECT_EQ(registers.ebx & 0x31, 0x21u) << "a floppy, 80x25 colour";
  EXPECT_EQ(registers.eax & 0xFFFF, 640u);
  EXPECT_EQ(pc.memory().read16(0x413), 640u);
}

TEST_F(PcBiosTest, UnknownCallAnswersCarryAndIsCounted) {
  // mov ah,0C0h / int 15h / sbb si,si / mov ah,0C0h / int 15h
  ASSERT_EQ(run({0xB4, 0xC0, 0xCD, 0x15, 0x19, 0xF6, 0xB4, 0xC0, 0xCD, 0x15}).stop, CpuStop::serverStopped);
  EXPECT_EQ(registers.esi & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(bios.unsupportedSummary(), "int 15h AH=C0h x2");
}

}  // namespace
}  // namespace sim
