#include "board/flash/flash_chip.h"

#include "uefi/variables.h"

namespace board {
namespace {

constexpr EFI_GUID kChipGuid = "9B1C64E7-3A58-4D02-B7F9-5E20C8A4D316"_guid;
constexpr char16_t kContentName[] = u"FlashContent";
constexpr char16_t kWriteProtectName[] = u"FlashWriteProtect";

constexpr FirmwareLabel kFactoryFirmware = {{"YRN KESTREL X BRIGADE"}, {"11"}, {"01"}, {"02/27/2018"}};
constexpr size_t kBlockSize = 64 << 10;
constexpr size_t kMicrosecondsPerBlock = 60'000;

struct ChipContent {
  FirmwareLabel label;
  Digest digest;
};

}  // namespace

FirmwareLabel InstalledFirmware() {
  const auto content = uefi::ReadVariableAs<ChipContent>(kContentName, kChipGuid);
  return content ? content->label : kFactoryFirmware;
}

uint32_t CountFlashBlocks(ByteSpan firmware) { return (firmware.size() + kBlockSize - 1) / kBlockSize; }

EFI_STATUS WriteFlashChip(const FirmwareLabel& label, ByteSpan firmware,
                          const std::function<void()>& after_block) {
  if (uefi::ReadVariableAs<uint8_t>(kWriteProtectName, kChipGuid) == 1) return EFI_WRITE_PROTECTED;
  for (uint32_t block = 0; block < CountFlashBlocks(firmware); ++block) {
    gBS->Stall(kMicrosecondsPerBlock);
    after_block();
  }
  return uefi::WriteVariable(kContentName, kChipGuid, uefi::kPersistent,
                             BytesOf(ChipContent{label, Sha256({firmware})}));
}

}  // namespace board
