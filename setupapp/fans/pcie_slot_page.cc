#include "setupapp/fans/pcie_slot_page.h"

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "pictures/slots.h"
#include "setupapp/fans/pcie_slots.h"
#include "setupapp/nodes/pages.h"
#include "strings/slots.h"
#include "uefi/pci_registers.h"
#include "ui/theme.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr int kRowWidth = 813;
constexpr int kRowHeight = 72;
constexpr int kNarrowRowHeight = 48;
constexpr uint8_t kFullWidth = 16;

NodeText Formatted(EFI_STRING_ID format, auto... numbers) {
  return [=] { return engine::FormatText(engine::OwnString(format), numbers...); };
}

void SlotAdviceCallback(const LayoutNode& button, bool shown, EFI_STRING_ID advice) {
  constexpr Size kAdviceSize = {115, 25};
  constexpr Point kFromButton = {0, 25};
  if (!shown || !button.view) return HideToolTip();
  const Rect bounds = button.view->GetBounds();
  ShowToolTip(engine::OwnString(advice), Rect::At(Point{bounds.x, bounds.y} + kFromButton, kAdviceSize));
}

Node WarningButton(EFI_STRING_ID advice) {
  Node button =
      Button(u"", {}, {Frame(757, 20, 32, 32), OutlineColour(kClear)})
          .OnHover([advice](LayoutNode& node, bool over) { SlotAdviceCallback(node, over, advice); })
          .OnActivate([advice](LayoutNode& node) { SlotAdviceCallback(node, true, advice); });
  const LayoutNode* node = button.operator->();
  return std::move(button).OnFocus(
      [node, advice](bool gained) { SlotAdviceCallback(*node, gained, advice); });
}

EFI_STRING_ID CardText(const SLOT_STATUS& status) {
  if (status.state == SlotState::kEmpty) return STR_SLOT_NO_CARD;
  if (status.vendor == uefi::pci::kAmd) return STR_SLOT_AMD_CARD;
  return status.vendor == uefi::pci::kNvidia ? STR_SLOT_NVIDIA_CARD : STR_SLOT_OTHER_CARD;
}

struct SlotLook {
  Picture picture;
  Colour text;
};

// In the order of SlotState.
constexpr SlotLook kSlotLooks[] = {{pictures::kEmptySlot, kMutedGrey},
                                   {pictures::kSlotWithCard, kWhite},
                                   {pictures::kSlotWithMisplacedCard, kAmber},
                                   {pictures::kNarrowSlot, kMutedGrey}};

Node BuildSlotRow(const PcieSlot& slot, const SLOT_STATUS& status, EFI_STRING_ID advice) {
  const SlotLook& look = kSlotLooks[static_cast<size_t>(status.state)];
  const int height = status.state == SlotState::kTooNarrow ? kNarrowRowHeight : kRowHeight;
  const auto text = [&look](NodeText content, int x, int y, int width) {
    return Label(std::move(content),
                 {Frame(x, y, width, 24), FontSize(15), TextVAlign(Align::kCentre), TextColour(look.text)});
  };
  const int middle = height / 2 - 12;

  std::vector<Node> parts;
  parts.push_back(Panel({Frame(36, 0, 753, 2), BackColour(kPanelGrey)}));
  parts.push_back(text(
      Formatted(slot.width == kFullWidth ? STR_SLOT_SHARED_NAME : STR_SLOT_NAME, slot.width, slot.number), 36,
      middle, 192));
  parts.push_back(Panel({Frame(232, middle - 8, 240, 40), Image(look.picture)}));
  if (status.link_width != 0) {
    parts.push_back(text(CardText(status), 496, middle - 12, 256));
    parts.push_back(text(Formatted(STR_SLOT_LINK, status.link_width), 496, middle + 12, 256));
  } else if (status.state != SlotState::kTooNarrow) {
    parts.push_back(text(CardText(status), 496, middle, 256));
  }
  if (status.state == SlotState::kMisplacedCard) {
    parts.push_back(Panel({Frame(761, 24, 24, 24), Image(pictures::kSlotWarning)}));
    parts.push_back(WarningButton(advice));
  }
  return Node(NODE_TYPE_PAGE, {Sized(kRowWidth, height), Navigation(NavigationMode::kPassAll)})
      .Holding(std::move(parts));
}

}  // namespace

std::vector<Node> ShowPcieSlotPage() {
  const SLOT_REPORT report = BuildSlotReport();
  const EFI_STRING_ID advice = report.card_count == 1 ? STR_SLOT_ADVICE_ONE_CARD : STR_SLOT_ADVICE_TWO_CARDS;
  std::vector<Node> rows;
  for (size_t i = 0; i < report.slots.size(); ++i)
    rows.push_back(BuildSlotRow(kPcieSlots[i], report.slots[i], advice));
  return rows;
}

}  // namespace setupapp
