#include "tv/screen.h"

#include <memory>

#include "tv/commands.h"
#include "tv/group.h"

namespace {

// Stands in while no back end is set, so that nothing waits for a key
// that cannot come.
class TNoBackEnd : public TBackEnd {
 public:
  TPoint screenSize() const override { return {80, 25}; }
  void flush(const TScreenBuffer&, TPoint, bool) override {}
  bool pollEvent(TEvent& event, int) override {
    event = TEvent::command(cmCancel);
    return true;
  }
  void delay_ms(unsigned ms) override { platformDelay_ms(ms); }
};

struct ScreenState {
  TBackEnd* backEnd = nullptr;
  std::unique_ptr<TBackEnd> owned;
  TScreenBuffer buffer;
  TView* root = nullptr;
  int lockCount = 0;
  bool dirty = true;
  bool painting = false;
};

ScreenState& screen() {
  static ScreenState s;
  return s;
}

// The focused view at the end of the chain of current views.
TView* focusedLeaf(TView* root) {
  TView* v = root;
  while (TGroup* g = v != nullptr ? v->asGroup() : nullptr) {
    if (g->current == nullptr) break;
    v = g->current;
  }
  return v;
}

void paint() {
  ScreenState& s = screen();
  s.dirty = false;
  if (s.root == nullptr) return;
  // Views that ask for a redraw while drawing are already being drawn.
  s.painting = true;
  s.buffer.clear();
  paintView(s.root);
  s.painting = false;
}

void show() {
  ScreenState& s = screen();
  TPoint cursor{0, 0};
  bool visible = false;
  if (s.root != nullptr) {
    TView* leaf = focusedLeaf(s.root);
    if (leaf != nullptr && (leaf->state & sfCursorVis) && (leaf->state & sfFocused) &&
        leaf->exposed()) {
      cursor = leaf->makeGlobal(leaf->cursor);
      visible = leaf->screenClip().contains(cursor);
    }
  }
  TScreen::backEnd().flush(s.buffer, cursor, visible);
}

}  // namespace

void TScreen::setBackEnd(TBackEnd* backEnd) {
  ScreenState& s = screen();
  if (s.owned && s.owned.get() != backEnd) s.owned.reset();
  s.backEnd = backEnd;
  if (backEnd != nullptr) {
    const TPoint size = backEnd->screenSize();
    s.buffer.resize(size.x, size.y);
  }
}

void TScreen::adoptBackEnd(std::unique_ptr<TBackEnd> backEnd) {
  TBackEnd* const p = backEnd.get();
  setBackEnd(p);
  screen().owned = std::move(backEnd);
}

TBackEnd& TScreen::backEnd() {
  static TNoBackEnd none;
  ScreenState& s = screen();
  return s.backEnd != nullptr ? *s.backEnd : none;
}

bool TScreen::hasBackEnd() { return screen().backEnd != nullptr; }

TScreenBuffer& TScreen::buffer() { return screen().buffer; }

void TScreen::setRoot(TView* root) {
  screen().root = root;
  screen().dirty = true;
}

TView* TScreen::root() { return screen().root; }

void TScreen::requestUpdate() {
  ScreenState& s = screen();
  if (s.painting) return;
  s.dirty = true;
  if (s.lockCount == 0 && s.root != nullptr) update();
}

void TScreen::lockUpdates() { ++screen().lockCount; }

void TScreen::unlockUpdates(bool paintNow) {
  ScreenState& s = screen();
  if (s.lockCount > 0) --s.lockCount;
  if (!paintNow) {
    s.dirty = true;
    return;
  }
  if (s.lockCount == 0 && s.dirty && s.root != nullptr) update();
}

void TScreen::update() {
  ScreenState& s = screen();
  if (s.root == nullptr) return;
  if (s.dirty) paint();
  show();
}

void TScreen::endProgram() {
  ScreenState& s = screen();
  s.root = nullptr;
  s.lockCount = 0;
  s.dirty = true;
  if (s.owned) {
    s.backEnd = nullptr;
    s.owned.reset();
  }
}

void TScreen::shutDown() {
  ScreenState& s = screen();
  s.root = nullptr;
  s.backEnd = nullptr;
  s.owned.reset();
  s.lockCount = 0;
  s.dirty = true;
}

void delay_ms(unsigned ms) {
  if (TScreen::hasBackEnd()) {
    TScreen::backEnd().delay_ms(ms);
    return;
  }
  platformDelay_ms(ms);
}
