// What the setup pages are told about the Secure Boot keys.
#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/browser/form_browser.h"
#include "post/platform/setup_members.h"
#include "post/settings.h"
#include "uefi/handles.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/platform_policy.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr EFI_GUID EFI_IMAGE_SECURITY_DATABASE_GUID = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;
constexpr EFI_GUID EFI_CERT_RSA2048_GUID = "3C5766E8-269C-4E34-AA14-ED776E85B3B6"_guid;
constexpr EFI_GUID EFI_CERT_X509_GUID = "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid;

struct EFI_SIGNATURE_LIST {
  EFI_GUID SignatureType;
  uint32_t SignatureListSize;
  uint32_t SignatureHeaderSize;
  uint32_t SignatureSize;
};
static_assert(sizeof(EFI_SIGNATURE_LIST) == 28);

struct KeyVariable {
  const char16_t* name;
  EFI_GUID guid;
  const char16_t* default_name;
};

// In the order of SecureVarPresent.
constexpr KeyVariable kKeyVariables[] = {
    {u"dbx", EFI_IMAGE_SECURITY_DATABASE_GUID, u"dbxDefault"},
    {u"dbt", EFI_IMAGE_SECURITY_DATABASE_GUID, u"dbtDefault"},
    {u"dbr", EFI_IMAGE_SECURITY_DATABASE_GUID, u"dbrDefault"},
    {u"db", EFI_IMAGE_SECURITY_DATABASE_GUID, u"dbDefault"},
    {u"KEK", EFI_GLOBAL_VARIABLE, u"KEKDefault"},
    {u"PK", EFI_GLOBAL_VARIABLE, u"PKDefault"},
};
constexpr char16_t kSecureVarPresentName[] = u"SecureVarPresent";

enum class KeyState : uint8_t { kAbsent, kPresent, kDefault, kDefaultAndMore, kKnownKey };

// The bytes from each signature list on, up to the first list whose size is wrong.
std::vector<ByteSpan> ListStarts(ByteSpan keys) {
  std::vector<ByteSpan> starts;
  while (!keys.empty()) {
    starts.push_back(keys);
    const size_t size = ByteReader(keys).Read<EFI_SIGNATURE_LIST>().SignatureListSize;
    if (size < sizeof(EFI_SIGNATURE_LIST) || size > keys.size()) break;
    keys = keys.subspan(size);
  }
  return starts;
}

// The first signature of a list of public keys, without its owner; empty for any other list.
ByteSpan FirstKeyOf(ByteSpan list) {
  const auto header = ByteReader(list).Read<EFI_SIGNATURE_LIST>();
  if (header.SignatureType != EFI_CERT_RSA2048_GUID && header.SignatureType != EFI_CERT_X509_GUID) return {};
  ByteReader in = ByteReader(list).Sub(header.SignatureListSize);
  return in.Skip(sizeof(header))
      .Skip(header.SignatureHeaderSize)
      .Sub(header.SignatureSize)
      .Skip(sizeof(EFI_GUID))
      .Rest();
}

bool HoldsKnownKey(ByteSpan list) {
  auto* services = uefi::Locate<SIGNATURE_SERVICES_PROTOCOL>();
  const ByteSpan key = FirstKeyOf(list);
  if (!services || key.empty()) return false;
  const uint8_t* const address = key.data();
  const size_t length = key.size();
  Sha256Digest digest{};
  return !EFI_ERROR(services->HashData(services, &EFI_HASH_ALGORITHM_SHA256_GUID, 1, &address, &length,
                                       digest.data())) &&
         std::ranges::count(kKnownKeyDigests, digest);
}

KeyState StateOf(const KeyVariable& variable) {
  const auto keys = uefi::ReadVariable(variable.name, variable.guid);
  if (!keys) return KeyState::kAbsent;
  const auto lists = ListStarts(*keys);
  if (std::ranges::any_of(lists, HoldsKnownKey)) return KeyState::kKnownKey;

  const auto defaults = uefi::ReadVariable(variable.default_name, EFI_GLOBAL_VARIABLE);
  const auto starts_with_defaults = [&defaults](ByteSpan rest) {
    return std::ranges::equal(ByteReader(rest).Bytes(defaults->size()), *defaults);
  };
  if (!defaults || std::ranges::none_of(lists, starts_with_defaults)) return KeyState::kPresent;
  return keys->size() == defaults->size() ? KeyState::kDefault : KeyState::kDefaultAndMore;
}

void ShowToBrowser(const char16_t* name, const EFI_GUID& guid) {
  if (const auto value = uefi::ReadVariable(name, guid)) engine::UpdateBrowserData(*value, guid, name);
}

void PublishSecureBootState() {
  const engine::DriverCall call;  // The browser takes data only during one.
  ShowToBrowser(kSecureVarPresentName, kBoardFormSetGuid);
  for (const char16_t* mode : {u"SetupMode", u"SecureBoot", u"VendorKeys", u"AuditMode", u"DeployedMode"}) {
    ShowToBrowser(mode, EFI_GLOBAL_VARIABLE);
  }
}

}  // namespace

void UpdateSecureVarPresent() {
  std::array<KeyState, std::size(kKeyVariables)> states{};
  std::ranges::transform(kKeyVariables, states.begin(), StateOf);
  uefi::PublishVariable(kSecureVarPresentName, kBoardFormSetGuid, uefi::kVolatile, BytesOf(states));
  PublishSecureBootState();
}

}  // namespace post
