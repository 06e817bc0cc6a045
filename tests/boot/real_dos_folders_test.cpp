// The drive folder after DOS's own commands under the real kernel: each case
// runs DOS commands on C:, then DIR /S /B and TYPE, and the folder must be
// what DOS showed: every change carried (ECHO >, >>, COPY, DEL, REN, MD, RD,
// a file made a folder and back), names kept as the folder spells them,
// what DOS cannot hold left as it was, DOS's date on the files it wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "real_dos_fixture.h"

namespace boot {
namespace {

struct FolderCase {
  const char* name;
  std::map<std::string, std::string> host;  // on C: besides the fixture's files; "<dir>" a folder
  std::vector<std::string> dos;             // typed at the prompt
  std::map<std::string, std::string> expected;  // those entries afterwards
  const char* typed;                        // a file TYPE shows ("" none)
};

const char* const kDir = "<dir>";
const char* const kGone = "<gone>";

// A path in the folder as DOS names it ("sub/in.txt" -> "SUB\\IN.TXT").
std::string dosPath(const std::string& path) {
  std::string dos = path;
  for (char& ch : dos) ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return dos;
}

std::vector<FolderCase> folderCases() {
  return {
      {"Create", {}, {"ECHO made> C:\\NEW.TXT"}, {{"NEW.TXT", "made\r\n"}}, "C:\\NEW.TXT"},
      {"Overwrite", {{"a.txt", "old\r\n"}}, {"ECHO new> C:\\A.TXT"}, {{"a.txt", "new\r\n"}, {"A.TXT", kGone}}, "C:\\A.TXT"},
      {"Append", {{"a.txt", "old\r\n"}}, {"ECHO more>> C:\\A.TXT"}, {{"a.txt", "old\r\nmore\r\n"}}, "C:\\A.TXT"},
      {"Copy", {{"a.txt", "bytes\r\n"}, {"empty.txt", ""}}, {"COPY C:\\A.TXT C:\\B.TXT", "COPY C:\\EMPTY.TXT C:\\E2.TXT"},
       {{"a.txt", "bytes\r\n"}, {"B.TXT", "bytes\r\n"}, {"empty.txt", ""}}, "C:\\B.TXT"},
      {"Delete", {{"gone.txt", "x"}, {"kept.txt", "y"}}, {"DEL C:\\GONE.TXT"}, {{"gone.txt", kGone}, {"kept.txt", "y"}}, ""},
      {"Rename", {{"old.txt", "kept\r\n"}}, {"REN C:\\OLD.TXT NEW.TXT"}, {{"old.txt", kGone}, {"NEW.TXT", "kept\r\n"}}, "C:\\NEW.TXT"},
      {"MakeFolder", {}, {"MD C:\\SUB", "ECHO in> C:\\SUB\\IN.TXT"}, {{"SUB", kDir}, {"SUB/IN.TXT", "in\r\n"}}, "C:\\SUB\\IN.TXT"},
      {"RemoveFolder", {{"sub/in.txt", "x"}}, {"DEL C:\\SUB\\IN.TXT", "RD C:\\SUB"}, {{"sub", kGone}}, ""},
      {"FileBecomesFolder", {{"thing", "file"}}, {"DEL C:\\THING", "MD C:\\THING", "ECHO f> C:\\THING\\F.TXT"},
       {{"thing", kDir}, {"thing/F.TXT", "f\r\n"}}, "C:\\THING\\F.TXT"},
      {"FolderBecomesFile", {{"dir/in.txt", "x"}}, {"DEL C:\\DIR\\IN.TXT", "RD C:\\DIR", "ECHO now a file> C:\\DIR"},
       {{"dir", "now a file\r\n"}}, "C:\\DIR"},
      {"LowerCaseNamesKept", {{"readme.txt", "a\r\n"}, {"sub/mixed.Txt", "b\r\n"}}, {"ECHO c>> C:\\README.TXT", "ECHO d>> C:\\SUB\\MIXED.TXT"},
       {{"readme.txt", "a\r\nc\r\n"}, {"README.TXT", kGone}, {"sub/mixed.Txt", "b\r\nd\r\n"}}, "C:\\README.TXT"},
      {"LeftOutNamesUntouched", {{"x*y.txt", "star"}, {"trail.", "dot"}, {"longername.txt", "long"}, {"aux.txt", "device"},
                                 {"Twin.txt", "one"}, {"twin.TXT", "two"}},
       {"ECHO dos> C:\\TWIN.TXT", "ECHO other> C:\\OTHER.TXT"},
       {{"x*y.txt", "star"}, {"trail.", "dot"}, {"longername.txt", "long"}, {"aux.txt", "device"}, {"Twin.txt", "one"},
        {"twin.TXT", "two"}, {"TWIN.TXT", kGone}, {"OTHER.TXT", "other\r\n"}},
       "C:\\OTHER.TXT"},
  };
}

class RealDosFolderTest : public RealDosTest, public ::testing::WithParamInterface<FolderCase> {
 protected:
  // The lines DOS printed for a command, up to the next prompt.
  std::vector<std::string> outputOf(const std::string& command) const {
    std::vector<std::string> lines, all;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      all.push_back(line);
    }
    bool in_it = false;
    for (const std::string& line : all) {
      if (line == "C:\\>" + command) {
        in_it = true;
      } else if (in_it && line.rfind("C:\\>", 0) == 0) {
        break;
      } else if (in_it && !line.empty()) {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

TEST_P(RealDosFolderTest, FolderIsWhatDosShowed) {
  const FolderCase& c = GetParam();
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  for (const auto& [path, bytes] : c.host) {
    if (bytes == kDir) fs::create_directories(root / "hdd" / path);
    else writeText(root / "hdd" / path, bytes);
  }
  std::vector<std::string> lines = c.dos;
  lines.push_back("DIR /S /B C:\\");
  if (*c.typed) lines.push_back(std::string("TYPE ") + c.typed);
  RealDosResult r = start(lines, 0);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  for (const std::string& problem : finished) EXPECT_TRUE(contains(problem, "left out of the image")) << problem;
  for (const auto& [path, bytes] : c.expected) {
    const fs::path p = root / "hdd" / path;
    if (bytes == kGone) EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << path;
    else if (bytes == kDir) EXPECT_TRUE(fs::is_directory(p)) << path;
    else EXPECT_EQ(readText(p), bytes) << path;
  }
  // DIR /S /B lists, upper-cased, what is in the folder (DOS's system files and what was left out aside).
  std::set<std::string> listed, folder;
  for (std::string line : outputOf("DIR /S /B C:\\")) listed.insert(line.substr(0, line.find_last_not_of(' ') + 1));
  for (const char* system : {"C:\\KERNEL.SYS", "C:\\COMMAND.COM"}) listed.erase(system);
  // ... and what DOS made of a left-out name, which is named instead.
  for (const std::string& problem : finished) {
    const size_t at = problem.find("DOS made ");
    if (at != std::string::npos) listed.erase(problem.substr(at + 9, problem.find_first_of(" ,", at + 9) - at - 9));
  }
  std::set<std::string> left_out;
  for (const std::string& line : pc->leftOut()) left_out.insert(line.substr(0, line.find(": left out of drive")));
  for (const auto& e : fs::recursive_directory_iterator(root / "hdd")) {
    if (left_out.count(e.path().string())) continue;
    folder.insert("C:\\" + dosPath(fs::relative(e.path(), root / "hdd").string()));
  }
  EXPECT_EQ(folder, listed) << screen;
  if (*c.typed) {
    std::string typed;
    for (const std::string& line : outputOf(std::string("TYPE ") + c.typed)) typed += line + "\r\n";
    for (const auto& [path, bytes] : c.expected)
      if (dosPath(path) == c.typed + 3 && bytes != kGone) {
        EXPECT_EQ(typed, bytes) << path;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RealDosFolderTest, ::testing::ValuesIn(folderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// DOS's date on the files it writes, and a large file and a full folder
// kept exactly around a small change.
TEST_F(RealDosTest, DosDateLargeFileAndManyFilesComeBackExactly) {
  config("SHELL=C:\\COMMAND.COM /P\r\n");
  std::string big(30 * 1024 * 1024, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  writeText(root / "hdd" / "BIG.BIN", big);
  constexpr int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i) writeText(root / "hdd" / "MANY" / ("F" + std::to_string(i) + ".TXT"), std::to_string(i));
  RealDosResult r = start({"DATE 03-04-2001", "ECHO end>> C:\\BIG.BIN", "DEL C:\\MANY\\F7.TXT", "ECHO dated> C:\\DATED.TXT"}, 0);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(finished.empty()) << finished.front();
  EXPECT_EQ(readText(root / "hdd" / "BIG.BIN"), big + "end\r\n");
  int kept = 0;
  for (const auto& e : fs::directory_iterator(root / "hdd" / "MANY")) kept += readText(e.path()) == e.path().stem().string().substr(1);
  EXPECT_EQ(kept, kFiles - 1);
  EXPECT_FALSE(fs::exists(root / "hdd" / "MANY" / "F7.TXT"));
  struct stat st {};
  ASSERT_EQ(::stat((root / "hdd" / "DATED.TXT").c_str(), &st), 0);
  std::tm local{};
  const std::time_t t = st.st_mtime;
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_year + 1900, 2001);
  EXPECT_EQ(local.tm_mon + 1, 3);
  EXPECT_EQ(local.tm_mday, 4);
}

// Without a DATE command DOS takes the date and time from the PC's clock,
// which starts at this computer's: what DOS writes is dated today.
TEST_F(RealDosTest, AFileDosWritesIsDatedByThisComputersClock) {
  const std::time_t before = std::time(nullptr);
  RealDosResult r = start({"ECHO now> C:\\NOW.TXT"}, 0);
  ASSERT_TRUE(r.reachedShell()) << r.detail << "\n" << screen;
  EXPECT_TRUE(finished.empty()) << finished.front();
  struct stat st {};
  ASSERT_EQ(::stat((root / "hdd" / "NOW.TXT").c_str(), &st), 0);
  // DOS keeps times to two seconds; the PC's own time runs a little ahead.
  EXPECT_GE(st.st_mtime, before - 2);
  EXPECT_LE(st.st_mtime, std::time(nullptr) + 60);
}

}  // namespace
}  // namespace boot
