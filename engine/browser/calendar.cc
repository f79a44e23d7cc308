#include "engine/browser/calendar.h"

#include "engine/strings/hii_strings.h"
#include "strings/calendar.h"

namespace engine {

std::u16string WeekdayName(const EFI_TIME& date) {
  constexpr EFI_STRING_ID kNames[] = {STR_SUNDAY,   STR_MONDAY, STR_TUESDAY, STR_WEDNESDAY,
                                      STR_THURSDAY, STR_FRIDAY, STR_SATURDAY};
  // A variable may hold any bytes, and January of the year 0 lies before the rule's beginning.
  const int weekday = DayOfWeek(date);
  return weekday >= 0 ? OwnString(kNames[weekday]) : u" ";
}

}  // namespace engine
