#include "install/sysfiles/line_functions.h"

#include "install/state/result_codes.h"
#include "install/sysfiles/system_file_tables.h"

void Clear_Buf_With_Null(std::string& buf) { buf.clear(); }

void Replace_Buf_With_Newline(std::string& buf) { buf = "\n"; }

void Convert_80_Buf_Char_To_Upper(std::string& buf) {
  for (char& c : buf)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

size_t Check_Presence_of_Substring(const std::string& line, const std::string& key) {
  // An empty text occurs in everything; it is no key and no line.
  if (line.empty() || key.empty()) return kNoMatch;
  const size_t at = line.size() < key.size() ? key.find(line) : line.find(key);
  if (at == kNoMatch) return kNoMatch;
  if (line.find(remark) != kNoMatch || line.find(REMARK) != kNoMatch) return kNoMatch;
  return at;
}

int Check_Previous_Install_Autoexec(int result) { return result == kFoundNothing ? kFoundExtensionLines : result; }

size_t Scan_buf_and_Define_label_from_F(const std::string& line) {
  const size_t slash = line.find('/');
  if (slash == kNoMatch) return kNoMatch;
  return line.find(':', slash + 1);
}

size_t Drops_Colon_from_Label(size_t colon, const std::string& line) {
  return colon < line.size() ? colon + 1 : line.size();
}

std::string Null_Remainder_of_Label(const std::string& value, size_t length) { return value.substr(0, length); }

std::string switchValue(const std::string& line, size_t colon) {
  const std::string value = line.substr(Drops_Colon_from_Label(colon, line));
  return Null_Remainder_of_Label(value, value.find_first_of(" \n"));
}

size_t secondColonSwitch(const std::string& line, size_t first_colon) {
  return first_colon == kNoMatch ? kNoMatch : line.find(':', first_colon + 1);
}

bool isProductDriverLine(const std::string& upper_line) {
  if (Check_Presence_of_Substring(upper_line, driverKey) == kNoMatch) return false;
  const size_t vel = upper_line.find(driverKey);
  return vel != kNoMatch && vel + 10 <= upper_line.size() && upper_line.compare(vel + 6, 4, ".SYS") == 0;
}

std::string upperCasedLine(const std::string& line, bool with_line_feed) {
  std::string upper = line;
  if (with_line_feed) upper += '\n';
  Convert_80_Buf_Char_To_Upper(upper);
  return upper;
}
