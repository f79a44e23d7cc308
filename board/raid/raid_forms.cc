#include "board/raid/raid_forms.h"

#include "board/forms/form_builder.h"
#include "board/raid/disk_array.h"
#include "uefi/text.h"

namespace board {
namespace {

using namespace rst;

enum FormId : uint16_t { kMainForm = 1, kNewVolumeForm, kVolumeForm, kDeleteForm, kDiskForm };

constexpr char16_t kTitle[] = u"Intel Rapid Storage Technology";
constexpr EFI_STRING_ID kFirstFreeString = 400;

// The hidden question through which conditions see a set of the store.
constexpr uint16_t SetQuestion(size_t offset) { return 0x9000 + offset; }

std::u16string DiskName(uint8_t port) {
  const ArrayDisk& disk = kArrayDisks[port];
  return std::u16string(disk.port_type) + u" " + disk.address + u", " + disk.model + u", " + SizeText(disk);
}

class RaidForms {
 public:
  ByteVector Build() {
    forms_.Form(kMainForm, kTitle, [this] { MainForm(); });
    forms_.Form(kNewVolumeForm, u"Create RAID Volume", [this] { NewVolumeForm(); });
    forms_.Form(kVolumeForm, u"RAID Volume Info", [this] { VolumeForm(); });
    forms_.Form(kDeleteForm, u"Delete", [this] {
      forms_.Subtitle(u"All data on the volume will be lost.");
      Link(kDeleteVolumeQuestion, u"Delete the RAID volume", kMainForm);
    });
    forms_.Form(kDiskForm, u"Physical Disk Info", [this] {
      forms_.Label({kPortPrompt, u"Port"}, {kPortAddress, u"-"});
      forms_.Label(u"Model Number", {kDiskModel, u"-"});
      forms_.Label(u"Size", {kDiskSize, u"-"});
      forms_.Label(u"Controller Type", {kPortType, u"-"});
    });
    return forms_.PackageList();
  }

 private:
  void Link(uint16_t id, const Text& prompt, FormId form) {
    forms_.Ref({.prompt = prompt, .id = id, .flags = EFI_IFR_FLAG_CALLBACK}, form);
  }

  void Setting(uint16_t id, const Text& prompt, size_t offset, uint8_t standard,
               const std::vector<Option>& options) {
    forms_.OneOf({.prompt = prompt,
                  .id = id,
                  .storage = store_.At(offset),
                  .flags = EFI_IFR_FLAG_CALLBACK,
                  .standard = standard},
                 options);
  }

  // A row for each of `count` ports or volumes, shown while it is in the set.
  void ForEachIn(size_t set, uint8_t count, const std::function<void(uint8_t)>& row) {
    for (uint8_t i = 0; i < count; ++i) {
      const Expression bit(IfrOpcode::kBitwiseAnd, {ValueOf(SetQuestion(set)), Number(Bit(i))});
      forms_.SuppressIf(Expression(IfrOpcode::kEqual, {bit, Number(0)}), [&] { row(i); });
    }
  }

  void MainForm() {
    forms_.SuppressIf(Always(), [this] {
      for (const size_t set : {kAvailableDiskSet, kMemberDiskSet, kVolumeSet}) {
        forms_.Numeric({.id = SetQuestion(set), .storage = store_.At(set)}, {.maximum = UINT8_MAX});
      }
    });
    Link(kNewVolumeQuestion, u"Create RAID Volume", kNewVolumeForm);
    forms_.Subtitle(u"RAID Volumes");
    ForEachIn(kVolumeSet, kVolumeCount,
              [this](uint8_t i) { Link(NthQuestion(kVolumeQuestions, i), RaidVolumeName(i), kVolumeForm); });
    forms_.Subtitle(u"Physical Disks");
    for (uint8_t port = 0; port < kPortCount; ++port)
      Link(NthQuestion(kDiskQuestions, port), DiskName(port), kDiskForm);
  }

  void NewVolumeForm() {
    std::vector<Option> levels;
    for (const uint8_t level : {kRaid0, kRaid1, kRaid5, kRaid10})
      levels.push_back({RaidLevelName(level), level});
    Setting(kLevelQuestion, u"RAID Level", kLevelByte, kRaid0, levels);
    Setting(kStripSizeQuestion, u"Strip Size", kStripSizeByte, kStandardStripKilobytes,
            {{u"16KB", 16}, {u"32KB", 32}, {u"64KB", 64}, {u"128KB", 128}});
    forms_.Subtitle(u"Select Disks");
    ForEachIn(kAvailableDiskSet, kPortCount, [this](uint8_t port) {
      Setting(NthQuestion(kSelectionQuestions, port), DiskName(port), kSelectionBytes + port, kNotSelected,
              {{u"Not used", kNotSelected}, {u"Used", kSelected}});
    });
    Link(kCreateQuestion, u"Create Volume", kMainForm);
  }

  void VolumeForm() {
    forms_.Label(u"Name", {kVolumeName, u"-"});
    forms_.Label(u"RAID Level", {kVolumeLevel, u"-"});
    forms_.Label(u"Size", {kVolumeSize, u"-"});
    forms_.Label(u"Status", {kVolumeStatus, u"Normal"});
    ForEachIn(kMemberDiskSet, kPortCount,
              [this](uint8_t port) { Link(NthQuestion(kMemberQuestions, port), DiskName(port), kDiskForm); });
    forms_.Ref({.prompt = u"Delete"}, kDeleteForm);
  }

  FormBuilder forms_{{.guid = kConfigGuid,
                      .title = kTitle,
                      .help = u"Create and delete RAID volumes.",
                      .first_string_id = kFirstFreeString}};
  Store store_ = forms_.BufferStore(kConfigGuid, uefi::ToAscii(kStoreName), kRaidStoreSize);
};

}  // namespace

std::u16string RaidLevelName(uint8_t level) {
  if (level == kRaid1) return u"RAID1 (Mirror)";
  if (level == kRaid5) return u"RAID5 (Parity)";
  return level == kRaid10 ? u"RAID10 (RAID0+1)" : u"RAID0 (Stripe)";
}

std::u16string RaidVolumeName(uint8_t index) { return u"Volume" + uefi::ToDecimal(index + 1); }

ByteVector BuildRaidPackageList() { return RaidForms().Build(); }

}  // namespace board
