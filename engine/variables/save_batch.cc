#include "engine/variables/save_batch.h"

#include "engine/data/model.h"
#include "engine/ifr/config_routing.h"
#include "engine/variables/first_error.h"
#include "uefi/variables.h"

namespace engine {

SaveBatch::Ticket SaveBatch::Write(std::u16string name, const EFI_GUID& guid, uint32_t attributes,
                                   ByteVector data, Ticket after) {
  return Add({.name = std::move(name),
              .guid = guid,
              .attributes = attributes,
              .data = std::move(data),
              .after = after});
}

SaveBatch::Ticket SaveBatch::Delete(std::u16string name, const EFI_GUID& guid, Ticket after) {
  return Add({.name = std::move(name), .guid = guid, .attributes = 0, .after = after});
}

SaveBatch::Ticket SaveBatch::Route(const VARIABLE_RECORD& variable, std::u16string configuration) {
  return Add(
      {.guid = {}, .attributes = 0, .routed_variable = &variable, .configuration = std::move(configuration)});
}

SaveBatch::Ticket SaveBatch::Failed(EFI_STATUS status) {
  return Add({.guid = {}, .attributes = 0, .status = status});
}

SaveBatch::Ticket SaveBatch::Halt(EFI_STATUS status) {
  if (!halt_) halt_ = status;
  return Failed(status);
}

SaveBatch::Ticket SaveBatch::WriteIfSaved(std::u16string name, const EFI_GUID& guid, uint32_t attributes,
                                          ByteVector data, Ticket after) {
  return Add({.name = std::move(name),
              .guid = guid,
              .attributes = attributes,
              .data = std::move(data),
              .after = after,
              .if_saved = true});
}

void SaveBatch::Then(std::function<EFI_STATUS()> step) { steps_.push_back(std::move(step)); }

EFI_STATUS SaveBatch::Run() { return Run(true); }

EFI_STATUS SaveBatch::RunRecorded() { return Run(false); }

EFI_STATUS SaveBatch::Run(bool record) {
  if (halt_) return *halt_;
  const std::vector<RecordedWrite> plan = record ? Plan() : std::vector<RecordedWrite>();
  // One write is whole by itself.
  const bool recorded = plan.size() > 1;
  const EFI_STATUS status = recorded ? WriteSaveRecord(plan) : EFI_SUCCESS;
  for (PendingWrite& write : writes_) {
    if (write.status || write.if_saved || EFI_ERROR(Status(write.after))) continue;
    write.status = EFI_ERROR(status) ? status : Make(write);
  }
  FirstError result;
  result.Note(status);
  for (const auto& step : steps_) result.Note(step());
  for (PendingWrite& write : writes_) {
    if (!write.if_saved || write.status || EFI_ERROR(Status(write.after))) continue;
    write.status = EFI_ERROR(result.status()) ? EFI_ABORTED : Make(write);
  }
  if (recorded && !EFI_ERROR(status)) RemoveSaveRecord();
  return result.status();
}

// The writes that Run will try, with what each waits for.
std::vector<RecordedWrite> SaveBatch::Plan() const {
  std::vector<RecordedWrite> plan;
  std::vector<std::optional<uint16_t>> positions(writes_.size());
  for (size_t index = 0; index < writes_.size(); ++index) {
    const PendingWrite& write = writes_[index];
    if (write.status) continue;
    if (write.after && !positions[*write.after]) continue;  // It waits for one that cannot be made.
    positions[index] = static_cast<uint16_t>(plan.size());
    RecordedWrite& recorded = plan.emplace_back();
    recorded.after = write.after ? positions[*write.after] : std::nullopt;
    if (const VARIABLE_RECORD* store = write.routed_variable) {
      recorded.kind = RecordedWrite::Kind::kRoute;
      recorded.name = store->name;
      recorded.guid = store->guid;
      recorded.data = ToVector(ElementBytes(std::u16string_view(write.configuration)));
      continue;
    }
    recorded.name = write.name;
    recorded.guid = write.guid;
    if (write.attributes == 0 || write.data.empty()) {
      recorded.kind = RecordedWrite::Kind::kDelete;
      continue;
    }
    recorded.attributes = write.attributes;
    recorded.data = write.data;
  }
  return plan;
}

SaveBatch::Ticket SaveBatch::Find(std::u16string_view name, const EFI_GUID& guid) const {
  for (size_t position = writes_.size(); position-- > 0;) {
    const PendingWrite& write = writes_[position];
    if (!write.routed_variable && write.name == name && write.guid == guid) return position;
  }
  return std::nullopt;
}

ByteSpan SaveBatch::Data(Ticket ticket) const {
  return ticket ? ByteSpan(writes_[*ticket].data) : ByteSpan();
}

bool SaveBatch::Skipped(Ticket ticket) const { return ticket && !writes_[*ticket].status; }

EFI_STATUS SaveBatch::Status(Ticket ticket) const {
  return ticket ? writes_[*ticket].status.value_or(EFI_NOT_STARTED) : EFI_SUCCESS;
}

SaveBatch::Ticket SaveBatch::Add(PendingWrite write) {
  writes_.push_back(std::move(write));
  return writes_.size() - 1;
}

EFI_STATUS SaveBatch::Make(const PendingWrite& write) const {
  if (write.routed_variable) return RouteVariableConfig(*write.routed_variable, write.configuration);
  return uefi::WriteVariable(write.name.c_str(), write.guid, write.attributes, write.data);
}

}  // namespace engine
