/*
 * Holds the variables in a vector whose order is also the order of enumeration. The runtime
 * services check priority, arguments and injected faults before they touch the store, while the
 * test's own Set and Remove go straight to it. Successful writes and deletions through SetVariable
 * end in NoteWrite, which logs them and, when asked, keeps a snapshot of the non-volatile
 * variables.
 */
#include "tests/fake_firmware/variables.h"

#include <algorithm>
#include <utility>

#include "tests/fake_firmware/events.h"

namespace fake {
namespace {

// The name counts with its terminator: 8 characters and 4 bytes of data take 9 * 2 + 4 = 22 bytes.
size_t Footprint(const Variables::Variable& variable) {
  return (variable.name.size() + 1) * sizeof(char16_t) + variable.data.size();
}

}  // namespace

Variables::Variables(EFI_RUNTIME_SERVICES& services) {
  services.GetVariable = kService<&Variables::GetVariable>;
  services.GetNextVariableName = kService<&Variables::GetNextVariableName>;
  services.SetVariable = kService<&Variables::SetVariable>;
}

const Variables::Variable* Variables::Find(std::u16string_view name, std::optional<EFI_GUID> guid) const {
  for (const Variable& variable : variables_) {
    // Without a GUID the first match in store order wins.
    if (variable.name == name && (!guid || variable.guid == *guid)) return &variable;
  }
  return nullptr;
}

void Variables::Remove(std::u16string_view name, std::optional<EFI_GUID> guid) {
  if (const Variable* found = Find(name, guid))
    variables_.erase(variables_.begin() + (found - &variables_[0]));
}

// As in a flash store, a variable that is rewritten moves to the end.
void Variables::Set(std::u16string_view name, const EFI_GUID& guid, ByteVector data, uint32_t attributes) {
  // Copied before Remove erases the old entry, so name and guid may refer to that very entry.
  Variable variable{std::u16string(name), guid, attributes, std::move(data)};
  Remove(name, guid);
  variables_.push_back(std::move(variable));
}

size_t Variables::TimesWritten(std::u16string_view name) const { return std::ranges::count(writes_, name); }

void Variables::FailReads(std::u16string_view name, EFI_STATUS status) {
  read_faults_.push_back({std::u16string(name), status});
}

void Variables::FailWrites(std::u16string_view name, EFI_STATUS status) {
  write_faults_.push_back({std::u16string(name), status});
}

void Variables::StopFailing() {
  read_faults_.clear();
  write_faults_.clear();
}

EFI_STATUS Variables::Injected(const std::vector<Fault>& faults, std::u16string_view name) {
  for (const Fault& fault : faults) {
    // The earliest matching fault decides, so a catch-all added first hides a later one for a
    // specific name.
    if (fault.name.empty() || fault.name == name) return fault.status;
  }
  return EFI_SUCCESS;
}

size_t Variables::BytesUsed() const {
  size_t used = 0;
  for (const Variable& variable : variables_) used += Footprint(variable);
  return used;
}

void Variables::NoteWrite(std::u16string_view name, size_t size) {
  writes_.emplace_back(name);
  write_sizes_.push_back(size);
  if (!left_by_writes_) return;
  std::vector<Variable>& kept = left_by_writes_->emplace_back();
  std::ranges::copy_if(variables_, std::back_inserter(kept), [](const Variable& variable) {
    return variable.attributes & EFI_VARIABLE_NON_VOLATILE;
  });
}

EFI_STATUS Variables::GetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t* attributes,
                                  size_t* size, void* data) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "GetVariable");
  if (!name || !guid || !size) return EFI_INVALID_PARAMETER;
  // Comes before the lookup, so a variable that does not exist gives the injected status too.
  if (const EFI_STATUS fault = Injected(read_faults_, name)) return fault;
  const Variable* variable = Find(name, *guid);
  if (!variable) return EFI_NOT_FOUND;
  if (attributes) *attributes = variable->attributes;
  return CopyOut(variable->data, size, data);
}

EFI_STATUS Variables::GetNextVariableName(size_t* size, char16_t* name, EFI_GUID* guid) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "GetNextVariableName");
  if (!size || !name || !guid) return EFI_INVALID_PARAMETER;
  size_t index = 0;
  if (*name != 0) {
    const Variable* previous = Find(name, *guid);
    if (!previous) return EFI_INVALID_PARAMETER;
    // The position is looked up afresh on each call. With A, B, C stored, a caller that changes A
    // after reaching it gets the order B, C, A, and its next step from A finds the end.
    index = previous - variables_.data() + 1;
  }
  if (index == variables_.size()) return EFI_NOT_FOUND;
  const EFI_STATUS status = CopyOut(TerminatedBytes(variables_[index].name), size, name);
  // The GUID changes only along with the name, so after a failed copy it still belongs to the
  // previous variable.
  if (status == EFI_SUCCESS) *guid = variables_[index].guid;
  return status;
}

EFI_STATUS Variables::Store(const Variable* old, Variable updated) {
  if (Footprint(updated) > largest_variable) return EFI_INVALID_PARAMETER;
  // The old version's bytes are given back first: with 262000 used, replacing 100 bytes by 200
  // needs 262100, which fits in 262144.
  if (BytesUsed() - (old ? Footprint(*old) : 0) + Footprint(updated) > capacity) return EFI_OUT_OF_RESOURCES;
  const std::u16string name = updated.name;
  // Measured before the data is moved out below.
  const size_t size = Footprint(updated);
  // Writing equal data, or appending nothing to a missing variable, leaves the store and its order
  // alone but still counts as a write. It is decided before Set, which erases the entry that old
  // points to.
  const bool unchanged = updated.data.empty() || (old && old->data == updated.data);
  if (!unchanged) Set(updated.name, updated.guid, std::move(updated.data), updated.attributes);
  // Follows Set so that the snapshot includes this write.
  NoteWrite(name, size);
  return EFI_SUCCESS;
}

EFI_STATUS Variables::SetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t attributes,
                                  size_t size, const void* data) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "SetVariable");
  if (!name || !*name || !guid || (size != 0 && !data)) return EFI_INVALID_PARAMETER;
  const bool appends = attributes & EFI_VARIABLE_APPEND_WRITE;
  // Appending is a request, not a property, so the flag is neither stored nor compared with the
  // old attributes.
  attributes &= ~EFI_VARIABLE_APPEND_WRITE;
  if (attributes != 0 && !(attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS)) return EFI_INVALID_PARAMETER;
  // An injected failure leaves the store unchanged and is not logged as a write.
  if (const EFI_STATUS fault = Injected(write_faults_, name)) return fault;

  const Variable* old = Find(name, *guid);
  if (old && attributes != 0 && attributes != old->attributes) return EFI_INVALID_PARAMETER;
  // Both forms delete: no attributes at all, or no data without the append flag. An append of zero
  // bytes goes on to Store.
  if (attributes == 0 || (size == 0 && !appends)) {
    if (!old) return EFI_NOT_FOUND;
    Remove(name, *guid);
    NoteWrite(name, 0);
    return EFI_SUCCESS;
  }
  // An append starts from a copy of the old data, so 3 stored bytes plus 2 new ones are checked
  // against the limits as 5.
  Variable updated{name, *guid, attributes, appends && old ? old->data : ByteVector{}};
  Append(updated.data, BytesAt(data, size));
  return Store(old, std::move(updated));
}

}  // namespace fake
