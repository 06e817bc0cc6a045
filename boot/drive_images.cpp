#include "boot/drive_images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "dos/host_folder.h"
#include "support/run_program.h"

namespace boot {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kFloppyBytes = 1474560;
constexpr uint32_t kPartitionStart = 63;  // the first track, as DOS's FDISK leaves it
constexpr uint8_t kFat16Partition = 0x06;
constexpr uint8_t kActive = 0x80;

std::string readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return "";
}

bool sameContent(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::vector<uint8_t> x, y;
  return readWhole(a.string(), x).empty() && readWhole(b.string(), y).empty() && x == y;
}

// A cylinder/head/sector triple of a partition entry.
void putChs(uint8_t* at, uint64_t lba, const sim::DiskGeometry& g) {
  uint64_t cylinder = lba / (g.heads * g.sectors);
  const uint32_t head = static_cast<uint32_t>(lba / g.sectors % g.heads);
  const uint32_t sector = static_cast<uint32_t>(lba % g.sectors + 1);
  cylinder = std::min<uint64_t>(cylinder, 1023);
  at[0] = static_cast<uint8_t>(head);
  at[1] = static_cast<uint8_t>(sector | ((cylinder >> 2) & 0xC0));
  at[2] = static_cast<uint8_t>(cylinder);
}

std::string writePartitionTable(const std::string& image_path, const sim::DiskGeometry& g) {
  uint8_t mbr[512] = {};
  uint8_t* entry = mbr + 446;
  const uint64_t sectors = g.totalSectors() - kPartitionStart;
  entry[0] = kActive;
  putChs(entry + 1, kPartitionStart, g);
  entry[4] = kFat16Partition;
  putChs(entry + 5, g.totalSectors() - 1, g);
  for (int i = 0; i < 4; ++i) {
    entry[8 + i] = static_cast<uint8_t>(kPartitionStart >> (8 * i));
    entry[12 + i] = static_cast<uint8_t>(sectors >> (8 * i));
  }
  mbr[510] = 0x55;
  mbr[511] = 0xAA;
  std::fstream out(image_path, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) return "cannot write " + image_path;
  out.write(reinterpret_cast<const char*>(mbr), sizeof mbr);
  return out ? "" : "cannot write " + image_path;
}

std::string failed(const std::string& what, const support::ProgramRun& r) {
  const std::string out = r.said();
  return what + " failed" + (out.empty() ? "" : ": " + out);
}

}  // namespace

uint64_t fileSystemOffset(DriveKind kind) { return kind == DriveKind::floppy ? 0 : kPartitionStart * 512ull; }

std::string mtoolsImage(const std::string& image_path, DriveKind kind) {
  return kind == DriveKind::floppy ? image_path : image_path + "@@" + std::to_string(fileSystemOffset(kind));
}

ImageResult makeDriveImage(DriveKind kind, const std::string& folder, const std::string& scratch_dir, const std::string& label) {
  ImageResult result;
  DriveImage drive;
  drive.kind = kind;
  drive.host_folder = folder;
  drive.image_path = (fs::path(scratch_dir) / (kind == DriveKind::floppy ? "a.img" : "c.img")).string();
  drive.disk.geometry = kind == DriveKind::floppy ? sim::floppyGeometry() : sim::hardDiskGeometry(kHardDiskBytes);
  const uint64_t bytes = drive.disk.geometry.totalSectors() * sim::kDiskSectorBytes;
  std::error_code ec;
  fs::remove(drive.image_path, ec);
  {
    std::ofstream out(drive.image_path, std::ios::binary);
    if (!out) {
      result.error = "cannot create " + drive.image_path;
      return result;
    }
  }
  fs::resize_file(drive.image_path, kind == DriveKind::floppy ? kFloppyBytes : bytes, ec);
  if (ec) {
    result.error = "cannot size " + drive.image_path + ": " + ec.message();
    return result;
  }
  std::vector<std::string> mkfs = {"mkfs.fat", "-n", label};
  if (kind == DriveKind::floppy) {
    mkfs.insert(mkfs.end(), {"-F", "12", drive.image_path});
  } else {
    if (std::string e = writePartitionTable(drive.image_path, drive.disk.geometry); !e.empty()) {
      result.error = e;
      return result;
    }
    const uint64_t sectors = drive.disk.geometry.totalSectors() - kPartitionStart;
    mkfs.insert(mkfs.end(), {"-F", "16", "-h", std::to_string(kPartitionStart), "--offset=" + std::to_string(kPartitionStart),
                             "-g", std::to_string(drive.disk.geometry.heads) + "/" + std::to_string(drive.disk.geometry.sectors),
                             drive.image_path, std::to_string(sectors / 2)});
  }
  if (support::ProgramRun r = support::runProgram(mkfs); !r.ok()) {
    result.error = failed("making the FAT file system of " + drive.image_path, r);
    return result;
  }
  if (!folder.empty()) {
    std::vector<std::string> copy = {"mcopy", "-s", "-Q", "-m", "-i", mtoolsImage(drive.image_path, kind)};
    bool any = false;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      copy.push_back(entry.path().string());
      any = true;
    }
    if (ec) {
      result.error = "cannot read the folder " + folder + ": " + ec.message();
      return result;
    }
    copy.push_back("::/");
    if (any) {
      if (support::ProgramRun r = support::runProgram(copy); !r.ok()) {
        result.error = failed("copying " + folder + " onto its drive image", r);
        return result;
      }
    }
  }
  if (std::string e = readWhole(drive.image_path, drive.disk.bytes); !e.empty()) {
    result.error = e;
    return result;
  }
  drive.disk.bytes.resize(bytes, 0);
  result.drive = std::move(drive);
  return result;
}

std::string addSystemFile(DriveImage& drive, const std::string& dos_path, const std::string& host_file) {
  // The image file first, then the copy in memory again.
  {
    std::ofstream out(drive.image_path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(drive.disk.bytes.data()), static_cast<std::streamsize>(drive.disk.bytes.size()));
    if (!out) return "cannot write " + drive.image_path;
  }
  std::string path;  // "DOS/COMMAND.COM"
  for (char c : dos_path) path += c == '\\' ? '/' : c;
  while (!path.empty() && path[0] == '/') path.erase(0, 1);
  const std::string image = mtoolsImage(drive.image_path, drive.kind);
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (support::runProgram({"mmd", "-i", image, "::/" + folder}).ok()) drive.not_copied_back.insert(folder);
  }
  support::ProgramRun r = support::runProgram({"mcopy", "-o", "-m", "-i", image, host_file, "::/" + path});
  if (!r.ok()) return failed("putting " + dos_path + " on its drive", r);
  drive.not_copied_back.insert(path);
  std::vector<uint8_t> bytes;
  if (std::string e = readWhole(drive.image_path, bytes); !e.empty()) return e;
  bytes.resize(drive.disk.bytes.size(), 0);
  drive.disk.bytes = std::move(bytes);
  return "";
}

std::string copyBack(const DriveImage& drive, const std::string& scratch_dir, std::set<std::string>* changed) {
  if (drive.host_folder.empty() || !drive.disk.written) return "";
  {
    std::ofstream out(drive.image_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(drive.disk.bytes.data()), static_cast<std::streamsize>(drive.disk.bytes.size()));
    if (!out) return "cannot write " + drive.image_path;
  }
  const fs::path out_dir = fs::path(scratch_dir) / (drive.kind == DriveKind::floppy ? "a.out" : "c.out");
  std::error_code ec;
  fs::remove_all(out_dir, ec);
  fs::create_directories(out_dir, ec);
  if (ec) return "cannot make " + out_dir.string() + ": " + ec.message();
  support::ProgramRun r = support::runProgram({"mcopy", "-s", "-n", "-m", "-Q", "-i", mtoolsImage(drive.image_path, drive.kind), "::/", out_dir.string()});
  if (!r.ok()) return failed("reading the drive image of " + drive.host_folder + " back", r);
  std::error_code rc;
  const std::string root = fs::canonical(drive.host_folder, rc).string();
  if (rc) return "cannot find the folder " + drive.host_folder + ": " + rc.message();
  for (auto it = fs::recursive_directory_iterator(out_dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), out_dir);
    std::vector<std::string> components;
    for (const fs::path& part : relative) components.push_back(part.string());
    if (drive.not_copied_back.count(relative.generic_string())) continue;
    dos::Result<dos::HostEntry> found = dos::findOnHost(root, components);
    if (!found.ok()) return "not copied back, as it would leave the drive's folder: " + relative.string();
    const dos::HostEntry& entry = found.value;
    if (it->is_directory()) {
      if (!entry.exists) fs::create_directory(entry.host_path, ec);
      if (ec) return "cannot make " + entry.host_path + ": " + ec.message();
      continue;
    }
    if (entry.exists && (entry.is_directory || sameContent(it->path(), entry.host_path))) continue;
    fs::copy_file(it->path(), entry.host_path, fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot write " + entry.host_path + ": " + ec.message();
    if (changed) changed->insert(entry.host_path);
  }
  if (ec) return "cannot read " + out_dir.string() + ": " + ec.message();
  return "";
}

}  // namespace boot
