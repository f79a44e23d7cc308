#include "board/flash/flash_service.h"

#include <optional>

#include "board/flash/flash_chip.h"
#include "uefi/handles.h"
#include "uefi/platform/flash_update.h"

namespace board {
namespace {

// The start of an image, as tools/pack_bios_image.py writes it. The signature on the flash driver covers the
// driver alone; this one covers all the rest.
struct ImageHeader {
  UPDATE_CAPSULE_HEADER capsule;
  uint16_t reserved;
  FirmwareLabel label;
  Digest firmware_digest;
  std::array<uint8_t, 256> signature;  // of the fields above
};
static_assert(sizeof(ImageHeader) == 384);

struct Image {
  FirmwareLabel label;
  ByteSpan firmware;
};

constexpr uint32_t kAccepted = 0;
constexpr uint32_t kRefused = 1;

// The service and what its data tell: the firmware described and the blocks left to write. Installed for
// good, it lives as long as the driver. The interface has no "this" argument, so there is one to an image of
// code.
class FlashService {
 public:
  static FlashService& Instance() {
    if (!installed) installed = new FlashService();
    return *installed;
  }

  FLASH_UPDATE_PROTOCOL& protocol() { return protocol_; }
  void Describe(const FirmwareLabel& label) { described_ = label; }

 private:
  FlashService() = default;

  static uint32_t Refuse(const char* reason) {
    installed->data_.Error = reason;
    return kRefused;
  }
  static uint32_t EFIAPI Check(const void* file, FLASH_UPDATE_PROTOCOL::Progress, size_t);
  static uint32_t EFIAPI Update(const void* file, FLASH_UPDATE_PROTOCOL::Progress progress, size_t);

  static inline FlashService* installed = nullptr;

  FirmwareLabel described_{};
  uint32_t mode_ = 0;
  uint32_t remaining_ = 0;
  FLASH_UPDATE_DATA data_ = {
      .VersionMajor = described_.version_major.data(),
      .VersionMinor = described_.version_minor.data(),
      .Date = described_.date.data(),
      .Mode = &mode_,
      .Remaining = &remaining_,
      .Model = described_.model.data(),
      .Error = "",
  };
  FLASH_UPDATE_PROTOCOL protocol_ = {.Data = &data_, .Update = Update, .Check = Check};
};

// The caller gives no size. The header's is used only once it is known to be the maker's.
std::optional<Image> Authenticate(const void* file) {
  const auto* bytes = static_cast<const uint8_t*>(file);
  const auto header = ByteReader({bytes, sizeof(ImageHeader)}).Read<ImageHeader>();
  const Digest digest = Sha256({BytesOf(header).first(offsetof(ImageHeader, signature))});
  if (EFI_GUID{header.capsule.Guid} != UPDATE_CAPSULE_HEADER::kGuid ||
      !IsSignedBy(BoardCertificate(), digest, header.signature)) {
    return std::nullopt;
  }
  const ByteSpan firmware =
      ByteReader({bytes, header.capsule.ImageSize}).Skip(header.capsule.FirmwareOffset).Rest();
  if (Sha256({firmware}) != header.firmware_digest || header.label.model != InstalledFirmware().model) {
    return std::nullopt;
  }
  return Image{header.label, firmware};
}

uint32_t EFIAPI FlashService::Check(const void* file, FLASH_UPDATE_PROTOCOL::Progress, size_t) {
  const auto image = Authenticate(file);
  if (!image) return kRefused;
  installed->described_ = image->label;
  installed->remaining_ = CountFlashBlocks(image->firmware);
  return kAccepted;
}

uint32_t EFIAPI FlashService::Update(const void* file, FLASH_UPDATE_PROTOCOL::Progress progress, size_t) {
  // Nothing says that these are the bytes that were checked.
  const auto image = Authenticate(file);
  if (!image) return Refuse("The image is not one of this board's.");

  uint32_t& remaining = installed->remaining_;
  remaining = CountFlashBlocks(image->firmware);
  const EFI_STATUS status = WriteFlashChip(image->label, image->firmware, [progress, &remaining] {
    --remaining;
    progress();
  });
  if (status == EFI_WRITE_PROTECTED) return Refuse("The flash chip is write-protected.");
  return EFI_ERROR(status) ? Refuse("The flash chip cannot be written.") : kAccepted;
}

}  // namespace

EFI_STATUS InstallFlashService() {
  FlashService& service = FlashService::Instance();
  service.Describe(InstalledFirmware());
  return uefi::InstallOnNewHandle(&service.protocol());
}

}  // namespace board
