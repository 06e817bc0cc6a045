#include "disk_info/program_path.h"

#include <ctype.h>
#include <string.h>

#include <string>

#include "dos/dos_calls.h"

bool splitProgramPath(const char* path, char* drive, char* dir) {
  drive[0] = '\0';
  dir[0] = '\0';
  if (path == nullptr) return false;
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
  if (d.size() + 1 > 3 || directory.size() + 1 > 66) return false;
  memcpy(drive, d.c_str(), d.size() + 1);
  memcpy(dir, directory.c_str(), directory.size() + 1);
  return true;
}
