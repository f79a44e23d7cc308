#include "update/flash/image_update.h"

#include "engine/core/driver_instance.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "setupapp/boardinfo/update_capsule.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/save_settings.h"
#include "strings/flash.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/hob.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/protocols/console_control.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/variables.h"
#include "ui/core/application.h"
#include "ui/images/image_cache.h"
#include "update/flash/flash_page.h"
#include "update/flash/flash_service.h"
#include "update/net/connection.h"
#include "update/net/usb_copy.h"
#include "update/settings.h"

namespace update {
namespace {

using engine::FormatText;
using engine::OwnString;
using setupapp::RunConfirmBox;
using setupapp::ShowMessageBox;

constexpr size_t kMaxImageSize = 64 << 20;
constexpr uint64_t kResetDelay = uefi::Seconds(5);
constexpr uint16_t kPostCodePort = 0x80;
constexpr uint8_t kResetFailedCode = 0x55;

// Keys struck and clicks made while the tool read no input.
void DiscardInput(bool extended_verification) {
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, extended_verification);
  ui::GetUiApplication().DiscardPointerInput();
}

// A listed file can still refuse to open: the stock FAT driver opens nothing whose path is longer than some
// 260 characters.
std::optional<uefi::Buffer> ReadImageFile(const setupapp::USB_VOLUME_TABLE& volumes,
                                          const std::u16string& path) {
  uefi::File file = setupapp::OpenUsbFile(volumes, path);
  ui::ReleaseUnshownPictures();  // An image takes megabytes, and the checks take more.
  auto image = file ? setupapp::ReadWholeFile(file, kMaxImageSize) : std::nullopt;
  if (!image) ShowMessageBox(STR_FLASH_BOX_TITLE, STR_FLASH_READING_FAILED);
  return image;
}

// Nothing when the image is refused.
std::optional<FirmwareIdentity> AcceptImage(ByteSpan image) {
  const bool started = !EFI_ERROR(StartImageFlashDriver(image));
  const auto identity =
      started && !EFI_ERROR(CheckImageByFlashService(image)) ? ReadFirmwareIdentity() : std::nullopt;
  // Verifying the driver and checking the whole image take a while, and what is said next must be read.
  DiscardInput(false);
  if (!started) {
    ShowMessageBox(STR_FLASH_BOX_TITLE, STR_FLASH_NOT_UEFI_BIOS);
    return std::nullopt;
  }
  if (!identity) {
    ShowMessageBox(STR_FLASH_BOX_TITLE, STR_FLASH_NOT_PROPER_BIOS);
    return std::nullopt;
  }
  ShowImageFileInfo(*identity);
  return identity;
}

// New firmware changes the TPM's measurements, and the TPM then withholds the key.
void WarnOfDriveEncryption() {
  const ByteVector setup = uefi::ReadVariable(kSetupName, kSetupGuid).value_or(ByteVector());
  if (ByteReader(setup).Skip(setup_field::kDriveEncryptionKeys).U8() == 1) {
    ShowMessageBox(STR_FLASH_NOTICE_TITLE, STR_FLASH_ENCRYPTION_NOTICE);
  }
}

// It opens under the pointer and after the key that answered the box before, so a double click or a key
// held down must not answer it too.
bool ConfirmUpdate(const FirmwareIdentity& image, const std::u16string& preface = {}) {
  const std::u16string details =
      FormatText(OwnString(STR_FLASH_DETAILS), image.model, image.version, image.date);
  return RunConfirmBox(STR_FLASH_UPDATE_QUERY, preface + details, setupapp::BoxButtons::kOkCancel,
                       setupapp::BoxFocus::kSecond);
}

// No input is read from start to end, so that nothing can leave the tool or begin a second update.
bool Write(ByteSpan image, std::u16string& reason) {
  DiscardInput(false);
  ShowFlashProgress();
  if (!EFI_ERROR(FlashBiosImage(image, DrawFlashProgress, reason))) return true;
  HideFlashProgress();
  DiscardInput(false);  // A key struck or a click made meanwhile would dismiss the bad news unread.
  return false;
}

bool WriteOrExplain(ByteSpan image) {
  std::u16string reason;
  if (Write(image, reason)) return true;
  ShowMessageBox(STR_FLASH_FAILED_TITLE, reason);
  return false;
}

// A path that fills the field has no terminator.
void RecordImagePath(std::u16string_view path) {
  std::array<char16_t, 150> field = {};
  path.copy(field.data(), field.size());
  uefi::WriteVariable(u"VELKBIOSPath", kSetupGuid, uefi::kPersistentRuntime, BytesOf(field));
}

// The code that is running no longer matches the flash, so nothing else may happen before the reset.
[[noreturn]] void FinishFlashAndReset() {
  uefi::Event deadline = uefi::Event::Timer(setupapp::ResetSystemCold);
  deadline.StartOnce(kResetDelay);
  if (IsNetworkConnected()) DisconnectNetwork();
  if (auto* console = uefi::Locate<EFI_CONSOLE_CONTROL_PROTOCOL>())
    console->LockStdIn(console, kConsoleLockPassword);
  DiscardInput(true);
  ShowMessageBox(STR_FLASH_NO_TITLE, STR_FLASH_SUCCEEDED);
  setupapp::ResetSystemCold();
  for (;;) uefi::WritePort(kPostCodePort, kResetFailedCode);
}

}  // namespace

void UpdateFromFile(const setupapp::USB_VOLUME_TABLE& volumes, const std::u16string& path) {
  if (!RunConfirmBox(STR_FLASH_BOX_TITLE, STR_FLASH_READ_QUERY)) return;
  const auto image = ReadImageFile(volumes, path);
  if (!image) return;
  const auto identity = AcceptImage(*image);
  if (!identity) return;
  WarnOfDriveEncryption();
  if (!ConfirmUpdate(*identity)) return;

  ShowImageName(FormatText(u"%s-VELK-%s.CAP", identity->model, identity->version));
  if (!WriteOrExplain(*image)) return;
  RecordImagePath(path);
  FinishFlashAndReset();
}

// A downloaded image changes the measurements just as much. Only one whose signature holds is worth keeping
// on the user's drives: a copy of anything else could replace a good image there.
void UpdateFromDownload(ByteSpan image, std::u16string_view copy_name) {
  const auto identity = AcceptImage(image);
  if (identity && !copy_name.empty()) CopyFileToUSB(copy_name, image);
  if (identity) WarnOfDriveEncryption();
  if (identity && ConfirmUpdate(*identity, OwnString(STR_FLASH_DOWNLOADED) + u'\n') &&
      WriteOrExplain(image)) {
    FinishFlashAndReset();
  }
  ShowFlashPage();
}

void FlashCapsuleOnBoot() {
  if (uefi::BootModeOf(engine::Handles().hob_list) != BOOT_ON_FLASH_UPDATE) return;
  const ByteSpan capsule = setupapp::FindUpdateCapsuleInHob();
  std::u16string reason;
  if (!EFI_ERROR(StartImageFlashDriver(capsule)) && !EFI_ERROR(CheckImageByFlashService(capsule)) &&
      Write(capsule, reason)) {
    FinishFlashAndReset();
  }
  ShowMessageBox(STR_FLASH_NO_TITLE, STR_FLASH_CAPSULE_FAILED);
}

}  // namespace update
