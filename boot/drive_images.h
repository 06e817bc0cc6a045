// The PC's drives as disk images made from their host folders when it
// starts (A: a 1.44 MB FAT12 floppy, C: a hard disk with one FAT16
// partition), written by our own FAT code, and every change DOS made carried
// back into the folders when it stops.
//
// The folder is the truth, kept exactly. An entry DOS cannot hold (a name
// that is not 8.3, has characters DOS does not allow or is a device's; two
// names that differ only in case; a symbolic link, a FIFO, a device; a file
// the disk has no room for) is left out of the image with its reason, and
// the copy back never touches it. At the stop the image is compared with
// what it held at the start: new and changed files, deletions, renames (a
// deletion and a new file), folders made and removed, a folder replaced by
// a file and back, the read-only and hidden attributes and the files' dates
// are carried. Each file is written beside its place and renamed over it,
// so that it is either as it was or as DOS left it; an entry that cannot be
// carried is named with its cause and the others are still carried.
//
// A drive can have less free space than its image (a disk with bad
// clusters), and a file's sectors can be found, for a test that damages
// them in the BIOS disk.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dos/machine.h"
#include "sim/bios/bios_disks.h"
#include "support/result.h"

namespace boot {

enum class DriveKind { floppy, hardDisk };

// Where the FAT file system starts in an image of that kind.
uint64_t fileSystemOffset(DriveKind kind);
constexpr uint64_t kHardDiskBytes = 32ull * 1024 * 1024;

// What the image held at the start for one of the folder's entries.
struct StartEntry {
  std::string host_path;
  bool directory = false;
  uint8_t attributes = 0;
  dos::PackedFileTime stamp;
  uint32_t size_bytes = 0;
  uint64_t content_hash = 0;
};

struct DriveImage {
  DriveKind kind = DriveKind::floppy;
  char letter = 'A';
  std::string host_folder;  // "" for a drive without files
  sim::DiskImage disk;      // the BIOS disk owns it while the PC runs
  // The folder's entries on the image, by path on it ("SUB/README.TXT").
  std::map<std::string, StartEntry> at_start;
  // Entries left out, their host paths by path on the image as DOS would
  // name them (case twins share one), and the lines that say so
  // ("x*y.txt: left out of drive C: ...").
  std::multimap<std::string, std::string> left_out;
  std::vector<std::string> left_out_lines;
  // Files and folders put on the image that are not the folder's (the DOS
  // system files), as paths on it ("DOS/COMMAND.COM"): never copied back.
  std::set<std::string> not_copied_back;
};

// The drive, or why it cannot be made; `folder` may be "" (an empty drive).
support::Result<DriveImage> makeDriveImage(DriveKind kind, const std::string& folder, const std::string& label);

// Adds a file at a path on the image ("\\DOS\\COMMAND.COM"), making its
// folders, or says why not. It is not copied back.
support::Result<void> addSystemFile(DriveImage& drive, const std::string& dos_path, const std::string& bytes);

// Leaves at most `free_bytes` free on the image (rounded down to its
// clusters), the free clusters beyond it marked bad, as on a disk with less
// room, or why not. Goes after the system files, which take room too.
support::Result<void> limitFreeSpace(DriveImage& drive, uint64_t free_bytes);

// The disk's sectors (LBAs) that hold the file at a path on the image
// ("\\CONFIG.SYS"), in order, or why not (no such file).
support::Result<std::vector<uint64_t>> fileSectors(const sim::DiskImage& disk, DriveKind kind, const std::string& dos_path);

// Carries what DOS changed on `disk` (the drive's image as the run left
// it) into the drive's folder. Returns a line for each entry that could not
// be carried ("" : everything was); `changed` (optional) gets the host
// paths written, changed or removed.
std::vector<std::string> copyBack(const DriveImage& drive, const sim::DiskImage& disk, std::set<std::string>* changed = nullptr);

}  // namespace boot
