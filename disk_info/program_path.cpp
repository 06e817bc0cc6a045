#include "disk_info/program_path.h"

#include <ctype.h>

#include <string>

#include "dos/dos_calls.h"

support::Result<ProgramPlace> splitProgramPath(const char* path) {
  if (path == nullptr) return support::failure("the program has no path");
  std::string p(path);
  for (char& c : p)
    if (c == '/') c = '\\';
  std::string d;
  if (p.size() >= 2 && p[1] == ':' && isalpha(static_cast<unsigned char>(p[0]))) {
    d = std::string(1, static_cast<char>(toupper(static_cast<unsigned char>(p[0])))) + ":";
    p.erase(0, 2);
  } else {
    d = std::string(1, static_cast<char>('A' + dos::calls().currentDrive())) + ":";
  }
  // Everything up to the last backslash is the directory; the rest is the
  // program's file name.
  const size_t slash = p.rfind('\\');
  std::string directory = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  if (directory.empty() || directory[0] != '\\') {
    const auto current = dos::calls().currentDirectory(static_cast<uint8_t>(d[0] - 'A' + 1));
    std::string base = "\\";
    if (current.ok() && !current.value.empty()) base += current.value + "\\";
    directory = base + directory;
  }
  if (directory.size() + 1 > kProgramDirectoryBytes) return support::failure("the program's directory is too long");
  return ProgramPlace{d, directory};
}
