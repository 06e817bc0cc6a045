// Drive images made from host folders and every change DOS made carried
// back: the image is a FAT file system others read (fsck.fat, mtools), what
// DOS cannot hold is left out with its reason and never touched, changes
// made on the image with mtools (as DOS would make them) land in the folder
// exactly, and a write that fails at any point leaves each file whole, old
// or new, with the cause named.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "boot/drive_images.h"
#include "boot/host_file_writer.h"
#include "support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace boot {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file and folder under `root` with its bytes ("<dir>" for a folder).
std::map<std::string, std::string> treeOf(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).generic_string();
    if (e.is_symlink()) out[rel] = "<link>";
    else if (e.is_directory()) out[rel] = "<dir>";
    else if (e.is_regular_file()) out[rel] = readFile(e.path());
    else out[rel] = "<other>";
  }
  return out;
}

// A drive folder with a file and a folder, an image made from it, and
// changes made on the image as DOS would make them.
class DriveFolder : public ::testing::Test {
 protected:
  virtual DriveKind kind() const = 0;
  DriveFolder() {
    folder = scratch.path() / "drive";
    writeFile(folder / "CONFIG.SYS", "FILES=30\r\n");
    writeFile(folder / "sub" / "keep.txt", "kept\r\n");
    writeFile(scratch.path() / "outside.txt", "outside\r\n");
  }
  ~DriveFolder() override { setHostWriteFault(nullptr); }

  DriveImage make() {
    support::Result<DriveImage> made = makeDriveImage(kind(), folder.string(), "TEST");
    EXPECT_TRUE(made.ok()) << made.error();
    return made.ok() ? std::move(made).value() : DriveImage{};
  }

  // What DOS would do, done with mtools on a copy of the image: each
  // command's words with "IMG" for the drive.
  void dosChanges(sim::DiskImage& disk, const std::vector<std::vector<std::string>>& commands) {
    const std::string file = scratch.file("image.bin");
    const uint64_t offset = fileSystemOffset(kind());
    writeFile(file, std::string(disk.bytes.begin(), disk.bytes.end()));
    const std::string image = offset ? file + "@@" + std::to_string(offset) : file;
    for (std::vector<std::string> words : commands) {
      for (std::string& w : words)
        if (w == "IMG") w = image;
      const support::ProgramRun r = support::runProgram(words);
      ASSERT_TRUE(r.ok()) << words[0] << ": " << r.said();
    }
    const std::string bytes = readFile(file);
    disk.bytes.assign(bytes.begin(), bytes.end());
    disk.written = true;
    fs::remove(file);
  }
  std::string hostFile(const std::string& name, const std::string& text) {
    const std::string path = scratch.file(name);
    writeFile(path, text);
    return path;
  }

  test_support::ScratchFolder scratch{"drive-images"};
  fs::path folder;
};

class DriveImagesTest : public DriveFolder, public ::testing::WithParamInterface<DriveKind> {
 protected:
  DriveKind kind() const override { return GetParam(); }
};

std::string kindName(DriveKind k) { return k == DriveKind::floppy ? "Floppy" : "HardDisk"; }

TEST_P(DriveImagesTest, ImageIsAFatFileSystemHoldingTheFolder) {
  writeFile(folder / "EMPTY.TXT", "");
  const std::time_t t = std::time(nullptr) - 400 * 86400;
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "CONFIG.SYS").c_str(), times, 0), 0);
  DriveImage drive = make();
  EXPECT_EQ(drive.disk.bytes.size(), drive.disk.geometry.totalSectors() * 512);
  EXPECT_TRUE(drive.left_out_lines.empty());
  // The file system alone, for fsck.fat.
  const uint64_t offset = fileSystemOffset(kind());
  const std::string partition = scratch.file("partition.bin");
  writeFile(partition, std::string(drive.disk.bytes.begin() + static_cast<long>(offset), drive.disk.bytes.end()));
  const support::ProgramRun check = support::runProgram({"fsck.fat", "-n", partition});
  EXPECT_TRUE(check.ok()) << check.said();
  const support::ProgramRun listing = support::runProgram({"mdir", "-/", "-i", partition, "::/"});
  ASSERT_TRUE(listing.ok()) << listing.out;
  EXPECT_TRUE(contains(listing.out, "KEEP     TXT         6")) << listing.out;
  EXPECT_TRUE(contains(listing.out, "EMPTY    TXT         0")) << listing.out;
  // The host's time, in DOS's two-second steps.
  const support::ProgramRun info = support::runProgram({"mdir", "-i", partition, "::/CONFIG.SYS"});
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&t));
  EXPECT_TRUE(contains(info.out, date)) << info.out;
}

TEST_P(DriveImagesTest, UntouchedDriveChangesNothing) {
  DriveImage drive = make();
  const auto before = treeOf(scratch.path());
  const auto kept_time = fs::last_write_time(folder / "sub" / "keep.txt");
  sim::DiskImage disk = drive.disk;
  disk.written = true;  // written, but to the same bytes
  std::set<std::string> changed;
  EXPECT_TRUE(copyBack(drive, disk, &changed).empty());
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(treeOf(scratch.path()), before);
  EXPECT_EQ(fs::last_write_time(folder / "sub" / "keep.txt"), kept_time);
}

TEST_P(DriveImagesTest, SystemFilesStayOnTheImageOnly) {
  DriveImage drive = make();
  for (auto [path, bytes] : {std::pair{"\\KERNEL.SYS", "kernel"}, std::pair{"\\DOS\\COMMAND.COM", "shell"}}) {
    const support::Result<void> added = addSystemFile(drive, path, bytes);
    ASSERT_TRUE(added.ok()) << added.error();
  }
  sim::DiskImage disk = drive.disk;
  dosChanges(disk, {{"mcopy", "-o", "-i", "IMG", hostFile("n", "x\r\n"), "::/DOS/NEW.TXT"}});
  EXPECT_TRUE(copyBack(drive, disk).empty());
  EXPECT_FALSE(fs::exists(folder / "KERNEL.SYS"));
  EXPECT_FALSE(fs::exists(folder / "DOS" / "COMMAND.COM"));
  EXPECT_EQ(readFile(folder / "DOS" / "NEW.TXT"), "x\r\n");
}

// Everything DOS cannot hold, each named with its rule, left out of the
// image and untouched afterwards, even when DOS makes a file of its name.
TEST_P(DriveImagesTest, EntriesDosCannotHoldAreNamedAndNeverTouched) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x*y.txt", "characters DOS does not allow"}, {"a:b.txt", "characters DOS does not allow"},
      {"\xC3\xA9migr\xC3\xA9.txt", "characters DOS does not allow"}, {"two words", "characters DOS does not allow"},
      {"trail.", "not an 8.3 name"}, {"longername.txt", "not an 8.3 name"}, {"a.b.c", "not an 8.3 name"},
      {".profile", "not an 8.3 name"}, {"CON", "the name of DOS's device CON"}, {"aux.txt", "the name of DOS's device AUX"},
      {"readme.txt", "differs from Readme.TXT's only in case"}, {"Readme.TXT", "differs from readme.txt's only in case"},
      {"link.txt", "a symbolic link"}, {"fifo", "a FIFO"}, {"big.bin", "too large for the image"}};
  for (const auto& [name, reason] : cases) {
    if (name == "link.txt")
      fs::create_symlink("CONFIG.SYS", folder / name);
    else if (name == "fifo")
      ASSERT_EQ(::mkfifo((folder / name).c_str(), 0644), 0);
    else if (name == "big.bin")
      fs::resize_file((writeFile(folder / name, ""), folder / name), 40ull * 1024 * 1024);  // sparse
    else
      writeFile(folder / name, name);
  }
  const auto before = treeOf(folder);
  DriveImage drive = make();
  ASSERT_EQ(drive.left_out_lines.size(), cases.size());
  for (const auto& [name, reason] : cases) {
    bool named = false;
    for (const std::string& line : drive.left_out_lines)
      named |= contains(line, (folder / name).string() + ": left out of drive ") && contains(line, reason);
    EXPECT_TRUE(named) << name << " with \"" << reason << "\" in:\n" << ::testing::PrintToString(drive.left_out_lines);
  }
  sim::DiskImage disk = drive.disk;
  dosChanges(disk, {{"mcopy", "-i", "IMG", hostFile("n", "dos\r\n"), "::/README.TXT"},
                    {"mcopy", "-i", "IMG", hostFile("m", "dos\r\n"), "::/LINK.TXT"},
                    {"mcopy", "-i", "IMG", hostFile("o", "dos\r\n"), "::/NEW.TXT"}});
  const std::vector<std::string> problems = copyBack(drive, disk);
  EXPECT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  for (const std::string& p : problems) EXPECT_TRUE(contains(p, "was left out of the image")) << p;
  auto after = treeOf(folder);
  EXPECT_EQ(after["NEW.TXT"], "dos\r\n");
  after.erase("NEW.TXT");
  EXPECT_EQ(after, before);
}

// DOS's read-only and hidden attributes and its time on the host file:
// no write permission, the sticky bit, the modification time.
TEST_P(DriveImagesTest, AttributesAndTimesLandOnTheHostFile) {
  writeFile(folder / "locked.txt", "locked\r\n");
  ::chmod((folder / "locked.txt").c_str(), 0444);
  DriveImage drive = make();
  sim::DiskImage disk = drive.disk;
  const std::string src = hostFile("src.txt", "dated\r\n");
  std::tm when{};
  when.tm_year = 101, when.tm_mon = 1, when.tm_mday = 3, when.tm_hour = 10, when.tm_min = 20, when.tm_sec = 30, when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
  dosChanges(disk, {{"mattrib", "-i", "IMG", "+r", "+h", "::/SUB/KEEP.TXT"},
                    {"mattrib", "-i", "IMG", "-r", "::/LOCKED.TXT"},
                    {"mcopy", "-m", "-i", "IMG", src, "::/DATED.TXT"}});
  const std::vector<std::string> problems = copyBack(drive, disk);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  struct stat kept {}, unlocked {}, dated {};
  ASSERT_EQ(::stat((folder / "sub" / "keep.txt").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0222, 0u);
  EXPECT_NE(kept.st_mode & S_ISVTX, 0u);
  EXPECT_EQ(readFile(folder / "sub" / "keep.txt"), "kept\r\n");
  ASSERT_EQ(::stat((folder / "locked.txt").c_str(), &unlocked), 0);
  EXPECT_NE(unlocked.st_mode & S_IWUSR, 0u);
  ASSERT_EQ(::stat((folder / "DATED.TXT").c_str(), &dated), 0);
  EXPECT_EQ(dated.st_mtime, t);
  EXPECT_EQ(dated.st_mode & S_ISVTX, 0u);
}

// A full disk at each file's write in turn: that file stays as it was
// (never short), the cause is named, every other change is still carried,
// and nothing is left beside the files.
TEST_P(DriveImagesTest, FullDiskAtEveryWriteLeavesEachFileOldOrNew) {
  const std::map<std::string, std::string> old_files = {
      {"A.TXT", "old a\r\n"}, {"B.TXT", std::string(5000, 'b')}, {"C.TXT", "old c\r\n"}};
  const std::map<std::string, std::string> new_files = {
      {"A.TXT", std::string(7000, 'A')}, {"B.TXT", "new b\r\n"}, {"C.TXT", "old c\r\n"}, {"D.TXT", std::string(3000, 'd')}};
  int writes = 0;
  for (int fail_at = 0;; ++fail_at) {
    fs::remove_all(folder);
    for (const auto& [name, bytes] : old_files) writeFile(folder / name, bytes);
    DriveImage drive = make();
    sim::DiskImage disk = drive.disk;
    std::vector<std::vector<std::string>> commands;
    for (const auto& [name, bytes] : new_files) commands.push_back({"mcopy", "-o", "-i", "IMG", hostFile("src-" + name, bytes), "::/" + name});
    dosChanges(disk, commands);
    int seen = 0;
    std::string failed;
    setHostWriteFault([&](const std::string& path) {
      if (seen++ != fail_at) return 0;
      failed = path;
      return ENOSPC;
    });
    const std::vector<std::string> problems = copyBack(drive, disk);
    setHostWriteFault(nullptr);
    if (fail_at == 0) writes = seen;
    if (fail_at >= writes) {
      EXPECT_TRUE(problems.empty());
      EXPECT_EQ(treeOf(folder), new_files);
      break;
    }
    ASSERT_EQ(problems.size(), 1u) << "write " << fail_at;
    EXPECT_EQ(problems[0], failed + ": not copied back: cannot write: No space left on device");
    const std::string name = fs::path(failed).filename().string();
    std::map<std::string, std::string> expected = new_files;
    if (old_files.count(name)) expected[name] = old_files.at(name);
    else expected.erase(name);
    EXPECT_EQ(treeOf(folder), expected) << "write " << fail_at << " failed";
  }
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(readFile(scratch.path() / "outside.txt"), "outside\r\n");
}

// A real limit on the host: files may grow no larger than 1000 bytes.
TEST_P(DriveImagesTest, FileSizeLimitOnTheHostNamesTheCause) {
  writeFile(folder / "GROWS.TXT", "small");
  DriveImage drive = make();
  sim::DiskImage disk = drive.disk;
  dosChanges(disk, {{"mcopy", "-o", "-i", "IMG", hostFile("g", std::string(5000, 'g')), "::/GROWS.TXT"},
                    {"mcopy", "-i", "IMG", hostFile("s", "fits\r\n"), "::/SMALL.TXT"}});
  struct rlimit was {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = was;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<std::string> problems = copyBack(drive, disk);
  ::setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_TRUE(contains(problems[0], "GROWS.TXT: not copied back: cannot write: File too large")) << problems[0];
  EXPECT_EQ(readFile(folder / "GROWS.TXT"), "small");
  EXPECT_EQ(readFile(folder / "SMALL.TXT"), "fits\r\n");
}

// One change DOS makes, and the folder it must leave.
struct ChangeCase {
  const char* name;
  std::function<void(const fs::path& folder)> host;  // besides CONFIG.SYS and sub/keep.txt
  std::vector<std::vector<std::string>> dos;         // mtools, with "SRC" for a file holding "new\r\n"
  std::map<std::string, std::string> expected;       // the whole folder after
};

class DriveChangesTest : public DriveFolder, public ::testing::WithParamInterface<std::tuple<DriveKind, ChangeCase>> {
 protected:
  DriveKind kind() const override { return std::get<0>(GetParam()); }
};

std::vector<ChangeCase> changeCases() {
  const std::string cfg = "FILES=30\r\n", kept = "kept\r\n";
  auto none = [](const fs::path&) {};
  return {
      {"NewFile", none, {{"mcopy", "-i", "IMG", "SRC", "::/NEW.TXT"}},
       {{"CONFIG.SYS", cfg}, {"NEW.TXT", "new\r\n"}, {"sub", "<dir>"}, {"sub/keep.txt", kept}}},
      {"Overwrite", none, {{"mcopy", "-o", "-i", "IMG", "SRC", "::/SUB/KEEP.TXT"}},
       {{"CONFIG.SYS", cfg}, {"sub", "<dir>"}, {"sub/keep.txt", "new\r\n"}}},
      {"EmptiedFile", [](const fs::path& f) { writeFile(f / "e.txt", "was here"); },
       {{"mdel", "-i", "IMG", "::/E.TXT"}, {"mcopy", "-i", "IMG", "/dev/null", "::/E.TXT"}},
       {{"CONFIG.SYS", cfg}, {"e.txt", ""}, {"sub", "<dir>"}, {"sub/keep.txt", kept}}},
      {"Delete", none, {{"mdel", "-i", "IMG", "::/SUB/KEEP.TXT"}}, {{"CONFIG.SYS", cfg}, {"sub", "<dir>"}}},
      {"Rename", none, {{"mren", "-i", "IMG", "::/SUB/KEEP.TXT", "::/SUB/NEWNAME.TXT"}},
       {{"CONFIG.SYS", cfg}, {"sub", "<dir>"}, {"sub/NEWNAME.TXT", kept}}},
      {"MakeFolder", none, {{"mmd", "-i", "IMG", "::/NEWDIR"}, {"mcopy", "-i", "IMG", "SRC", "::/NEWDIR/IN.TXT"}},
       {{"CONFIG.SYS", cfg}, {"NEWDIR", "<dir>"}, {"NEWDIR/IN.TXT", "new\r\n"}, {"sub", "<dir>"}, {"sub/keep.txt", kept}}},
      {"RemoveFolder", none, {{"mdel", "-i", "IMG", "::/SUB/KEEP.TXT"}, {"mrd", "-i", "IMG", "::/SUB"}}, {{"CONFIG.SYS", cfg}}},
      {"FolderBecomesFile", none,
       {{"mdel", "-i", "IMG", "::/SUB/KEEP.TXT"}, {"mrd", "-i", "IMG", "::/SUB"}, {"mcopy", "-i", "IMG", "SRC", "::/SUB"}},
       {{"CONFIG.SYS", cfg}, {"sub", "new\r\n"}}},
      {"FileBecomesFolder", none,
       {{"mdel", "-i", "IMG", "::/CONFIG.SYS"}, {"mmd", "-i", "IMG", "::/CONFIG.SYS"}},
       {{"CONFIG.SYS", "<dir>"}, {"sub", "<dir>"}, {"sub/keep.txt", kept}}},
  };
}

TEST_P(DriveChangesTest, ChangeLandsInTheFolderExactly) {
  const ChangeCase& c = std::get<1>(GetParam());
  c.host(folder);
  DriveImage drive = make();
  sim::DiskImage disk = drive.disk;
  const std::string src = hostFile("src.txt", "new\r\n");
  std::vector<std::vector<std::string>> commands = c.dos;
  for (auto& words : commands)
    for (std::string& w : words)
      if (w == "SRC") w = src;
  dosChanges(disk, commands);
  const std::vector<std::string> problems = copyBack(drive, disk);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(treeOf(folder), c.expected);
  EXPECT_EQ(readFile(scratch.path() / "outside.txt"), "outside\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DriveImagesTest, ::testing::Values(DriveKind::floppy, DriveKind::hardDisk),
                         [](const auto& info) { return kindName(info.param); });
INSTANTIATE_TEST_SUITE_P(Changes, DriveChangesTest,
                         ::testing::Combine(::testing::Values(DriveKind::floppy, DriveKind::hardDisk), ::testing::ValuesIn(changeCases())),
                         [](const auto& info) { return kindName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

}  // namespace
}  // namespace boot
