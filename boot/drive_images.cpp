#include "boot/drive_images.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "boot/dos_names.h"
#include "boot/fat_volume.h"
#include "boot/host_file_writer.h"
#include "dos/dos_path.h"
#include "dos/file_time.h"

namespace boot {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPartitionStart = 63;  // the first track, as DOS's FDISK leaves it
constexpr uint8_t kFat16Partition = 0x06;
constexpr uint8_t kActive = 0x80;
constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFull;
constexpr int kMaxFolderDepth = 64;

// How the attributes DOS keeps map to the host, for files: read-only is no
// write permission for the owner (and none for anyone once DOS sets it);
// hidden is the sticky bit, which means nothing else for a file on Linux
// (execute bits would hide every program). Folders keep their permissions.
constexpr mode_t kAllWrite = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kHiddenBit = S_ISVTX;

uint8_t attributesOf(mode_t mode) {
  uint8_t a = fat_attribute::kArchive;
  if ((mode & S_IWUSR) == 0) a |= fat_attribute::kReadOnly;
  if (mode & kHiddenBit) a |= fat_attribute::kHidden;
  return a;
}

mode_t modeFor(uint8_t attributes, mode_t old_mode) {
  mode_t mode = old_mode & 07777;
  if (attributes & fat_attribute::kReadOnly)
    mode &= ~kAllWrite;
  else if ((mode & S_IWUSR) == 0)
    mode |= S_IWUSR;
  if (attributes & fat_attribute::kHidden)
    mode |= kHiddenBit;
  else
    mode &= ~kHiddenBit;
  return mode;
}

// The mode a new file gets from the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

uint64_t contentHash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

support::Result<std::string> readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return support::failure(std::strerror(errno));
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return support::failure("cannot be read");
  return bytes;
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

void writePartitionTable(uint8_t* mbr, const sim::DiskGeometry& g) {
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
}

std::string joined(const std::string& folder, const std::string& name) { return folder.empty() ? name : folder + "/" + name; }

std::string describeType(const fs::file_status& s) {
  switch (s.type()) {
    case fs::file_type::symlink: return "a symbolic link";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::socket: return "a socket";
    default: return "neither a file nor a folder";
  }
}

// Puts a host folder's entries on the image, and what cannot be there in
// the drive's left-out lists.
class FolderCopier {
 public:
  FolderCopier(FatVolume& volume, DriveImage& drive) : volume_(volume), drive_(drive) {}

  void copy(const fs::path& host, uint32_t directory, const std::string& image_path) {
    std::error_code ec;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) names.push_back(it->path());
    if (ec) {
      leaveOut(image_path, host.string(), "the folder cannot be read: " + ec.message());
      return;
    }
    std::sort(names.begin(), names.end());
    // Names DOS would take for the same one.
    std::map<std::string, std::vector<std::string>> by_dos_name;
    for (const fs::path& p : names) by_dos_name[dosName(p.filename().string())].push_back(p.filename().string());
    for (const fs::path& p : names) {
      const std::string name = p.filename().string();
      const std::string dos = dosName(name);
      const std::string path = joined(image_path, dos);
      if (support::Result<void> held = checkDosName(name); !held.ok()) {
        leaveOut(path, p.string(), held.error());
        continue;
      }
      const std::vector<std::string>& twins = by_dos_name[dos];
      if (twins.size() > 1) {
        leaveOut(path, p.string(), "its name differs from " + (twins[0] == name ? twins[1] : twins[0]) + "'s only in case");
        continue;
      }
      if (("C:\\" + path).size() > dos::kMaxDosPathChars) {
        leaveOut(path, p.string(), "its path is longer than DOS's " + std::to_string(dos::kMaxDosPathChars) + " characters");
        continue;
      }
      const fs::file_status status = fs::symlink_status(p, ec);
      struct stat st {};
      if (ec || ::lstat(p.c_str(), &st) != 0) {
        leaveOut(path, p.string(), std::string("it cannot be examined: ") + std::strerror(errno));
        continue;
      }
      const dos::PackedFileTime stamp = dos::packFileTime(st.st_mtime);
      if (status.type() == fs::file_type::directory) {
        const support::Result<FatEntry> made = volume_.makeDirectory(directory, dos, 0, stamp);
        if (!made.ok()) {
          leaveOut(path, p.string(), "no room for it on the image: " + made.error());
          continue;
        }
        record(path, p.string(), made.value(), 0);
        copy(p, made->first_cluster, path);
        continue;
      }
      if (status.type() != fs::file_type::regular) {
        leaveOut(path, p.string(), describeType(status));
        continue;
      }
      if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        leaveOut(path, p.string(), "too large for a FAT file (4 GB at most)");
        continue;
      }
      if (static_cast<uint64_t>(st.st_size) > volume_.freeBytes()) {
        leaveOut(path, p.string(), "too large for the image: " + std::to_string(st.st_size) + " bytes, " +
                                       std::to_string(volume_.freeBytes()) + " free");
        continue;
      }
      const support::Result<std::string> bytes = readHostFile(p.string());
      if (!bytes.ok()) {
        leaveOut(path, p.string(), "it cannot be read: " + bytes.error());
        continue;
      }
      const support::Result<FatEntry> made = volume_.writeFile(directory, dos, bytes.value(), attributesOf(st.st_mode), stamp);
      if (!made.ok()) {
        leaveOut(path, p.string(), "no room for it on the image: " + made.error());
        continue;
      }
      record(path, p.string(), made.value(), contentHash(bytes.value()));
    }
  }

 private:
  void leaveOut(const std::string& path, const std::string& host, const std::string& reason) {
    drive_.left_out.emplace(path, host);
    drive_.left_out_lines.push_back(host + ": left out of drive " + std::string(1, drive_.letter) + ": and never copied back: " + reason);
  }
  void record(const std::string& path, const std::string& host, const FatEntry& made, uint64_t hash) {
    StartEntry& e = drive_.at_start[path];
    e.host_path = host;
    e.directory = made.isDirectory();
    e.attributes = made.attributes;
    e.stamp = made.stamp;
    e.size_bytes = made.size_bytes;
    e.content_hash = hash;
  }

  FatVolume& volume_;
  DriveImage& drive_;
};

// The file system of an image, checked.
// The checked file system on an image of that kind: one that only reads
// over a const image, else one that writes.
support::Result<FatVolume> openVolume(const sim::DiskImage& disk, DriveKind kind) {
  const size_t offset = static_cast<size_t>(fileSystemOffset(kind));
  if (disk.bytes.size() <= offset) return support::failure("the image has no file system");
  const support::Result<FatLayout> layout = FatVolume::check(disk.bytes.data() + offset, disk.bytes.size() - offset);
  if (!layout.ok()) return layout.failure();
  return FatVolume(disk.bytes.data() + offset, disk.bytes.size() - offset, layout.value());
}
support::Result<FatVolume> openVolume(sim::DiskImage& disk, DriveKind kind) {
  const support::Result<FatVolume> read_only = openVolume(static_cast<const sim::DiskImage&>(disk), kind);
  if (!read_only.ok()) return read_only.failure();
  const size_t offset = static_cast<size_t>(fileSystemOffset(kind));
  return FatVolume(disk.bytes.data() + offset, disk.bytes.size() - offset, read_only->layout());
}

// A damaged entry's name in one line of a message: bytes outside ASCII's
// printable ones as \xNN.
std::string printable(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out;
}

// Every entry on the image, by path; folders that could not be read are in
// `unreadable` (nothing under them is taken as gone).
struct ImageTree {
  std::map<std::string, FatEntry> entries;
  std::set<std::string> unreadable;
  std::vector<std::string> problems;
};

void readTree(const FatVolume& volume, uint32_t directory, const std::string& path, int depth, std::set<uint32_t>& seen,
              ImageTree& tree) {
  const std::string name = path.empty() ? "the root folder" : path;
  if (depth > kMaxFolderDepth) {
    tree.unreadable.insert(path);
    tree.problems.push_back(name + " on the image lies too deep (its folders loop): nothing under it is carried or removed");
    return;
  }
  if (directory != 0) seen.insert(directory);
  const FolderListing listing = volume.list(directory);
  if (!listing.damage.empty()) {
    // What could be read is carried; nothing under it is taken as gone.
    tree.unreadable.insert(path);
    tree.problems.push_back(name + " on the image cannot be read whole (" + listing.damage +
                            "): nothing under it is removed from the folder");
  }
  for (const FatEntry& entry : listing.entries) {
    const std::string p = joined(path, entry.name);
    // A damaged entry's bytes could name anything ("../..", "A/B"): only
    // names DOS makes reach the folder.
    if (!checkDosName(entry.name).ok()) {
      tree.problems.push_back((path.empty() ? "" : path + "/") + "an entry named \"" + printable(entry.name) +
                              "\", which DOS does not make, is passed over");
      continue;
    }
    if (tree.entries.count(p)) continue;  // a name twice in one folder: the first, as DOS finds it
    tree.entries[p] = entry;
    if (entry.isDirectory() && entry.first_cluster != 0 && !seen.count(entry.first_cluster))
      readTree(volume, entry.first_cluster, p, depth + 1, seen, tree);
  }
}

bool underAny(const std::string& path, const std::set<std::string>& folders) {
  for (const std::string& f : folders)
    if (f.empty() || path.compare(0, f.size() + 1, f + "/") == 0) return true;
  return false;
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string lastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A DOS path on a drive ("\\DOS\\COMMAND.COM") as a path on its image
// ("DOS/COMMAND.COM").
std::string imagePath(const std::string& dos_path) {
  std::string path;
  for (char c : dos_path) path += c == '\\' ? '/' : c;
  while (!path.empty() && path[0] == '/') path.erase(0, 1);
  return dosName(path);
}

}  // namespace

uint64_t fileSystemOffset(DriveKind kind) { return kind == DriveKind::floppy ? 0 : kPartitionStart * 512ull; }

support::Result<DriveImage> makeDriveImage(DriveKind kind, const std::string& folder, const std::string& label) {
  DriveImage drive;
  drive.kind = kind;
  drive.letter = kind == DriveKind::floppy ? 'A' : 'C';
  drive.host_folder = folder;
  drive.disk.geometry = kind == DriveKind::floppy ? sim::floppyGeometry() : sim::hardDiskGeometry(kHardDiskBytes);
  const sim::DiskGeometry& g = drive.disk.geometry;
  drive.disk.bytes.assign(g.totalSectors() * sim::kDiskSectorBytes, 0);
  FatFormat format = floppyFormat();
  if (kind == DriveKind::hardDisk) {
    writePartitionTable(drive.disk.bytes.data(), g);
    format = hardDiskFormat(static_cast<uint32_t>(g.totalSectors() - kPartitionStart), kPartitionStart,
                            static_cast<uint16_t>(g.heads), static_cast<uint16_t>(g.sectors));
  }
  const size_t offset = static_cast<size_t>(fileSystemOffset(kind));
  uint8_t* fs_bytes = drive.disk.bytes.data() + offset;
  const size_t fs_size = drive.disk.bytes.size() - offset;
  if (support::Result<void> formatted = FatVolume::format(fs_bytes, fs_size, format, label); !formatted.ok())
    return formatted.failure();
  if (!folder.empty()) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status))
      return support::failure("the folder " + folder + " of drive " + std::string(1, drive.letter) + ": does not exist");
    if (!fs::is_directory(status))
      return support::failure(folder + ", the folder of drive " + std::string(1, drive.letter) + ":, is not a folder");
    support::Result<FatVolume> volume = openVolume(drive.disk, kind);
    if (!volume.ok()) return volume.failure();
    FolderCopier(volume.value(), drive).copy(folder, 0, "");
  }
  return drive;
}

support::Result<void> addSystemFile(DriveImage& drive, const std::string& dos_path, const std::string& bytes) {
  const std::string path = imagePath(dos_path);
  support::Result<FatVolume> opened = openVolume(drive.disk, drive.kind);
  if (!opened.ok()) return opened.failure();
  FatVolume& volume = opened.value();
  auto failed = [&](const std::string& why) { return support::failure("putting " + dos_path + " on its drive failed: " + why); };
  uint32_t directory = 0;
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    std::optional<FatEntry> there = volume.find(folder);
    if (there && !there->isDirectory()) return failed(folder + " is a file");
    if (!there) {
      const support::Result<FatEntry> made = volume.makeDirectory(directory, lastName(folder), 0, dos::packFileTime(std::time(nullptr)));
      if (!made.ok()) return failed(made.error());
      drive.not_copied_back.insert(folder);
      there = made.value();
    }
    directory = there->first_cluster;
  }
  if (support::Result<FatEntry> written =
          volume.writeFile(directory, lastName(path), bytes, fat_attribute::kArchive, dos::packFileTime(std::time(nullptr)));
      !written.ok())
    return failed(written.error());
  drive.not_copied_back.insert(path);
  // The folder's own file of that name is hidden under it, and kept as it is.
  drive.at_start.erase(path);
  return {};
}

support::Result<void> limitFreeSpace(DriveImage& drive, uint64_t free_bytes) {
  support::Result<FatVolume> volume = openVolume(drive.disk, drive.kind);
  if (!volume.ok()) return volume.failure();
  volume->limitFreeBytes(free_bytes);
  return {};
}

support::Result<std::vector<uint64_t>> fileSectors(const sim::DiskImage& disk, DriveKind kind, const std::string& dos_path) {
  const support::Result<FatVolume> volume = openVolume(disk, kind);
  if (!volume.ok()) return volume.failure();
  const std::optional<FatEntry> file = volume->find(imagePath(dos_path));
  if (!file || file->isDirectory()) return support::failure(dos_path + ": no such file on the image");
  const support::Result<std::vector<uint32_t>> sectors = volume->sectorsOf(*file);
  const size_t offset = static_cast<size_t>(fileSystemOffset(kind));
  if (!sectors.ok()) return sectors.failure();
  std::vector<uint64_t> lbas;
  for (uint32_t s : sectors.value()) lbas.push_back(offset / sim::kDiskSectorBytes + s);
  return lbas;
}

std::vector<std::string> copyBack(const DriveImage& drive, const sim::DiskImage& disk, std::set<std::string>* changed) {
  std::vector<std::string> problems;
  if (drive.host_folder.empty() || !disk.written) return problems;
  const std::string letter = std::string(1, drive.letter) + ":";
  const support::Result<FatVolume> opened = openVolume(disk, drive.kind);
  if (!opened.ok()) {
    problems.push_back("nothing of drive " + letter + " copied back: its file system is damaged: " + opened.error());
    return problems;
  }
  const FatVolume& volume = opened.value();
  ImageTree tree;
  std::set<uint32_t> seen;
  readTree(volume, 0, "", 0, seen, tree);
  for (const std::string& p : tree.problems) problems.push_back("drive " + letter + " " + p);
  auto note = [&](const std::string& host) {
    if (changed) changed->insert(host);
  };
  auto problem = [&](const std::string& host, const std::string& why) { problems.push_back(host + ": not copied back: " + why); };

  // Gone, or no longer of its kind: the deepest first, so that a folder is
  // empty when its turn comes.
  for (auto it = drive.at_start.rbegin(); it != drive.at_start.rend(); ++it) {
    const std::string& path = it->first;
    const StartEntry& was = it->second;
    if (underAny(path, tree.unreadable) || tree.unreadable.count(path)) continue;
    auto now = tree.entries.find(path);
    if (now != tree.entries.end() && now->second.isDirectory() == was.directory) continue;
    std::error_code ec;
    fs::remove(was.host_path, ec);
    if (ec == std::errc::directory_not_empty) {
      problem(was.host_path, "DOS removed the folder, but here it holds entries left out of the image");
      continue;
    }
    if (ec) {
      problem(was.host_path, "cannot remove it: " + ec.message());
      continue;
    }
    note(was.host_path);
  }

  // New and changed, parents first; each one's host path from its
  // parent's, as the folder names it.
  std::map<std::string, std::string> host_of = {{"", drive.host_folder}};
  std::set<std::string> not_made;  // folders that could not be made: nothing goes under them
  for (const auto& [path, entry] : tree.entries) {
    if (drive.not_copied_back.count(path)) continue;
    const std::string parent = parentOf(path);
    auto parent_host = host_of.find(parent);
    if (parent_host == host_of.end()) {
      // The parent is a system folder, or could not be made.
      if (not_made.count(parent) || !drive.not_copied_back.count(parent)) {
        not_made.insert(path);
        continue;
      }
      const std::string made = joined(host_of[parentOf(parent)], lastName(parent));
      std::error_code ec;
      fs::create_directories(made, ec);
      parent_host = host_of.emplace(parent, made).first;
    }
    auto start = drive.at_start.find(path);
    const bool was_there = start != drive.at_start.end() && start->second.directory == entry.isDirectory();
    // A name the folder had keeps its spelling there.
    const std::string host = start != drive.at_start.end() ? start->second.host_path : joined(parent_host->second, entry.name);
    if (auto left = drive.left_out.find(path); left != drive.left_out.end() && !was_there) {
      problem(left->second, "DOS made " + letter + "\\" + path + (entry.isDirectory() ? " (and what is in it)" : "") +
                                ", but this entry of the folder was left out of the image");
      not_made.insert(path);
      continue;
    }
    std::error_code ec;
    if (entry.isDirectory()) {
      if (!was_there) {
        fs::create_directory(host, ec);
        if (ec) {
          problem(host, "cannot make the folder: " + ec.message());
          not_made.insert(path);
          continue;
        }
        note(host);
      }
      host_of[path] = host;
      continue;
    }
    const support::Result<std::string> read = volume.read(entry);
    if (!read.ok()) {
      problem(host, "its clusters on the image are damaged: " + read.error());
      continue;
    }
    const std::string& bytes = read.value();
    const uint64_t hash = contentHash(bytes);
    const std::optional<std::time_t> when = dos::unpackFileTime(entry.stamp);
    const std::time_t modified = when ? *when : std::time(nullptr);
    if (was_there) {
      const StartEntry& s = start->second;
      const bool same_bytes = s.size_bytes == entry.size_bytes && s.content_hash == hash;
      const uint8_t kept = fat_attribute::kReadOnly | fat_attribute::kHidden;
      if (same_bytes && s.stamp == entry.stamp && (s.attributes & kept) == (entry.attributes & kept)) continue;
      struct stat st {};
      if (same_bytes && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // The same bytes: the mode and the time only.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
        if (::chmod(host.c_str(), modeFor(entry.attributes, st.st_mode)) != 0 || ::utimensat(AT_FDCWD, host.c_str(), times, 0) != 0)
          problem(host, std::string("cannot set its attributes or time: ") + std::strerror(errno));
        else
          note(host);
        continue;
      }
    }
    struct stat st {};
    const mode_t old_mode = ::stat(host.c_str(), &st) == 0 ? st.st_mode : newFileMode();
    if (support::Result<void> replaced = replaceHostFile(host, bytes, modeFor(entry.attributes, old_mode), modified); !replaced.ok()) {
      problem(host, replaced.error());
      continue;
    }
    note(host);
  }
  return problems;
}

}  // namespace boot
