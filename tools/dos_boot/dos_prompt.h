// The DOS prompt after start-up, on the CD-ROM drive(s) the extension
// program gave letters: DIR, TYPE, COPY (from the disc to a file of the
// host), CD, a drive letter to change drives, and cdrom-sim's audio and
// door commands (tools/audio_commands.h) on the current drive, through the
// same driver. DOS's own messages for what goes wrong ("File not found",
// "Bad command or file name" ...) are printed where DOS prints them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/result.h"
#include "tools/dos_boot/cdrom_files.h"

namespace dosboot {

class DosPrompt {
 public:
  // `dosDrives`: the letters DOS has in use besides the CD-ROM drives.
  DosPrompt(std::vector<CdromFiles*> drives, std::string dosDrives, std::ostream& out, std::ostream& errors);

  std::string prompt() const;  // "D:\DOCS>"
  // One command line; false when it failed (the reason is printed).
  bool run(const std::string& line);
  bool exitRequested() const { return exit_; }

  // Whether `word` starts a command (for commands given as arguments).
  static bool isCommandName(const std::string& word);
  static void printHelp(std::ostream& out);

 private:
  struct Place {
    size_t drive = 0;
    std::vector<std::string> names;  // from the root
  };
  // A failure names a drive that is no CD-ROM drive.
  support::Result<Place> resolve(const std::string& text) const;
  Place here() const;  // the current directory of the current drive
  static std::string isoPath(const Place& p);
  std::string dosPath(const Place& p) const;
  std::string parentPath(Place p) const;  // the root is its own parent

  bool dir(const std::vector<std::string>& args);
  bool type(const std::vector<std::string>& args);
  bool copy(const std::vector<std::string>& args);
  bool cd(const std::vector<std::string>& args);
  bool changeDrive(const std::string& word);
  bool audio(const std::vector<std::string>& words);
  bool readFailed(const std::string& message);

  std::vector<CdromFiles*> drives_;
  std::string dos_drives_;
  std::ostream& out_;
  std::ostream& errors_;
  size_t current_ = 0;
  std::vector<std::vector<std::string>> current_dirs_;  // per drive, from the root
  bool exit_ = false;
};

}  // namespace dosboot
