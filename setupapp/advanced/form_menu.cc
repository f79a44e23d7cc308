#include "setupapp/advanced/form_menu.h"

#include <algorithm>

#include "pictures/frame.h"
#include "setupapp/advanced/favorites.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/boardinfo/oc_items.h"
#include "setupapp/fans/pcie_slot_page.h"
#include "setupapp/nodes/field_style.h"
#include "setupapp/nodes/list_questions.h"
#include "setupapp/nodes/question_nodes.h"
#include "strings/advanced.h"
#include "uefi/platform/board_forms.h"
#include "uefi/text.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using engine::CONTROL_RECORD;
using engine::ControlType;
using engine::PAGE_RECORD;

// A row, from left to right: the gutter with its arrow, the prompt, any markers, and the value.
constexpr int kRowWidth = 813;
constexpr int kRowMargin = 12;
constexpr int kGutterWidth = 16;
constexpr int kMarkerWidth = 56;
constexpr int kValueWidth = 304;
constexpr int kWideWidth = kRowWidth - 2 * kRowMargin - kGutterWidth - kGrid;
constexpr int kPromptWidth = kWideWidth - kGrid - kValueWidth;
constexpr int kGapHeight = 8;
constexpr int kFontSize = 15;
constexpr int kTableFontSize = 13;

constexpr std::u16string_view kSeparatorText = u":--:";
constexpr uint8_t kLiveValueTicks = 3;

constexpr Property kRowStyle[] = {Width(kRowWidth),
                                  AutoHeight(),
                                  LayoutMargins(kRowMargin, 3),
                                  LayoutGaps(kGrid, 0),
                                  BackColour(Look::kFocused, kAccentWash),
                                  BackColour(Look::kHovered, kPanelGrey)};
constexpr Property kLabelStyle[] = {AutoHeight(), MarginY(5), FontSize(kFontSize),
                                    TextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite)};
constexpr Property kLinkStyle[] = {Sized(kWideWidth, kFieldHeight), ValueWrap(), TextVAlign(Align::kCentre),
                                   FontSize(kFontSize),
                                   TextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite)};
// These two line up with the text in the fields.
constexpr Property kDateTimeStyle[] = {Sized(kValueWidth, kFieldHeight),
                                       MarginX(11),
                                       MarginY(3),
                                       LayoutGaps(4, 2),
                                       LayoutMargins(0, 4),
                                       FontSize(kFontSize),
                                       TextAlign(Align::kCentre),
                                       TextColour(kWhite, kAmber, kDisabledGrey, kAmber, kAmber)};
constexpr Property kTextValueStyle[] = {Use(kLabelStyle), Width(kValueWidth - 11), MarginX(11),
                                        TextColour(kLightGrey), TextColour(Look::kHovered, kLightGrey)};

bool IsOnForm(const CONTROL_RECORD& control, std::initializer_list<uint16_t> form_ids) {
  const PAGE_RECORD* page = engine::GetPageRecord(control.page);
  return page && std::ranges::any_of(form_ids, [page](uint16_t id) { return IsBoardForm(*page, id); });
}

// It also gives the row its least height.
Node Gutter(int height = kFieldHeight) { return Panel({Sized(kGutterWidth, height)}); }

// The values that the hardware is running with, beside an overclocking setting.
std::vector<Node> Markers(const CONTROL_RECORD& control) {
  std::vector<Node> markers;
  if (control.type != ControlType::kOneOf && control.type != ControlType::kString) return markers;
  if (!IsOnForm(control, {board_form::kTuning, board_form::kMemoryTimings, board_form::kMemoryLatencies})) {
    return markers;
  }
  const std::optional<OcItemKind> kind = GetOcItemKind(control.prompt);
  if (!kind) return markers;
  std::vector<OcItemKind> readings = {*kind};
  if (kind == OcItemKind::kChannelB) readings.insert(readings.begin(), OcItemKind::kChannelA);
  for (const OcItemKind reading : readings) {
    markers.push_back(
        Node(NODE_TYPE_CENTRED_LABEL, {Sized(kMarkerWidth, kFieldHeight), FontSize(kTableFontSize)})
            .Text([prompt = control.prompt, reading] { return FormatOcItemValue(prompt, reading); },
                  VALUE_KIND_MARKER)
            .RefreshEvery(kLiveValueTicks));
  }
  return markers;
}

Node Prompt(const CONTROL_RECORD& control, int width) {
  Node prompt = QuestionPrompt(control);
  if (prompt->type == NODE_TYPE_SETUP_ITEM) return std::move(prompt).Styled(PropertyList(kLinkStyle));

  PropertyList style = {Use(kLabelStyle), Width(width)};
  if (control.type == ControlType::kSubtitle)
    style.Set(TextColour(kAmber, kAmber, kDisabledGrey, kAmber, kAmber));
  if (IsOnForm(control, {board_form::kMemoryInformation})) style.Set(FontSize(kTableFontSize));
  return std::move(prompt).Styled(style);
}

PropertyList ValueStyle(const CONTROL_RECORD& control, NODE_TYPE type) {
  switch (type) {
    case NODE_TYPE_OPTION:
      return {Use(kSelectorStyle), Width(kValueWidth)};
    case NODE_TYPE_SWITCH:
      return {Use(kSwitchStyle)};
    case NODE_TYPE_VALUE_EDIT:
      return {Use(kFieldStyle), Width(kValueWidth), CommitOnChange()};
    case NODE_TYPE_LABEL:
      return {Use(kTextValueStyle),
              FontSize(IsOnForm(control, {board_form::kMemoryInformation}) ? kTableFontSize : kFontSize)};
    default:
      return {Use(kDateTimeStyle)};
  }
}

// The board shows its sensors as one-of questions whose text its callback renews.
bool IsLiveReading(const CONTROL_RECORD& control) {
  return control.type == ControlType::kOneOf && control.Has(engine::kControlInteractive) &&
         control.refresh_period() == 0 && IsOnForm(control, {board_form::kMonitor, board_form::kFans});
}

std::vector<Node> RowParts(const CONTROL_RECORD& control) {
  std::vector<Node> parts;
  const bool is_statement = control.type == ControlType::kText || control.type == ControlType::kSubtitle;
  const std::u16string statement = is_statement ? GetPromptText(control) : u"";
  if (control.type == ControlType::kText && statement == kSeparatorText) {
    parts.push_back(
        Node(NODE_TYPE_SEPARATOR, {Sized(kRowWidth - 2 * kRowMargin, kGapHeight), TextColour(kRaisedGrey)}));
    return parts;
  }
  if (control.type == ControlType::kSubtitle && uefi::Trim(statement).empty()) {
    parts.push_back(Gutter(kGapHeight));
    return parts;
  }

  std::optional<Node> value = QuestionValue(control);
  std::vector<Node> markers = Markers(control);
  const int marker_room = static_cast<int>(markers.size()) * (kMarkerWidth + kGrid);
  parts.push_back(control.type == ControlType::kRef ? Gutter().Styled({Image(pictures::kSubFormArrow)})
                                                    : Gutter());
  parts.push_back(Prompt(control, value ? kPromptWidth - marker_room : kWideWidth));
  for (Node& marker : markers) parts.push_back(std::move(marker));
  if (value) {
    const PropertyList style = ValueStyle(control, (*value)->type);
    Node styled = std::move(*value).Styled(style);
    parts.push_back(IsLiveReading(control) ? std::move(styled).RefreshEvery(kLiveValueTicks)
                                           : std::move(styled));
  }
  return parts;
}

void AddBackRow(LayoutNode& body, const PAGE_RECORD& page) {
  const auto path = [index = page.index] { return GetPageTitlePath(index, FavoritesDepth()); };
  AppendChildNode(body,
                  Node(NODE_TYPE_PLACEMENT, {Use(kRowStyle)})
                      .Holding({
                          Gutter().Styled({Image(pictures::kBackRowArrow)}),
                          Item(path, {Use(kLinkStyle), TextColour(kMutedGrey)}).OnActivate(BackToParentForm),
                      }));
}

void BuildFavoritesMenu(LayoutNode& body) {
  for (const CONTROL_RECORD* control : ListFavoriteQuestions()) AddQuestionRow(body, *control);
  if (!body.children.empty()) return;
  AppendChildNode(body,
                  Node(NODE_TYPE_PLACEMENT, {Use(kRowStyle)})
                      .Holding({
                          Gutter(),
                          Label(STR_NO_FAVORITES, {Use(kTextValueStyle), MarginX(0), Width(kWideWidth)}),
                      }));
}

void AddRowsOfForm(LayoutNode& body, const PAGE_RECORD& page) {
  for (const CONTROL_RECORD* control : page.controls) {
    if (IsListQuestion(*control)) {
      AddControlNodes(body, *control);
    } else if (HasQuestionRow(*control)) {
      AddQuestionRow(body, *control);
    }
  }
  if (!IsBoardForm(page, board_form::kSlots)) return;
  for (Node& slot : ShowPcieSlotPage()) AppendChildNode(body, std::move(slot));
}

}  // namespace

LayoutNode& AddQuestionRow(LayoutNode& body, const CONTROL_RECORD& control) {
  LayoutNode& row =
      AppendChildNode(body, QuestionRow(control).Styled({Use(kRowStyle)}).Holding(RowParts(control)));
  row.item.on_focus = [&row](bool gained) { HelpPanelCallback(row, gained); };
  return row;
}

NodeTree BuildFormMenu(const PAGE_RECORD& page) {
  NodeTree menu =
      Node(NODE_TYPE_PAGE, {Sized(kMenuSize.width, kMenuSize.height), BackColour(kWellGrey),
                            Navigation(NavigationMode::kPassAtEnds)})
          .Holding({Node(NODE_TYPE_VERTICAL_LIST,
                         {Frame(kGrid, kGrid, kMenuSize.width - kGrid, kMenuSize.height - 2 * kGrid)})});
  LayoutNode& body = BodyOf(*menu);
  if (!IsTopLevelForm(page)) AddBackRow(body, page);
  IsBoardForm(page, board_form::kFavourites) ? BuildFavoritesMenu(body) : AddRowsOfForm(body, page);
  return menu;
}

}  // namespace setupapp
