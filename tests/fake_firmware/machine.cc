/*
 * Fills the remaining slots of the boot and runtime service tables, partly with plain functions
 * and partly with methods that record what they were asked, so that a test can inspect it. The
 * calendar is not stored as a running clock: it is a power-on moment plus the processor's virtual
 * time, which GetTime adds up and SetTime solves for. Configuration tables live in a vector that
 * the system table points into, so the two are updated together.
 */
#include "tests/fake_firmware/machine.h"

#include <algorithm>
#include <cstring>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/png_writer.h"
#include "uefi/protocols/status_code_string.h"

namespace fake {
namespace {

using namespace std::chrono;

// The years that a PC's real-time clock accepts.
constexpr int kFirstYear = 1998;
constexpr int kLastYear = 2099;

EFI_STATUS EFIAPI CalculateCrc32(const void* data, size_t size, uint32_t* crc) {
  if (!data || size == 0 || !crc) return EFI_INVALID_PARAMETER;
  *crc = Crc32({static_cast<const uint8_t*>(data), size});
  return EFI_SUCCESS;
}

void EFIAPI CopyMem(void* destination, const void* source, size_t size) {
  // The size check keeps null pointers with a size of zero away from memmove, for which they are
  // undefined. Overlapping ranges are allowed.
  if (size != 0) std::memmove(destination, source, size);
}

void EFIAPI SetMem(void* buffer, size_t size, uint8_t value) {
  if (size != 0) std::memset(buffer, value, size);
}

}  // namespace

Machine::Machine(EFI_SYSTEM_TABLE& system, Processor& processor)
    : system_(system), processor_(processor), power_on_(sys_days(2024y / March / 15) + 9h + 30min) {
  EFI_RUNTIME_SERVICES& runtime = *system.RuntimeServices;
  runtime.GetTime = kService<&Machine::GetTime>;
  runtime.SetTime = kService<&Machine::SetTime>;
  runtime.GetWakeupTime = kAlways<EFI_UNSUPPORTED>;
  runtime.SetWakeupTime = kAlways<EFI_UNSUPPORTED>;
  runtime.ResetSystem = kService<&Machine::ResetSystem>;

  EFI_BOOT_SERVICES& boot = *system.BootServices;
  boot.SetWatchdogTimer = kService<&Machine::SetWatchdogTimer>;
  boot.GetNextMonotonicCount = kService<&Machine::GetNextMonotonicCount>;
  boot.InstallConfigurationTable = kService<&Machine::InstallConfigurationTable>;
  boot.CalculateCrc32 = CalculateCrc32;
  boot.CopyMem = CopyMem;
  boot.SetMem = SetMem;
  boot.GetMemoryMap = kAlways<EFI_UNSUPPORTED>;
  boot.ExitBootServices = kAlways<EFI_UNSUPPORTED>;

  // The reporter is a member, so the installed protocol is valid only as long as this object.
  reporter_.ReportStatusCode = kService<&Machine::ReportStatusCode>;
  Handles::Instance().Add<EFI_STATUS_CODE_PROTOCOL>(&reporter_);
}

bool Machine::Reported(uint32_t status_code_value) const {
  return std::ranges::count(status_codes, status_code_value, &StatusCode::value) != 0;
}

EFI_STATUS Machine::GetTime(EFI_TIME* time, void*) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "GetTime");
  if (!time) return EFI_INVALID_PARAMETER;
  // The read is charged to the processor before the status check, so a failing clock costs as much
  // as a working one.
  processor_.Poll(100us);
  if (clock_status != EFI_SUCCESS) return clock_status;
  // Fractions are dropped: 90.7 virtual seconds after a power-on at 09:30:00, the clock reads
  // 09:31:30.
  const sys_seconds now = power_on_ + floor<seconds>(processor_.now());
  const year_month_day date(floor<days>(now));
  // What is left after whole days are taken off is the time since midnight.
  const hh_mm_ss clock(now - floor<days>(now));
  *time = {.Year = static_cast<uint16_t>(int{date.year()}),
           .Month = static_cast<uint8_t>(unsigned{date.month()}),
           .Day = static_cast<uint8_t>(unsigned{date.day()}),
           .Hour = static_cast<uint8_t>(clock.hours().count()),
           .Minute = static_cast<uint8_t>(clock.minutes().count()),
           .Second = static_cast<uint8_t>(clock.seconds().count()),
           .TimeZone = EFI_UNSPECIFIED_TIMEZONE};
  return EFI_SUCCESS;
}

EFI_STATUS Machine::SetTime(const EFI_TIME* time) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "SetTime");
  if (!time) return EFI_INVALID_PARAMETER;
  const year_month_day date = year(time->Year) / month(time->Month) / day(time->Day);
  // The calendar check catches days that the month lacks, such as 30 February. Bad input is
  // refused before a broken clock is reported.
  const bool valid = date.ok() && time->Year >= kFirstYear && time->Year <= kLastYear && time->Hour < 24 &&
                     time->Minute < 60 && time->Second < 60;
  if (!valid) return EFI_INVALID_PARAMETER;
  if (clock_status != EFI_SUCCESS) return clock_status;
  // Moves the power-on moment so that GetTime's sum gives the new time: setting 12:00:00 at 90.7
  // virtual seconds stores 11:58:30, and adding the 90 whole seconds back gives 12:00:00.
  power_on_ = sys_days(date) + hours(time->Hour) + minutes(time->Minute) + seconds(time->Second) -
              floor<seconds>(processor_.now());
  return EFI_SUCCESS;
}

void Machine::ResetSystem(EFI_RESET_TYPE type, EFI_STATUS, size_t size, const void* data) {
  // The stock firmware returns from a reset of a type that it does not know, without resetting.
  if (type > EfiResetPlatformSpecific) return;
  reset = type;
  reset_data = ToVector({static_cast<const uint8_t*>(data), size});
  // Comes last, so the type and data are already recorded when the processor halts.
  processor_.Halt();
}

EFI_STATUS Machine::SetWatchdogTimer(size_t seconds, uint64_t, size_t, const char16_t*) {
  // Only the timeout is recorded; nothing here counts it down.
  watchdog_seconds = seconds;
  return EFI_SUCCESS;
}

EFI_STATUS Machine::GetNextMonotonicCount(uint64_t* count) {
  if (!count) return EFI_INVALID_PARAMETER;
  *count = ++monotonic_count_;
  return EFI_SUCCESS;
}

// One call adds, replaces or removes: a table replaces the entry of the same GUID, and a null
// table deletes it. A replaced entry moves to the end, so positions are not stable.
EFI_STATUS Machine::InstallConfigurationTable(const EFI_GUID* guid, void* table) {
  if (!guid) return EFI_INVALID_PARAMETER;
  const bool existed = std::erase_if(tables_, [&](const auto& entry) { return entry.VendorGuid == *guid; });
  if (!table && !existed) return EFI_NOT_FOUND;
  if (table) tables_.push_back({*guid, table});
  // The vector may have reallocated, so the pointer is refreshed along with the count. This must
  // precede the signal, whose listeners may look the table up.
  system_.NumberOfTableEntries = tables_.size();
  system_.ConfigurationTable = tables_.data();
  Events::Instance().SignalGroup(*guid);
  return EFI_SUCCESS;
}

EFI_STATUS Machine::ReportStatusCode(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*,
                                     const EFI_STATUS_CODE_DATA* data) {
  const auto* header = reinterpret_cast<const uint8_t*>(data);
  // The payload starts HeaderSize bytes into the structure. A code without data is recorded with
  // an empty payload.
  status_codes.push_back({type, value, data ? BytesAt(header + data->HeaderSize, data->Size) : ByteVector{}});
  if (data && data->Type == EFI_STATUS_CODE_STRING_DATA::kGuid) {
    const auto* text = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data);
    // Only strings of type 0, read here through the Ascii pointer, become debug lines; others
    // remain in status_codes alone.
    if (text->StringType == 0 && text->Ascii) debug_lines.emplace_back(text->Ascii);
  }
  return EFI_SUCCESS;
}

}  // namespace fake
