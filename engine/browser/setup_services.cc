// SETUP_SERVICES_PROTOCOL: the engine's services in the shape that the board maker's code expects.
#include "uefi/platform/setup_services.h"

#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/data/model.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/text.h"

namespace engine {
namespace {

ByteVector BuildStoredVariableTable() {
  const size_t count = Variables().size();
  const size_t index_size = (1 + count) * sizeof(uint32_t);
  const size_t padding = index_size % alignof(STORED_VARIABLE_RECORD);
  ByteWriter table;
  table.U32(count);
  for (size_t i = 0; i < count; ++i) table.U32(index_size + padding + i * sizeof(STORED_VARIABLE_RECORD));
  table.Zeros(padding);

  for (const auto& variable : Variables()) {
    STORED_VARIABLE_RECORD stored = {.guid = variable->guid,
                                     .attributes = variable->attributes,
                                     .store_id = variable->store_id,
                                     .flags = variable->flags,
                                     .hii_handle = variable->hii_handle,
                                     .size = static_cast<uint16_t>(variable->size)};
    uefi::CopyTruncated(variable->name, stored.name);
    table.Write(stored);
  }
  return table.Take();
}

VARIABLE_CACHE_ENTRY ViewCacheEntry(size_t index) {
  if (index >= CurrentCache().size() || CurrentCache()[index].empty()) return {};
  return {CurrentCache()[index].data(), CurrentCache()[index].size()};
}

// The view stays good until the next call, or until the cache or the model is rebuilt.
EFI_STATUS EFIAPI GetVariableCache(VARIABLE_CACHE_VIEW* view) {
  if (!view) return EFI_INVALID_PARAMETER;
  auto& entries = EngineState::Current().browser.cache_view_entries;
  auto& table = EngineState::Current().browser.cache_view_table;

  entries.resize(Variables().size());
  for (size_t index = 0; index < entries.size(); ++index) entries[index] = ViewCacheEntry(index);
  table = BuildStoredVariableTable();
  *view = {entries.data(), table.data()};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetVariableService(uint32_t index, const void* data, size_t size) {
  if (!data) return EFI_INVALID_PARAMETER;
  return SetSetupVariable(index, {static_cast<const uint8_t*>(data), size});
}

void* EFIAPI GetVariableService(uint32_t index, size_t* size) {
  const ByteVector stored = GetSetupVariable(index);
  auto copy = stored.empty() ? std::nullopt : uefi::Buffer::CopyOf(stored);
  if (size) *size = copy ? copy->size() : 0;
  return copy ? copy->Release() : nullptr;
}

uint8_t EFIAPI ShowServiceMessageBox(const QUERY_RECORD* record, uint8_t mode) {
  const auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  if (!record || !manager) return SETUP_SERVICES_PROTOCOL::kNoAnswer;
  const std::u16string title = GetHiiString(record->strings, record->title).value_or(u"");
  const std::u16string message = GetHiiString(record->strings, record->message).value_or(u"");
  uint8_t answer = 0;
  const EFI_STATUS status = manager->ShowPostMessageBox(title.c_str(), message.c_str(), mode, &answer);
  return EFI_ERROR(status) ? SETUP_SERVICES_PROTOCOL::kNoAnswer : answer;
}

EFI_STATUS EFIAPI FindVariableService(const char16_t* name, const EFI_GUID* guid, uint8_t** bytes,
                                      size_t* size) {
  if (!name || !guid || !bytes || !size) return EFI_INVALID_PARAMETER;
  const auto index = FindCachedVariable(name, *guid);
  if (!index) return EFI_NOT_FOUND;
  const VARIABLE_CACHE_ENTRY entry = ViewCacheEntry(*index);
  *bytes = entry.bytes;
  *size = entry.size;
  return EFI_SUCCESS;
}

uint64_t EFIAPI EditKeyFlagsService() { return GetEditKeyFlags(); }

uint64_t EFIAPI ReservedService() { return 0; }

void* EFIAPI RunEditBox(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID message, char16_t* buffer,
                        size_t buffer_size) {
  if (buffer) ShowEditBox(strings, title, message, {buffer, buffer_size / sizeof(char16_t)});
  return nullptr;
}

EFI_STATUS EFIAPI OcProfileService(OC_PROFILE_PROVIDER provider) {
  return provider ? LaunchOcProfile(provider) : EFI_INVALID_PARAMETER;
}

void EFIAPI LoadStandardDefaults() { LoadDefaults(StandardDefaults()); }

}  // namespace

SETUP_SERVICES_PROTOCOL SetupServicesProtocol() {
  return {
      .GetVariableCache = GetVariableCache,
      .SetSetupVariable = SetVariableService,
      .GetSetupVariable = GetVariableService,
      .ShowServiceMessageBox = ShowServiceMessageBox,
      .FindCachedVariable = FindVariableService,
      .GetEditKeyFlags = EditKeyFlagsService,
      .Reserved = ReservedService,
      .RunEditBox = RunEditBox,
      .LaunchOcProfile = OcProfileService,
      .LoadStandardDefaults = LoadStandardDefaults,
  };
}

void InstallSetupServices() {
  EFI_HANDLE image = Handles().image;
  if (!uefi::Get<SETUP_SERVICES_PROTOCOL>(image))
    uefi::Install(image, &EngineState::Current().browser.setup_services);
  uefi::Announce(kSetupServicesInstalledGuid);
}

}  // namespace engine
