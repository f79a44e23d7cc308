// The Gregorian calendar.
#pragma once

#include <string>

#include "uefi/base.h"

namespace engine {

constexpr bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

constexpr int DaysInMonth(int year, int month) {
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

// 0 for Sunday to 6 for Saturday, even for a date that does not exist. Gauss's rule, whose year begins
// in March.
constexpr int DayOfWeek(const EFI_TIME& date) {
  const bool after_february = date.Month > 2;
  const int month = after_february ? date.Month - 2 : date.Month + 10;
  const int whole_year = after_february ? date.Year : date.Year - 1;
  const int century = whole_year / 100;
  const int year = whole_year % 100;
  return (date.Day + (13 * month - 1) / 5 + year + year / 4 + century / 4 + 5 * century) % 7;
}

// In the setup's language.
std::u16string WeekdayName(const EFI_TIME& date);

}  // namespace engine
