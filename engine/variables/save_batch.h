// The writes of a save, each built in full before the first is made. Making them takes no memory, so
// running out of it stops a save before its first write or after its last, never between two: a halt
// there could leave a new BootOrder beside old options, or options erased that the old order still names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/variables/save_record.h"
#include "uefi/bytes.h"

namespace engine {

struct VARIABLE_RECORD;

class SaveBatch {
 public:
  // Where a write stands in the batch. An empty ticket stands for a write that was not needed.
  using Ticket = std::optional<size_t>;

  SaveBatch() = default;
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

  // Made only when the write of `after` succeeded, or was not needed.
  Ticket Write(std::u16string name, const EFI_GUID& guid, uint32_t attributes, ByteVector data,
               Ticket after = {});
  Ticket Delete(std::u16string name, const EFI_GUID& guid, Ticket after = {});
  // Hands a configuration to the driver that owns the variable.
  Ticket Route(const VARIABLE_RECORD& variable, std::u16string configuration);
  // A write that could not even be built.
  Ticket Failed(EFI_STATUS status);
  // The same for a write without which none of the others may be made: the batch then makes none.
  Ticket Halt(EFI_STATUS status);
  // Made after the steps, and only when none of them failed.
  Ticket WriteIfSaved(std::u16string name, const EFI_GUID& guid, uint32_t attributes, ByteVector data,
                      Ticket after = {});

  // Runs after all writes have been made, in the order given. Its error is the batch's, unless an
  // earlier one failed.
  void Then(std::function<EFI_STATUS()> step);

  // Makes every write, then runs every step. The first error of the steps, or of a halt, which leaves
  // out the writes and the steps alike. A batch of more than one write is recorded before its first
  // write and the record removed after its last (see save_record.h); when it cannot be recorded, nothing
  // is written.
  EFI_STATUS Run();
  // The same for the writes of a record that is already in NVRAM.
  EFI_STATUS RunRecorded();

  // The last write queued for a variable stored by name, and its bytes.
  Ticket Find(std::u16string_view name, const EFI_GUID& guid) const;
  ByteSpan Data(Ticket ticket) const;

  // A write left out because the one that it waited for failed.
  bool Skipped(Ticket ticket) const;
  // How the write went. One that was not needed succeeded.
  EFI_STATUS Status(Ticket ticket) const;

 private:
  struct PendingWrite {
    std::u16string name;
    EFI_GUID guid;
    uint32_t attributes;
    ByteVector data;
    const VARIABLE_RECORD* routed_variable = nullptr;
    std::u16string configuration;
    Ticket after;
    bool if_saved = false;
    std::optional<EFI_STATUS> status;
  };

  Ticket Add(PendingWrite write);
  EFI_STATUS Run(bool record);
  std::vector<RecordedWrite> Plan() const;
  EFI_STATUS Make(const PendingWrite& write) const;

  std::vector<PendingWrite> writes_;
  std::vector<std::function<EFI_STATUS()>> steps_;
  std::optional<EFI_STATUS> halt_;
};

}  // namespace engine
