// The lines a DOS C library reads from a file's bytes in text mode: CR LF
// or LF ends a line, Ctrl-Z ends the file, a last line needs no line end.
#pragma once

#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> textLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == 0x1A) break;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

}  // namespace test_support
