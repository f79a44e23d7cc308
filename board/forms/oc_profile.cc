#include "board/forms/oc_profile.h"

#include "board/forms/stores.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_services.h"
#include "uefi/pool.h"

namespace board {
namespace {

constexpr uint8_t kLoad = 0;

// A profile is this signature, these stores, and the CRC-32 of all that. It never holds the passwords.
constexpr uint64_t kSignature = 0x31'434F'5254'534B;  // "KSTROC1"
constexpr StoreName kProfileStores[] = {StoreName::kSetup, StoreName::kOverclocking, StoreName::kLighting};

// Empty unless setup has them all.
std::vector<MutableByteSpan> CachedStores() {
  const auto* services = uefi::Locate<SETUP_SERVICES_PROTOCOL>();
  if (!services) return {};
  std::vector<MutableByteSpan> stores;
  for (const StoreName store : kProfileStores) {
    const StoreInfo& info = InfoOf(store);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (EFI_ERROR(services->FindCachedVariable(info.name, &info.guid, &bytes, &size)) || size < info.size)
      return {};
    stores.emplace_back(bytes, info.size);
  }
  return stores;
}

uint32_t Checksum(ByteSpan bytes) {
  uint32_t crc = 0;
  gBS->CalculateCrc32(bytes.data(), bytes.size(), &crc);
  return crc;
}

ByteVector MakeProfile(std::span<const MutableByteSpan> stores) {
  ByteWriter out;
  out.U64(kSignature);
  for (const ByteSpan store : stores) out.Bytes(store);
  return out.U32(Checksum(out.bytes())).Take();
}

EFI_STATUS LoadProfile(ByteSpan profile, std::span<const MutableByteSpan> stores) {
  ByteReader in(profile);
  if (profile.size() != MakeProfile(stores).size() || in.U64() != kSignature) return EFI_INVALID_PARAMETER;
  const size_t checked_size = profile.size() - sizeof(uint32_t);
  if (ByteReader(profile.subspan(checked_size)).U32() != Checksum(profile.first(checked_size))) {
    return EFI_CRC_ERROR;
  }
  for (const MutableByteSpan store : stores) uefi::StoreBytes(store, 0, in.Bytes(store.size()));
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS EFIAPI ProvideOcProfile(uint8_t mode, size_t* size, uint8_t** buffer) {
  const auto stores = CachedStores();
  if (stores.empty()) return EFI_NOT_READY;
  if (mode == kLoad) return LoadProfile({*buffer, *size}, stores);

  auto profile = uefi::Buffer::CopyOf(MakeProfile(stores));
  if (!profile) return EFI_OUT_OF_RESOURCES;
  *size = profile->size();
  *buffer = profile->Release();
  return EFI_SUCCESS;
}

}  // namespace board
