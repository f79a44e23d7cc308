#include "engine/textscreen/message_box.h"

#include <algorithm>
#include <utility>

#include "engine/core/driver_instance.h"
#include "engine/images/graphics_screen.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/text_layout.h"
#include "strings/text_screen.h"
#include "uefi/scope.h"

namespace engine {
namespace {

constexpr int kMaxWidth = 45;
constexpr int kTextPadding = 4;  // the frame and a blank on each side, across and down
constexpr int kLegendPadding = 8;
constexpr int kFrameAndBlank = 2;
constexpr int kButtonRows = 2;
constexpr int kMaxLabelColumns = 10;
constexpr int kFullPercent = 100;
constexpr Attribute kSelectedButton = kTextWhite | kOnBlack;

Attribute SchemeAttribute(uint8_t scheme) {
  constexpr Attribute kSchemes[] = {
      kTextWhite | kOnBlue, kTextBlue | kOnLightGrey, kTextWhite | kOnBlue,      kTextWhite | kOnGreen,
      kTextWhite | kOnRed,  kTextWhite | kOnRed,      kTextWhite | kOnLightGrey, kTextWhite | kOnLightGrey,
  };
  return kSchemes[scheme < std::size(kSchemes) ? scheme : 0];
}

Alignment AlignmentOf(BoxKind kind) {
  const auto alignment = static_cast<Alignment>(static_cast<uint8_t>(kind) >> 4);
  return alignment > Alignment::kRight ? Alignment::kCentre : alignment;
}

std::vector<std::u16string> StandardButtons(BoxKind kind) {
  switch (kind) {
    case BoxKind::kOk:
      return {OwnString(STR_BUTTON_OK)};
    case BoxKind::kOkCancel:
      return {OwnString(STR_BUTTON_OK), OwnString(STR_BUTTON_CANCEL)};
    case BoxKind::kYesNo:
      return {OwnString(STR_BUTTON_YES), OwnString(STR_BUTTON_NO)};
    default:
      return {};
  }
}

// Every block stands for the same whole number of percent, so the bar uses as many of its columns as
// divide 100, or nearly 100. It takes the rest on completion.
int ProgressBlocks(int percent, int columns) {
  if (percent == kFullPercent) return columns;
  int used = columns;
  while (kFullPercent % used != 0 && (kFullPercent - 1) % used != 0 && (kFullPercent - 2) % used != 0) --used;
  const int percent_per_block = kFullPercent / used;
  return std::min((percent + percent_per_block - 1) / percent_per_block, columns);
}

}  // namespace

MESSAGE_BOX::MESSAGE_BOX(Contents contents)
    : kind_(ButtonsOf(contents.kind)), legend_(std::move(contents.legend)) {
  const Attribute colours = SchemeAttribute(contents.colour_scheme);
  SetAttributes(colours & kForegroundMask, colours & kBackgroundMask);
  SetTitle(std::move(contents.title));
  buttons_ = kind_ == BoxKind::kCallerButtons ? std::move(contents.buttons) : StandardButtons(kind_);

  message_.SetAttributes(foreground_, background_);
  message_.SetAlignment(AlignmentOf(contents.kind));
  ChooseSize(contents.message);
  message_.SetText(std::move(contents.message));

  if (State().PostState == POST_STATE::kGraphicalSession) SaveBackground();
  if (State().PostState == POST_STATE::kBooting) {
    ClearGraphicsScreen();
    ClearScreen();
  }
}

MESSAGE_BOX::~MESSAGE_BOX() {
  if (State().PostState != POST_STATE::kGraphicalSession) ForgetBackground();
}

void MESSAGE_BOX::ChooseSize(std::u16string_view message) {
  int width = std::max(WidestLineColumns(message), TextColumns(title().value_or(u""))) + kTextPadding;
  if (legend_ && TextColumns(*legend_) > width) width = TextColumns(*legend_) + kLegendPadding;
  // A short text would leave the buttons no room: they would overlap and cover the frame.
  while (width < kMaxWidth && !ButtonsFit(width)) ++width;
  width = std::min(width, kMaxWidth);

  // The end of a message that is too long gives way, so that the buttons stay on the screen.
  const int other_rows = kTextPadding + (has_buttons() ? kButtonRows : 0);
  const int room = std::max(ScreenRows() - 1 - other_rows, 1);
  const int lines = static_cast<int>(std::min<size_t>(SplitTextIntoLines(message, width - 2).size(), room));
  SetDimensions(width, lines + other_rows);
  message_.SetDimensions(width - 2, lines + 1);
}

void MESSAGE_BOX::SetPercent(size_t percent) {
  percent_ = static_cast<int>(std::min<size_t>(percent, kFullPercent));
}

EFI_STATUS MESSAGE_BOX::Draw() {
  POPUP_WINDOW::Draw();
  if (has_buttons()) {
    DrawRule(area_.column, area_.bottom() - kButtonRows, area_.width, kJunctionLeft, kJunctionRight);
    kind_ == BoxKind::kProgress ? DrawProgress() : DrawButtons();
  } else if (legend_) {
    DrawCaption(area_.bottom(), Ellipsize(*legend_, area_.width - 2));
  }
  message_.SetPosition(area_.column + 1, area_.row + 2);
  message_.Draw();
  FlushScreen();
  return EFI_SUCCESS;
}

int MESSAGE_BOX::ButtonOffset(int index, int width) const {
  return kind_ == BoxKind::kOk ? width / 2 : width / 3 * (index + 1) - 2;
}

bool MESSAGE_BOX::ButtonsFit(int width) const {
  if (kind_ != BoxKind::kOk && kind_ != BoxKind::kOkCancel && kind_ != BoxKind::kYesNo) return true;
  // A blank inside the frame on either side, and between two buttons.
  int free_from = kFrameAndBlank;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int start = ButtonOffset(static_cast<int>(i), width);
    if (start < free_from) return false;
    free_from = start + TextColumns(CutToFit(buttons_[i], kMaxLabelColumns)) + 1;
  }
  return free_from <= width - 1;
}

void MESSAGE_BOX::DrawButtons() const {
  const int row = area_.bottom() - 1;
  const int count = static_cast<int>(buttons_.size());
  for (int i = 0; i < count; ++i) {
    const std::u16string_view label = CutToFit(buttons_[i], kMaxLabelColumns);
    const Attribute colours = std::cmp_equal(i, selected_) ? kSelectedButton : attribute();
    if (kind_ == BoxKind::kCallerButtons) {
      const int slot = area_.width / count;
      const int start = area_.column + i * slot;
      DrawAlignedText(start, start + slot, row, Alignment::kCentre, CutToFit(label, slot), colours);
    } else {
      DrawText(area_.column + ButtonOffset(i, area_.width), row, label,
               kind_ == BoxKind::kOk ? kSelectedButton : colours);
    }
  }
}

void MESSAGE_BOX::DrawProgress() const {
  const int start = area_.column + 1;
  const int columns = area_.width - 2;
  DrawAlignedText(start, start + columns, area_.bottom() - kButtonRows, Alignment::kCentre,
                  FormatText(u"%d%%", percent_), attribute());
  DrawText(start, area_.bottom() - 1, std::u16string(ProgressBlocks(percent_, columns), kFullBlock),
           background_ | kTextCyan);
  if (legend_) {
    DrawAlignedText(start, start + columns, area_.bottom(), Alignment::kCentre, Ellipsize(*legend_, columns),
                    attribute());
  }
}

EFI_STATUS MESSAGE_BOX::HandleAction(ACTION_INPUT& input) {
  if (!input.key()) return EFI_UNSUPPORTED;
  switch (input.Meaning()) {
    case KeyAction::kLeft:
      if (selected_ > 0) --selected_;
      return Draw();
    case KeyAction::kRight:
      if (selected_ + 1 < buttons_.size()) ++selected_;
      return Draw();
    case KeyAction::kEnter:
      if (has_buttons()) Report(Selected{selected_});
      break;
    case KeyAction::kEscape:
      selected_ = kAnswerNo;
      Report(Selected{selected_});
      input.ClearAction();
      break;
    default:
      break;
  }
  return EFI_SUCCESS;
}

std::optional<uint8_t> MESSAGE_BOX::Run(const std::function<bool(const ACTION_INPUT&)>& ends_box) {
  std::optional<uint8_t> answer;
  SetCallback([&](const ObjectEvent& event) { answer = std::get<Selected>(event).index; });
  const uefi::OnExit forget_callback([this] { SetCallback(nullptr); });

  ACTION_INPUT input;
  while (!answer) {
    Draw();
    if (!input.NextAction()) continue;
    HandleAction(input);
    if (ends_box && input.key() && ends_box(input)) return std::nullopt;
  }
  return answer;
}

}  // namespace engine
