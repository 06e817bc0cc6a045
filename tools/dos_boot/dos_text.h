// Text as DOS's start-up files and commands hold it: lines ended by CR LF
// (a lone LF also ends one), the text ended by a Ctrl-Z, names compared in
// upper case, blanks and tabs as separators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dosboot {

constexpr char kCtrlZ = 0x1A;

// The lines before the first Ctrl-Z, without their line ends.
std::vector<std::string> dosLines(std::string_view text);

std::string upper(std::string s);
std::string lower(std::string s);
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);
std::string trim(std::string_view s);  // blanks and tabs at both ends

}  // namespace dosboot
