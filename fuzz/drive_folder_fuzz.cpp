// The drive folder kept exactly through a run of DOS: a random folder
// (files, folders, names DOS cannot hold, case twins, links, FIFOs,
// read-only and hidden files) made into a floppy image, random changes made
// on the image as DOS makes them (files written and replaced, deleted,
// renamed and moved, folders made and removed, attributes set, any date),
// then copied back. Afterwards the folder is what the image holds, entry
// for entry, bytes, kind, attributes and time; what was left out is as it
// was; and the only entries not carried are DOS's of a left-out name.
//
// Input: a count of host entries, each a parent, a name, a kind, a mode and
// a length; then changes, each a kind and its choices.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "boot/dos_names.h"
#include "boot/drive_images.h"
#include "boot/fat_volume.h"
#include "dos/file_time.h"
#include "fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;
using boot::FatEntry;
using boot::FatVolume;

const char* const kHostNames[] = {"A.TXT", "b.txt", "B.TXT", "readme", "Readme", "sub", "DIR2", "x*y.txt",
                                  "trail.", "CON", "longername.txt", "link", "e.", "d.bin", "\xC3\xA9.txt", "NUL.DAT"};
const char* const kDosNames[] = {"A.TXT", "B.TXT", "README", "SUB", "DIR2", "NEW.DAT", "LINK", "D.BIN", "Z"};

template <size_t N>
const char* pick(fuzz::FuzzInput& in, const char* const (&names)[N]) {
  return names[in.upTo(N - 1)];
}

std::string upper(std::string s) { return boot::dosName(s); }

// What a host entry is, to see that it was not touched.
std::string fingerprint(const fs::path& p) {
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(p, ec);
  if (s.type() == fs::file_type::symlink) return "link:" + fs::read_symlink(p, ec).string();
  if (s.type() == fs::file_type::fifo) return "fifo";
  if (s.type() == fs::file_type::directory) return "dir";
  std::string bytes;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (f) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return "file:" + std::to_string(st.st_mode) + ":" + bytes;
}

// Every entry of the image by path, and its folders' clusters.
void walk(const FatVolume& v, uint32_t dir, const std::string& path, std::map<std::string, FatEntry>& out, int depth = 0) {
  const boot::FolderListing listing = v.list(dir);
  if (!listing.damage.empty() || depth > 16) return;
  for (const FatEntry& e : listing.entries) {
    const std::string p = path.empty() ? e.name : path + "/" + e.name;
    out[p] = e;
    if (e.isDirectory()) walk(v, e.first_cluster, p, out, depth + 1);
  }
}

void makeHostTree(fuzz::FuzzInput& in, const fs::path& folder) {
  std::vector<fs::path> folders = {folder};
  for (uint32_t n = in.upTo(14); n > 0 && !in.empty(); --n) {
    const fs::path parent = folders[in.upTo(static_cast<uint32_t>(folders.size() - 1))];
    const fs::path p = parent / pick(in, kHostNames);
    const uint8_t kind = in.byte();
    const uint8_t mode = in.byte();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) continue;
    switch (kind % 8) {
      case 0:
      case 1:
        fs::create_directory(p, ec);
        folders.push_back(p);
        break;
      case 2: fs::create_symlink("A.TXT", p, ec); break;
      case 3: ::mkfifo(p.c_str(), 0644); break;
      default: {
        fuzz::writeFile(p.string(), std::string(in.upTo(3000), static_cast<char>('a' + kind % 26)));
        // Read-only, hidden (the sticky bit), or both.
        ::chmod(p.c_str(), (mode & 1 ? 0444 : 0644) | (mode & 2 ? S_ISVTX : 0));
        const struct timespec times[2] = {{0, UTIME_OMIT}, {315532800 + static_cast<time_t>(in.dword() % 1'000'000'000), 0}};
        ::utimensat(AT_FDCWD, p.c_str(), times, 0);
      }
    }
  }
}

dos::PackedFileTime randomStamp(fuzz::FuzzInput& in) {
  return dos::packFileTime(1980 + static_cast<int>(in.upTo(60)), 1 + static_cast<int>(in.upTo(11)), 1 + static_cast<int>(in.upTo(27)),
                           static_cast<int>(in.upTo(23)), static_cast<int>(in.upTo(59)), 2 * static_cast<int>(in.upTo(29)));
}

void dosChanges(fuzz::FuzzInput& in, FatVolume& v) {
  for (uint32_t n = in.upTo(12); n > 0 && !in.empty(); --n) {
    std::map<std::string, FatEntry> all;
    walk(v, 0, "", all);
    std::vector<const FatEntry*> entries, folders = {nullptr};
    for (const auto& [path, e] : all) {
      entries.push_back(&e);
      if (e.isDirectory()) folders.push_back(&e);
    }
    const FatEntry* folder = folders[in.upTo(static_cast<uint32_t>(folders.size() - 1))];
    const uint32_t dir = folder ? folder->first_cluster : 0;
    const FatEntry* entry = entries.empty() ? nullptr : entries[in.upTo(static_cast<uint32_t>(entries.size() - 1))];
    const std::string name = pick(in, kDosNames);
    const uint8_t attributes = in.byte() & (boot::fat_attribute::kReadOnly | boot::fat_attribute::kHidden);
    switch (in.byte() % 5) {
      case 0: (void)v.writeFile(dir, name, std::string(in.upTo(4000), static_cast<char>(in.byte())), attributes, randomStamp(in)); break;
      case 1: if (entry) (void)v.remove(*entry); break;
      case 2: if (entry) (void)v.rename(*entry, dir, name); break;
      case 3: (void)v.makeDirectory(dir, name, 0, randomStamp(in)); break;
      case 4: if (entry && !entry->isDirectory()) (void)v.setAttributes(*entry, attributes); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return -1;
  const fs::path folder = fs::path(fuzz::scratchFolder()) / "drive";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fuzz::FuzzInput in(data, size);
  makeHostTree(in, folder);

  support::Result<boot::DriveImage> made = boot::makeDriveImage(boot::DriveKind::floppy, folder.string(), "FUZZ");
  FUZZ_EXPECT(made.ok());
  boot::DriveImage& drive = made.value();
  std::map<std::string, std::string> left_out;  // host path -> what it was
  for (const auto& [path, host] : drive.left_out) {
    (void)path;
    left_out[host] = fingerprint(host);
  }
  sim::DiskImage disk = drive.disk;
  const support::Result<boot::FatLayout> layout = FatVolume::check(disk.bytes.data(), disk.bytes.size());
  FUZZ_EXPECT(layout.ok());
  FatVolume volume(disk.bytes.data(), disk.bytes.size(), layout.value());
  dosChanges(in, volume);
  disk.written = true;
  const std::vector<std::string> problems = boot::copyBack(drive, disk);

  // A problem names a left-out entry, or an entry DOS changed that cannot
  // be carried because a left-out entry stays where it would go (a folder
  // DOS replaced by a file while the host's holds an entry DOS never saw).
  const auto blockedByLeftOut = [&](const std::string& p) {
    for (const auto& [host, was] : left_out)
      for (fs::path up = fs::path(host).parent_path(); up != folder && up.has_relative_path(); up = up.parent_path())
        if (p.rfind(up.string() + ": ", 0) == 0) return true;
    return false;
  };
  for (const std::string& p : problems)
    FUZZ_EXPECT(p.find("left out of the image") != std::string::npos || blockedByLeftOut(p));
  for (const auto& [host, was] : left_out) FUZZ_EXPECT(fingerprint(host) == was);
  // The folder as DOS sees it (ignoring case), without what was left out.
  std::map<std::string, fs::path> host;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    if (left_out.count(it->path().string())) {
      it.disable_recursion_pending();
      continue;
    }
    host[upper(fs::relative(it->path(), folder).generic_string())] = it->path();
  }
  const auto holdsLeftOut = [&](const fs::path& p) {
    for (const auto& [h, was] : left_out)
      if (h.compare(0, p.string().size() + 1, p.string() + "/") == 0) return true;
    return false;
  };
  std::map<std::string, FatEntry> image;
  walk(volume, 0, "", image);
  std::vector<std::string> skipped;  // DOS's entries of a left-out name, and what is under them
  for (const auto& [path, e] : image) {
    bool under_skipped = false;
    for (const std::string& s : skipped) under_skipped |= path.compare(0, s.size() + 1, s + "/") == 0;
    if (under_skipped || drive.left_out.count(path)) {
      if (!drive.at_start.count(path) || under_skipped) {
        skipped.push_back(path);
        continue;
      }
    }
    auto h = host.find(path);
    FUZZ_EXPECT(h != host.end());
    struct stat st {};
    FUZZ_EXPECT(::lstat(h->second.c_str(), &st) == 0);
    // A file DOS put where the host's folder keeps a left-out entry: named
    // among the problems, and the folder stays.
    if (S_ISDIR(st.st_mode) && !e.isDirectory() && holdsLeftOut(h->second)) continue;
    FUZZ_EXPECT(S_ISDIR(st.st_mode) == e.isDirectory());
    if (e.isDirectory()) continue;
    const support::Result<std::string> bytes = volume.read(e);
    FUZZ_EXPECT(bytes.ok());
    FUZZ_EXPECT(fingerprint(h->second) == "file:" + std::to_string(st.st_mode) + ":" + bytes.value());
    FUZZ_EXPECT(((st.st_mode & S_IWUSR) == 0) == ((e.attributes & boot::fat_attribute::kReadOnly) != 0));
    FUZZ_EXPECT(((st.st_mode & S_ISVTX) != 0) == ((e.attributes & boot::fat_attribute::kHidden) != 0));
    auto start = drive.at_start.find(path);
    if (start == drive.at_start.end() || !(start->second.stamp == e.stamp)) FUZZ_EXPECT(st.st_mtime == dos::unpackFileTime(e.stamp));
  }
  // Nothing DOS removed is left, but for folders that hold what was left out.
  for (const auto& [path, p] : host) FUZZ_EXPECT(image.count(path) || holdsLeftOut(p));
  return 0;
}
