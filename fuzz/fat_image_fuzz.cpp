// What a damaged drive image does to the copy back: a floppy made from a
// small folder, then any bytes written anywhere over it (its boot sector,
// its tables, its folders, its files), then copied back. Whatever the image
// says, the copy back ends, writes only inside the drive's folder and only
// names DOS makes, and names every entry it could not carry in one line.
//
// Input: patches, each a 32-bit offset into the image, a length byte and
// that many bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "boot/dos_names.h"
#include "boot/drive_images.h"
#include "fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

void makeFolder(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder / "SUB" / "DEEP");
  fuzz::writeFile((folder / "README.TXT").string(), "read me\r\n");
  fuzz::writeFile((folder / "SUB" / "A.BIN").string(), std::string(3000, 'a'));
  fuzz::writeFile((folder / "SUB" / "DEEP" / "B.TXT").string(), "b");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  const fs::path root = fuzz::scratchFolder();
  const fs::path folder = root / "drive";
  const fs::path outside = root / "outside.txt";
  makeFolder(folder);
  fuzz::writeFile(outside.string(), "outside");
  support::Result<boot::DriveImage> made = boot::makeDriveImage(boot::DriveKind::floppy, folder.string(), "FUZZ");
  FUZZ_EXPECT(made.ok() && made->left_out_lines.empty());
  boot::DriveImage& drive = made.value();
  sim::DiskImage disk = drive.disk;
  fuzz::FuzzInput in(data, size);
  while (!in.empty()) {
    size_t at = in.dword() % disk.bytes.size();
    for (uint32_t n = in.byte(); n > 0 && !in.empty() && at < disk.bytes.size(); --n) disk.bytes[at++] = in.byte();
  }
  disk.written = true;
  const std::vector<std::string> problems = boot::copyBack(drive, disk);
  for (const std::string& p : problems) FUZZ_EXPECT(!p.empty() && p.find('\n') == std::string::npos);
  // Only the drive's folder changed, and only with names DOS makes.
  for (const fs::directory_entry& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    FUZZ_EXPECT(name == "drive" || name == "outside.txt");
  }
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    FUZZ_EXPECT(boot::checkDosName(e.path().filename().string()).ok());
  std::error_code ec;
  FUZZ_EXPECT(fs::file_size(outside, ec) == 7);
  return 0;
}
