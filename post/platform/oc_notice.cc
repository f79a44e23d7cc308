#include "post/platform/oc_notice.h"

#include <algorithm>

#include "engine/images/post_screen.h"
#include "post/manager/logo.h"
#include "post/platform/stored_setup.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/platform/cpu_info.h"
#include "uefi/platform/oc_platform.h"
#include "uefi/scope.h"

namespace post {
namespace {

constexpr EFI_GUID kUhdPictureFile = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;
constexpr EFI_GUID kNoticeFile = "214CF916-E34D-4A0A-A67D-982509783C14"_guid;
constexpr EFI_GUID kPercentSignFile = "64319970-9EDB-49BC-A7D0-F08C6056A3B2"_guid;
constexpr EFI_GUID kDigitFiles[] = {
    "5B201283-4CD5-4DD6-B300-8F39EE82B66D"_guid, "C515A6B9-69D3-4019-BC1B-1E3946BFADDA"_guid,
    "86ED18E3-AFBE-4AA8-9B48-22B513E39B31"_guid, "73984CDE-E166-AAA3-4139-025659B480D5"_guid,
    "2729DA2E-6D75-42C0-B1B3-974BC070C3C8"_guid, "74D09D73-EA28-4C3B-98F7-7D6387F03AD5"_guid,
    "E137C6D3-4F2B-B718-A67D-62DCBD60E041"_guid, "8ED397B7-4555-4E5D-A3F6-5E2EF7E707EC"_guid,
    "F86BDB9F-9701-419B-95F4-2CDFBEEB8E08"_guid, "7D18864E-A967-4647-966F-3CF2077C6677"_guid,
};
constexpr size_t kNoticeWidth = 206;
constexpr size_t kDigitWidth = 25;
constexpr size_t kPercentSignWidth = 29;
constexpr uint64_t kLargestPercentShown = 99;

// The base clock counts in units of 100 Hz.
constexpr uint64_t kDefaultBaseClock = 1'000'000;
constexpr uint64_t kClockUnitsPerMhz = 10'000;

// 0 when the item cannot be read. The board alone knows how wide an item is, hence the roomy buffer.
uint8_t ReadItem(OC_PLATFORM_PROTOCOL& platform, uint32_t item) {
  uint64_t value = 0;
  return EFI_ERROR(platform.GetItem(&platform, item, &value)) ? 0 : value;
}

uint8_t GetMaxNonTurboRatio(OC_PLATFORM_PROTOCOL& platform) {
  if (const uint8_t known = ReadItem(platform, OC_PLATFORM_PROTOCOL::kMaxNonTurboRatio)) return known;
  const auto ratio = static_cast<uint8_t>(uefi::ReadMsr(MSR_PLATFORM_INFO) >> 8);
  platform.SetItem(&platform, OC_PLATFORM_PROTOCOL::kMaxNonTurboRatio, ratio);
  return ratio;
}

struct Frequencies {
  uint64_t default_mhz;
  uint64_t current_mhz;
};

Frequencies ComputeOcFrequencies(OC_PLATFORM_PROTOCOL& platform, ByteSpan store) {
  ReadItem(platform, OC_PLATFORM_PROTOCOL::kFrequencyQuery);
  ByteReader in(store);
  const bool filled = in.U16() != 0;
  const uint32_t stored_clock = in.Seek(oc_field::kBaseClock).U32();
  const uint64_t base_clock = filled && stored_clock != 0 ? stored_clock : kDefaultBaseClock;

  const auto setup = ReadStoredSetup();
  const uint8_t default_ratio = GetMaxNonTurboRatio(platform);
  const uint8_t ratio =
      setup && (*setup)[setup_field::kTurboMode] == 1 ? uefi::ReadMsr(MSR_TURBO_RATIO_LIMIT) : default_ratio;
  return {default_ratio * kDefaultBaseClock / kClockUnitsPerMhz, ratio * base_clock / kClockUnitsPerMhz};
}

// 0 when there is no overclock, or no notice is wanted.
uint64_t PercentToShow() {
  auto* platform = uefi::Locate<OC_PLATFORM_PROTOCOL>();
  if (!platform || ReadItem(*platform, OC_PLATFORM_PROTOCOL::kNoticeSuppressed) == 1) return 0;
  const auto store = ReadPaddedVariable(kOcSettingsName, kOcSettingsGuid, kOcSettingsSize);
  if (!store) return 0;
  const auto [default_mhz, current_mhz] = ComputeOcFrequencies(*platform, *store);
  if ((*store)[oc_field::kPostNotice] == 0 || default_mhz == 0 || current_mhz <= default_mhz) return 0;
  return std::min((current_mhz - default_mhz) * 100 / default_mhz, kLargestPercentShown);
}

// The notice starts right below the logo, and is scaled as the logo was.
struct NoticeLayout {
  int64_t top;
  engine::ScaleRatio scale;

  int64_t Scaled(size_t width) const {
    return static_cast<int64_t>(width * scale.numerator / scale.denominator);
  }
};

NoticeLayout LayOutNotice(engine::PixelSize screen, engine::PixelSize logo) {
  if (!WantsNativeLogo() || logo.width == 0 || logo.height == 0) {
    return {static_cast<int64_t>(screen.height + logo.height) / 2, {1, 1}};
  }
  const size_t height = engine::NativeLogoSize(logo, screen).height;
  return {engine::LogoTop(screen.height, height) + static_cast<int64_t>(height), {height, logo.height}};
}

void DrawPicture(const EFI_GUID& name, const engine::ImagePosition& position) {
  const auto file = uefi::FindSection(name, EFI_SECTION_RAW);
  if (!file) return;
  engine::PostScreen::Current().LogoNativeMode = false;
  const uefi::ScopedValue group(engine::PostScreen::Current().LogoGroupDrawing, 1);
  engine::PixelSize size;
  engine::DrawImageFile(*file, position, engine::ModeSwitch::kWhenTooLarge, size);
}

}  // namespace

void ShowUhdPostPicture() {
  if (IsUltraHighDefinition(engine::GetScreenResolution())) {
    DrawPicture(kUhdPictureFile, {engine::Placement::kBottomCentre});
  }
}

void ShowOcNotice() {
  const uint64_t percent = PercentToShow();
  if (percent == 0) return;
  const engine::PixelSize screen = engine::GetScreenResolution();
  const NoticeLayout layout = LayOutNotice(screen, LastLogoImageSize());
  const std::pair<EFI_GUID, int64_t> pictures[] = {
      {kNoticeFile, layout.Scaled(kNoticeWidth)},
      {kDigitFiles[percent / 10], layout.Scaled(kDigitWidth)},
      {kDigitFiles[percent % 10], layout.Scaled(kDigitWidth)},
      {kPercentSignFile, layout.Scaled(kPercentSignWidth)},
  };
  auto margins = static_cast<int64_t>(screen.width);
  for (const auto& [file, width] : pictures) margins -= width;

  const uefi::ScopedValue scaled(engine::PostScreen::Current().logo_scale_ratio, layout.scale);
  engine::ImagePosition position = {.x = margins / 2, .y = layout.top};
  for (const auto& [file, width] : pictures) {
    DrawPicture(file, position);
    position.x += width;
  }
}

}  // namespace post
