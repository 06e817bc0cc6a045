#include "tv/static_text.h"

#include <algorithm>

namespace {

std::string expandTabs(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') {
      do out += ' ';
      while (out.size() % 8 != 0);
    } else {
      out += c;
    }
  }
  return out;
}

bool allBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

TStaticText::TStaticText(const TRect& bounds, const char* aText)
    : TView(bounds), text(aText != nullptr ? aText : "") {
  growMode |= gfGrowHiX | gfGrowHiY;
}

TPalette& TStaticText::getPalette() const {
  static TPalette palette("\x06", 1);
  return palette;
}

void TStaticText::getText(std::string& s) { s = text; }

std::vector<TStaticText::Row> TStaticText::layout(const std::string& all, int width) {
  std::vector<Row> rows;
  if (width <= 0) return rows;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = all.size();
    std::string para = all.substr(start, end - start);
    start = end + 1;
    // A closing line break does not open another row.
    if (last && para.empty() && !rows.empty()) break;
    bool centred = false;
    if (!para.empty() && para[0] == '\x03') {
      centred = true;
      para.erase(0, 1);
    }
    para = expandTabs(para);
    auto push = [&](std::string line) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      Row r;
      r.x = centred ? (width - static_cast<int>(line.size())) / 2 : 0;
      if (r.x < 0) r.x = 0;
      r.text = std::move(line);
      rows.push_back(std::move(r));
    };
    if (para.empty()) push("");
    while (!para.empty()) {
      if (static_cast<int>(para.size()) <= width) {
        push(para);
        break;
      }
      // Break at the last blank that leaves the word after it whole.
      size_t cut = para.rfind(' ', static_cast<size_t>(width));
      if (cut == std::string::npos || cut == 0 || allBlank(para.substr(0, cut))) {
        cut = static_cast<size_t>(width);
        push(para.substr(0, cut));
        para.erase(0, cut);
      } else {
        push(para.substr(0, cut));
        para.erase(0, cut);
        para.erase(0, para.find_first_not_of(' ') == std::string::npos
                          ? para.size()
                          : para.find_first_not_of(' '));
      }
    }
    if (last) break;
  }
  return rows;
}

void TStaticText::draw() {
  std::string s;
  getText(s);
  const uint8_t color = getColor(1) & 0xFF;
  const std::vector<Row> rows = layout(s, size.x);
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    if (y < static_cast<int>(rows.size()))
      b.moveBuf(rows[y].x, rows[y].text.data(), color,
                std::min<int>(static_cast<int>(rows[y].text.size()), size.x - rows[y].x));
    writeLine(0, y, size.x, 1, b);
  }
}
