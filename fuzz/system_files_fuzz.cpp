// The system-file reader and writer: any bytes as C:\CONFIG.SYS and
// C:\AUTOEXEC.BAT, read as at start-up, then written by an install with
// settings taken from the input, or rewritten line by line by an upgrade.
// Whatever the files hold, no line of theirs is lost: a file written anew
// starts with every line it had, its backup holds its old bytes, and an
// upgrade changes only the lines it offered.
//
// Input: a byte of flags (which files exist, install or upgrade, speed and
// verbose), a byte that splits the rest, then CONFIG.SYS, then AUTOEXEC.BAT;
// the last bytes of CONFIG.SYS's part also give the port, letter and name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dos/delay.h"
#include "dos/described_pc.h"
#include "dos/pc_description.h"
#include "fuzz/fuzz_input.h"
#include "install/data/drive_queries.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"
#include "install/state/settings.h"
#include "install/sysfiles/driver_lines.h"
#include "install/sysfiles/line_composition.h"
#include "install/sysfiles/system_file_reader.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/system_file_writer.h"
#include "install/sysfiles/upgrade_state.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test_support::textLines;

struct Pc {
  std::string hdd;
  std::unique_ptr<dos::DescribedPc> machine;
};

// Booted once: a floppy with INSTALL.DAT, the driver and the extension
// program in A:, the hard disk C: that each input fills anew.
Pc& pc() {
  static Pc p = [] {
    Pc made;
    const std::string root = fuzz::scratchFolder();
    made.hdd = root + "/c";
    fs::create_directories(root + "/a");
    fs::create_directories(made.hdd);
    fuzz::writeFile(root + "/a/INSTALL.DAT",
                    "[Params]\r\nTargetDriveName=C\r\nTargetDirName=\\CDROM\r\nTargetMinSize=1000\r\n"
                    "[Files]\r\nVEL002.SYS\r\nMSCDEX.EXE\r\n[End]\r\n");
    fuzz::writeFile(root + "/a/VEL002.SYS", std::string(500, 'v'));
    fuzz::writeFile(root + "/a/MSCDEX.EXE", std::string(100, 'm'));
    support::Result<dos::PcDescription> d = dos::parsePcDescription(
        "[dos]\nlastdrive = \"E\"\nin_use = [\"A\", \"B\", \"C\"]\n[drives.A]\nfolder = \"a\"\n"
        "[drives.C]\nfolder = \"c\"\n[card]\nport = 0x300\n",
        root);
    if (!d.ok()) fuzz::propertyBroken(d.error().c_str());
    made.machine = std::make_unique<dos::DescribedPc>(std::move(*d));
    dos::boot(&made.machine->dos());
    dos::setDelaySleeps(false);
    std::strcpy(src_drive, "A:");
    std::strcpy(src_dir, "\\");
    if (readFileDat() != 1) fuzz::propertyBroken("INSTALL.DAT of the fuzz PC");
    return made;
  }();
  return p;
}

std::string fileText(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  std::string s;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

bool startsWith(const std::vector<std::string>& all, const std::vector<std::string>& head) {
  if (head.size() > all.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (all[i] != head[i]) return false;
  return true;
}

void setText(char* field, size_t size, const std::string& text) { std::snprintf(field, size, "%s", text.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;
  Pc& p = pc();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.byte();
  const size_t split = in.upTo(255) * size / 256;
  std::string rest = in.rest();
  const std::string config = rest.substr(0, std::min(split, rest.size()));
  const std::string autoexec = rest.substr(std::min(split, rest.size()));
  const bool hasConfig = (flags & 1) == 0, hasAutoexec = (flags & 2) == 0, upgrade = (flags & 4) != 0;

  for (const fs::directory_entry& e : fs::directory_iterator(p.hdd)) fs::remove_all(e.path());
  if (hasConfig) fuzz::writeFile(p.hdd + "/CONFIG.SYS", config);
  if (hasAutoexec) fuzz::writeFile(p.hdd + "/AUTOEXEC.BAT", autoexec);
  resetSystemFileTables();
  resetUpgradeState();
  resetDefaultDeviceName();
  resetDriveQueries();

  const int code = readSystemFiles();
  FUZZ_EXPECT(code == 1 || code == 2 || code == 6 || code == 7 || code == 8 || code == 20);
  FUZZ_EXPECT(conf_lineCount == static_cast<int>(confLines.size()));
  FUZZ_EXPECT(auto_lineCount == static_cast<int>(autoLines.size()));
  if (hasConfig && code != 2) FUZZ_EXPECT(confLines == textLines(config));

  if (upgrade) {
    // As the Upgrade dialog does: every offered line replaced in turn.
    const int passes = GetLineCount();
    int written = 0;
    for (int i = 0; i < passes && written < 8; ++i) {
      const std::string old = OldConfigSysLine();
      if (old.empty()) break;
      const std::string replacement = NewConfigSysLine();
      FUZZ_EXPECT(!replacement.empty() && replacement.back() == '\n');
      if (WriteConfigSysLine(replacement) == 1) ++written;
    }
    if (written > 0) {
      FUZZ_EXPECT(textLines(fileText(p.hdd + "/CONFIG.SYS")).size() == textLines(config).size());
      FUZZ_EXPECT(fileText(p.hdd + "/~ONFIG.SY~") == config);
    }
    deleteSystemFiles();
    return 0;
  }

  // Settings as the Custom Install dialog leaves them, from the text's tail.
  std::string tail = config.size() > 12 ? config.substr(config.size() - 12) : config;
  tail.resize(12, ' ');
  setText(set_baseIOAddr, sizeof set_baseIOAddr, (flags & 8) ? tail.substr(0, 4) : "0300");
  setText(set_driveLetter, sizeof set_driveLetter, (flags & 16) ? tail.substr(4, 1) : "");
  setText(set_deviceName, sizeof set_deviceName, (flags & 32) ? tail.substr(5) : "");
  set_driveSpeed = (flags & 64) ? 1 : 0;
  set_verbose = (flags & 128) ? 1 : 0;
  const int written = writeSystemFiles();
  if (written == 1) {
    if (hasConfig) {
      FUZZ_EXPECT(startsWith(textLines(fileText(p.hdd + "/CONFIG.SYS")), textLines(config)));
      FUZZ_EXPECT(fileText(p.hdd + "/~ONFIG.SY~") == config);
    }
    if (hasAutoexec) {
      FUZZ_EXPECT(startsWith(textLines(fileText(p.hdd + "/AUTOEXEC.BAT")), textLines(autoexec)));
      FUZZ_EXPECT(fileText(p.hdd + "/~UTOEXEC.BA~") == autoexec);
    }
  } else {
    // Refused or failed: the PC holds both files as before.
    if (hasConfig) FUZZ_EXPECT(fileText(p.hdd + "/CONFIG.SYS") == config);
    if (hasAutoexec) FUZZ_EXPECT(fileText(p.hdd + "/AUTOEXEC.BAT") == autoexec);
  }
  deleteSystemFiles();
  return 0;
}
