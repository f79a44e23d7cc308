#include "post/boot/key_options.h"

#include "post/boot/numbered_variables.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"

namespace post {

namespace {

constexpr uint32_t EFI_BOOT_OPTION_SUPPORT_KEY = 0x1;

// The fields of EFI_KEY_OPTION's first word.
constexpr unsigned kKeyCountShift = 30;
constexpr struct {
  uint32_t bit;
  uint32_t shift_state;
} kModifiers[] = {
    {1 << 8, EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED},
    {1 << 9, EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED},
    {1 << 10, EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED},
    {1 << 11, EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED},
    {1 << 12, EFI_MENU_KEY_PRESSED},
    {1 << 13, EFI_SYS_REQ_PRESSED},
};

bool IsBootOptionUnchanged(const HOT_KEY_ENTRY& key) {
  const auto name = FindNumberedVariable(u"Boot", key.boot_option);
  const auto option = name ? uefi::ReadVariable(name->c_str(), EFI_GLOBAL_VARIABLE) : std::nullopt;
  uint32_t crc = 0;
  if (option && !option->empty()) gBS->CalculateCrc32(option->data(), option->size(), &crc);
  return crc != 0 && crc == key.boot_option_crc;
}

// Only a value that was read whole, or none at all, is rewritten: the other bits are the firmware's.
void AnnounceKeySupport() {
  constexpr char16_t kName[] = u"BootOptionSupport";
  uefi::Variable stored;
  const EFI_STATUS status = uefi::ReadVariable(kName, EFI_GLOBAL_VARIABLE, stored);
  if (status == EFI_NOT_FOUND) {
    stored = {ToVector(BytesOf(uint32_t{0})), uefi::kVolatileRuntime};
  } else if (EFI_ERROR(status) || stored.data.size() != sizeof(uint32_t)) {
    return;
  }

  const uint32_t support = ByteReader(stored.data).U32() | EFI_BOOT_OPTION_SUPPORT_KEY;
  uefi::WriteVariable(kName, EFI_GLOBAL_VARIABLE, stored.attributes, BytesOf(support));
}

}  // namespace

std::optional<HOT_KEY_ENTRY> ParseKeyOption(ByteSpan bytes) {
  ByteReader in(bytes);
  const uint32_t flags = in.U32();
  HOT_KEY_ENTRY entry{};
  entry.boot_option_crc = in.U32();
  entry.boot_option = in.U16();

  // An entry holds one key, so a chord is folded into it.
  for (uint32_t count = flags >> kKeyCountShift; count > 0; --count) {
    entry.key_data.Key.ScanCode |= in.U16();
    entry.key_data.Key.UnicodeChar |= in.U16();
  }
  if (!in.ok()) return std::nullopt;

  entry.key_data.KeyState.KeyShiftState = EFI_SHIFT_STATE_VALID;
  for (const auto& modifier : kModifiers) {
    if (flags & modifier.bit) entry.key_data.KeyState.KeyShiftState |= modifier.shift_state;
  }
  return entry;
}

void AddKeyOption(const std::u16string& name) {
  const auto bytes = uefi::ReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE);
  const auto key = bytes ? ParseKeyOption(*bytes) : std::nullopt;
  if (key && IsBootOptionUnchanged(*key)) BootLists::Current().HotKeyList.push_back(*key);
}

void LoadKeyOptions() {
  BootLists::Current().HotKeyList.clear();
  AnnounceKeySupport();
  for (const auto& key : FindNumberedVariables(uefi::ListVariables(), u"Key")) AddKeyOption(key.name);
}

}  // namespace post
