#include "update/flash/flash_service.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/strings/hii_strings.h"
#include "strings/flash.h"
#include "uefi/handles.h"
#include "uefi/platform/flash_update.h"
#include "uefi/platform/image_signature.h"
#include "uefi/protocols/firmware_volume2.h"
#include "uefi/scope.h"
#include "uefi/text.h"
#include "update/flash/volume_walker.h"

namespace update {
namespace {

constexpr size_t kMaxTextLength = 255;
// After the last block, for the flash part to finish its write before the platform is reset.
constexpr size_t kSettleMicroseconds = 500'000;

struct InstalledService {
  EFI_HANDLE handle;
  FLASH_UPDATE_PROTOCOL* service;
};

// One write of the flash, from the call of the service's Update to its return: it passes the service's
// progress on. The service's callback has no argument to carry it, so the callback finds it as the one
// running.
class RunningUpdate {
 public:
  RunningUpdate(const uint32_t* remaining, uint32_t total, const ProgressHandler& on_progress)
      : remaining_(remaining), total_(total), on_progress_(on_progress) {
    current = this;
  }
  RunningUpdate(const RunningUpdate&) = delete;
  RunningUpdate& operator=(const RunningUpdate&) = delete;
  ~RunningUpdate() { current = nullptr; }

  static const RunningUpdate* Current() { return current; }

  void ReportProgress() const;

 private:
  static inline const RunningUpdate* current = nullptr;

  const uint32_t* remaining_;
  uint32_t total_;
  const ProgressHandler& on_progress_;
};

FLASH_UPDATE_PROTOCOL* LocateService() {
  auto* service = uefi::Locate<FLASH_UPDATE_PROTOCOL>();
  return service && service->Data ? service : nullptr;
}

std::u16string ServiceText(const char* text) {
  return text ? uefi::ToUcs2({text, strnlen(text, kMaxTextLength)}) : u"";
}

// The words that the record points to may be as unaligned as its pointers.
uint32_t ReadWord(const void* word) {
  return word ? ByteReader({static_cast<const uint8_t*>(word), sizeof(uint32_t)}).U32() : 0;
}

bool Run(FLASH_UPDATE_PROTOCOL& service, FLASH_UPDATE_PROTOCOL::Operation operation, ByteSpan image,
         FLASH_UPDATE_PROTOCOL::Progress progress) {
  if (void* mode = service.Data->Mode) std::memcpy(mode, &FLASH_UPDATE_PROTOCOL::kMode, sizeof(uint32_t));
  return operation(image.data(), progress, FLASH_UPDATE_PROTOCOL::kOptions) == 0;
}

uint32_t EFIAPI IgnoreProgress() { return 0; }

void RunningUpdate::ReportProgress() const {
  const uint32_t remaining = ReadWord(remaining_);
  if (remaining <= total_) on_progress_(total_ - remaining, total_);
}

uint32_t EFIAPI OnFlashProgress() {
  if (const RunningUpdate* update = RunningUpdate::Current()) update->ReportProgress();
  return 0;
}

std::optional<UPDATE_CAPSULE_HEADER> CapsuleHeaderOf(ByteSpan image) {
  const auto header = ByteReader(image).Read<UPDATE_CAPSULE_HEADER>();
  if (EFI_GUID{header.Guid} != UPDATE_CAPSULE_HEADER::kGuid) return std::nullopt;
  return header;
}

// Empty when the header points beyond the image.
ByteSpan FirmwareOf(ByteSpan image) {
  const auto header = CapsuleHeaderOf(image);
  if (!header || header->ImageSize != image.size()) return image;
  return ByteReader(image).Skip(header->FirmwareOffset).Rest();
}

EFI_STATUS VerifyDriver(ByteSpan driver) {
  auto* policy = uefi::Locate<IMAGE_SIGNATURE_PROTOCOL>();
  if (!policy) return EFI_SECURITY_VIOLATION;
  const EFI_STATUS verdict = policy->Verify(policy, driver.data(), driver.size());
  // A warning is no consent.
  return verdict == EFI_SUCCESS || EFI_ERROR(verdict) ? verdict : EFI_SECURITY_VIOLATION;
}

std::vector<InstalledService> RemoveServices() {
  std::vector<InstalledService> removed;
  for (EFI_HANDLE handle : uefi::HandlesWith<FLASH_UPDATE_PROTOCOL>()) {
    auto* service = uefi::Get<FLASH_UPDATE_PROTOCOL>(handle);
    if (!EFI_ERROR(uefi::Uninstall(handle, service))) removed.push_back({handle, service});
  }
  return removed;
}

void RestoreServices(const std::vector<InstalledService>& services) {
  const std::vector<EFI_HANDLE> handles = uefi::EveryHandle();
  for (auto [handle, service] : services) {
    // A handle goes with its last protocol.
    if (std::ranges::count(handles, handle) == 0) handle = nullptr;
    uefi::Install(handle, service);
  }
}

EFI_STATUS StartInPlaceOfServices(EFI_HANDLE driver) {
  const std::vector<InstalledService> previous = RemoveServices();
  uefi::OnExit restore([&previous] { RestoreServices(previous); });

  // One that refuses to go would be taken for the image's own.
  if (uefi::IsInstalled(FLASH_UPDATE_PROTOCOL::kGuid)) {
    gBS->UnloadImage(driver);
    return EFI_ACCESS_DENIED;
  }
  const EFI_STATUS status = gBS->StartImage(driver, nullptr, nullptr);
  if (EFI_ERROR(status)) {
    RemoveServices();  // The driver has been unloaded, whatever it has installed.
    return status;
  }
  restore.Dismiss();
  return EFI_SUCCESS;
}

}  // namespace

std::optional<FirmwareIdentity> ReadFirmwareIdentity() {
  const FLASH_UPDATE_PROTOCOL* service = LocateService();
  if (!service) return std::nullopt;
  const FLASH_UPDATE_DATA& data = *service->Data;
  return FirmwareIdentity{ServiceText(data.Model),
                          ServiceText(data.VersionMajor) + ServiceText(data.VersionMinor),
                          ServiceText(data.Date)};
}

EFI_STATUS StartImageFlashDriver(ByteSpan image) {
  VolumeWalker walker;
  ByteSpan section;
  EFI_STATUS status = walker.FindFvSection(FirmwareOf(image), kFlashDriverFile, EFI_SECTION_PE32, section);
  if (EFI_ERROR(status)) return status;

  const ByteSpan code = section.subspan(kSectionHeaderSize);
  status = VerifyDriver(code);
  if (EFI_ERROR(status)) return status;

  EFI_HANDLE driver = nullptr;
  status = gBS->LoadImage(false, engine::Handles().image, nullptr, code.data(), code.size(), &driver);
  // An image that Secure Boot rejects is loaded all the same.
  if (status == EFI_SECURITY_VIOLATION && driver) gBS->UnloadImage(driver);
  return EFI_ERROR(status) ? status : StartInPlaceOfServices(driver);
}

EFI_STATUS CheckImageByFlashService(ByteSpan image) {
  FLASH_UPDATE_PROTOCOL* service = LocateService();
  if (!service) return EFI_NOT_FOUND;
  // The service is not told the image's size, and has only the header's word for it.
  const auto header = CapsuleHeaderOf(image);
  if (header && header->ImageSize > image.size()) return EFI_UNSUPPORTED;
  return Run(*service, service->Check, image, IgnoreProgress) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS FlashBiosImage(ByteSpan image, const ProgressHandler& on_progress, std::u16string& reason) {
  FLASH_UPDATE_PROTOCOL* service = LocateService();
  if (!service) {
    reason = engine::OwnString(STR_FLASH_NO_SERVICE);
    return EFI_NOT_FOUND;
  }
  const RunningUpdate update(service->Data->Remaining, ReadWord(service->Data->Remaining), on_progress);
  if (!Run(*service, service->Update, image, OnFlashProgress)) {
    reason = ServiceText(service->Data->Error);
    return EFI_UNSUPPORTED;
  }
  gBS->Stall(kSettleMicroseconds);
  return EFI_SUCCESS;
}

}  // namespace update
