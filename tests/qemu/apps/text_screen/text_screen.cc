// Shows the text screen's popups one after the other on the real console, and logs their answers.
#include "engine/textscreen/text_screen.h"

#include <cstring>
#include <memory>

#include "board/launcher/debug_console.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/images/post_screen.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/entry_form.h"
#include "engine/textscreen/message_area.h"
#include "engine/textscreen/post_boxes.h"
#include "engine/textscreen/post_menu.h"
#include "uefi/event.h"

using namespace engine;

namespace {

// The form and the menu take string ids, so their texts go into this driver's own string package
// first. It needs own_hii_handle, so RegisterOwnStrings has to run before it.
EFI_STRING_ID Text(std::u16string_view text) {
  return SetHiiStringInLanguage(Handles().own_hii_handle, 0, "en-US", text);
}

void AskInANotifyFunction() {
  // Holds TPL_CALLBACK until the function returns, as a notify function would. UEFI allows
  // WaitForEvent only at TPL_APPLICATION, so the box has to get its keys in another way.
  const uefi::RaisedTpl callback(TPL_CALLBACK);
  uint8_t answer = 0;
  ShowTextMessageBox(u"Test", u"Proceed with this?", BoxKind::kYesNo, &answer);
  board::Log(FormatText(u"box %d", answer));
}

void ShowForm() {
  // Each buffer has one character more than its field's limit, for the null: 5 + 1 and 12 + 1.
  char16_t port[6] = u"";
  char16_t secret[13] = u"";
  FORM_FIELD fields[] = {{Text(u"Port"), 5, FORM_FIELD::kDigits, false, port},
                         {Text(u"Secret"), 12, FORM_FIELD::kAny, true, secret}};
  const EFI_STATUS status =
      RunSelectionPopup(Handles().own_hii_handle, Text(u"Log in"), fields, std::size(fields), nullptr);
  board::Log(FormatText(u"form %r %s %s", status, port, secret));
}

// Copies the bytes out, so neither the record's type nor the offset's alignment matters. T must be
// trivially copyable, and the caller answers for the offset.
template <typename T>
T At(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
  return value;
}

// Reads the list and the key that it is handed as a driver written in C would, by their published offsets.
void EFIAPI LogAsADriver(void*, void* list, uint16_t* index, void* action) {
  // The list starts with a pointer to a table of functions. The inner read fetches that pointer,
  // the outer one the table's fourth entry, at byte 24 with 8-byte pointers.
  const auto draw = At<EFI_STATUS(EFIAPI*)(void*)>(At<const void*>(list, 0), 3 * sizeof(void*));
  // The numbers are offsets into the records, not members, so a field added or resized ahead of
  // them would make this log other values.
  board::Log(FormatText(u"peer key %d %d highlighted %d of %d index %d drawn %r", At<uint16_t>(action, 8),
                        At<uint16_t>(action, 12), At<uint16_t>(list, 168), At<uint16_t>(list, 174), *index,
                        draw(list)));
}

void ShowMenu() {
  // Empty and greyed entries take up places in the array too, so Shell is at index 3. Info is the
  // entry with a callback, and its hot key is the plain character i with scan code 0.
  POST_MENU_ITEM items[] = {{Text(u"Hard disk")},
                            {},
                            {.text = Text(u"Network"), .type = POST_MENU_ITEM::kGreyed},
                            {Text(u"Shell")},
                            {.text = Text(u"Info"),
                             .hot_key = {0, u'i'},
                             .callback = LogAsADriver,
                             .type = POST_MENU_ITEM::kHiddenHotKey}};
  uint16_t selection = 0;
  const EFI_STATUS status =
      RunPostMenu(nullptr, Text(u"Choose a device"), Text(u"Enter to boot\r\nEsc to leave"), items,
                  std::size(items), &selection);
  board::Log(FormatText(u"menu %r %d", status, selection));
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  DriverInstance instance;
  // The engine's instance, as the driver's entry point makes it: the text screen reads its strings.
  const EngineState engine_state;
  // The order matters: registering strings needs the HII protocols, and the popups need the
  // registered strings.
  instance.LocateHiiProtocols();
  RegisterOwnStrings();
  // On the heap: the firmware's stack is small.
  const auto text_screen = std::make_unique<TextScreen>();
  // Not named again, but like the text screen it lives until ImageMain returns, after the last
  // popup.
  const auto post_screen = std::make_unique<PostScreen>();
  ResetTextMode();
  ScrollPostMessageArea(0);
  // The escape sequence selects bold green on black for the word after it, so the message area has
  // to interpret it rather than print it.
  WritePostMessage(u"Memory test: \x1b[1;32;40mpassed", MessageMode::kLine);

  ShowForm();
  ShowMenu();
  AskInANotifyFunction();
  return EFI_SUCCESS;
}
