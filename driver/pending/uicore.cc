#include "engine/core/hooks.h"
#include "engine/ifr/notifications.h"
#include "ui/images/image_cache.h"
#include "ui/upcalls.h"

[[gnu::weak]] bool ui::RouteKeyboardPointer(Point) { return false; }
[[gnu::weak]] void engine::ProcessHiiNotifyQueue() {}
[[gnu::weak]] engine::KeyAction engine::HookMapKey(const KEY_RECORD&) { return {}; }
[[gnu::weak]] const SkBitmap* ui::LoadImageByPath(std::string_view) { return nullptr; }
[[gnu::weak]] const SkBitmap* ui::LoadImageByReference(const EFI_GUID&, uint16_t) { return nullptr; }
[[gnu::weak]] const SkBitmap* ui::DecodeImageFromMemory(std::span<const uint8_t>, Size, const EFI_GUID&) {
  return nullptr;
}
