#include "engine/core/hooks.h"

#include "engine/upcalls.h"
#include "uefi/bytes.h"

namespace engine {

std::span<const HookRow::Member> FindHookRange(uint32_t id, std::span<const HookRow> table,
                                               std::span<const HookRow> defaults) {
  for (const std::span<const HookRow> rows : {table, defaults}) {
    for (const HookRow& row : rows) {
      if (row.id() == id) return row.members();
    }
  }
  return {};
}

std::span<const HookRow::Member> FindHookRange(uint32_t id) {
  return FindHookRange(id, HookTable(), HookDefaults());
}

void CallHook(Hook<void()> hook) {
  for (const HookRow::Member member : FindHookRange(hook.id)) member();
}

bool HookPostChecks() {
  bool drew = false;
  for (const HookRow::Member member : FindHookRange(HOOK_POST_CHECKS.id)) {
    drew |= reinterpret_cast<bool (*)()>(member)();
  }
  return drew;
}

KeyAction HookMapKey(const KEY_RECORD& key) { return CallHookWithArgs(HOOK_MAP_KEY, key); }

KeyAction HookMapMouse(const MouseInput& mouse) { return CallHookWithArgs(HOOK_MAP_MOUSE, mouse); }

void EncodePassword(std::span<uint8_t> password) {
  if (ByteReader(password).U16() != 0) CallHookWithArgs(HOOK_ENCODE_PASSWORD, password);
}

}  // namespace engine
