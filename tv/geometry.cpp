#include "tv/geometry.h"

#include <algorithm>

TRect& TRect::move(int dx, int dy) {
  a.x += dx; a.y += dy; b.x += dx; b.y += dy;
  return *this;
}

TRect& TRect::grow(int dx, int dy) {
  a.x -= dx; a.y -= dy; b.x += dx; b.y += dy;
  return *this;
}

TRect& TRect::intersect(const TRect& r) {
  a.x = std::max(a.x, r.a.x); a.y = std::max(a.y, r.a.y);
  b.x = std::min(b.x, r.b.x); b.y = std::min(b.y, r.b.y);
  return *this;
}

TRect& TRect::Union(const TRect& r) {
  a.x = std::min(a.x, r.a.x); a.y = std::min(a.y, r.a.y);
  b.x = std::max(b.x, r.b.x); b.y = std::max(b.y, r.b.y);
  return *this;
}

bool TRect::contains(const TPoint& p) const {
  return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y;
}
