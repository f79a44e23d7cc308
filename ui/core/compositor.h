// Turns the view tree into pixels: repaints changed layers, then composes the changed parts of the
// screen and copies only those to the frame buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ui/core/geometry.h"
#include "ui/core/weak_view.h"

namespace ui {

class Composer;
struct UncomposedPart;

class CCompositor {
 public:
  // With more separate changes than this, the whole screen is composed.
  static constexpr size_t kMaxDirtyRects = 40;
  // With more parts of the screen that the composed screen lacks, it composes all around them.
  static constexpr size_t kMaxStaleRects = 64;
  // A larger part of the screen is composed and shown a strip of rows at a time, so that its pixels are
  // still in the processor's cache when they are copied to the frame buffer.
  static constexpr int kStripPixels = 32 * 1024;

  CCompositor();
  ~CCompositor();

  // Starts to draw `root`, whose bounds are the screen. False without memory for the bitmap.
  [[nodiscard]] bool Attach(CView& root);
  void Detach();

  // Brings the screen up to date. Does nothing when nothing has changed.
  void Update();

  // Has the area that the subtree of `view` draws on composed again.
  void InvalidateViewBounds(const CView& view);
  // The same for the layer of `view` alone.
  void InvalidateLayer(const CView& view);
  // Where the layer of `view` is drawn now, for an invalidation after it has changed.
  Rect AreaOfLayer(const CView& view) const;
  void InvalidateArea(const Rect& area) { Invalidate(area); }
  // The same for content that scrolls in its window and is about to move.
  void InvalidateScroll(CView& content);
  void InvalidateScreen() { Invalidate(screen_); }

  const Rect& GetScreenRect() const { return screen_; }
  // The composed screen, top row first; the bytes of a pixel are blue, green, red, alpha. Composes first
  // what went to the screen straight from a layer.
  std::span<const uint32_t> GetPixels();

 private:
  void Invalidate(Rect area);
  void Present();
  void ComposeAndShow(const Rect& part);
  void Remember(const Rect& stale);
  void ShowScroll();
  bool MoveWindow(const Rect& window, int distance);

  WeakView root_;
  Rect screen_;
  std::unique_ptr<Composer> composer_;
  std::vector<Rect> dirty_;  // No two overlap.
  // Of the area that Present is at.
  std::vector<Rect> composed_;
  std::vector<UncomposedPart> uncomposed_;
  // What the screen shows but the composed screen does not hold yet.
  std::vector<Rect> stale_;

  // The content that has scrolled since the screen was last drawn. One at a time: another one that moves
  // meanwhile is composed as any view that moves.
  struct Scroll {
    WeakView content;
    Point from;   // Where it was then.
    Rect window;  // Around all the windows that it was in.
  };
  std::optional<Scroll> scroll_;
  std::vector<Rect> unmoved_;
  std::vector<Rect> moved_parts_;
};

CCompositor& GetCompositor();

}  // namespace ui
