// INSTALL.DAT: any bytes as the information file on the distribution disk
// (A:\ of a simulated PC whose floppy holds the files a real one does).
// readFileDat either gives every record the installer needs, each fitting
// its buffers, or gives nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "dos/described_pc.h"
#include "dos/pc_description.h"
#include "fuzz/fuzz_input.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"

namespace {

std::string floppyFolder() {
  static const std::string folder = [] {
    const std::string root = fuzz::scratchFolder();
    const std::string a = root + "/a", c = root + "/c";
    std::filesystem::create_directories(a + "/SUB");
    std::filesystem::create_directories(c);
    fuzz::writeFile(a + "/VEL001.SYS", std::string(1000, 'v'));
    fuzz::writeFile(a + "/MSCDEX.EXE", std::string(200, 'm'));
    fuzz::writeFile(a + "/README.TXT", "read me\r\n");
    fuzz::writeFile(a + "/SUB/EXTRA.DAT", "x");
    support::Result<dos::PcDescription> d =
        dos::parsePcDescription("[drives.A]\nfolder = \"a\"\n[drives.C]\nfolder = \"c\"\n", root);
    if (!d.ok()) fuzz::propertyBroken(d.error().c_str());
    static std::unique_ptr<dos::DescribedPc> machine = std::make_unique<dos::DescribedPc>(std::move(*d));
    dos::boot(&machine->dos());
    return a;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return -1;
  fuzz::writeFile(floppyFolder() + "/INSTALL.DAT", std::string(reinterpret_cast<const char*>(data), size));
  std::strcpy(src_drive, "A:");
  std::strcpy(src_dir, "\\");
  destPath[0] = '\0';
  tgtMinSize = 0;
  totFileSize = 0;

  const int ok = readFileDat();
  FUZZ_EXPECT(ok == 0 || ok == 1);
  FUZZ_EXPECT(std::strlen(destPath) < sizeof destPath);
  if (ok == 1) {
    FUZZ_EXPECT(datLineCount >= 2 && datLineCount < maxLines);
    for (int i = 0; i < datLineCount; ++i) {
      FUZZ_EXPECT(datLines[i] != nullptr);
      FUZZ_EXPECT(std::strlen(datLines[i]->filename) < sizeof datLines[i]->filename);
      FUZZ_EXPECT(std::strchr(datLines[i]->filename, ' ') == nullptr);
    }
    FUZZ_EXPECT(datLines[datLineCount] == nullptr);
  } else {
    FUZZ_EXPECT(datLineCount == 0);
  }
  deleteFileDat();
  return 0;
}
