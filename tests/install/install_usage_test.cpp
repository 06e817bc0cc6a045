// `install --help`: the usage, what each argument means and what a PC
// description holds, on standard output with exit code 0.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace {

struct Ran {
  int exitCode = -1;
  std::string out;
};

Ran install(const std::string& args) {
  Ran r;
  const std::string command = std::string(CDROM_BINARY_DIR) + "/install/install " + args + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(InstallUsage, HelpExplainsTheArgumentsAndThePcDescription) {
  for (const char* asked : {"--help", "-h", "--pc nowhere.toml --help"}) {
    Ran r = install(asked);
    EXPECT_EQ(r.exitCode, 0) << asked;
    EXPECT_EQ(r.out.rfind("usage: install --pc PC.toml [A:\\INSTALL.EXE]\n", 0), 0u) << asked << "\n" << r.out;
    for (const char* key : {"--pc PC.toml", "CDROM_DOS_PC", "[dos]", "version =", "lastdrive =", "[drives.A]",
                            "folder =", "free_bytes =", "failing_reads =", "[card]", "port =", "mode ="})
      EXPECT_NE(r.out.find(key), std::string::npos) << asked << ": " << key;
  }
}

TEST(InstallUsage, NoPcStillPointsToTheHelp) {
  Ran r = install("");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "") << "the complaint goes to standard error";
}

}  // namespace
