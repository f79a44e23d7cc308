// The small services: calendar clock, reset, watchdog, configuration tables and status codes.
#pragma once

#include <optional>
#include <vector>

#include "tests/fake_firmware/processor.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/bytes.h"
#include "uefi/protocols/status_code.h"
#include "uefi/system_table.h"

namespace fake {

class Machine : public Part<Machine> {
 public:
  struct StatusCode {
    uint32_t type;
    uint32_t value;
    ByteVector data;
  };

  Machine(EFI_SYSTEM_TABLE& system, Processor& processor);

  bool Reported(uint32_t status_code_value) const;

  std::optional<EFI_RESET_TYPE> reset;
  ByteVector reset_data;
  size_t watchdog_seconds = 0;
  std::vector<StatusCode> status_codes;
  // The texts of the debug codes among them.
  std::vector<std::string> debug_lines;
  // What GetTime and SetTime answer. The clock starts at 2024-03-15 09:30:00 and follows virtual time.
  EFI_STATUS clock_status = EFI_SUCCESS;

 private:
  EFI_STATUS GetTime(EFI_TIME* time, void* capabilities);
  EFI_STATUS SetTime(const EFI_TIME* time);
  void ResetSystem(EFI_RESET_TYPE type, EFI_STATUS, size_t size, const void* data);
  EFI_STATUS SetWatchdogTimer(size_t seconds, uint64_t, size_t, const char16_t*);
  EFI_STATUS GetNextMonotonicCount(uint64_t* count);
  EFI_STATUS InstallConfigurationTable(const EFI_GUID* guid, void* table);
  EFI_STATUS ReportStatusCode(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*,
                              const EFI_STATUS_CODE_DATA* data);

  EFI_SYSTEM_TABLE& system_;
  Processor& processor_;
  std::chrono::sys_seconds power_on_;
  uint64_t monotonic_count_ = 0;
  std::vector<EFI_CONFIGURATION_TABLE> tables_;
  EFI_STATUS_CODE_PROTOCOL reporter_;
};

}  // namespace fake
