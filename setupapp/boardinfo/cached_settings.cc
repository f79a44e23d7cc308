#include "setupapp/boardinfo/cached_settings.h"

#include "uefi/handles.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/setup_services.h"

namespace setupapp {

MutableByteSpan FindCachedBytes(const char16_t* name, const EFI_GUID& guid) {
  const auto* services = uefi::Locate<SETUP_SERVICES_PROTOCOL>();
  uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!services || EFI_ERROR(services->FindCachedVariable(name, &guid, &bytes, &size))) return {};
  return {bytes, size};
}

MutableByteSpan CachedSetupBytes() { return FindCachedBytes(kSetupName, kSetupGuid); }
MutableByteSpan CachedOcBytes() { return FindCachedBytes(kOcSettingsName, kOcSettingsGuid); }

std::optional<uint8_t> ByteAt(ByteSpan settings, size_t offset) {
  return offset < settings.size() ? std::optional(settings[offset]) : std::nullopt;
}

bool SetByte(MutableByteSpan settings, size_t offset, uint8_t value) {
  return uefi::StoreBytes(settings, offset, BytesOf(value));
}

}  // namespace setupapp
