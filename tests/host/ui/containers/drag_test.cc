/*
 * Drags rows and tiles to new places, then checks the order that the container reports, the
 * positions it lays out and the path of the focus. The ids reported come from the last
 * notification heard, so the list is listened to before a test acts. Rows are 40 high with a
 * margin of 10 and a gap of 5, hence tops at 10, 55, 100 and 145.
 */
#include "tests/host/ui/containers/container_fixture.h"
#include "ui/containers/drag_containers.h"

namespace ui {
namespace {

class DragList : public ContainerTest {
 protected:
  DragList() { Listen(list); }

  std::vector<uint16_t> ReportedOrder() {
    if (heard.empty()) return {};
    const std::span<const uint16_t> ids = heard.back().detail.ids();
    return {ids.begin(), ids.end()};
  }

  CScrollLayoutContainer& list = Make<CScrollLayoutContainer>(
      content, {Frame(100, 100, 200, 600), Stack(Stacking::kVertical), DragListSpacing(10, 5), Overhang(50)});
};

TEST_F(DragList, EachRowCarriesItsOwnIdPastAHiddenOption) {
  AddItems(list, 12);
  // No row carries this id, so the list has to keep it itself: it stays at index 1 while the other
  // ids move round it.
  constexpr uint16_t kHidden = 99;
  for (int row = 0; row < 12; ++row) CScrollLayoutContainer::SetRowId(Item(row), row);
  list.SetValue(std::vector<uint16_t>{0, kHidden, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});

  Drag(Item(2).GetBounds().centre(), {400, 0}, 8);
  EXPECT_THAT(ReportedOrder(), ElementsAre(2, kHidden, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11));
  EXPECT_THAT((std::array{Item(2).GetPosition(), Item(0).GetPosition(), Item(1).GetPosition(),
                          Item(3).GetPosition()}),
              ElementsAre(Point{0, 10}, Point{0, 55}, Point{0, 100}, Point{0, 145}));

  Drag(Item(0).GetBounds().centre(), {150, 760}, 1);
  EXPECT_THAT(ReportedOrder(), ElementsAre(2, kHidden, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0));

  Focus(&Item(5));
  EXPECT_THAT(FocusAfter({Key::Home, Key::Down, Key::End, Key::Up}), ElementsAre(2, 1, 0, 11));
}

TEST_F(DragList, RowsTakeTheirIdsOnceAndOnlyFromAListThatFits) {
  AddItems(list, 3);
  // Four ids do not fit three rows, so none are taken and the drag reports the value unchanged.
  // The rows still move, to items 1, 0, 2.
  list.SetValue(std::vector<uint16_t>{1, 2, 3, 4});
  Drag(Item(0).GetBounds().centre(), Item(1).GetBounds().centre());
  EXPECT_THAT(ReportedOrder(), ElementsAre(1, 2, 3, 4));

  list.SetValue(std::vector<uint16_t>{7, 8, 9});
  Drag(Item(2).GetBounds().centre(), Item(0).GetBounds().centre());
  list.SetValue(std::vector<uint16_t>{7, 8, 9});  // A refresh before the new order is saved.
  // Items 1, 2, 0 now hold 7, 9, 8. A move of 24 is too short to change places, so the report
  // shows the ids kept through the refresh.
  Drag(Item(1).GetBounds().centre(), Item(1).GetBounds().centre() + Point{0, 24});
  EXPECT_THAT(ReportedOrder(), ElementsAre(7, 9, 8));
  EXPECT_EQ(Item(1).GetY(), 10);
}

TEST_F(DragList, ScrollsWithTheFocusUntilItIsLaidOutAgain) {
  AddItems(list, 20);
  Focus(&Item(0));
  EXPECT_THAT(FocusAfter({Key::End}), ElementsAre(19));
  EXPECT_EQ(Item(19).GetBounds().bottom(), 695);
  list.Relayout();
  EXPECT_EQ(Item(0).GetAbsoluteY(), 110);
}

using Tiles = ContainerTest;

TEST_F(Tiles, WrapAndChangePlacesWithinTheirRow) {
  // A third tile at x 230 would end at 330 and leave no right margin, so it wraps to y 40 + 10 =
  // 50.
  auto& tiles = Make<CLayoutContainer>(content, {Sized(330, 300), LayoutMargins(10, 0), LayoutGaps(10, 10)});
  AddItems(tiles, 4);
  items[1]->SetState(WidgetState::kHidden);
  items[1]->TakeFocus();
  EXPECT_EQ(Item(2).GetPosition(), (Point{120, 0}));
  EXPECT_EQ(Item(3).GetPosition(), (Point{10, 50}));

  Drag(Item(0).GetBounds().centre(), {900, 20});
  EXPECT_THAT((std::array{Item(2).GetPosition(), Item(0).GetPosition(), Item(3).GetPosition()}),
              ElementsAre(Point{10, 0}, Point{120, 0}, Point{10, 50}));
  Focus(&Item(3));
  EXPECT_THAT(FocusAfter({Key::Home, Key::Right, Key::Right}), ElementsAre(2, 0, 3));
}

}  // namespace
}  // namespace ui
