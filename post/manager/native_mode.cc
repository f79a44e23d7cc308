// Choosing the graphics mode that suits the monitor.
#include <algorithm>

#include "post/manager/logo.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/protocols/edid_active.h"

namespace post {
namespace {

using engine::PixelSize;

constexpr PixelSize kFallbackSize = {1024, 768};
// The processor's own graphics get the fallback in place of this size.
constexpr PixelSize kSizeBeyondIntegratedGraphics = {1920, 1200};

// The active area of the first detailed timing, if the monitor says that it prefers that one.
std::optional<PixelSize> PreferredSize(const EFI_EDID_ACTIVE_PROTOCOL& monitor) {
  constexpr size_t kFeaturesOffset = 24;
  constexpr uint8_t kPrefersFirstTiming = 1 << 1;
  constexpr size_t kActiveAreaOffset = 56;
  if (!monitor.Edid) return std::nullopt;

  ByteReader in({monitor.Edid, monitor.SizeOfEdid});
  if (!(in.Seek(kFeaturesOffset).U8() & kPrefersFirstTiming)) return std::nullopt;
  // Each length is its low byte, a byte of blanking, and a byte with its high bits on top.
  const auto next_length = [&in] {
    const size_t low = in.U8();
    return low | (in.Skip(1).U8() >> 4) << 8;
  };
  in.Seek(kActiveAreaOffset);
  const PixelSize size = {next_length(), next_length()};
  if (size.width == 0 || size.height == 0) return std::nullopt;
  return size;
}

bool IsIntegratedGraphics(EFI_HANDLE handle) {
  constexpr uint8_t kFunctionAndDevice[] = {0, 2};
  const auto path = uefi::DevicePath::Of(handle);
  return std::ranges::any_of(path.Nodes(), [&](const uefi::PathNode& node) {
    return node.Is(HARDWARE_DEVICE_PATH, HW_PCI_DP) && std::ranges::equal(node.data, kFunctionAndDevice);
  });
}

std::optional<uint32_t> ChooseMode(EFI_HANDLE handle, EFI_GRAPHICS_OUTPUT_PROTOCOL& graphics,
                                   std::optional<PixelSize> native) {
  std::optional<uint32_t> exact;
  std::optional<uint32_t> same_aspect;
  std::optional<uint32_t> fallback;
  for (uint32_t mode = 0; mode < graphics.Mode->MaxMode; ++mode) {
    const auto size = engine::QueryGraphicsMode(graphics, mode);
    if (!size) continue;
    if (size == native) exact = mode;
    if (native && size->width * native->height == size->height * native->width) same_aspect = mode;
    if (size == kFallbackSize) fallback = mode;
  }
  if (exact && native == kSizeBeyondIntegratedGraphics && IsIntegratedGraphics(handle)) return fallback;
  if (exact) return exact;
  return same_aspect ? same_aspect : fallback;
}

}  // namespace

void SetNativeGraphicsMode() {
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_GRAPHICS_OUTPUT_PROTOCOL>()) {
    auto* graphics = uefi::Get<EFI_GRAPHICS_OUTPUT_PROTOCOL>(handle);
    if (!graphics || !uefi::Get<EFI_DEVICE_PATH_PROTOCOL>(handle)) continue;

    const auto* monitor = uefi::Get<EFI_EDID_ACTIVE_PROTOCOL>(handle);
    if (monitor && !WantsNativeLogo()) return;
    if (const auto mode = ChooseMode(handle, *graphics, monitor ? PreferredSize(*monitor) : std::nullopt)) {
      graphics->SetMode(graphics, *mode);
      WipeLogo();
    }
    return;
  }
}

}  // namespace post
