// The variable store, with the stock firmware's rules and failures that a test can ask for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/variables.h"

namespace fake {

class Variables : public Part<Variables> {
 public:
  struct Variable {
    std::u16string name;
    EFI_GUID guid;
    uint32_t attributes;
    ByteVector data;
  };

  explicit Variables(EFI_RUNTIME_SERVICES& services);

  // The test's own access, which no rule or injected failure hinders. Without a GUID, any vendor's will do.
  void Set(std::u16string_view name, const EFI_GUID& guid, ByteVector data,
           uint32_t attributes = uefi::kPersistentRuntime);
  void Remove(std::u16string_view name, std::optional<EFI_GUID> guid = {});
  const Variable* Find(std::u16string_view name, std::optional<EFI_GUID> guid = {}) const;
  const std::vector<Variable>& all() const { return variables_; }

  // The names that SetVariable wrote or deleted, in order.
  const std::vector<std::u16string>& writes() const { return writes_; }
  size_t TimesWritten(std::u16string_view name) const;
  // Beside each of those, the bytes of name and data that it stored; none for a deletion.
  const std::vector<size_t>& write_sizes() const { return write_sizes_; }

  // Makes the services answer `status` for this name; an empty name stands for every variable.
  void FailReads(std::u16string_view name, EFI_STATUS status = EFI_DEVICE_ERROR);
  void FailWrites(std::u16string_view name, EFI_STATUS status = EFI_DEVICE_ERROR);
  void StopFailing();

  // From now on, what a power cut right after each write would leave: the non-volatile variables, each
  // whole. Nothing after the cut happens, so the N-th of these is what a machine stopped there has kept.
  void KeepWhatEachWriteLeaves() { left_by_writes_.emplace(); }
  const std::vector<std::vector<Variable>>& left_by_writes() const { return *left_by_writes_; }

  // The stock firmware's limits, in bytes of name and data.
  size_t largest_variable = 33 * 1024 - 60;
  size_t capacity = 256 * 1024;

 private:
  struct Fault {
    std::u16string name;
    EFI_STATUS status;
  };

  static EFI_STATUS Injected(const std::vector<Fault>& faults, std::u16string_view name);
  size_t BytesUsed() const;
  void NoteWrite(std::u16string_view name, size_t size);
  EFI_STATUS Store(const Variable* old, Variable updated);

  EFI_STATUS GetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t* attributes, size_t* size,
                         void* data);
  EFI_STATUS GetNextVariableName(size_t* size, char16_t* name, EFI_GUID* guid);
  EFI_STATUS SetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t attributes, size_t size,
                         const void* data);

  std::vector<Variable> variables_;
  std::vector<std::u16string> writes_;
  std::vector<Fault> read_faults_;
  std::vector<Fault> write_faults_;
  std::optional<std::vector<std::vector<Variable>>> left_by_writes_;
  std::vector<size_t> write_sizes_;
};

}  // namespace fake
