#include "dos/dos_path.h"

#include <cctype>
#include <cstring>

namespace dos {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool isDosNameChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return false;
  return std::strchr("\"*+,:;<=>?[]|", c) == nullptr;
}

bool isDosDeviceName(const std::string& name) {
  const std::string base = name.substr(0, name.find('.'));
  static const char* const devices[] = {"CON",  "NUL",  "PRN",  "AUX",  "COM1", "COM2",  "COM3",
                                        "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* d : devices)
    if (base == d) return true;
  return false;
}

std::string DosPath::text() const {
  std::string out(1, char('A' + drive));
  out += ":\\";
  for (size_t i = 0; i < components.size(); ++i) {
    if (i) out += '\\';
    out += components[i];
  }
  return out;
}

Result<DosPath> parseDosPath(std::string_view path, uint8_t current_drive,
                             const std::array<std::vector<std::string>, 26>& current_dirs) {
  using R = Result<DosPath>;
  if (path.empty()) return R::failure(DosError::fileNotFound);
  if (path.find('\0') != std::string_view::npos) return R::failure(DosError::pathNotFound);

  DosPath out;
  out.drive = current_drive;
  if (path.size() >= 2 && path[1] == ':') {
    unsigned char letter = static_cast<unsigned char>(path[0]);
    if (!std::isalpha(letter)) return R::failure(DosError::invalidDrive);
    out.drive = static_cast<uint8_t>(std::toupper(letter) - 'A');
    path.remove_prefix(2);
  }
  if (out.drive >= 26) return R::failure(DosError::invalidDrive);
  if (path.empty() || !isSeparator(path[0])) out.components = current_dirs[out.drive];

  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::string name(path.substr(start, end - start));
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!out.components.empty()) out.components.pop_back();
      continue;
    }
    for (char& c : name) {
      if (!isDosNameChar(static_cast<unsigned char>(c))) return R::failure(DosError::pathNotFound);
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (name.find_first_not_of('.') == std::string::npos) return R::failure(DosError::pathNotFound);
    if (isDosDeviceName(name)) return R::failure(DosError::accessDenied);
    out.components.push_back(name);
  }
  if (out.text().size() > kMaxDosPathChars) return R::failure(DosError::pathNotFound);
  return R::success(out);
}

}  // namespace dos
