#include "engine/variables/save_batch.h"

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

void SaveBatch::Then(std::function<EFI_STATUS()> step) { steps_.push_back(std::move(step)); }

EFI_STATUS SaveBatch::Run() {
  if (halt_) return *halt_;
  for (PendingWrite& write : writes_) {
    if (write.status || EFI_ERROR(Status(write.after))) continue;
    write.status = Make(write);
  }
  FirstError result;
  for (const auto& step : steps_) result.Note(step());
  return result.status();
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
