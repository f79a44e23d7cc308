#include "setupapp/dialogs/date_time_popup.h"

#include <algorithm>
#include <array>

#include "engine/browser/calendar.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/dialogs.h"
#include "uefi/system_table.h"
#include "ui/theme.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

// What the clock can hold. A year beyond these may be typed, and becomes the nearer one.
constexpr uint16_t kFirstYear = 1998;
constexpr uint16_t kLastYear = 2097;
// A clock may be set to the end of a day or of a minute: 24:00 or 60 seconds. The fields take
// these, and the time then holds 0 in their place.
constexpr uint8_t kHoursInDay = 24;
constexpr uint8_t kMinutesInHour = 60;
constexpr uint8_t kSecondsInMinute = 60;

struct DateTimePopup {
  EFI_TIME time{};
  bool follows_clock = true;  // until the user starts to edit
  NodeTree page;
};

DateTimePopup& State() { return SessionState<DateTimePopup>(); }

uint8_t LastDay() { return static_cast<uint8_t>(engine::DaysInMonth(State().time.Year, State().time.Month)); }

void FollowClockTick() {
  if (!State().follows_clock) return;
  gRT->GetTime(&State().time, nullptr);
  UpdateNodes(*State().page);
}

void DateTimeFieldChanged() {
  EFI_TIME& time = State().time;
  State().follows_clock = false;
  time.Year = std::clamp(time.Year, kFirstYear, kLastYear);
  time.Day = std::min(time.Day, LastDay());
  const auto wrap = [](uint8_t& field, uint8_t end) { field = field < end ? field : 0; };
  wrap(time.Hour, kHoursInDay);
  wrap(time.Minute, kMinutesInHour);
  wrap(time.Second, kSecondsInMinute);
  UpdateNodes(*State().page);
}

void SaveDateTime() {
  gRT->SetTime(&State().time);
  ShowCurrentPage();
}

struct Field {
  EFI_STRING_ID caption;
  Node box;
};

// Without `last`, the field goes up to the length of the month.
template <typename Number>
Field TimeField(EFI_STRING_ID caption, Number EFI_TIME::*member, uint16_t first,
                std::optional<uint16_t> last) {
  const auto range = [=] { return NumberRange{first, last.value_or(LastDay()), /*step=*/1}; };
  const auto store = [member](const WidgetValue& value) {
    State().time.*member = static_cast<Number>(value.number());
    DateTimeFieldChanged();
  };
  return {caption, DialogField({Sized(70, 46), FontSize(18), CommitOnChange(),
                                InteriorColour(kWellGrey, kAccentWash, kWellGrey, kWellGrey, kAccentWash),
                                TextColour(kWhite, kAmber, kDisabledGrey, kWhite, kAmber),
                                OutlineColour(kWhite, kWhite, kDisabledGrey, kAccent, kWhite)})
                       .Number(
                           VALUE_KIND_S16, [member] { return State().time.*member; }, range)
                       .OnEdit([] { State().follows_clock = false; })
                       .OnChange(store)};
}

std::vector<Node> FieldRow(int y, const char16_t* separator, std::array<Field, 3> fields) {
  constexpr int kPitch = 92;
  std::vector<Node> nodes;
  int x = 370;
  for (Field& field : fields) {
    if (!nodes.empty()) {
      nodes.push_back(Label(separator, {Frame(x - 22, y + 34, 22, 46), FontSize(24), CentredText()}));
    }
    nodes.push_back(Label(field.caption, {At(x, y + 17), Width(kPitch), FontSize(10)}));
    nodes.push_back(std::move(field.box).Styled({At(x, y + 34)}));
    x += kPitch;
  }
  return nodes;
}

Node BuildDateTimePopup() {
  // The fields stand in a grid, and the arrows keep to it.
  return DialogPage()
      .Styled({Navigation(NavigationMode::kGrid)})
      .OnTick(FollowClockTick)
      .Holding({
          DialogBand(216, 351),
          DialogTitle(STR_DATE_TIME_TITLE, {At(254, 224), Width(512)}),
          DialogText(STR_DATE_TIME_HINT, {At(254, 251), Width(512)}),
      })
      .Holding(FieldRow(
          306, u"/",
          {TimeField(STR_MONTH, &EFI_TIME::Month, 1, 12), TimeField(STR_DAY, &EFI_TIME::Day, 1, std::nullopt),
           TimeField(STR_YEAR, &EFI_TIME::Year, 1970, 2999)}))
      .Holding(FieldRow(386, u":",
                        {TimeField(STR_HOUR, &EFI_TIME::Hour, 0, kHoursInDay),
                         TimeField(STR_MINUTE, &EFI_TIME::Minute, 0, kMinutesInHour),
                         TimeField(STR_SECOND, &EFI_TIME::Second, 0, kSecondsInMinute)}))
      .Holding({
          Button(STR_DATE_TIME_SAVE, SaveDateTime, {At(493, 512)}),
          Button(STR_DATE_TIME_CANCEL, ShowCurrentPage, {At(633, 512)}),
      });
}

}  // namespace

void OpenDateTimePopup() {
  DateTimePopup& popup = State();
  popup.follows_clock = true;
  gRT->GetTime(&popup.time, nullptr);
  popup.page = BuildDateTimePopup();
  ShowPageNode(*popup.page);
}

}  // namespace setupapp
