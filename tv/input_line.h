// A one-row text entry of at most maxLen characters. Its data record is
// maxLen + 1 bytes: the text and its terminator. On receiving the focus
// the whole text is selected, so typing replaces it.
#pragma once

#include <string>

#include "tv/view.h"

class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int aMaxLen);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;
  void selectAll(bool enable);

  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(void* rec) override;

  std::string data;
  int maxLen = 0;
  int curPos = 0;
  int firstPos = 0;
  int selStart = 0;
  int selEnd = 0;

 private:
  bool hasSelection() const { return selStart < selEnd; }
  void deleteSelection();
  void adjustView();
};
