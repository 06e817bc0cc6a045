#include "tools/dos_boot/dos_dir.h"

#include "tools/common/hex_text.h"
#include "tools/dos_boot/dos_text.h"

#include <cctype>
#include <cstdio>

namespace dosboot {

namespace {

constexpr size_t kNameChars = 8;
constexpr size_t kExtensionChars = 3;
constexpr size_t kLabelChars = 11;

// "README.TXT" -> "README", "TXT"; "." and ".." have no extension.
void splitName(const std::string& name, std::string& base, std::string& extension) {
  size_t dot = name.rfind('.');
  if (name == "." || name == ".." || dot == std::string::npos) {
    base = name;
    extension.clear();
  } else {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
  base = base.substr(0, kNameChars);
  extension = extension.substr(0, kExtensionChars);
}

// 8 or 3 characters of a pattern part with "*" spread out as "?".
std::string spread(const std::string& part, size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (c == '*') {
      out.resize(width, '?');
      break;
    }
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  out.resize(width, ' ');
  return out;
}

std::string timeText(const tools::IsoDate& d) {
  int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02u%c", hour12, d.minute, d.hour < 12 ? 'a' : 'p');
  return text;
}

std::string entryLine(const tools::IsoEntry& e) {
  std::string base, extension;
  splitName(e.name, base, extension);
  char size[16];
  if (e.directory)
    std::snprintf(size, sizeof size, "%-10s", " <DIR>");
  else
    std::snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(e.sizeBytes));
  char line[96];
  // A name on a disc may hold any byte; the terminal gets none of its controls.
  base = tools::terminalSafe(base);
  extension = tools::terminalSafe(extension);
  std::snprintf(line, sizeof line, "%-8s %-3s%s %02u-%02u-%02u  %s\n", base.c_str(), extension.c_str(), size,
                e.recorded.month, e.recorded.day, e.recorded.year % 100, timeText(e.recorded).c_str());
  return line;
}

}  // namespace

std::string dosVolumeLabel(const std::string& volumeId) {
  std::string label = volumeId.substr(0, kLabelChars);
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

std::string dirHeading(char letter, const std::string& volumeLabel, const std::string& directory) {
  const std::string label = tools::terminalSafe(dosVolumeLabel(volumeLabel));
  std::string out = "\n";
  out += label.empty() ? std::string(" Volume in drive ") + letter + " has no label\n"
                       : std::string(" Volume in drive ") + letter + " is " + label + "\n";
  out += " Directory of " + directory + "\n\n";
  return out;
}

std::string formatDir(const DirView& view) {
  std::string out = dirHeading(view.letter, view.volumeLabel, view.directory);
  if (view.entries.empty()) return out + "File not found\n";
  uint64_t bytes = 0;
  for (const tools::IsoEntry& e : view.entries) {
    out += entryLine(e);
    if (!e.directory) bytes += e.sizeBytes;
  }
  char totals[96];
  std::snprintf(totals, sizeof totals, "%9zu file(s) %12llu bytes\n%30s bytes free\n", view.entries.size(),
                static_cast<unsigned long long>(bytes), "0");
  return out + totals;
}

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool matchesWildcard(const std::string& pattern, const std::string& name) {
  std::string pBase, pExtension, nBase, nExtension;
  size_t dot = pattern.rfind('.');
  pBase = dot == std::string::npos ? pattern : pattern.substr(0, dot);
  pExtension = dot == std::string::npos ? "" : pattern.substr(dot + 1);
  splitName(upper(name), nBase, nExtension);
  const std::string want = spread(pBase, kNameChars) + spread(pExtension, kExtensionChars);
  std::string have = nBase;
  have.resize(kNameChars, ' ');
  std::string ext = nExtension;
  ext.resize(kExtensionChars, ' ');
  have += ext;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != '?' && want[i] != have[i]) return false;
  return true;
}

}  // namespace dosboot
