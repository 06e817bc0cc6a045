#include "tools/dos_boot/dos_text.h"

#include <algorithm>
#include <cctype>

namespace dosboot {

std::vector<std::string> dosLines(std::string_view text) {
  text = text.substr(0, std::min(text.find(kCtrlZ), text.size()));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimLeft(std::string_view s) {
  size_t a = 0;
  while (a < s.size() && isBlank(s[a])) ++a;
  return std::string(s.substr(a));
}

std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && isBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) { return trimRight(trimLeft(s)); }

}  // namespace dosboot
