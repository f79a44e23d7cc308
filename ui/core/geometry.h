// Points, sizes, rectangles and colours. All measures are whole pixels.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ui {

// 0xAARRGGBB, not premultiplied.
using Colour = uint32_t;
constexpr Colour kTransparent = 0;
constexpr Colour kBlack = 0xFF000000;
constexpr Colour kWhite = 0xFFFFFFFF;

constexpr uint8_t kOpaque = 255;

// Where something sits along one axis of what holds it.
enum class Align { kStart, kCentre, kEnd, kNone };

struct Point {
  int x = 0;
  int y = 0;

  friend constexpr bool operator==(Point, Point) = default;
  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
  int width = 0;
  int height = 0;

  friend constexpr bool operator==(Size, Size) = default;
};

// The right and bottom edges lie outside the rectangle.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  static constexpr Rect At(Point origin, Size size) { return {origin.x, origin.y, size.width, size.height}; }
  static constexpr Rect FromEdges(int left, int top, int right, int bottom) {
    return {left, top, right - left, bottom - top};
  }

  constexpr int right() const { return x + width; }
  constexpr int bottom() const { return y + height; }
  constexpr Point origin() const { return {x, y}; }
  constexpr Size size() const { return {width, height}; }
  constexpr Point centre() const { return {x + width / 2, y + height / 2}; }
  constexpr bool empty() const { return width <= 0 || height <= 0; }

  constexpr bool Contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  constexpr bool Contains(const Rect& other) const {
    return other.x >= x && other.right() <= right() && other.y >= y && other.bottom() <= bottom();
  }
  constexpr bool Intersects(const Rect& other) const { return !Intersection(other).empty(); }

  constexpr Rect Intersection(const Rect& other) const {
    return FromEdges(std::max(x, other.x), std::max(y, other.y), std::min(right(), other.right()),
                     std::min(bottom(), other.bottom()));
  }
  // The smallest rectangle around both; an empty one adds nothing.
  constexpr Rect Union(const Rect& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return FromEdges(std::min(x, other.x), std::min(y, other.y), std::max(right(), other.right()),
                     std::max(bottom(), other.bottom()));
  }
  constexpr Rect Moved(Point by) const { return {x + by.x, y + by.y, width, height}; }
  // Shrunk on every side; negative distances grow it.
  constexpr Rect Inset(int dx, int dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ui
