#include "tv/screen_text.h"

#include <stdio.h>

#include "support/cp437.h"

std::string screenRow(const TScreenBuffer& screen, int y) {
  std::string out;
  for (int x = 0; x < screen.width(); ++x) appendUtf8(out, cp437ToUnicode(screen.at(x, y).ch));
  return out;
}

std::vector<std::string> screenLines(const TScreenBuffer& screen) {
  std::vector<std::string> lines;
  for (int y = 0; y < screen.height(); ++y) lines.push_back(screenRow(screen, y));
  return lines;
}

std::string screenText(const TScreenBuffer& screen) {
  std::string out;
  for (int y = 0; y < screen.height(); ++y) out += screenRow(screen, y) + "\n";
  return out;
}

std::string screenAttributes(const TScreenBuffer& screen, int y) {
  std::string out;
  char hex[4];
  for (int x = 0; x < screen.width(); ++x) {
    snprintf(hex, sizeof hex, "%02X", screen.at(x, y).attr);
    out += hex;
  }
  return out;
}
