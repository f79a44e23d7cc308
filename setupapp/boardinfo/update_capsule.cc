#include "setupapp/boardinfo/update_capsule.h"

#include "engine/core/globals.h"
#include "uefi/hob.h"
#include "uefi/platform/flash_update.h"

namespace setupapp {
namespace {

constexpr EFI_GUID kWrapperGuid = "CB0F5074-AB19-5541-9241-388E487BBDC0"_guid;

// All zero when the capsule is too short for it.
UPDATE_CAPSULE_HEADER HeaderOf(ByteSpan capsule) { return ByteReader(capsule).Read<UPDATE_CAPSULE_HEADER>(); }

}  // namespace

ByteSpan FindUpdateCapsuleInHob() {
  for (const ByteSpan block : uefi::FindHobs(engine::HobList, EFI_HOB_TYPE_UEFI_CAPSULE)) {
    ByteReader in(block);
    const auto* base = reinterpret_cast<const uint8_t*>(in.U64());
    ByteSpan capsule(base, in.U64());

    if (const auto outer = HeaderOf(capsule); EFI_GUID{outer.Guid} == kWrapperGuid)
      capsule = ByteReader(capsule).Skip(outer.HeaderSize).Rest();
    const auto header = HeaderOf(capsule);
    if (EFI_GUID{header.Guid} == UPDATE_CAPSULE_HEADER::kGuid && header.ImageSize <= capsule.size())
      return capsule;
  }
  return {};
}

}  // namespace setupapp
