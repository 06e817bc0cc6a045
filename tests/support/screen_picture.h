// The whole screen as a person reads it, for a test to hold against the
// screen it expects: every row as UTF-8 text without its trailing blanks,
// after an empty first line, so that an expected screen written as a raw
// string lines up row under row and a failing comparison shows both.
#pragma once

#include <string>

#include "tv/screen_text.h"

namespace test_support {

inline std::string screenPicture(const TScreenBuffer& screen) {
  std::string out = "\n";
  for (std::string row : screenLines(screen)) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return out;
}

}  // namespace test_support
