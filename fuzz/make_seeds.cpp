// Writes the seed corpus of every fuzz target, made by the project's own
// code and texts: make_seeds DIR writes DIR/<target>/<n> files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/iso9660_builder.h"

namespace {

namespace fs = std::filesystem;
using Seeds = std::vector<std::string>;

Seeds deviceLines() {
  return {
      "C:\\CDROM\\VEL001.SYS",
      "C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:0340 /S:1 /V",
      "C:\\CDROM\\VEL001.SYS /D:MSCD001 /P:0300 /S:2",
      "C:\\CDROM\\VEL001.SYS /d: /p:2a2 /x:4 /s:0",
      "VEL001.SYS /X:5 /V\r\n",
      "VEL001.SYS /P:12340 /X:9 /D:ABCDEFGHIJK\tx /v /S:3\n",
      "X /D:\r",
      "X /P:XYZ /X:s /Q /",
  };
}

std::string sheet(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

Seeds cueSheets() {
  return {
      sheet({"FILE \"a.bin\" BINARY", "  TRACK 01 AUDIO", "    INDEX 01 00:00:00"}),
      sheet({"CATALOG 0123456789012", "FILE \"b.bin\" BINARY", "  TRACK 01 MODE1/2048", "    INDEX 01 00:00:00",
             "FILE \"a.bin\" BINARY", "  TRACK 02 AUDIO", "    FLAGS DCP PRE 4CH", "    ISRC USABC1234567",
             "    INDEX 00 00:00:00", "    INDEX 01 00:00:02", "  TRACK 03 AUDIO", "    PREGAP 00:02:00",
             "    INDEX 01 00:00:03", "    POSTGAP 00:00:10"}),
      sheet({"REM a comment", "TITLE \"x\"", "FILE \"c.bin\" BINARY", "  TRACK 05 MODE1/2352", "    INDEX 01 00:00:00",
             "  TRACK 06 AUDIO", "    INDEX 01 00:00:01", "    INDEX 02 00:00:02"}),
      "\xEF\xBB\xBF" "FILE \"A.BIN\" BINARY\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n",
  };
}

std::string image(const std::vector<isotest::IsoFileSpec>& files) {
  std::vector<uint8_t> bytes = isotest::buildIsoImage(files, "SEED");
  // The fuzz target supplies the 16 sectors of the system area itself.
  return std::string(bytes.begin() + 16 * isotest::kSectorBytes, bytes.end());
}

Seeds isoImages() {
  std::vector<uint8_t> text(100, 'r'), big(3 * 2048 + 5, 0x5A);
  return {
      image({{"README.TXT", text, {}}}),
      image({{"A.TXT", text, {}}, {"SPLIT.BIN", big, {2048, 2048, 2053}}, {"EMPTY.DAT", {}, {}}}),
      image({}),
  };
}

Seeds installDats() {
  const std::string standard =
      "[Params]\r\nTargetDriveName=C\r\nTargetDirName=\\CDROM\r\nTargetMinSize=250000\r\n"
      "[Files]\r\nVEL001.SYS\r\nMSCDEX.EXE\r\nREADME.TXT\r\n[End]\r\n";
  return {
      standard,
      "[params]\nTargetDriveName=D\nTargetDirName=\\TOOLS\\CD\nTargetMinSize=-5\n[files]\nVEL001.SYS\n"
      "MSCDEX.EXE\nSUB\\EXTRA.DAT\nMISSING.TXT\n[end]\n",
      "  [Params]  \r\nTargetDriveName=C extra\r\nTargetMinSize=99999999999\r\n[Files]\r\n VEL001.SYS \r\n"
      "MSCDEX.EXE\r\n",
      "[Files]\r\nVEL001.SYS\r\n[Params]\r\n[End]\r\n",
  };
}

Seeds pcDescriptions() {
  return {
      "[dos]\nversion = \"5.0\"\nlastdrive = \"E\"\ncurrent_drive = \"C\"\nprogram = \"A:\\\\INSTALL.EXE\"\n"
      "[drives.A]\nfolder = \"floppy\"\nfree_bytes = 1048576\ntotal_bytes = 1457664\n"
      "[drives.B]\nfolder = \"floppy\"\n[drives.C]\nfolder = \"hdd\"\nfree_bytes = 41943040\n"
      "[card]\nport = 0x300\nmode = \"S\"\n",
      "[dos]\nversion = \"3.30\"\nin_use = [\"A\", \"C\", \"F\"]\nlastdrive = \"Z\"\n"
      "[drives.C]\nfolder = \"hdd\"\nnot_ready = false\nfailing_reads = 2\nreads_before_failure = 1\n"
      "failing_writes = 1\ncritical_error = 2\n[card]\nport = 0x340\nmode = \"P2\"\n",
      "[drives.a]\nfolder = \"floppy\"\n",
  };
}

// Request sequences: disc and switch bytes, then steps (see the target).
Seeds requestSequences() {
  auto packet = [](uint8_t kind, std::vector<uint8_t> fields) {
    std::vector<uint8_t> p(0x1B, 0);
    p[0] = 0x1B;
    for (size_t i = 0; i < fields.size() && 0x0D + i < p.size(); ++i) p[0x0D + i] = fields[i];
    p.insert(p.begin(), kind);
    return p;
  };
  auto seq = [](std::vector<std::vector<uint8_t>> steps, uint8_t discByte, uint8_t switchByte) {
    std::string s{static_cast<char>(discByte), static_cast<char>(switchByte)};
    for (const auto& st : steps) s.append(st.begin(), st.end());
    return s;
  };
  // Kinds index the target's command table: 1 IOCTL INPUT, 2 IOCTL OUTPUT,
  // 3 OPEN, 5 READ LONG, 8 PLAY, 9 STOP, 10 RESUME.
  std::vector<uint8_t> ioctlIn = packet(1, {0, 0x00, 0x01, 0x00, 0x90, 8});
  ioctlIn.insert(ioctlIn.end(), {5, 6, 0, 0, 0, 0});
  std::vector<uint8_t> diskInfo = packet(1, {0, 0x00, 0x01, 0x00, 0x90, 7});
  diskInfo.insert(diskInfo.end(), {6, 10, 0, 0, 0, 0, 0});
  std::vector<uint8_t> eject = packet(2, {0, 0x00, 0x01, 0x00, 0x90, 1});
  eject.insert(eject.end(), {1, 0});
  const std::vector<uint8_t> open = packet(3, {});
  const std::vector<uint8_t> read = packet(5, {0, 0x00, 0x00, 0x00, 0x50, 2, 0, 16, 0, 0, 0, 0});
  const std::vector<uint8_t> readRaw = packet(5, {1, 0x00, 0x00, 0x00, 0x50, 1, 0, 0x10, 2, 0, 0, 1});
  const std::vector<uint8_t> play = packet(8, {0, 0x00, 0x00, 0x00, 0x00, 0x20, 0x03, 0, 0});
  const std::vector<uint8_t> stop = packet(9, {});
  const std::vector<uint8_t> resume = packet(10, {});
  const std::vector<uint8_t> wait = {0xF3, 30};
  const std::vector<uint8_t> swap = {0xF2, 1};
  return {
      seq({open, ioctlIn, diskInfo, read, readRaw}, 0, 0),
      seq({open, diskInfo, play, wait, ioctlIn, stop, resume, stop, stop}, 1, 1),
      seq({eject, read, {0xF1}, ioctlIn, read, swap, diskInfo}, 0, 2),
      seq({open, diskInfo, play, read, {0xF0}, ioctlIn}, 2, 3),
      seq({open, read, ioctlIn}, 3, 4),
  };
}

// Flags, the split byte, then CONFIG.SYS and AUTOEXEC.BAT (see the target).
Seeds systemFiles() {
  auto seed = [](uint8_t flags, const std::string& config, const std::string& autoexec) {
    const size_t total = config.size() + autoexec.size();
    // The target splits at byte * size / 256 of the whole input.
    const size_t size = total + 2;
    uint8_t split = 0;
    while (split < 255 && static_cast<size_t>(split) * size / 256 < config.size()) ++split;
    return std::string{static_cast<char>(flags), static_cast<char>(split)} + config + autoexec;
  };
  const std::string config =
      "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\nBUFFERS=20\r\nDEVICE=C:\\CD\\VEL001.SYS /D:KORVEX5 /P:0340\r\n";
  const std::string autoexec = "@ECHO OFF\r\nC:\\CD\\MSCDEX.EXE /D:KORVEX1 /L:D\r\nPROMPT $P$G\r\n";
  return {
      seed(0, config, autoexec),
      seed(4, config, autoexec),
      seed(8 | 16 | 32, config + "LASTDRIVE=Z\r\nREM 0340Dmycd\r\n", autoexec),
      seed(4, "device=c:\\cdrom\\vel001.sys\nDEVICE=VEL002.SYS /P:300 /D:MSCD001\n\x1A", "REM nothing\n"),
      seed(1, "", "PATH C:\\DOS\r\n"),
      seed(2 | 64 | 128, "FILES=20", ""),
  };
}

// A boot sector's parameter block as FORMAT leaves a 1.44 MB floppy's.
std::string floppyBootSector() {
  std::string b(512, '\0');
  const uint8_t bpb[] = {0xEB, 0x3C, 0x90, 'S', 'E', 'E', 'D', ' ', ' ', ' ', ' ', 0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0,
                         0x00, 0x40, 0x0B, 0xF0, 0x09, 0x00, 0x12, 0x00, 0x02, 0x00};
  for (size_t i = 0; i < sizeof bpb; ++i) b[i] = static_cast<char>(bpb[i]);
  b[510] = '\x55';
  b[511] = '\xAA';
  return b;
}

// A case byte (even: an image, its padding byte, its bytes; odd: a kernel).
Seeds bootFloppies() {
  return {
      std::string("\0\0", 2) + floppyBootSector(),                  // cut short
      std::string("\0\1", 2) + floppyBootSector(),                  // whole, with no files
      std::string("\0\0", 2) + "not a floppy",                       // not even a sector
      "\x01\xF4",                                                   // hlt
      "\x01\xEB\xFE",                                               // a loop
      "\x01\xCD\x19",                                               // int 19h: restart
      "\x01\xB4\x00\xCD\x16\xEB\xFA",                               // waits for keys, again and again
  };
}

// Patches over the image: an offset, a length, the bytes.
Seeds fatPatches() {
  auto patch = [](uint32_t at, const std::string& bytes) {
    std::string p;
    for (int i = 0; i < 4; ++i) p += static_cast<char>(at >> (8 * i));
    return p + static_cast<char>(bytes.size()) + bytes;
  };
  return {
      "",
      patch(0x0B, std::string("\x00\x04", 2)),                           // sectors of 1024 bytes
      patch(0x200, std::string("\xF0\xFF\xFF\x03\x40\x00", 6)),         // the tables changed
      patch(0x2600, std::string("..         \x10", 12)),                    // a root entry named ".."
      patch(0x2600, "A/B     TXT") + patch(0x2620, std::string("\xE5", 1)),  // a name DOS never makes
  };
}

// Host entries (count, then parent, name, kind, mode, length each), then changes.
Seeds driveFolders() {
  return {
      std::string("\x03\x00\x00\x07\x00\x10\x00\x05\x00\x00\x00\x01\x02\x06\x01\x20", 16),
      std::string("\x04\x00\x01\x05\x00\x05\x00\x02\x05\x02\x05\x00\x07\x02\x00\x00\x0B\x03\x00", 19),
      std::string("\x02\x00\x05\x00\x00\x00\x0C\x00\x03\x00\x00\x03\x00\x00\x00\x01\x02\x00\x00\x02\x05\x00\x03", 23),
  };
}

void write(const fs::path& dir, const std::string& target, const Seeds& seeds) {
  fs::create_directories(dir / target);
  for (size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(dir / target / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  write(dir, "device_line_fuzz", deviceLines());
  write(dir, "cue_sheet_fuzz", cueSheets());
  write(dir, "iso9660_walk_fuzz", isoImages());
  write(dir, "install_dat_fuzz", installDats());
  write(dir, "pc_description_fuzz", pcDescriptions());
  write(dir, "request_packet_fuzz", requestSequences());
  write(dir, "system_files_fuzz", systemFiles());
  write(dir, "boot_floppy_fuzz", bootFloppies());
  write(dir, "fat_image_fuzz", fatPatches());
  write(dir, "drive_folder_fuzz", driveFolders());
  return 0;
}
