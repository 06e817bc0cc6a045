#include "tools/dos_boot/dos_prompt.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/common/audio_commands.h"
#include "tools/common/command.h"
#include "tools/dos_boot/dos_dir.h"
#include "tools/dos_boot/dos_text.h"

namespace dosboot {

namespace {

bool isDriveWord(const std::string& w) { return w.size() == 2 && w[1] == ':' && std::isalpha(static_cast<unsigned char>(w[0])); }

const tools::Command* audioCommand(const std::string& name) {
  static const std::vector<tools::Command> commands = tools::audioCommands();
  for (const tools::Command& c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

struct PromptCommand {
  const char* name;
  const char* usage;
  const char* summary;
};
const PromptCommand kPromptCommands[] = {
    {"dir", "[PATH]", "the directory of PATH (wildcards * and ? in the last name)"},
    {"type", "PATH", "print a file of the disc"},
    {"copy", "PATH HOSTFILE", "copy a file of the disc to a file (or folder) of this computer"},
    {"cd", "[PATH]", "show or change the current directory"},
    {"D:", "", "change to another CD-ROM drive"},
    {"help", "", "list the commands"},
    {"exit", "", "end dos-boot"},
};

}  // namespace

DosPrompt::DosPrompt(std::vector<CdromFiles*> drives, std::string dosDrives, std::ostream& out, std::ostream& errors)
    : drives_(std::move(drives)), dos_drives_(std::move(dosDrives)), out_(out), errors_(errors),
      current_dirs_(drives_.size()) {}

bool DosPrompt::isCommandName(const std::string& word) {
  const std::string w = lower(word);
  if (isDriveWord(w) || w == "chdir" || w == "quit") return true;
  for (const PromptCommand& c : kPromptCommands)
    if (w == c.name) return true;
  return audioCommand(w) != nullptr;
}

void DosPrompt::printHelp(std::ostream& out) {
  auto line = [&out](const std::string& name, const std::string& usage, const std::string& summary) {
    std::string head = "  " + name + (usage.empty() ? "" : " " + usage);
    if (head.size() < 24) head.resize(24, ' ');
    out << head << " " << summary << "\n";
  };
  for (const PromptCommand& c : kPromptCommands) line(c.name, c.usage, c.summary);
  for (const tools::Command& c : tools::audioCommands()) line(c.name, c.usage, c.summary);
}

std::string DosPrompt::prompt() const { return dosPath(here()) + ">"; }

DosPrompt::Place DosPrompt::here() const {
  Place p;
  p.drive = current_;
  p.names = current_dirs_[current_];
  return p;
}

support::Result<DosPrompt::Place> DosPrompt::resolve(const std::string& text) const {
  Place p;
  p.drive = current_;
  std::string rest = text;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    bool found = false;
    for (size_t i = 0; i < drives_.size(); ++i) {
      if (drives_[i]->letter() == letter) {
        p.drive = i;
        found = true;
      }
    }
    if (!found)
      return support::failure(dos_drives_.find(letter) != std::string::npos
                                  ? std::string("dos-boot: ") + letter + ": is not a CD-ROM drive; this prompt reads the disc only"
                                  : "Invalid drive specification");
    rest = rest.substr(2);
  }
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) p.names = current_dirs_[p.drive];
  std::string name;
  auto take = [&p](const std::string& n) {
    if (n.empty() || n == ".") return;
    if (n == "..") {
      if (!p.names.empty()) p.names.pop_back();
      return;
    }
    p.names.push_back(upper(n));
  };
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      take(name);
      name.clear();
    } else {
      name += c;
    }
  }
  take(name);
  return p;
}

std::string DosPrompt::isoPath(const Place& p) {
  std::string path;
  for (const std::string& n : p.names) path += "/" + n;
  return path.empty() ? "/" : path;
}

std::string DosPrompt::dosPath(const Place& p) const {
  std::string path = std::string(1, drives_[p.drive]->letter()) + ":\\";
  for (size_t i = 0; i < p.names.size(); ++i) path += (i ? "\\" : "") + p.names[i];
  return path;
}

std::string DosPrompt::parentPath(Place p) const {
  if (!p.names.empty()) p.names.pop_back();
  return dosPath(p);
}

bool DosPrompt::readFailed(const std::string& message) {
  out_ << message << "\n";
  return false;
}

bool DosPrompt::run(const std::string& line) {
  std::vector<std::string> words = tools::splitWords(line);
  if (words.empty()) return true;
  const std::string name = lower(words[0]);
  std::vector<std::string> args(words.begin() + 1, words.end());
  if (name == "exit" || name == "quit") {
    exit_ = true;
    return true;
  }
  if (name == "help" || name == "?") {
    printHelp(out_);
    return true;
  }
  if (isDriveWord(name) && args.empty()) return changeDrive(name);
  if (name == "dir") return dir(args);
  if (name == "type") return type(args);
  if (name == "copy") return copy(args);
  if (name == "cd" || name == "chdir") return cd(args);
  if (audioCommand(name)) return audio(words);
  out_ << "Bad command or file name\n";
  return false;
}

bool DosPrompt::changeDrive(const std::string& word) {
  const support::Result<Place> p = resolve(word);
  if (!p.ok()) {
    out_ << p.error() << "\n";
    return false;
  }
  current_ = p->drive;
  return true;
}

bool DosPrompt::dir(const std::vector<std::string>& args) {
  std::string target;
  for (const std::string& a : args) {
    if (a.empty() || a[0] == '/') continue;  // /W, /P, /O ... change only the layout
    if (!target.empty()) {
      out_ << "Too many parameters - " << a << "\n";
      return false;
    }
    target = a;
  }
  const support::Result<Place> resolved = resolve(target);
  if (!resolved.ok()) return readFailed(resolved.error());
  Place p = resolved.value();
  std::string pattern;
  if (!p.names.empty() && hasWildcard(p.names.back())) {
    pattern = p.names.back();
    if (pattern.find('.') == std::string::npos) pattern += ".*";  // DIR NAME means NAME.*
    p.names.pop_back();
  }
  CdromFiles& drive = *drives_[p.drive];
  CdromListing l = drive.list(isoPath(p));
  if (l.failure == CdromFailure::readFailed || l.failure == CdromFailure::notIso) return readFailed(l.message);
  DirView view;
  view.letter = drive.letter();
  view.volumeLabel = l.volumeLabel;
  if (l.failure == CdromFailure::pathNotFound) {
    out_ << dirHeading(view.letter, view.volumeLabel, parentPath(p)) << "Path not found\n";
    return false;
  }
  if (l.failure == CdromFailure::notFound && pattern.empty() && p.names.back().find('.') == std::string::npos) {
    // DIR NAME, with no such file or directory, means NAME.*.
    std::vector<std::string> again = {parentPath(p) + "\\" + p.names.back() + ".*"};
    return dir(again);
  }
  if (l.failure == CdromFailure::notFound) {
    view.directory = parentPath(p);
    out_ << formatDir(view);
    return false;
  }
  if (!l.self.directory) {
    view.directory = parentPath(p);
    view.entries.push_back(l.self);
    out_ << formatDir(view);
    return true;
  }
  view.directory = dosPath(p);
  auto add = [&](const tools::IsoEntry& e) {
    if (pattern.empty() || matchesWildcard(pattern, e.name)) view.entries.push_back(e);
  };
  if (!p.names.empty()) {
    // A subdirectory holds itself and its parent first, as on a DOS disk;
    // a pattern shows them only when they match it, as DOS does.
    tools::IsoEntry self = l.self, parent = l.self;
    self.name = ".";
    parent.name = "..";
    add(self);
    add(parent);
  }
  for (const tools::IsoEntry& e : l.entries) add(e);
  out_ << formatDir(view);
  return !view.entries.empty();
}

bool DosPrompt::type(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    out_ << (args.empty() ? "Required parameter missing\n" : "Too many parameters - " + args[1] + "\n");
    return false;
  }
  const support::Result<Place> resolved = resolve(args[0]);
  if (!resolved.ok()) return readFailed(resolved.error());
  Place p = resolved.value();
  CdromFile f = drives_[p.drive]->read(isoPath(p));
  switch (f.failure) {
    case CdromFailure::none: break;
    case CdromFailure::notFound: return readFailed("File not found - " + args[0]);
    case CdromFailure::pathNotFound: return readFailed("Path not found - " + args[0]);
    case CdromFailure::isDirectory: return readFailed("Access denied - " + args[0]);
    default: return readFailed(f.message);
  }
  // TYPE shows text: it stops at a Ctrl-Z, as DOS's text files end there.
  size_t n = 0;
  while (n < f.bytes.size() && f.bytes[n] != kCtrlZ) ++n;
  out_.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(n));
  if (n > 0 && f.bytes[n - 1] != '\n') out_ << "\n";
  return true;
}

bool DosPrompt::copy(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    out_ << (args.size() < 2 ? "Required parameter missing\n" : "Too many parameters - " + args[2] + "\n");
    return false;
  }
  const support::Result<Place> resolved = resolve(args[0]);
  if (!resolved.ok()) return readFailed(resolved.error());
  Place p = resolved.value();
  CdromFile f = drives_[p.drive]->read(isoPath(p));
  if (!f.ok()) {
    if (f.failure == CdromFailure::readFailed || f.failure == CdromFailure::notIso)
      out_ << f.message << "\n";
    else
      out_ << (f.failure == CdromFailure::pathNotFound ? "Path not found - " : "File not found - ") << args[0] << "\n";
    out_ << "        0 file(s) copied\n";
    return false;
  }
  // A folder as the target receives the file under its own name, as COPY
  // does with a directory.
  std::filesystem::path target = args[1];
  std::error_code ec;
  if (std::filesystem::is_directory(target, ec)) {
    target /= f.entry.name;
  } else if (!target.has_filename() ||
             !std::filesystem::is_directory(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
    // A name ending in '/' means a folder; a file goes only into one there is.
    errors_ << "dos-boot: cannot write " << target.string() << ": no such folder\n";
    out_ << "        0 file(s) copied\n";
    return false;
  }
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
  file.close();
  if (!file) {
    errors_ << "dos-boot: cannot write " << target.string() << ": " << std::strerror(errno) << "\n";
    out_ << "        0 file(s) copied\n";
    return false;
  }
  out_ << "        1 file(s) copied\n";
  return true;
}

bool DosPrompt::cd(const std::vector<std::string>& args) {
  if (args.empty()) {
    out_ << dosPath(here()) << "\n";
    return true;
  }
  const support::Result<Place> resolved = resolve(args[0]);
  if (!resolved.ok()) return readFailed(resolved.error());
  Place p = resolved.value();
  CdromListing l = drives_[p.drive]->list(isoPath(p));
  if (l.failure == CdromFailure::readFailed || l.failure == CdromFailure::notIso) return readFailed(l.message);
  if (!l.ok() || !l.self.directory) return readFailed("Invalid directory");
  current_dirs_[p.drive] = p.names;
  return true;
}

bool DosPrompt::audio(const std::vector<std::string>& words) {
  const tools::Command* c = audioCommand(lower(words[0]));
  tools::Words args(words.begin() + 1, words.end());
  tools::CommandResult r = c->run(drives_[current_]->session(), args, out_);
  if (!r.ok) {
    errors_ << "dos-boot: " << r.error;
    if (r.showUsage) errors_ << " (usage: " << c->name << " " << c->usage << ")";
    errors_ << "\n";
    return false;
  }
  return true;
}

}  // namespace dosboot
