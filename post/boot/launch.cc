#include "post/boot/launch.h"

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/textscreen/screen.h"
#include "engine/upcalls.h"
#include "post/boot/boot_device.h"
#include "post/boot/boot_entries.h"
#include "post/boot/device_repair.h"
#include "post/boot/launch_screen.h"
#include "post/boot/legacy_bios.h"
#include "post/boot/option_list.h"
#include "post/manager/boot_flow.h"
#include "post/manager/boot_graphics_table.h"
#include "post/security/hdd_security.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/protocols/firmware_volume2.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/protocols/simple_file_system.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/protocols/status_code.h"
#include "uefi/scope.h"
#include "uefi/variables.h"

namespace post {
namespace {

using engine::CallHook;
using uefi::DevicePath;

constexpr uint32_t kReadyToBootCode = 0x03051001;
constexpr uint32_t kLoadFailedCode = 0x03051002;
constexpr uint32_t kStartFailedCode = 0x03051003;

void Report(uint32_t error_code, ReportFailure report) {
  if (report == ReportFailure::kYes) uefi::ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, error_code);
}

EFI_STATUS HandOverToFastBoot(const DevicePath& path) {
  std::optional<ShellWatch> shell_watch;
  if (BbsDeviceType(path)) {
    CallHook(engine::HOOK_BEFORE_LEGACY_BOOT);
    RemoveBgrt();
  } else {
    CallHook(engine::HOOK_BEFORE_EFI_BOOT);
    RestorePostScreenResolution();
    uefi::Announce(kBeforeBootGuid);
    shell_watch.emplace();
  }
  auto* fast_boot = uefi::Locate<FAST_BOOT_PROTOCOL>();
  const EFI_STATUS status = fast_boot ? fast_boot->Launch() : EFI_UNSUPPORTED;
  uefi::Announce(kAfterBootGuid);
  return status;
}

EFI_STATUS BootLegacyDevice(const DevicePath& path, MutableByteSpan load_options) {
  // A legacy option can outlive the legacy BIOS. The logo is then kept for the option behind it.
  EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios();
  if (!bios) return EFI_UNSUPPORTED;

  LeaveGraphicsScreen();
  CallHook(engine::HOOK_BEFORE_LEGACY_BOOT);
  RemoveBgrt();
  const EFI_STATUS status = bios->LegacyBoot(bios, path.get(), load_options.size(), load_options.data());
  ShowSecureBootViolation(status);
  CallHook(engine::HOOK_AFTER_LEGACY_BOOT);
  return status;
}

// Tries the path, then the path again if its device could be repaired, then the device's default file.
EFI_STATUS LoadWithFallbacks(const DevicePath& path, EFI_HANDLE& image) {
  const auto load = [&image](const DevicePath& file) {
    const EFI_STATUS status = LoadBootImage(file, image);
    ShowSecureBootViolationEx(status);
    return status;
  };
  if (!EFI_ERROR(load(path))) return EFI_SUCCESS;
  if (!EFI_ERROR(CheckBootDeviceHealth(path)) && !EFI_ERROR(load(path))) return EFI_SUCCESS;
  const auto default_file = FindRemovableMediaFile(path);
  return default_file ? load(*default_file) : EFI_NOT_FOUND;
}

EFI_STATUS RunImage(EFI_HANDLE image, MutableByteSpan load_options) {
  if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, false);
  if (auto* loaded = uefi::Get<EFI_LOADED_IMAGE_PROTOCOL>(image)) {
    loaded->LoadOptions = load_options.data();
    loaded->LoadOptionsSize = load_options.size();
  }
  CallHook(engine::HOOK_BEFORE_EFI_BOOT);
  RestorePostScreenResolution();
  uefi::Announce(kBeforeBootGuid);

  std::optional<ShellWatch> shell_watch(std::in_place);
  const EFI_STATUS status = gBS->StartImage(image, nullptr, nullptr);
  shell_watch.reset();

  CallHook(engine::HOOK_AFTER_EFI_BOOT);
  uefi::Announce(kAfterBootGuid);
  engine::ClearGraphicsScreen();
  return status;
}

EFI_STATUS BootImage(const DevicePath& path, MutableByteSpan load_options, ReportFailure report) {
  // A loader must run at the lowest priority, whatever the caller's is.
  const EFI_TPL caller_tpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);
  const uefi::OnExit raise_again([caller_tpl] {
    if (caller_tpl > TPL_APPLICATION) gBS->RaiseTPL(caller_tpl);
  });

  EFI_HANDLE image = nullptr;
  EFI_STATUS status = LoadWithFallbacks(ExpandHardDrivePath(path).value_or(path), image);
  if (EFI_ERROR(status)) {
    Report(kLoadFailedCode, report);
    return status;
  }
  status = RunImage(image, load_options);
  if (EFI_ERROR(status)) {
    Report(kStartFailedCode, report);
    ClearScreenAfterFailure();
  } else {
    engine::InvalidateBgrt();
  }
  return status;
}

// Takes a copy: the image may enter setup, which can delete the option while its data are in use.
EFI_STATUS LaunchOption(BOOT_OPTION option) {
  constexpr char16_t kBootCurrent[] = u"BootCurrent";
  uefi::PublishVariable(kBootCurrent, EFI_GLOBAL_VARIABLE, uefi::kVolatileRuntime, BytesOf(option.number));
  const EFI_STATUS status = LaunchBootImage(option.device_path, option.optional_data, ReportFailure::kYes);
  uefi::DeleteVariable(kBootCurrent, EFI_GLOBAL_VARIABLE);
  return status;
}

EFI_STATUS LaunchEntryOf(std::span<const BootEntry> entries, size_t index) {
  if (entries.empty()) return EFI_NOT_FOUND;
  if (index >= entries.size()) return EFI_OUT_OF_RESOURCES;
  const auto [option, device] = entries[index];
  if (option->IsLegacy() && EFI_ERROR(PrioritizeLegacyDevice(*option, device))) return EFI_UNSUPPORTED;
  return LaunchOption(*option);
}

// Tries `file` on each handle with that protocol. A launch can add and remove handles, so they are
// looked up anew each time.
EFI_STATUS LaunchFromEach(const EFI_GUID& protocol, const DevicePath& file) {
  EFI_STATUS status = EFI_UNSUPPORTED;
  for (size_t next = 0; EFI_ERROR(status); ++next) {
    const auto handles = uefi::HandlesWith(protocol);
    if (next >= handles.size()) break;
    DevicePath path = DevicePath::Of(handles[next]);
    if (!path.empty()) status = LaunchBootImage(path.Append(file), {}, ReportFailure::kNo);
  }
  return status;
}

}  // namespace

EFI_STATUS LaunchBootOptionNumber(uint16_t number, std::span<const uint16_t> order_tail) {
  const BOOT_OPTION* option = FindBootOption(number);
  if (!option) return EFI_NOT_FOUND;
  if (!IsFastBoot()) SetBbsPriorities(*option, order_tail);
  return LaunchOption(*option);
}

EFI_STATUS LaunchBootEntry(size_t enabled_entry) {
  CallHook(engine::HOOK_BOOT_OVERRIDE);
  auto entries = ListBootEntries(EntryOrder::kBootOrder);
  std::erase_if(entries, [](const BootEntry& entry) { return entry.IsDisabled(DisabledBy::kAttribute); });
  return LaunchEntryOf(entries, enabled_entry);
}

EFI_STATUS LaunchListedBootEntry(size_t entry) {
  CallHook(engine::HOOK_BOOT_OVERRIDE);
  return LaunchEntryOf(ListBootEntries(EntryOrder::kBootOrder), entry);
}

EFI_STATUS LaunchFvFile(const EFI_GUID& file) {
  return LaunchFromEach(EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid, DevicePath().AppendFirmwareFile(file));
}

EFI_STATUS LaunchFilePath(std::u16string_view file_name) {
  return LaunchFromEach(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, DevicePath().AppendFile(file_name));
}

EFI_STATUS LaunchBootImage(const DevicePath& path, MutableByteSpan load_options, ReportFailure report) {
  const POST_STATE previous_state = engine::State().PostState;
  SetPostState(POST_STATE::kBooting);
  EFI_STATUS status = uefi::SignalEventGroup(EFI_EVENT_GROUP_READY_TO_BOOT);
  if (EFI_ERROR(status)) {
    SetPostState(previous_state);
    return status;
  }
  uefi::ReportStatusCode(EFI_PROGRESS_CODE, kReadyToBootCode);
  FreezeHddSecurity();
  if (IsFastBoot()) return HandOverToFastBoot(path);

  engine::SetScreenSize(engine::kMaxScreenColumns, engine::kMaxScreenRows);
  const bool legacy = BbsDeviceType(path).has_value();
  status = legacy ? BootLegacyDevice(path, load_options) : BootImage(path, load_options, report);
  SetPostState(previous_state);
  if (legacy) uefi::Announce(kAfterBootGuid);
  return status;
}

}  // namespace post
