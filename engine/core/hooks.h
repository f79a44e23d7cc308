// The engine's extension points. A hook runs its members in order; driver/hook_table.cc lists them,
// along with the default that runs when a board leaves a hook out of the table altogether.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <variant>

#include "engine/variables/cache_types.h"
#include "uefi/base.h"
#include "uefi/platform/key_code_input.h"

struct QUERY_RECORD;

namespace engine {

enum class KeyAction : uint32_t;
struct ControlColours;
struct MouseInput;

// A hook's id, and the signature of its members.
template <typename Signature>
struct Hook {
  uint32_t id;
};

inline constexpr Hook<void()> HOOK_DRAW_POST_SCREEN{0xFFFF0001};
inline constexpr Hook<bool()> HOOK_POST_CHECKS{0xFFFF0002};
inline constexpr Hook<void()> HOOK_BEFORE_SETUP{0xFFFF0003};
inline constexpr Hook<void()> HOOK_BEFORE_BOOT{0xFFFF0004};
inline constexpr Hook<void()> HOOK_ENGINE_INIT{0xFFFF0005};
inline constexpr Hook<void()> HOOK_HANDSHAKE_START{0xFFFF0006};
inline constexpr Hook<KeyAction(const KEY_RECORD&)> HOOK_MAP_KEY{0xFFFF0007};
inline constexpr Hook<void()> HOOK_CHECK_POST_KEYS{0xFFFF0008};
inline constexpr Hook<void()> HOOK_BEFORE_LEGACY_BOOT{0xFFFF0009};
inline constexpr Hook<void()> HOOK_AFTER_LEGACY_BOOT{0xFFFF000A};
inline constexpr Hook<void()> HOOK_BEFORE_EFI_BOOT{0xFFFF000B};
inline constexpr Hook<void()> HOOK_AFTER_EFI_BOOT{0xFFFF000C};
inline constexpr Hook<void()> HOOK_AFTER_VARIABLES_SAVED{0xFFFF000D};
inline constexpr Hook<void()> HOOK_AFTER_LOAD_DEFAULTS{0xFFFF000E};
inline constexpr Hook<void()> HOOK_POST_KEY_WAIT{0xFFFF000F};
inline constexpr Hook<void(std::span<uint8_t>)> HOOK_ENCODE_PASSWORD{0xFFFF0014};
inline constexpr Hook<ControlColours()> HOOK_GET_CONTROL_COLORS{0xFFFF0015};
inline constexpr Hook<void()> HOOK_INVALID_KEY{0xFFFF0016};
inline constexpr Hook<void()> HOOK_AFTER_RESTORE_USER_DEFAULTS{0xFFFF0017};
inline constexpr Hook<void()> HOOK_AFTER_DEFAULT_CACHES{0xFFFF0018};
inline constexpr Hook<void()> HOOK_AFTER_LOAD_PREVIOUS{0xFFFF0019};
inline constexpr Hook<void()> HOOK_CONTROL_VALUE_CHANGED{0xFFFF001A};
inline constexpr Hook<void()> HOOK_BOOT_POPUP_MENU{0xFFFF001B};
inline constexpr Hook<void()> HOOK_BOOT_POPUP_CHOICE{0xFFFF001C};
inline constexpr Hook<void(const VARIABLE_CACHE&, const QUERY_RECORD*)> HOOK_LOAD_OPTIMIZED_DEFAULTS{
    0xFFFF001D};
// Despite its name, runs when the graphical session ends with a reset.
inline constexpr Hook<void()> HOOK_SETUP_SESSION_START{0xFFFF001E};
inline constexpr Hook<KeyAction(const MouseInput&)> HOOK_MAP_MOUSE{0xFFFF001F};
inline constexpr Hook<void()> HOOK_BOOT_OVERRIDE{0xFFFF0020};
inline constexpr Hook<void()> HOOK_SIGN_ON_COMPLETE{0xFFFF0021};
inline constexpr Hook<void()> HOOK_SETUP_MODEL_READY{0xFFFF0022};
inline constexpr Hook<void()> HOOK_POST_SCREEN_REDRAWN{0xFFFF0023};
inline constexpr Hook<void()> HOOK_LOGO_LEFT{0xFFFF0025};
inline constexpr Hook<void()> HOOK_SETUP_LOOP_START{0xFFFF0026};

// The members of one hook, in calling order.
template <typename Signature>
struct HookMembers {
  static constexpr size_t kMaxCount = 10;

  constexpr HookMembers() = default;
  constexpr explicit HookMembers(std::span<Signature* const> list) : count(list.size()) {
    std::ranges::copy(list, functions.begin());
  }

  std::array<Signature*, kMaxCount> functions{};
  size_t count = 0;
};

// One hook with its members, which have the hook's signature, so rows of every kind fit into one table.
class HookRow {
 public:
  template <typename Signature, size_t kCount>
  constexpr HookRow(Hook<Signature> hook, std::type_identity_t<Signature>* const (&members)[kCount])
      : id_(hook.id), members_(HookMembers<Signature>(members)) {
    static_assert(kCount <= HookMembers<Signature>::kMaxCount);
  }
  template <typename Signature>
  constexpr HookRow(Hook<Signature> hook)  // NOLINT: a row without members is just its hook
      : id_(hook.id), members_(HookMembers<Signature>()) {}

  constexpr uint32_t id() const { return id_; }

  // The members of `hook`, whose id this row must carry.
  template <typename Signature>
  std::span<Signature* const> MembersOf(Hook<Signature> hook) const {
    const auto* row = id_ == hook.id ? std::get_if<HookMembers<Signature>>(&members_) : nullptr;
    return row ? std::span(row->functions.data(), row->count) : std::span<Signature* const>();
  }

 private:
  // One alternative for each signature that a hook above has.
  using AnyMembers =
      std::variant<HookMembers<void()>, HookMembers<bool()>, HookMembers<KeyAction(const KEY_RECORD&)>,
                   HookMembers<KeyAction(const MouseInput&)>, HookMembers<void(std::span<uint8_t>)>,
                   HookMembers<ControlColours()>,
                   HookMembers<void(const VARIABLE_CACHE&, const QUERY_RECORD*)>>;

  uint32_t id_;
  AnyMembers members_;
};

// The row that runs for hook `id`: that of `table`, even an empty one, else that of `defaults`.
const HookRow* FindHookRow(uint32_t id, std::span<const HookRow> table, std::span<const HookRow> defaults);
// The same in this driver's tables.
const HookRow* FindHookRow(uint32_t id);

// What the hook runs.
template <typename Signature>
std::span<Signature* const> FindHookRange(Hook<Signature> hook, std::span<const HookRow> table,
                                          std::span<const HookRow> defaults) {
  const HookRow* row = FindHookRow(hook.id, table, defaults);
  return row ? row->MembersOf(hook) : std::span<Signature* const>();
}
template <typename Signature>
std::span<Signature* const> FindHookRange(Hook<Signature> hook) {
  const HookRow* row = FindHookRow(hook.id);
  return row ? row->MembersOf(hook) : std::span<Signature* const>();
}

// Returns what the last member returns; zero without members.
template <typename Result, typename... Args>
Result CallHookWithArgs(Hook<Result(Args...)> hook, std::type_identity_t<Args>... args) {
  const auto members = FindHookRange(hook);
  for (const auto& member : members) {
    if (&member == &members.back()) return member(args...);
    member(args...);
  }
  return Result();
}

void CallHook(Hook<void()> hook);

// Runs every member; true when any of them drew on the screen.
bool HookPostChecks();

KeyAction HookMapKey(const KEY_RECORD& key);
KeyAction HookMapMouse(const MouseInput& mouse);

// Turns a zero-padded password into its stored image through HOOK_ENCODE_PASSWORD. An empty one stays
// all zero, which means that none is installed.
void EncodePassword(std::span<uint8_t> password);

}  // namespace engine
