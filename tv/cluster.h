// Clusters: a column (or columns) of items of which the user picks. Radio
// buttons pick exactly one; the value is the index of the picked item and
// travels in dialog records as an unsigned 16-bit number.
#pragma once

#include <string>
#include <vector>

#include "tv/view.h"

// The item list of a cluster: TSItem("~O~n", new TSItem("O~f~f", nullptr)).
class TSItem {
 public:
  TSItem(const char* aValue, TSItem* aNext) : value(aValue != nullptr ? aValue : ""), next(aNext) {}
  std::string value;
  TSItem* next;
};

class TCluster : public TView {
 public:
  // Takes the item list and deletes it.
  TCluster(const TRect& bounds, TSItem* aStrings);

  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;

  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(void* rec) override;

  virtual bool mark(int item) = 0;
  virtual void press(int item) = 0;
  virtual void movedTo(int item) = 0;

  // Column and row of an item (items fill columns top to bottom).
  TPoint itemPosition(int item) const;

  uint16_t value = 0;
  int sel = 0;
  std::vector<std::string> strings;

 protected:
  void drawBox(const char* icon, char marker);
};

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;
  void draw() override;
  bool mark(int item) override;
  void press(int item) override;
  void movedTo(int item) override;
  void setData(void* rec) override;
};
