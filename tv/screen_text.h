// The screen as text, so that a failing test can show what was on it.
#pragma once

#include <string>
#include <vector>

#include "tv/screen_cell.h"

std::string screenRow(const TScreenBuffer& screen, int y);
std::vector<std::string> screenLines(const TScreenBuffer& screen);
// All rows, each ending in a line break.
std::string screenText(const TScreenBuffer& screen);
// The attributes of one row as two hex digits per cell.
std::string screenAttributes(const TScreenBuffer& screen, int y);
