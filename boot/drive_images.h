// The PC's drives as disk images made from their host folders when it
// starts (A: a 1.44 MB FAT12 floppy, C: a hard disk with one FAT16
// partition), with mkfs.fat and mtools, and what DOS wrote copied back into
// the folders when it stops: new and changed files only, each looked up in
// the folder as DOS names it (ignoring case) and never outside it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "sim/bios/bios_disks.h"

namespace boot {

enum class DriveKind { floppy, hardDisk };

// Where the FAT file system starts in an image of that kind.
uint64_t fileSystemOffset(DriveKind kind);
constexpr uint64_t kHardDiskBytes = 32ull * 1024 * 1024;

struct DriveImage {
  DriveKind kind = DriveKind::floppy;
  std::string host_folder;  // "" for a drive without files
  std::string image_path;   // the image file in the scratch folder
  sim::DiskImage disk;
  // Files and folders put on the image that are not the folder's (the DOS
  // system files), as paths inside it ("DOS/COMMAND.COM"): never copied back.
  std::set<std::string> not_copied_back;
};

struct [[nodiscard]] ImageResult {
  std::optional<DriveImage> drive;
  std::string error;
};

// `folder` may be "" (an empty drive). The image goes to `scratch_dir`.
ImageResult makeDriveImage(DriveKind kind, const std::string& folder, const std::string& scratch_dir, const std::string& label);

// Adds a file to the image (and its in-memory copy) at a DOS path without
// the drive ("\\DOS\\COMMAND.COM"), making its folders; "" or the reason.
// It is not copied back.
std::string addSystemFile(DriveImage& drive, const std::string& dos_path, const std::string& host_file);

// Copies what DOS wrote back to the drive's folder; "" or the reason.
// `changed` (optional) gets the host paths written.
std::string copyBack(const DriveImage& drive, const std::string& scratch_dir, std::set<std::string>* changed = nullptr);

// The mtools image argument for a file system in an image file.
std::string mtoolsImage(const std::string& image_path, DriveKind kind);

}  // namespace boot
