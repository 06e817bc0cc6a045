#include "tools/dos_boot/dos_line_editor.h"

#include <cstdint>

namespace dosboot {

namespace {

// The keys with a part in the editing: scan code high, character low.
constexpr uint16_t kLeft = 0x4B00, kRight = 0x4D00, kF1 = 0x3B00, kF3 = 0x3D00;
constexpr uint8_t kEnterChar = 0x0D, kBackspaceChar = 0x08, kEscChar = 0x1B;
// DOS's buffer for a command line holds 127 characters and the CR.
constexpr size_t kMaxLineChars = 126;

}  // namespace

void DosLineEditor::append(std::string& line, char c) {
  if (line.size() >= kMaxLineChars) return;
  line += c;
  echo_ << c;
}

std::optional<std::string> DosLineEditor::readLine() {
  std::string line;
  if (ended_) return std::nullopt;
  for (;;) {
    uint16_t key = 0;
    if (!keys_.next(key)) {
      ended_ = true;
      if (line.empty()) {
        echo_ << "\n" << std::flush;  // the shell's prompt after it on a line of its own
        return std::nullopt;
      }
      break;
    }
    const uint8_t c = static_cast<uint8_t>(key & 0xFF);
    if (c == kEnterChar) break;
    if (c == kBackspaceChar || key == kLeft) {
      if (!line.empty()) {
        line.pop_back();
        echo_ << "\b \b";
      }
    } else if (c == kEscChar) {
      line.clear();
      echo_ << "\\\n";
    } else if (key == kRight || key == kF1) {
      if (line.size() < template_.size()) append(line, template_[line.size()]);
    } else if (key == kF3) {
      while (line.size() < template_.size() && line.size() < kMaxLineChars) append(line, template_[line.size()]);
    } else if (c >= 0x20 && c < 0x7F) {
      append(line, static_cast<char>(c));
    }
    echo_ << std::flush;
  }
  echo_ << "\n" << std::flush;
  template_ = line;
  return line;
}

}  // namespace dosboot
