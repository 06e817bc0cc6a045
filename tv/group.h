// A group: a view made of subviews, which it owns, draws back to front and
// hands events to. Subviews are kept in insertion order; the last one is
// in front. Data transfer follows insertion order too.
#pragma once

#include <functional>
#include <vector>

#include "tv/view.h"

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;
  TGroup* asGroup() override { return this; }

  void insert(TView* p);
  // Insert p just behind target (nullptr: at the back).
  void insertBehind(TView* p, TView* target);
  void remove(TView* p);
  void bringToFront(TView* p);

  const std::vector<TView*>& subviews() const { return subviews_; }
  // The front-most subview, or nullptr.
  TView* first() const { return subviews_.empty() ? nullptr : subviews_.back(); }
  // Front to back.
  TView* firstThat(const std::function<bool(TView*)>& test) const;
  void forEach(const std::function<void(TView*)>& action);

  // focus
  void setCurrent(TView* p, SelectMode mode);
  void resetCurrent();
  void selectNext(bool forwards);
  bool focusNext(bool forwards);

  // modal
  uint16_t execView(TView* p);
  uint16_t execute() override;
  void endModal(uint16_t command) override;
  virtual void eventError(TEvent& event);

  void draw() override;
  // Draw this group and its tree (with shadows) into the back buffer.
  void redraw();
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;
  void changeBounds(const TRect& bounds) override;
  bool valid(uint16_t command) override;
  uint16_t getHelpCtx() override;

  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(void* rec) override;

  void shutDown() override;

  TView* current = nullptr;
  enum phaseType { phFocused, phPreProcess, phPostProcess };
  phaseType phase = phFocused;
  uint16_t endState = 0;

 private:
  void handleIn(TView* p, TEvent& event);
  std::vector<TView*> subviews_;
};

// Paint a view and, if it is a group, everything in it.
void paintView(TView* v);
