#include "engine/images/progress_bar.h"

#include <algorithm>

#include "engine/images/post_screen.h"

namespace engine {
namespace {

constexpr size_t kBorderThickness = 2;

}  // namespace

void UpdateProgressBar() {
  PostScreen& screen = PostScreen::Current();
  PROGRESS_BAR& bar = screen.progress_bar;
  const auto [x, y, width, height] = bar.area;
  bar.filled += bar.step;
  if (!bar.drawable || !screen.logo_shown || bar.filled > width) return;

  const size_t border = std::min({kBorderThickness, width, height});
  FillGraphicsRect(bar.area, bar.background);
  FillGraphicsRect({x, y, bar.filled, height}, bar.fill);
  FillGraphicsRect({x, y, width, border}, bar.border);
  FillGraphicsRect({x, y + height - border, width, border}, bar.border);
  FillGraphicsRect({x, y, border, height}, bar.border);
  FillGraphicsRect({x + width - border, y, border, height}, bar.border);
}

}  // namespace engine
