// Fixed text in a dialog. Lines break at "\n" and wrap at blanks; a line
// that starts with character 3 is centred; a tab advances to the next
// multiple of eight columns.
#pragma once

#include <string>
#include <vector>

#include "tv/view.h"

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, const char* aText);

  void draw() override;
  TPalette& getPalette() const override;
  virtual void getText(std::string& s);

  // The rows the text fills at a width, with the column each starts at.
  struct Row {
    int x = 0;
    std::string text;
  };
  static std::vector<Row> layout(const std::string& text, int width);

 protected:
  std::string text;
};
