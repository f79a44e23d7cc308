#include "setupapp/boardinfo/update_capsule.h"

#include "engine/core/driver_instance.h"
#include "uefi/hob.h"
#include "uefi/platform/flash_update.h"

namespace setupapp {
namespace {

constexpr EFI_GUID kWrapperGuid = "CB0F5074-AB19-5541-9241-388E487BBDC0"_guid;

// What every capsule begins with, whatever its kind.
struct CapsuleHeader {
  EFI_GUID guid;
  uint32_t header_size;
  uint32_t flags;
  uint32_t image_size;
};

// All zero when the capsule is too short for it.
CapsuleHeader HeaderOf(ByteSpan capsule) { return ByteReader(capsule).Read<CapsuleHeader>(); }

}  // namespace

ByteSpan FindUpdateCapsuleInHob() {
  for (const ByteSpan block : uefi::FindHobs(engine::Handles().hob_list, EFI_HOB_TYPE_UEFI_CAPSULE)) {
    ByteReader in(block);
    const auto* base = reinterpret_cast<const uint8_t*>(in.U64());
    ByteSpan capsule(base, in.U64());

    if (const auto outer = HeaderOf(capsule); outer.guid == kWrapperGuid)
      capsule = ByteReader(capsule).Skip(outer.header_size).Rest();
    const auto header = HeaderOf(capsule);
    if (header.guid == UPDATE_CAPSULE_HEADER::kGuid && header.image_size <= capsule.size()) return capsule;
  }
  return {};
}

}  // namespace setupapp
