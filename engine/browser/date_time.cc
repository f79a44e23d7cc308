#include "engine/browser/date_time.h"

#include "engine/data/model.h"
#include "engine/variables/cache.h"
#include "uefi/bytes.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/system_table.h"

namespace engine {
namespace {

constexpr uint8_t kLastMonth = 12, kLastDay = 31, kLastHour = 23, kLastMinute = 59, kLastSecond = 59;

uint8_t StorageOf(const CONTROL_RECORD& control) {
  return control.question ? control.question[ifr::kFlags] & EFI_QF_STORAGE : QF_STORAGE_TIME;
}

EFI_STATUS ReadFromVariable(const CONTROL_RECORD& control, EFI_TIME& time) {
  if (control.type == ControlType::kDate) {
    EFI_HII_DATE date;
    const EFI_STATUS status = ReadVariableValue(control.variable, control.offset, MutableBytesOf(date));
    time.Year = date.Year;
    time.Month = date.Month;
    time.Day = date.Day;
    return status;
  }
  EFI_HII_TIME clock;
  const EFI_STATUS status = ReadVariableValue(control.variable, control.offset, MutableBytesOf(clock));
  time.Hour = clock.Hour;
  time.Minute = clock.Minute;
  time.Second = clock.Second;
  return status;
}

EFI_STATUS WriteToVariable(const CONTROL_RECORD& control, const EFI_TIME& wanted) {
  EFI_TIME current{};
  ReadFromVariable(control, current);
  const auto in_range = [&](uint8_t EFI_TIME::*field, uint8_t first, uint8_t last) {
    if (wanted.*field <= last) return wanted.*field;
    return current.*field <= last ? current.*field : first;
  };

  if (control.type == ControlType::kDate) {
    const EFI_HII_DATE date = {wanted.Year, in_range(&EFI_TIME::Month, 1, kLastMonth),
                               in_range(&EFI_TIME::Day, 1, kLastDay)};
    return WriteVariableValue(control.variable, control.offset, BytesOf(date));
  }
  const EFI_HII_TIME clock = {in_range(&EFI_TIME::Hour, 0, kLastHour),
                              in_range(&EFI_TIME::Minute, 0, kLastMinute),
                              in_range(&EFI_TIME::Second, 0, kLastSecond)};
  return WriteVariableValue(control.variable, control.offset, BytesOf(clock));
}

}  // namespace

bool IsKeptByClock(const CONTROL_RECORD& control) {
  return (control.type == ControlType::kDate || control.type == ControlType::kTime) &&
         (control.question[ifr::kFlags] & EFI_QF_STORAGE) != QF_STORAGE_NORMAL;
}

EFI_STATUS GetDateTimeValue(const CONTROL_RECORD& control, EFI_TIME& time) {
  BOOLEAN enabled = false;
  BOOLEAN pending = false;
  switch (StorageOf(control)) {
    case QF_STORAGE_NORMAL:
      return ReadFromVariable(control, time);
    case QF_STORAGE_TIME:
      return gRT->GetTime(&time, nullptr);
    case QF_STORAGE_WAKEUP:
      return gRT->GetWakeupTime(&enabled, &pending, &time);
    default:
      return EFI_UNSUPPORTED;
  }
}

EFI_STATUS SetDateTimeValue(const CONTROL_RECORD& control, const EFI_TIME& time) {
  switch (StorageOf(control)) {
    case QF_STORAGE_NORMAL:
      return WriteToVariable(control, time);
    case QF_STORAGE_TIME:
      return gRT->SetTime(&time);
    case QF_STORAGE_WAKEUP:
      return gRT->SetWakeupTime(true, &time);
    default:
      return EFI_UNSUPPORTED;
  }
}

}  // namespace engine
