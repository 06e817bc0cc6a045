// A program started as a shell starts it: a command line for /bin/sh, an
// optional standard input, and what came back on both outputs with the
// exit status.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/scratch_folder.h"

extern char** environ;

namespace test_support {

struct ProgramRun {
  int exitStatus = -1;  // -1 when it did not start or did not end by exiting
  std::string out;
  std::string err;
};

// Standard input, output and error are files of the run's own (tests run in
// parallel processes, and a pipe left unread could stall a chatty program).
inline ProgramRun runProgram(const std::string& commandLine, const std::string& input = "") {
  ScratchFolder files("program-run");
  const std::string in = files.writeText("in", input), out = files.file("out"), err = files.file("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char* argv[] = {"/bin/sh", "-c", commandLine.c_str(), nullptr};
  pid_t pid = 0;
  ProgramRun run;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.err = "could not start /bin/sh for: " + commandLine;
    return run;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(out);
  run.err = readFile(err);
  return run;
}

// Whether `name` is a program on the PATH (the tests that compare with
// genisoimage, isoinfo, cd-info or tmux skip without it).
inline bool haveProgram(const std::string& name) {
  return runProgram("command -v '" + name + "'").exitStatus == 0;
}

// A path shell-quoted for a command line.
inline std::string quoted(const std::string& path) {
  std::string q = "'";
  for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace test_support
