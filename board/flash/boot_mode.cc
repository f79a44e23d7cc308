#include "board/flash/boot_mode.h"

#include "uefi/hob.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/variables.h"

namespace board {
namespace {

constexpr char16_t kRequestName[] = u"NextBootMode";
constexpr EFI_GUID kRequestGuid = "5C07D9A3-E1B4-4F68-92AD-0B6E37F4C815"_guid;

constexpr uint16_t kHandOffHob = 0x0001;
constexpr uint32_t kHandOffVersion = 9;
constexpr size_t kHandOffMemoryFieldsSize = 40;
constexpr uint16_t kEndOfList = 0xFFFF;
constexpr size_t kHobHeaderSize = 8;

void AddHob(ByteWriter& list, uint16_t type, ByteSpan content) {
  list.U16(type).U16(kHobHeaderSize + content.size()).U32(0).Bytes(content);
}

}  // namespace

void PresentBootMode(uint32_t mode, ByteSpan capsule) {
  static ByteWriter list;
  AddHob(list, kHandOffHob,
         ByteWriter().U32(kHandOffVersion).U32(mode).Zeros(kHandOffMemoryFieldsSize).bytes());
  if (!capsule.empty()) {
    AddHob(list, EFI_HOB_TYPE_UEFI_CAPSULE,
           ByteWriter().U64(reinterpret_cast<uintptr_t>(capsule.data())).U64(capsule.size()).bytes());
  }
  const void* previous = uefi::FindConfigurationTable(uefi::kHobListGuid);
  for (const ByteSpan block : uefi::FindHobs(previous, EFI_HOB_TYPE_GUID_EXTENSION)) {
    AddHob(list, EFI_HOB_TYPE_GUID_EXTENSION, block);
  }
  AddHob(list, kEndOfList, {});
  gBS->InstallConfigurationTable(&uefi::kHobListGuid, const_cast<uint8_t*>(list.bytes().data()));
  uefi::WriteVariable(kBootFlowName, kBootFlowGuid, uefi::kVolatile, BytesOf(kBootFlowOsRequest));
}

uint32_t TakeRequestedBootMode() {
  const auto mode = uefi::ReadVariableAs<uint32_t>(kRequestName, kRequestGuid);
  if (mode) uefi::DeleteVariable(kRequestName, kRequestGuid);
  return mode.value_or(0);
}

}  // namespace board
