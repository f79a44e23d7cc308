#include "engine/variables/save.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/data/model.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/question.h"
#include "engine/textscreen/query_box.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/load_order.h"
#include "engine/variables/save_batch.h"
#include "uefi/handles.h"

namespace engine {
namespace {

// Queues the writes of one variable. Its step fails only when a change was lost, as many stores refuse every
// write. The ticket of the variable's own write, which the deletion of options waits for.
SaveBatch::Ticket SaveVariable(SaveBatch& batch, uint32_t index) {
  ByteVector cached = CopyCachedVariable(index);
  if (const auto kind = LoadOrderKind(index)) return SaveLoadOrder(batch, *kind, cached);
  if (cached.empty()) return std::nullopt;

  const bool edited = IsVariableEdited(index);
  // "Setup" is the board's, and is written at every save like the variables stored by name.
  const bool foreign = IsRoutedStore(index) && index != kSetupVariable;
  if (foreign && !edited && !IsSubmitRequested(index)) return std::nullopt;
  if (index == kLegacyDevOrderVariable) {
    if (!ListLoadOptions(LoadOptionKind::kBoot)) return std::nullopt;
    const SaveBatch::Ticket write = SaveLegacyDevOrder(batch, CurrentCache()[index]);
    batch.Then([&batch, write, index, edited] {
      if (edited && EFI_ERROR(batch.Status(write))) return batch.Status(write);
      AcceptCachedVariable(index);
      return EFI_SUCCESS;
    });
    return write;
  }
  ByteVector image;
  ByteMask left_out;
  const EFI_STATUS read = GetStoreImage(index, image, left_out);
  const SaveBatch::Ticket write =
      EFI_ERROR(read) ? batch.Failed(read) : QueueStorageWrite(batch, index, image, left_out);
  // The cache as the write leaves it, which the read for the image may have refreshed.
  batch.Then([&batch, write, index, edited, cached = std::move(cached), before = CopyCachedVariable(index),
              image = std::move(image), left_out = std::move(left_out)] {
    RefreshStoredLanguage(index);
    const EFI_STATUS status = batch.Status(write);
    if (!EFI_ERROR(status) && write) {
      SettleWrittenVariable(index, before, image, left_out);
    } else if (!EFI_ERROR(status)) {
      ReloadCachedVariable(index);
    }
    return EFI_ERROR(status) && edited && GetSetupVariable(index) != cached ? status : EFI_SUCCESS;
  });
  return write;
}

struct FormField {
  size_t offset;
  size_t width;
};

// By variable, where the questions of a page and of all pages that it leads to keep their values.
std::vector<std::vector<FormField>> CollectFormFields(size_t first_page) {
  std::vector<std::vector<FormField>> fields(Variables().size());
  std::vector<size_t> visited = {first_page};
  for (size_t next = 0; next < visited.size(); ++next) {
    for (size_t i = 0; const CONTROL_RECORD* control = GetPageControl(visited[next], i); ++i) {
      if (!control->question) continue;
      if (control->type == ControlType::kRef || control->type == ControlType::kOtherRef) {
        const size_t page = control->destination_page;
        if (std::find(visited.begin(), visited.end(), page) == visited.end()) visited.push_back(page);
      } else if (const size_t width = GetControlStorageWidth(*control);
                 width && control->variable < fields.size()) {
        fields[control->variable].push_back({control->offset, width});
      }
    }
  }
  return fields;
}

// Copies the fields' bytes but for those flagged in `from_unknown`, and clears the flags of those copied in
// `to_unknown`, when given.
void CopyFields(const std::vector<FormField>& fields, ByteSpan from, ByteVector& to,
                const ByteMask& from_unknown = {}, ByteMask* to_unknown = nullptr) {
  for (const auto& [offset, width] : fields) {
    if (offset >= from.size()) continue;
    const size_t end = offset + std::min(width, from.size() - offset);
    to.resize(std::max(to.size(), end));
    for (size_t at = offset; at < end; ++at) {
      if (at < from_unknown.size() && from_unknown[at]) continue;
      to[at] = from[at];
      if (to_unknown && at < to_unknown->size()) (*to_unknown)[at] = false;
    }
  }
}

void SubmitFields(SaveBatch& batch, uint32_t index, const std::vector<FormField>& fields) {
  // The form's fields are written over what storage holds now, which is also what the cache takes for the
  // bytes that nobody edited; a store without a value takes the cache.
  ByteVector stored;
  ByteMask unknown;
  EFI_STATUS status = ReadSetupVariable(index, stored, unknown);
  // The cache, with what storage gives now for any bytes that it does not know.
  ByteVector cached;
  ByteMask cached_unknown;
  GetStoreImage(index, cached, cached_unknown);
  if (status == EFI_NOT_FOUND) {
    stored = cached;
    unknown = cached_unknown;
    status = EFI_SUCCESS;
  }
  CopyFields(fields, cached, stored, cached_unknown, &unknown);
  SaveBatch::Ticket write = std::nullopt;
  if (EFI_ERROR(status)) {
    write = batch.Failed(status);
  } else if (!stored.empty()) {
    write = QueueStorageWrite(batch, index, stored, unknown);
  }
  batch.Then([&batch, write, index, edited = IsVariableEdited(index), before = CopyCachedVariable(index),
              stored = std::move(stored), unknown = std::move(unknown)] {
    RefreshStoredLanguage(index);
    // What was written is what storage holds now; the edits of the store's other forms stay edits.
    if (write && !EFI_ERROR(batch.Status(write))) TakeWrittenAnswer(index, before, stored, unknown);
    return edited ? batch.Status(write) : EFI_SUCCESS;
  });
}

}  // namespace

void SetResetRequired(bool required) { DriverInstance::MutableState().ResetRequired = required; }

void SetValuesSavedInSession(bool saved) { DriverInstance::MutableState().ValuesSavedInSession = saved; }

EFI_STATUS SaveAllVariables(const MoreWrites& more) {
  if (CheckNoSubmitConditions()) return EFI_ABORTED;
  uefi::Announce(kBeforeSaveGuid);
  if (const auto store = FindFixedIdVariable(); store && State().ResetRequired) {
    WriteVariableNumber(*store, 0, sizeof(uint16_t), 1);
  }

  // Every image is built before the first write; see SaveBatch.
  SaveBatch batch;
  SaveBatch::Ticket order_writes[2];
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    const SaveBatch::Ticket write = SaveVariable(batch, index);
    if (const auto kind = LoadOrderKind(index)) order_writes[static_cast<size_t>(*kind)] = write;
  }
  for (const LoadOptionKind kind : {LoadOptionKind::kBoot, LoadOptionKind::kDriver})
    EraseDeletedLoadOptions(batch, kind, order_writes[static_cast<size_t>(kind)]);
  if (more) more(batch);
  const EFI_STATUS status = batch.Run();
  ForgetSubmitRequests();

  CallHook(HOOK_AFTER_VARIABLES_SAVED);
  uefi::Announce(kAfterSaveGuid);
  return status;
}

EFI_STATUS SaveSession(const MoreWrites& more) {
  const EFI_STATUS status = SaveAllVariables(more);
  // Even after an error the other variables are stored, and may need their reset.
  if (status != EFI_ABORTED) SetValuesSavedInSession(true);
  if (!EFI_ERROR(status)) EntryLanguage() = GetSetupVariable(kLanguageVariable);
  return status;
}

EFI_STATUS DiscardChanges(bool ask) {
  if (ask && AskQuery(kLoadPreviousQuery, BoxKind::kYesNo) != kAnswerYes) return EFI_ABORTED;

  RestoreDeletedLoadOptions();
  FreeVariableSnapshot();
  InitVariableCache();
  // A new language is stored as soon as it is chosen.
  if (!EntryLanguage().empty()) SetSetupVariable(kLanguageVariable, EntryLanguage());
  CallHook(HOOK_AFTER_LOAD_PREVIOUS);
  RestoreLegacyDeviceCount();
  SetResetRequired(State().ResetRequired && State().ValuesSavedInSession);
  BroadcastBrowserAction(EngineAction::kRetrieve);
  return uefi::Announce(kPreviousValuesLoadedGuid);
}

bool ExitWithoutSaving() {
  if (AskQuery(kExitNoSaveQuery, BoxKind::kYesNo) != kAnswerYes) return false;
  DiscardChanges();
  SetValuesSavedInSession(false);
  return true;
}

// An order is only valid as a whole, so a form that shows part of one submits or discards all of it.

EFI_STATUS SubmitForm(size_t page_index) {
  SaveBatch batch;
  const auto fields = CollectFormFields(page_index);
  for (uint32_t index = 0; index < fields.size(); ++index) {
    if (fields[index].empty()) continue;
    if (IsOrderVariable(index)) {
      SaveVariable(batch, index);
    } else {
      SubmitFields(batch, index, fields[index]);
    }
    batch.Then([index] {
      RenewEntryValue(index);
      return EFI_SUCCESS;
    });
  }
  return batch.Run();
}

EFI_STATUS DiscardForm(size_t page_index) {
  const auto fields = CollectFormFields(page_index);
  for (uint32_t index = 0; index < fields.size(); ++index) {
    if (fields[index].empty() || index >= CurrentCache().size()) continue;
    if (!IsOrderVariable(index)) {
      // Only the form's own bytes: the store's other forms keep their edits.
      for (const auto& [offset, width] : fields[index]) DiscardCachedBytes(index, offset, width);
      continue;
    }
    const ByteVector stored = GetSetupVariable(index);
    if (stored.empty()) {
      RevertCachedVariable(index);
    } else {
      CurrentCache()[index] = stored;
      MarkDisabledEntries(index, CurrentCache()[index]);
    }
  }
  return EFI_SUCCESS;
}

}  // namespace engine
