// The engine's extension points. A hook runs its members in order; driver/hook_table.cc lists them,
// along with the default that runs when a board leaves a hook out of the table altogether.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <type_traits>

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
inline constexpr Hook<uint64_t(void*)> HOOK_OBJECT_10{0xFFFF0010};
inline constexpr Hook<uint64_t(void*)> HOOK_OBJECT_11{0xFFFF0011};
inline constexpr Hook<uint64_t(void*)> HOOK_OBJECT_12{0xFFFF0012};
inline constexpr Hook<uint64_t(void*)> HOOK_OBJECT_13{0xFFFF0013};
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
inline constexpr Hook<void(uint64_t, uint64_t)> HOOK_PAIR_24{0xFFFF0024};
inline constexpr Hook<void()> HOOK_LOGO_LEFT{0xFFFF0025};
inline constexpr Hook<void()> HOOK_SETUP_LOOP_START{0xFFFF0026};
inline constexpr Hook<void()> HOOK_SPARE_27{0xFFFF0027};

// One hook with its members. The constructor checks their signature, and the dispatchers get it
// back from the hook, so rows of every kind fit into one table.
class HookRow {
 public:
  using Member = void (*)();

  template <typename Signature, size_t kCount>
  HookRow(Hook<Signature> hook, std::type_identity_t<Signature>* const (&members)[kCount])
      : id_(hook.id), count_(kCount) {
    static_assert(kCount <= kMaxMembers);
    for (size_t i = 0; i < kCount; ++i) members_[i] = reinterpret_cast<Member>(members[i]);
  }
  template <typename Signature>
  HookRow(Hook<Signature> hook) : id_(hook.id) {}  // NOLINT: a row without members is just its hook

  uint32_t id() const { return id_; }
  std::span<const Member> members() const { return {members_.data(), count_}; }

 private:
  static constexpr size_t kMaxMembers = 10;

  uint32_t id_;
  size_t count_ = 0;
  std::array<Member, kMaxMembers> members_{};
};

// What the hook runs: its row of `table`, even an empty one, else its row of `defaults`.
std::span<const HookRow::Member> FindHookRange(uint32_t id, std::span<const HookRow> table,
                                               std::span<const HookRow> defaults);
// The same in this driver's tables.
std::span<const HookRow::Member> FindHookRange(uint32_t id);

// Returns what the last member returns; zero without members.
template <typename Result, typename... Args>
Result CallHookWithArgs(Hook<Result(Args...)> hook, std::type_identity_t<Args>... args) {
  const auto members = FindHookRange(hook.id);
  for (const HookRow::Member& member : members) {
    const auto function = reinterpret_cast<Result (*)(Args...)>(member);
    if (&member == &members.back()) return function(args...);
    function(args...);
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
