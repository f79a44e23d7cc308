#include "board/forms/stores.h"

#include <algorithm>

#include "uefi/platform/hdd_security.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace board {
namespace {

using uefi::kPersistent;
using uefi::kPersistentRuntime;
using uefi::kVolatile;

constexpr bool kSetting = true;
constexpr uint16_t kWord = sizeof(uint16_t);

// In the order of StoreName.
constexpr StoreInfo kStores[] = {
    {kSetupName, kSetupGuid, kSetupSize, kPersistentRuntime, kSetting},
    {kOcSettingsName, kOcSettingsGuid, kOcSettingsSize, kPersistent, kSetting},
    {kLedDataName, kSetupGuid, kLedDataSize, kPersistentRuntime, kSetting},
    {kFanFeaturesName, kFanFeaturesGuid, kFanFeaturesSize, kPersistent, kSetting},
    {kNetworkStackName, kNetworkStackGuid, kNetworkStackSize, kPersistent, kSetting},
    {u"QELKVBSetup", kEngineVariableGuid, sizeof(PASSWORD_RECORD), kPersistent, kSetting},
    {u"SetupTimeout", kEngineVariableGuid, kWord, kPersistent, kSetting},

    {u"PlatformLang", EFI_GLOBAL_VARIABLE, kWord, kPersistentRuntime},
    {u"SystemAccess", kSystemAccessGuid, sizeof(uint8_t), kVolatile},
    {kHddSecurityName, kHddSecurityGuid, sizeof(IDE_SECURITY_STATE), kVolatile},
    {u"BootOrder", EFI_GLOBAL_VARIABLE, kWord, kPersistentRuntime},
    {u"DriverOrder", EFI_GLOBAL_VARIABLE, kWord, kPersistentRuntime},
    {u"LegacyDevOrder", kLegacyDevOrderGuid, kWord, kPersistentRuntime},
    {u"DeleteBootOption", kEngineVariableGuid, kWord, kVolatile},
    {u"DeleteDriverOption", kEngineVariableGuid, kWord, kVolatile},

    {u"BootManager", kBootManagerGuid, kWord, kVolatile},
    {u"BootNowCount", kBootNowCountGuid, kWord, kVolatile},
    {u"DriverManager", kDriverManagerGuid, kWord, kVolatile},
    {u"LegacyDev", kLegacyDevOrderGuid, kWord, kVolatile},
    {u"LegacyGroup", kLegacyDevOrderGuid, kWord, kVolatile},
    {u"DynamicPageCount", kDynamicPageCountGuid, sizeof(uint64_t), kVolatile},
    {u"DriverHealthList", kDriverHealthListGuid, kWord, kVolatile},
    {u"DrvHealthCtrlCnt", kDriverHealthControllersGuid, sizeof(uint64_t), kVolatile},
    {u"PlatformLangCodes", kLanguageListGuid, kWord, kVolatile},
    {u"SetupAction", kSetupActionGuid, kWord, kVolatile},
    {u"SetupCallback", kSetupCallbackGuid, kWord, kVolatile},
    {u"LaunchShell", kShellFileGuid, kWord, kVolatile},
    {u"LaunchShellFile", kShellPathGuid, kWord, kVolatile},
};
static_assert(std::size(kStores) == kStoreCount);

// A variable as the firmware's store holds it: one record, with its GUID and an ASCII name.
ByteVector NvarRecord(const StoreInfo& store, ByteSpan data) {
  constexpr uint32_t kSignature = 0x5241564E;  // "NVAR"
  constexpr size_t kHeaderSize = 10;
  constexpr uint32_t kNoUpdate = 0xFFFFFF;
  constexpr uint8_t kValidWithGuidAndAsciiName = 0x86;

  ByteWriter body;
  body.Guid(store.guid).AsciiString(uefi::ToAscii(store.name)).Bytes(data);
  ByteWriter record;
  record.U32(kSignature).U16(kHeaderSize + body.size()).U24(kNoUpdate).U8(kValidWithGuidAndAsciiName);
  return record.Bytes(body.bytes()).Take();
}

}  // namespace

const StoreInfo& InfoOf(StoreName store) { return kStores[static_cast<size_t>(store)]; }

DefaultValues::DefaultValues() {
  for (size_t i = 0; i < kStoreCount; ++i) {
    if (kStores[i].is_setting) values_[i].resize(kStores[i].size);
  }
}

void DefaultValues::Set(Field field, ByteSpan value) {
  uefi::StoreBytes(values_[static_cast<size_t>(field.store)], field.offset, value);
}

ByteVector DefaultValues::Image() const {
  ByteWriter image;
  for (size_t i = 0; i < kStoreCount; ++i) {
    if (kStores[i].is_setting) image.Bytes(NvarRecord(kStores[i], values_[i]));
  }
  return image.Take();
}

void DefaultValues::CreateMissingVariables() const {
  for (size_t i = 0; i < kStoreCount; ++i) {
    const StoreInfo& store = kStores[i];
    if (store.is_setting && !uefi::ReadVariable(store.name, store.guid)) {
      uefi::WriteVariable(store.name, store.guid, store.attributes, values_[i]);
    }
  }
}

void WriteIfDifferent(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, ByteSpan data) {
  const auto stored = uefi::ReadVariable(name, guid);
  if (!stored || !std::ranges::equal(*stored, data)) uefi::WriteVariable(name, guid, attributes, data);
}

}  // namespace board
