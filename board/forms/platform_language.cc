// The stock firmware has locked its own list before the board starts, and refuses a language that is not on
// it. So, until the operating system takes over, the two variables are led to stand-ins under our own GUID.
#include "board/forms/platform_language.h"

#include <utility>

#include "board/forms/translations.h"
#include "uefi/event.h"
#include "uefi/platform/board_forms.h"
#include "uefi/variables.h"

namespace board {
namespace {

constexpr EFI_GUID EFI_EVENT_GROUP_EXIT_BOOT_SERVICES = "27ABF055-B1B8-4C26-8048-748F37BAA2DF"_guid;

constexpr char16_t kListName[] = u"PlatformLangCodes";
constexpr char16_t kLanguageName[] = u"PlatformLang";

const EFI_GUID* Redirect(const char16_t* name, const EFI_GUID* guid) {
  if (!name || !guid || *guid != EFI_GLOBAL_VARIABLE) return guid;
  const std::u16string_view asked = name;
  return asked == kListName || asked == kLanguageName ? &kBoardFormSetGuid : guid;
}

// Stands in for the core's two variable services from its start until ExitBootServices, when it gives them
// back. The services have no context argument, so the stand-ins find it as the one started; it is never
// destroyed.
class VariableRedirection {
 public:
  static void Start() { started = new VariableRedirection(); }

 private:
  VariableRedirection() {
    Swap(GetVariable, SetVariable);
    on_exit_ = uefi::Event::InGroup(
        EFI_EVENT_GROUP_EXIT_BOOT_SERVICES, [this] { Swap(core_get_, core_set_); }, TPL_NOTIFY);
  }

  static EFI_STATUS EFIAPI GetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t* attributes,
                                       size_t* size, void* data) {
    return started->core_get_(name, Redirect(name, guid), attributes, size, data);
  }

  static EFI_STATUS EFIAPI SetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t attributes,
                                       size_t size, const void* data) {
    return started->core_set_(name, Redirect(name, guid), attributes, size, data);
  }

  void Swap(decltype(gRT->GetVariable) get, decltype(gRT->SetVariable) set) {
    core_get_ = std::exchange(gRT->GetVariable, get);
    core_set_ = std::exchange(gRT->SetVariable, set);
    gRT->Hdr.CRC32 = 0;
    gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &gRT->Hdr.CRC32);
  }

  static inline VariableRedirection* started = nullptr;

  decltype(gRT->GetVariable) core_get_ = nullptr;
  decltype(gRT->SetVariable) core_set_ = nullptr;
  uefi::Event on_exit_;
};

EFI_STATUS WriteList() {
  return uefi::WriteVariable(kListName, EFI_GLOBAL_VARIABLE, uefi::kVolatileRuntime,
                             ByteWriter().AsciiString(SupportedLanguages()).bytes());
}

}  // namespace

void PublishLanguages() {
  if (EFI_ERROR(WriteList())) {
    VariableRedirection::Start();
    WriteList();
  }
  if (!uefi::ReadVariable(kLanguageName, EFI_GLOBAL_VARIABLE)) {
    uefi::WriteVariable(kLanguageName, EFI_GLOBAL_VARIABLE, uefi::kPersistentRuntime,
                        ByteWriter().AsciiString("en-US").bytes());
  }
}

}  // namespace board
