#include "engine/browser/form_browser.h"

#include <algorithm>
#include <utility>

#include "engine/browser/callbacks.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/data/engine_state.h"
#include "engine/ifr/config_routing.h"
#include "engine/ifr/config_string.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/notifications.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/first_error.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/ifr.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/scope.h"

namespace engine {
namespace {

EFI_STATUS ShowForms(std::span<const EFI_HII_HANDLE> handles, const EFI_GUID* form_set) {
  EnsurePostConsole();
  FormSetSelection selection;
  if (form_set) selection.form_set = *form_set;
  bool asked_for_is_there = !form_set;
  for (const EFI_HII_HANDLE handle : handles) {
    const auto package = GetFormSetFromHandle(handle);
    if (!package) continue;
    selection.handles.push_back(handle);
    asked_for_is_there |= form_set && package->form_set()[ifr::kFormSetGuid] == *form_set;
  }
  // Without the form set that was asked for, every one would be hidden.
  if (selection.handles.empty() || !asked_for_is_there) return EFI_NOT_FOUND;
  const uefi::ScopedValue selected(SendFormSelection(), std::move(selection));

  if (CurrentCache().empty()) {
    FreeVariableSnapshot();
    InitVariableCache();
  }
  // Whatever the caller's level, the session waits for events and so must run at the lowest.
  gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);
  UpdateVersionString();
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
  // A form shown for another driver leaves the request to enter setup as it found it.
  const uefi::OnExit restore(
      [requested = State().EnterSetupRequested] { SetEnterSetupRequested(requested); });
  StopPostHotKeyTimer();
  return EnterSetup();
}

EFI_STATUS EFIAPI SendForm(EFI_FORM_BROWSER2_PROTOCOL*, const EFI_HII_HANDLE* handles, size_t handle_count,
                           const EFI_GUID* form_set, EFI_FORM_ID, const EFI_SCREEN_DESCRIPTOR*,
                           EFI_BROWSER_ACTION_REQUEST*) {
  if (State().InSetup) {
    ShowNotice(u"SendForm Unsupported", u"SendForm Not suppored Nestedly or from Valid Setup Context!");
    return EFI_UNSUPPORTED;
  }
  const EFI_STATUS status =
      handles && handle_count > 0 ? ShowForms({handles, handle_count}, form_set) : EFI_INVALID_PARAMETER;
  DiscardHiiNotifyQueue();
  FreeVariableSnapshot();
  return status;
}

// Several form sets may declare the same store; the one of the driver being called wins.
std::optional<uint32_t> FindBufferStore(const EFI_GUID& guid, const char16_t* name) {
  if (!name) return std::nullopt;
  std::optional<uint32_t> first;
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    const VARIABLE_RECORD& variable = *Variables()[index];
    if (variable.guid != guid || variable.Has(kVariableByName | kVariableNameValue) || variable.name != name)
      continue;
    if (variable.hii_handle == DriverCall::Current()->handle()) return index;
    if (!first) first = index;
  }
  return first;
}

EFI_STATUS RetrieveBrowserData(uint32_t index, size_t& results_size, char16_t* results) {
  ByteVector bytes = CopyCachedVariable(index);
  bytes.resize(GetVariableRecord(index)->size);
  std::u16string block;
  AppendOffsetWidth(block, 0, bytes.size());
  block.erase(0, 1);  // The caller puts the header and its '&' in front.
  block += u"&VALUE=" + BufferToHexString(bytes);

  const size_t room = std::exchange(results_size, (block.size() + 1) * sizeof(char16_t));
  if (room < results_size) return EFI_BUFFER_TOO_SMALL;
  std::copy_n(block.c_str(), block.size() + 1, results);
  return EFI_SUCCESS;
}

// A driver that writes its store through the browser while it gives it for the first time: the bytes that
// it did not name would be taken for stored ones, and it has yet to say what those are.
bool AwaitsItsFirstAnswer(uint32_t index) {
  return CopyCachedVariable(index).empty() && IsStoreBeingRead(*GetVariableRecord(index));
}

EFI_STATUS ReplaceBrowserData(uint32_t index, ByteSpan bytes) {
  if (AwaitsItsFirstAnswer(index)) return EFI_NOT_READY;
  if (index == kLegacyDevOrderVariable && !CurrentLegacyDeviceCount()) return EFI_SUCCESS;
  return WriteVariableValue(index, 0, bytes);
}

EFI_STATUS SetBrowserData(uint32_t index, const char16_t* blocks) {
  if (!blocks) return EFI_INVALID_PARAMETER;
  if (AwaitsItsFirstAnswer(index)) return EFI_NOT_READY;
  ByteVector bytes = CopyCachedVariable(index);
  bytes.resize(std::max<size_t>(bytes.size(), GetVariableRecord(index)->size));
  ByteMask given;
  const EFI_STATUS status = ApplyConfigBlocks(blocks, bytes, 0, &given);
  if (EFI_ERROR(status)) return status;
  if (!IsRoutedStore(index)) return ReplaceBrowserData(index, bytes);

  // Only the bytes that the driver changed are its edit. The others of its store may be unknown, and stay so,
  // though a driver that sets its whole buffer hands back the zeros that it was given for them, also for a
  // store that could not be read at all.
  ByteVector handed_out = CopyCachedVariable(index);
  handed_out.resize(bytes.size());
  const auto changed = [&](size_t at) { return given[at] && bytes[at] != handed_out[at]; };
  FirstError result;
  for (size_t at = 0, start = 0; at <= bytes.size(); ++at) {
    if (at < bytes.size() && changed(at)) continue;
    if (at > start) result.Note(WriteVariableValue(index, start, ByteSpan(bytes).subspan(start, at - start)));
    start = at + 1;
  }
  return result.status();
}

EFI_STATUS EFIAPI BrowserCallback(EFI_FORM_BROWSER2_PROTOCOL*, size_t* results_size, char16_t* results,
                                  BOOLEAN retrieve, const EFI_GUID* guid, const char16_t* name) {
  // No driver gets to change setup values behind the engine's back.
  const DriverCall* call = DriverCall::Current();
  if (!call) return EFI_UNSUPPORTED;
  if (!results_size || (*results_size != 0 && !results)) return EFI_INVALID_PARAMETER;
  if (!guid && !call->handle()) return EFI_SUCCESS;

  const auto index = guid ? FindBufferStore(*guid, name) : call->variable();
  const VARIABLE_RECORD* variable = index ? GetVariableRecord(*index) : nullptr;
  if (!variable) return EFI_NOT_FOUND;
  if (variable->Has(kVariableByName)) return EFI_INVALID_PARAMETER;
  if (variable->Has(kVariableNameValue)) return EFI_UNSUPPORTED;
  return retrieve ? RetrieveBrowserData(*index, *results_size, results) : SetBrowserData(*index, results);
}

}  // namespace

EFI_FORM_BROWSER2_PROTOCOL FormBrowserProtocol() { return {SendForm, BrowserCallback}; }

EFI_FORM_BROWSER2_PROTOCOL& FormBrowser() { return EngineState::Current().browser.form_browser; }

void UninstallOtherFormBrowsers() {
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>()) {
    auto* browser = uefi::Get<EFI_FORM_BROWSER2_PROTOCOL>(handle);
    if (browser != &FormBrowser()) uefi::Uninstall(handle, browser);
  }
}

EFI_STATUS UpdateBrowserData(ByteSpan block, const EFI_GUID& guid, const char16_t* name) {
  if (!DriverCall::Current()) return EFI_UNSUPPORTED;
  const auto index = FindBufferStore(guid, name);
  if (!index) return EFI_NOT_FOUND;
  const size_t size = GetVariableRecord(*index)->size;
  return block.size() < size ? EFI_BAD_BUFFER_SIZE : ReplaceBrowserData(*index, block.first(size));
}

}  // namespace engine
