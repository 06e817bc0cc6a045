#include "tv/group.h"

#include <algorithm>

#include "tv/screen.h"

namespace {

constexpr uint8_t kShadowAttr = 0x08;
constexpr TPoint kShadowSize{2, 1};

// Darken the cells right of and below v, inside its owner.
void paintShadow(TView* v) {
  if (v->owner == nullptr) return;
  const TRect clip = v->owner->screenClip();
  const TPoint g = v->makeGlobal({0, 0});
  const TRect right(g.x + v->size.x, g.y + kShadowSize.y, g.x + v->size.x + kShadowSize.x,
                    g.y + v->size.y + kShadowSize.y);
  const TRect below(g.x + kShadowSize.x, g.y + v->size.y, g.x + v->size.x,
                    g.y + v->size.y + kShadowSize.y);
  TScreenBuffer& screen = TScreen::buffer();
  for (const TRect& r : {right, below})
    for (int y = r.a.y; y < r.b.y; ++y)
      for (int x = r.a.x; x < r.b.x; ++x)
        if (clip.contains({x, y})) {
          TScreenCell c = screen.at(x, y);
          c.attr = kShadowAttr;
          screen.put(x, y, c);
        }
}

}  // namespace

void paintView(TView* v) {
  if (!(v->state & sfVisible)) return;
  v->draw();
  if (v->state & sfShadow) paintShadow(v);
}

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable | ofBuffered;
  eventMask = 0xFFFF;
}

TGroup::~TGroup() {
  // Delete front to back, each detached first so that it does not try to
  // remove itself from a group being torn down.
  std::vector<TView*> views;
  views.swap(subviews_);
  current = nullptr;
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    (*it)->owner = nullptr;
    delete *it;
  }
}

void TGroup::shutDown() {
  TView::shutDown();
}

void TGroup::insert(TView* p) { insertBehind(p, nullptr); }

void TGroup::insertBehind(TView* p, TView* target) {
  if (p == nullptr || p->owner != nullptr) return;
  if (p->options & ofCenterX) p->origin.x = (size.x - p->size.x) / 2;
  if (p->options & ofCenterY) p->origin.y = (size.y - p->size.y) / 2;
  const uint16_t saveState = p->state;
  p->state &= ~sfVisible;
  auto it = std::find(subviews_.begin(), subviews_.end(), target);
  if (target == nullptr || it == subviews_.end())
    subviews_.push_back(p);
  else
    subviews_.insert(it, p);
  p->owner = this;
  if (saveState & sfVisible) p->setState(sfVisible, true);
  if (state & sfActive) p->setState(sfActive, true);
}

void TGroup::remove(TView* p) {
  auto it = std::find(subviews_.begin(), subviews_.end(), p);
  if (it == subviews_.end()) return;
  const uint16_t saveState = p->state;
  if (p->state & sfVisible) p->setState(sfVisible, false);
  if (current == p) setCurrent(nullptr, SelectMode::normal);
  it = std::find(subviews_.begin(), subviews_.end(), p);
  if (it != subviews_.end()) subviews_.erase(it);
  p->owner = nullptr;
  p->state = saveState;
  if (current == nullptr) resetCurrent();
  TScreen::requestUpdate();
}

void TGroup::bringToFront(TView* p) {
  auto it = std::find(subviews_.begin(), subviews_.end(), p);
  if (it == subviews_.end()) return;
  subviews_.erase(it);
  subviews_.push_back(p);
  if (p->options & ofSelectable) resetCurrent();
  TScreen::requestUpdate();
}

TView* TGroup::firstThat(const std::function<bool(TView*)>& test) const {
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
    if (test(*it)) return *it;
  return nullptr;
}

void TGroup::forEach(const std::function<void(TView*)>& action) {
  // A copy: an action may insert or remove views.
  const std::vector<TView*> views(subviews_.rbegin(), subviews_.rend());
  for (TView* v : views)
    if (std::find(subviews_.begin(), subviews_.end(), v) != subviews_.end()) action(v);
}

void TGroup::setCurrent(TView* p, SelectMode mode) {
  if (current == p) return;
  TView* old = current;
  if (old != nullptr && mode != SelectMode::enter) {
    if (state & sfFocused) old->setState(sfFocused, false);
    old->setState(sfSelected, false);
  }
  current = p;
  if (p != nullptr && mode != SelectMode::leave) {
    p->setState(sfSelected, true);
    if (state & sfFocused) p->setState(sfFocused, true);
  }
}

void TGroup::resetCurrent() {
  TView* p = firstThat([](TView* v) {
    return (v->state & sfVisible) && (v->options & ofSelectable) && !(v->state & sfDisabled);
  });
  setCurrent(p, SelectMode::normal);
}

bool TGroup::focusNext(bool forwards) {
  std::vector<TView*> order;
  for (TView* v : subviews_)
    if ((v->state & sfVisible) && (v->options & ofSelectable) && !(v->state & sfDisabled))
      order.push_back(v);
  if (order.empty()) return true;
  auto it = std::find(order.begin(), order.end(), current);
  size_t i = 0;
  if (it == order.end()) {
    i = forwards ? 0 : order.size() - 1;
  } else {
    const size_t at = static_cast<size_t>(it - order.begin());
    i = forwards ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
  }
  if (order[i] == current) return true;
  if (current != nullptr && !current->valid(cmReleasedFocus)) return false;
  setCurrent(order[i], SelectMode::normal);
  return true;
}

void TGroup::selectNext(bool forwards) { focusNext(forwards); }

uint16_t TGroup::execView(TView* p) {
  if (p == nullptr) return cmCancel;
  TGroup* const saveOwner = p->owner;
  TView* const saveCurrent = current;
  if (saveOwner == nullptr) insert(p);
  setCurrent(p, SelectMode::normal);
  p->setState(sfModal, true);
  TScreen::requestUpdate();
  const uint16_t result = p->execute();
  p->setState(sfModal, false);
  if (saveOwner == nullptr) remove(p);
  if (saveCurrent != nullptr &&
      std::find(subviews_.begin(), subviews_.end(), saveCurrent) != subviews_.end())
    setCurrent(saveCurrent, SelectMode::normal);
  TScreen::requestUpdate();
  return result;
}

uint16_t TGroup::execute() {
  do {
    endState = 0;
    do {
      TEvent e;
      getEvent(e);
      handleEvent(e);
      // A cancel that no view answered abandons this loop: it is how a
      // modal view without a Cancel button is left, and how input that has
      // run out ends every loop.
      if (endState == 0 && e.what == evCommand && e.message.command == cmCancel)
        endState = cmCancel;
      else if (e.what != evNothing)
        eventError(e);
    } while (endState == 0);
  } while (!valid(endState));
  return endState;
}

void TGroup::endModal(uint16_t command) {
  if (state & sfModal)
    endState = command;
  else
    TView::endModal(command);
}

void TGroup::eventError(TEvent& event) {
  if (owner != nullptr) owner->eventError(event);
}

void TGroup::draw() {
  for (TView* v : std::vector<TView*>(subviews_)) paintView(v);
}

void TGroup::redraw() { paintView(this); }

void TGroup::handleIn(TView* p, TEvent& event) {
  if (p == nullptr || event.what == evNothing) return;
  if ((p->state & sfDisabled) && (event.what & (evKeyboard | evCommand))) return;
  switch (phase) {
    case phPreProcess:
      if (!(p->options & ofPreProcess)) return;
      break;
    case phPostProcess:
      if (!(p->options & ofPostProcess)) return;
      break;
    default:
      break;
  }
  if (event.what & p->eventMask) p->handleEvent(event);
}

void TGroup::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what & (evKeyboard | evCommand)) {
    phase = phPreProcess;
    forEach([&](TView* v) { handleIn(v, event); });
    phase = phFocused;
    handleIn(current, event);
    phase = phPostProcess;
    forEach([&](TView* v) { handleIn(v, event); });
    phase = phFocused;
  } else if (event.what != evNothing) {
    phase = phFocused;
    forEach([&](TView* v) { handleIn(v, event); });
  }
}

void TGroup::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfActive | sfDragging)) {
    for (TView* v : subviews_) v->setState(aState & (sfActive | sfDragging), enable);
  }
  if ((aState & sfFocused) && current != nullptr) current->setState(sfFocused, enable);
}

void TGroup::changeBounds(const TRect& bounds) {
  const TPoint d = (bounds.b - bounds.a) - size;
  if (d.x == 0 && d.y == 0) {
    setBounds(bounds);
    drawView();
    return;
  }
  setBounds(bounds);
  for (TView* v : std::vector<TView*>(subviews_)) {
    TRect r;
    v->calcBounds(r, d);
    v->changeBounds(r);
  }
  drawView();
}

bool TGroup::valid(uint16_t command) {
  for (TView* v : subviews_)
    if (!v->valid(command)) return false;
  return true;
}

uint16_t TGroup::getHelpCtx() {
  uint16_t h = hcNoContext;
  if (current != nullptr) h = current->getHelpCtx();
  if (h == hcNoContext) h = TView::getHelpCtx();
  return h;
}

size_t TGroup::dataSize() {
  size_t n = 0;
  for (TView* v : subviews_) n += v->dataSize();
  return n;
}

void TGroup::getData(void* rec) {
  auto* p = static_cast<char*>(rec);
  for (TView* v : subviews_) {
    v->getData(p);
    p += v->dataSize();
  }
}

void TGroup::setData(void* rec) {
  auto* p = static_cast<char*>(rec);
  for (TView* v : subviews_) {
    v->setData(p);
    p += v->dataSize();
  }
}
