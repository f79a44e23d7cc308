// Another driver, which shows a progress box and asks a question when setup is entered.
#include "board/launcher/debug_console.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/post_manager.h"
#include "uefi/platform/setup_services.h"
#include "uefi/protocols/simple_text_input.h"

namespace {

// Waits for setup to be entered and then, in a graphical session, takes a progress box through
// open, update and close, asks a yes/no question and logs the answer.
void WaitForKey() {
  EFI_INPUT_KEY key;
  while (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key)) || key.UnicodeChar != u' ') continue;
}

void ShowBoxes() {
  using Manager = POST_MANAGER_PROTOCOL;
  const Manager& manager = *uefi::Locate<Manager>();
  if (manager.GetPostState() != POST_STATE::kGraphicalSession) return;

  // The three calls share this pointer, so it has to outlive a single pass of the loop.
  void* box = nullptr;
  for (const auto action : {Manager::kProgressOpen, Manager::kProgressUpdate, Manager::kProgressClose}) {
    // Keeps the updated box on screen until space is pressed; other keys are read and dropped.
    if (action == Manager::kProgressClose) WaitForKey();
    manager.ShowPostProgressBox(action, u"Checking the cable", u"Please wait.", nullptr, 40, &box, nullptr);
  }
  constexpr uint8_t kYesNo = 3;
  uint8_t answer = 0;
  manager.ShowPostMessageBox(u"The cable is out", u"Try again?", kYesNo, &answer);
  // Zero is logged as yes, any other value as no.
  board::Log(answer ? u"boxes: no" : u"boxes: yes");
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  static const uefi::Event on_entry = uefi::Event::OnProtocol(kSetupEntryGuid, ShowBoxes);
  return EFI_SUCCESS;
}
