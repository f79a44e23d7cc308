// A row of tiles that take two presses: the first marks a tile, and the second, or "Next", carries it out.
// The focus marks the tile that it comes to.
#pragma once

#include "setupapp/nodes/node.h"

namespace update {

// It must outlive the nodes that it builds.
class ChoiceTiles {
 public:
  static constexpr int kHeight = 144;

  struct Choice {
    EFI_STRING_ID caption;
    ui::Picture icon;  // 56 x 56
    setupapp::Action action;
  };

  // The row is centred in a parent that is as wide as the screen. Nothing is marked in it until a tile has
  // the focus.
  std::vector<setupapp::Node> Build(std::vector<Choice> choices, int y);

  // For "Next". Takes the mark away; does nothing without one.
  void RunMarked();
  void ClearMark() { Mark(std::nullopt); }

  setupapp::LayoutNode* first_tile() const { return first_tile_; }

 private:
  void Press(size_t index);
  void Mark(std::optional<size_t> index);

  std::vector<Choice> choices_;
  std::optional<size_t> marked_;
  std::optional<size_t> pressed_;
  setupapp::WeakNode first_tile_;
};

}  // namespace update
