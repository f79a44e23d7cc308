#include "setupapp/tools/wizard/raid_gateway.h"

#include <algorithm>
#include <bit>

#include "engine/browser/callbacks.h"
#include "engine/ifr/form_sets.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/session/session_state.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/platform/raid_config.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/text.h"

namespace setupapp {
namespace {

using rst::Bit;
using rst::NthQuestion;

constexpr uint8_t kRaid0StripKilobytes = 64;
constexpr uint8_t kAllVolumes = Bit(rst::kVolumeCount) - 1;

struct RstDriver {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  EFI_HII_HANDLE strings = nullptr;
};

bool IsRstHandle(EFI_HANDLE handle) {
  const uefi::DevicePath path = uefi::DevicePath::Of(handle);
  const std::vector<uefi::PathNode> nodes = path.Nodes();
  return !nodes.empty() && nodes[0].Is(HARDWARE_DEVICE_PATH, HW_VENDOR_DP) &&
         ByteReader(nodes[0].data).Guid() == rst::kPathGuid;
}

// Kept once it is found, as the search for its strings exports every package list.
const RstDriver& FindRstDriver() {
  RstDriver& driver = SessionState<RstDriver>();
  if (driver.access) return driver;
  const std::vector<EFI_HANDLE> handles = uefi::HandlesWith<EFI_HII_CONFIG_ACCESS_PROTOCOL>();
  if (const auto handle = std::ranges::find_if(handles, IsRstHandle); handle != handles.end()) {
    uint16_t first = 0;
    driver = {uefi::Get<EFI_HII_CONFIG_ACCESS_PROTOCOL>(*handle), engine::FindRaidConfigHandle(first)};
  }
  return driver;
}

MutableByteSpan Store() { return FindCachedBytes(rst::kStoreName, rst::kConfigGuid); }
uint8_t StoreByte(size_t offset) { return ByteAt(Store(), offset).value_or(0); }

std::u16string RstString(EFI_STRING_ID id) {
  const EFI_HII_HANDLE strings = FindRstDriver().strings;
  return strings ? engine::GetHiiString(strings, id).value_or(u"") : u"";
}

// False when there is no driver, or when it objects. One that has nothing to say does not object.
bool RstConfigCall(EFI_BROWSER_ACTION action, uint16_t question, uint8_t type, uint8_t number) {
  const RstDriver& driver = FindRstDriver();
  if (!driver.access || Store().empty()) return false;
  EFI_IFR_TYPE_VALUE value{};
  value.u8 = number;
  EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
  const engine::DriverCall call(driver.strings);
  const EFI_STATUS status = driver.access->Callback(driver.access, action, question, type, &value, &request);
  return !EFI_ERROR(status) || status == EFI_UNSUPPORTED;
}

bool Press(uint16_t question) {
  return RstConfigCall(EFI_BROWSER_ACTION_CHANGING, question, EFI_IFR_TYPE_REF, 0);
}

bool Answer(uint16_t question, size_t offset, uint8_t value) {
  return SetByte(Store(), offset, value) &&
         RstConfigCall(EFI_BROWSER_ACTION_CHANGING, question, EFI_IFR_TYPE_NUM_SIZE_8, value) &&
         RstConfigCall(EFI_BROWSER_ACTION_CHANGED, question, EFI_IFR_TYPE_NUM_SIZE_8, value);
}

int DigitAt(std::u16string_view text, size_t position) {
  return position < text.size() && uefi::IsDigit(text[position]) ? text[position] - u'0' : 0;
}

std::optional<RaidDisk> OpenDisk(uint16_t questions, uint8_t port, bool available) {
  if (!Press(NthQuestion(questions, port))) return std::nullopt;
  const std::u16string type = RstString(rst::kPortType);
  const bool is_sata = type == rst::kSataPortType;
  if (!is_sata && type != rst::kPciePortType) return std::nullopt;

  const std::u16string address = RstString(rst::kPortAddress);
  const int number = is_sata ? DigitAt(address, 2) + 1 : DigitAt(address, 0);
  return RaidDisk{port, is_sata ? PortType::kSata : PortType::kPcie, available,
                  engine::FormatText(u"%s %d %s\n%s, %s", RstString(rst::kPortPrompt), number,
                                     RstString(rst::kDiskModel), RstString(rst::kDiskSize), type)};
}

std::vector<RaidDisk> OpenDisks(uint16_t questions, uint8_t ports, uint8_t available) {
  std::vector<RaidDisk> disks;
  for (uint8_t port = 0; port < rst::kPortCount; ++port) {
    if (!(ports & Bit(port))) continue;
    if (auto disk = OpenDisk(questions, port, available & Bit(port))) disks.push_back(std::move(*disk));
  }
  return disks;
}

std::optional<RaidVolume> OpenVolume(uint8_t index) {
  if (!Press(NthQuestion(rst::kVolumeQuestions, index))) return std::nullopt;
  return RaidVolume{RstString(rst::kVolumeName), RstString(rst::kVolumeLevel), RstString(rst::kVolumeSize),
                    RstString(rst::kVolumeStatus),
                    OpenDisks(rst::kMemberQuestions, StoreByte(rst::kMemberDiskSet), 0)};
}

uint8_t VolumeSet() { return StoreByte(rst::kVolumeSet) & kAllVolumes; }

uint8_t PortSet(std::span<const RaidDisk> disks) {
  uint8_t ports = 0;
  for (const RaidDisk& disk : disks) ports |= Bit(disk.port);
  return ports;
}

uint8_t SelectedPorts() {
  uint8_t ports = 0;
  for (uint8_t port = 0; port < rst::kPortCount; ++port) {
    if (StoreByte(rst::kSelectionBytes + port) == rst::kSelected) ports |= Bit(port);
  }
  return ports;
}

// A disk that was left selected on the driver's own form would be wiped with the others.
bool SelectRaidDisks(uint8_t ports) {
  for (uint8_t port = 0; port < rst::kPortCount; ++port) {
    const bool wanted = ports & Bit(port);
    if (!wanted && !(SelectedPorts() & Bit(port))) continue;
    if (!Answer(NthQuestion(rst::kSelectionQuestions, port), rst::kSelectionBytes + port,
                wanted ? rst::kSelected : rst::kNotSelected))
      return false;
  }
  return true;
}

bool FillInNewVolume(RaidType type, uint8_t ports) {
  if (!Press(rst::kNewVolumeQuestion)) return false;
  if (type == RaidType::kRaid0) {
    return SelectRaidDisks(ports) &&
           Answer(rst::kStripSizeQuestion, rst::kStripSizeByte, kRaid0StripKilobytes);
  }
  const uint8_t level = type == RaidType::kRaid1   ? rst::kRaid1
                        : type == RaidType::kRaid5 ? rst::kRaid5
                                                   : rst::kRaid10;
  return Answer(rst::kLevelQuestion, rst::kLevelByte, level) && SelectRaidDisks(ports);
}

bool AreStillAvailable(std::span<const RaidDisk> disks) {
  return std::ranges::all_of(disks, [present = ListRaidDisks(disks.front().type)](const RaidDisk& disk) {
    return disk.available && std::ranges::count(present, disk) != 0;
  });
}

}  // namespace

std::vector<RaidDisk> ListRaidDisks(PortType ports) {
  // The driver works out which disks are available when that form opens.
  if (!Press(rst::kNewVolumeQuestion)) return {};
  std::vector<RaidDisk> disks =
      OpenDisks(rst::kDiskQuestions, StoreByte(rst::kAllDiskSet), StoreByte(rst::kAvailableDiskSet));
  std::erase_if(disks, [ports](const RaidDisk& disk) { return disk.type != ports; });
  return disks;
}

std::vector<RaidVolume> ListRaidVolumes() {
  std::vector<RaidVolume> volumes;
  for (uint8_t index = 0; index < rst::kVolumeCount; ++index) {
    if (!(VolumeSet() & Bit(index))) continue;
    if (auto volume = OpenVolume(index)) volumes.push_back(std::move(*volume));
  }
  return volumes;
}

size_t DisksNeeded(RaidType type) { return type == RaidType::kRaid10 ? 4 : type == RaidType::kRaid5 ? 3 : 2; }

size_t CountEligibleDisks(PortType ports) {
  return std::ranges::count(ListRaidDisks(ports), true, &RaidDisk::available);
}

std::vector<RaidDisk> PickEligibleDisks(PortType ports, RaidType type) {
  std::vector<RaidDisk> disks = ListRaidDisks(ports);
  std::erase_if(disks, [](const RaidDisk& disk) { return !disk.available; });
  if (disks.size() < DisksNeeded(type)) return {};
  if (type != RaidType::kRaid0) disks.resize(DisksNeeded(type));
  return disks;
}

std::optional<RaidVolume> CreateRaidVolume(RaidType type, std::span<const RaidDisk> disks) {
  if (disks.size() < DisksNeeded(type) || !AreStillAvailable(disks)) return std::nullopt;
  const uint8_t ports = PortSet(disks);
  const uint8_t before = VolumeSet();
  if (!FillInNewVolume(type, ports) || SelectedPorts() != ports) return std::nullopt;

  Press(rst::kCreateQuestion);
  const uint8_t added = VolumeSet() & ~before;
  if (added == 0) return std::nullopt;
  // The driver may have renumbered its volumes.
  for (RaidVolume& volume : ListRaidVolumes()) {
    if (PortSet(volume.disks) == ports) return std::move(volume);
  }
  return OpenVolume(std::countr_zero(added)).value_or(RaidVolume());
}

}  // namespace setupapp
