#include "engine/core/hooks.h"

#include "engine/upcalls.h"
#include "uefi/bytes.h"

namespace engine {

const HookRow* FindHookRow(uint32_t id, std::span<const HookRow> table, std::span<const HookRow> defaults) {
  for (const std::span<const HookRow> rows : {table, defaults}) {
    for (const HookRow& row : rows) {
      if (row.id() == id) return &row;
    }
  }
  return nullptr;
}

const HookRow* FindHookRow(uint32_t id) { return FindHookRow(id, HookTable(), HookDefaults()); }

void CallHook(Hook<void()> hook) {
  for (void (*const member)() : FindHookRange(hook)) member();
}

bool HookPostChecks() {
  bool drew = false;
  for (bool (*const member)() : FindHookRange(HOOK_POST_CHECKS)) drew |= member();
  return drew;
}

KeyAction HookMapKey(const KEY_RECORD& key) { return CallHookWithArgs(HOOK_MAP_KEY, key); }

KeyAction HookMapMouse(const MouseInput& mouse) { return CallHookWithArgs(HOOK_MAP_MOUSE, mouse); }

void EncodePassword(std::span<uint8_t> password) {
  if (ByteReader(password).U16() != 0) CallHookWithArgs(HOOK_ENCODE_PASSWORD, password);
}

}  // namespace engine
