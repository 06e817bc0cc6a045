// Points and rectangles of the character grid. A rectangle is half-open:
// a is the top-left cell, b the cell just past the bottom-right one, so
// (0, 0, 40, 9) is 40 columns by 9 rows.
#pragma once

class TPoint {
 public:
  int x = 0;
  int y = 0;

  TPoint& operator+=(const TPoint& p) { x += p.x; y += p.y; return *this; }
  TPoint& operator-=(const TPoint& p) { x -= p.x; y -= p.y; return *this; }
  friend TPoint operator+(TPoint a, const TPoint& b) { return a += b; }
  friend TPoint operator-(TPoint a, const TPoint& b) { return a -= b; }
  friend bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

class TRect {
 public:
  TPoint a;
  TPoint b;

  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

  TRect& move(int dx, int dy);
  TRect& grow(int dx, int dy);
  TRect& intersect(const TRect& r);
  TRect& Union(const TRect& r);
  bool contains(const TPoint& p) const;
  bool isEmpty() const { return a.x >= b.x || a.y >= b.y; }
  int width() const { return b.x - a.x; }
  int height() const { return b.y - a.y; }

  friend bool operator==(const TRect& r, const TRect& s) { return r.a == s.a && r.b == s.b; }
  friend bool operator!=(const TRect& r, const TRect& s) { return !(r == s); }
};
