#include "setupapp/tools/wizard/raid_dialogs.h"

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "pictures/wizard.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "strings/text_screen.h"
#include "strings/wizard.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr Size kDiskSize = {320, 64};
constexpr Size kDiskPitch = {kDiskSize.width + kGrid, kDiskSize.height + kGrid};
constexpr Size kListSize = {2 * kDiskPitch.width - kGrid, 3 * kDiskPitch.height - kGrid};

constexpr int kLeft = 188;
constexpr int kButtonsY = 624;
constexpr int kLastButtonX = kLeft + kListSize.width - kButtonWidth;

Node DiskCard(const RaidDisk& disk, Point at, bool dimmed) {
  return Node(NODE_TYPE_PAGE,
              {Frame(at.x, at.y, kDiskSize.width, kDiskSize.height), BackColour(kWellGrey), ClipChildren()})
      .Holding({
          Panel({Frame(16, 16, 32, 32), Image(dimmed ? pictures::kUnavailableDisk : pictures::kDisk)}),
          Label(disk.text, {Frame(64, 0, kDiskSize.width - 72, kDiskSize.height), TextVAlign(Align::kCentre),
                            TextColour(dimmed ? kDisabledGrey : kWhite)}),
      });
}

Node RaidDialog(EFI_STRING_ID title) {
  return DialogPage().OnCancel(EndDialog).Holding({
      DialogBand(88, 608),
      DialogTitle(title, {At(kLeft, 112), Width(kListSize.width)}),
  });
}

// What is known of the volume, over its disks.
Node VolumePanel(const RaidVolume& volume, EFI_STRING_ID format, Point at) {
  const std::u16string text =
      engine::FormatText(engine::OwnString(format), volume.name, volume.level, volume.size, volume.status);
  return Node(NODE_TYPE_PAGE, {Frame(at.x, at.y, kListSize.width, 144 + kListSize.height)})
      .Holding({
          DialogText(text, {Width(kListSize.width), FontSize(15)}),
          DialogRule({Y(96), Width(kListSize.width)}),
          DialogText(STR_RAID_USED_DISKS, {Y(112), Width(kListSize.width), TextColour(kAmber)}),
          RaidDiskList(volume.disks, {0, 144}),
      });
}

}  // namespace

Node RaidDiskList(std::span<const RaidDisk> disks, Point at, bool dim_unavailable) {
  std::vector<Node> cards;
  for (const RaidDisk& disk : disks) {
    const int place = static_cast<int>(cards.size());
    cards.push_back(DiskCard(disk, {place % 2 * kDiskPitch.width, place / 2 * kDiskPitch.height},
                             dim_unavailable && !disk.available));
  }
  return Node(NODE_TYPE_PAGE, {Frame(at.x, at.y, kListSize.width, kListSize.height)})
      .Holding(std::move(cards));
}

// "Cancel" has the focus, so that a held Enter key cannot wipe the disks.
bool RunRaidConfirm(EFI_STRING_ID warning, std::span<const RaidDisk> disks) {
  bool confirmed = false;
  const auto confirm = [&confirmed] {
    confirmed = true;
    EndDialog();
  };
  WeakNode cancel;
  const NodeTree dialog =
      RaidDialog(STR_RAID_TITLE)
          .Holding({
              Panel({Frame(kLeft - 64, 160, 48, 48), Image(pictures::kDataLossWarning)}),
              DialogText(warning, {At(kLeft, 160), Width(kListSize.width), FontSize(15)}),
              DialogRule({At(kLeft, 336), Width(kListSize.width)}),
              RaidDiskList(disks, {kLeft, 360}),
              Button(STR_BUTTON_YES, confirm, {At(kLastButtonX - kButtonPitch, kButtonsY)}),
              Button(STR_BUTTON_CANCEL, EndDialog, {At(kLastButtonX, kButtonsY)}).Into(cancel),
          });
  RunDialog(*dialog, cancel);
  return confirmed;
}

void ShowRaidResult(const RaidVolume& volume) {
  const NodeTree dialog =
      RaidDialog(STR_RAID_TITLE)
          .Holding({
              Panel({Frame(kLeft - 64, 164, 48, 48), Image(pictures::kSuccess)}),
              DialogText(STR_RAID_CONGRATULATIONS, {At(kLeft, 160), Width(kListSize.width), FontSize(22)}),
              VolumePanel(volume, STR_RAID_VOLUME_SUMMARY, {kLeft, 248}),
              Button(STR_BUTTON_YES, EndDialog, {At(kLastButtonX, kButtonsY)}),
          });
  RunDialog(*dialog);
}

void ShowRaidVolumeInfo() {
  constexpr int kVolumePitch = 164;
  size_t chosen = 0;
  const NodeTree dialog = RaidDialog(STR_RAID_VOLUMES_TITLE)
                              .Holding({
                                  DialogText(STR_RAID_VOLUMES_HINT, {At(kLeft, 144), Width(kListSize.width),
                                                                     FontSize(13), TextColour(kLightGrey)}),
                              });
  const std::vector<RaidVolume> volumes = ListRaidVolumes();
  for (size_t i = 0; i < volumes.size(); ++i) {
    const int x = kLeft + static_cast<int>(i) * kVolumePitch;
    const auto is_chosen = [&chosen, i] { return chosen == i; };
    const auto choose = [&, i] {
      chosen = i;
      UpdateNodes(*dialog);
    };
    AppendChildNode(*dialog, Button(volumes[i].name, choose, {At(x, 216), Width(kVolumePitch - kGrid)}));
    AppendChildNode(*dialog,
                    Panel({Frame(x, 253, kVolumePitch - kGrid, 3), BackColour(kAccent)}).ShownIf(is_chosen));
    AppendChildNode(*dialog,
                    VolumePanel(volumes[i], STR_RAID_VOLUME_DETAILS, {kLeft, 268}).ShownIf(is_chosen));
  }
  AppendChildNode(*dialog, Button(STR_BUTTON_OK, EndDialog, {At(kLastButtonX, kButtonsY)}));
  RunDialog(*dialog);
}

}  // namespace setupapp
