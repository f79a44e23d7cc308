#include "post/platform/boot_members.h"

#include "post/platform/board_members.h"
#include "post/platform/stored_setup.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/platform/chipset.h"
#include "uefi/platform/platform_policy.h"
#include "uefi/protocols/acpi_table.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr EFI_GUID kSmbiosTableGuid = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr size_t kSmbiosEntryPointSize = 31;
constexpr size_t kRsdpSize = 36;
constexpr char kEfiMark[] = "IFE$";
constexpr size_t kRecordAlignment = 16;

// Makes the legacy BIOS region writable for a scope.
class ShadowRegionAccess {
 public:
  ShadowRegionAccess() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      const auto& [address, read_write] = kLegacyRegionRegisters[i];
      saved_[i] = uefi::ReadRegister<uint8_t>(address);
      uefi::WriteRegister<uint8_t>(address, saved_[i] | read_write);
    }
  }
  ShadowRegionAccess(const ShadowRegionAccess&) = delete;
  ShadowRegionAccess& operator=(const ShadowRegionAccess&) = delete;
  ~ShadowRegionAccess() {
    for (size_t i = 0; i < saved_.size(); ++i)
      uefi::WriteRegister(kLegacyRegionRegisters[i].address, saved_[i]);
  }

 private:
  std::array<uint8_t, kLegacyRegionRegisters.size()> saved_{};
};

}  // namespace

void PublishLegacyRegionRecords() {
  const void* rsdp = uefi::FindConfigurationTable(ACPI_20_TABLE_GUID);
  if (!rsdp) rsdp = uefi::FindConfigurationTable(ACPI_10_TABLE_GUID);
  auto* region = uefi::Locate<LEGACY_REGION_COPY_PROTOCOL>();
  if (!rsdp || !region || uefi::ReadVariable(u"Exitflag", LEGACY_REGION_COPY_PROTOCOL::kGuid)) return;

  region->Copy(rsdp, kRecordAlignment, kRsdpSize, &BoardMembers::Current().rsdp_copy);
  region->Copy(kEfiMark, kRecordAlignment, sizeof(kEfiMark), nullptr);
  if (const void* smbios = uefi::FindConfigurationTable(kSmbiosTableGuid)) {
    region->Copy(smbios, kRecordAlignment, kSmbiosEntryPointSize, nullptr);
  }
}

void ClearLegacyRsdpCopy() {
  void* const rsdp_copy = BoardMembers::Current().rsdp_copy;
  const auto setup = rsdp_copy ? ReadStoredSetup() : std::nullopt;
  if (!setup || (*setup)[setup_field::kCsmState] != kCsmOn) return;
  const ShadowRegionAccess writable;
  uefi::Wipe({static_cast<uint8_t*>(rsdp_copy), kRsdpSize});
}

void NotifyBeforeEfiBoot() {
  if (auto* platform = uefi::Locate<BOOT_NOTIFY_PROTOCOL>()) platform->BeforeEfiBoot();
}

void NotifyAfterEfiBoot() {
  if (auto* platform = uefi::Locate<BOOT_NOTIFY_PROTOCOL>()) platform->AfterEfiBoot();
}

}  // namespace post
