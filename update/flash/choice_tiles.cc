#include "update/flash/choice_tiles.h"

#include "pictures/flash.h"
#include "setupapp/nodes/refresh.h"
#include "ui/core/screen.h"
#include "ui/theme.h"

namespace update {
namespace {

using namespace setupapp;
using namespace ui;
using namespace ui::style;

constexpr int kWidth = 224;
constexpr int kGap = 3 * kGrid;
constexpr int kIconSize = 56;
constexpr int kMarkSize = 20;

// The button is a pane over the tile's face.
constexpr Property kPane[] = {
    ShowShadow(false),
    OutlineColour(kClear, kAccent, kClear, kWhite, kAccent),
    InteriorColour(kClear, kHoverWash, kClear, kClear, kHoverWash),
};

Node TileFace(const ChoiceTiles::Choice& choice, int x, int y, std::function<bool()> is_marked) {
  // clang-format off
  return Node(NODE_TYPE_PAGE, {Frame(x, y, kWidth, ChoiceTiles::kHeight), BackColour(kRaisedGrey)}).Holding({
      Panel({Frame((kWidth - kIconSize) / 2, 24, kIconSize, kIconSize), Image(choice.icon)}),
      Label(choice.caption, {Frame(kGrid, 88, kWidth - 2 * kGrid, 48), FontSize(16), CentredText()}),
      Panel({Frame(kWidth - kMarkSize - kGrid, kGrid, kMarkSize, kMarkSize), Image(pictures::kChosenMark)})
          .ShownIf(std::move(is_marked)),
  });
  // clang-format on
}

}  // namespace

std::vector<Node> ChoiceTiles::Build(std::vector<Choice> choices, int y) {
  choices_ = std::move(choices);
  marked_.reset();
  pressed_.reset();

  std::vector<Node> nodes;
  int x = (kDesignSize.width + kGap - static_cast<int>(choices_.size()) * (kWidth + kGap)) / 2;
  for (size_t i = 0; i < choices_.size(); ++i, x += kWidth + kGap) {
    nodes.push_back(TileFace(choices_[i], x, y, [this, i] { return marked_ == i; }));
    Node button = Button(u"", [this, i] { Press(i); }, {Frame(x, y, kWidth, kHeight), Use(kPane)})
                      .OnFocus([this, i](bool gained) {
                        if (gained) Mark(i);
                      });
    nodes.push_back(i == 0 ? std::move(button).Into(first_tile_) : std::move(button));
  }
  return nodes;
}

void ChoiceTiles::RunMarked() {
  pressed_.reset();
  if (!marked_) return;
  const Action action = choices_[*marked_].action;  // It may build the row anew.
  ClearMark();
  action();
}

// The focus marks a tile as well, so that the one that looks chosen is the one that "Next" carries out; but
// only a press counts as the first of the two.
void ChoiceTiles::Press(size_t index) {
  if (std::exchange(pressed_, index) == index && marked_ == index) return RunMarked();
  Mark(index);
}

void ChoiceTiles::Mark(std::optional<size_t> index) {
  marked_ = index;
  if (first_tile_) UpdateNodes(*first_tile_->parent);
}

}  // namespace update
