#include "setupapp/dialogs/post_dialogs.h"

#include <span>

#include "engine/strings/hii_strings.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/popup_list.h"
#include "setupapp/dialogs/progress_box.h"
#include "strings/dialogs.h"
#include "uefi/system_table.h"

namespace setupapp {
namespace {

// Callers give this text to an entry that is to be left out.
constexpr EFI_STRING_ID kLeftOutText = 1;

std::u16string TextOf(const char16_t* text) { return text ? text : u""; }

std::u16string TextOf(EFI_HII_HANDLE strings, EFI_STRING_ID id) {
  return engine::GetHiiString(strings, id).value_or(u"");
}

// A caller that names no title is taken to be asking for a drive.
std::u16string TitleOf(EFI_HII_HANDLE strings, EFI_STRING_ID title) {
  return title == engine::kNoString ? engine::OwnString(STR_SELECT_FILE_SYSTEM) : TextOf(strings, title);
}

bool IsListed(const POST_MENU_ITEM& item) {
  return item.type != POST_MENU_ITEM::kHiddenHotKey && item.type != POST_MENU_ITEM::kHiddenExitKey;
}

EFI_STATUS ShowPostMenuAsList(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                              POST_MENU_ITEM* items, uint16_t count, uint16_t* selection, PopupOk ok) {
  if (!items || !selection) return EFI_INVALID_PARAMETER;

  const std::span all(items, count);
  std::vector<std::u16string> rows;
  std::vector<EFI_STRING_ID> row_texts;
  for (POST_MENU_ITEM& item : all) {
    if (IsListed(item) && item.text == kLeftOutText) item.type = POST_MENU_ITEM::kHiddenHotKey;
    if (!IsListed(item)) continue;
    rows.push_back(TextOf(strings, item.text));
    row_texts.push_back(item.text);
  }

  const PopupChoice choice =
      RunPopupList(TitleOf(strings, title), TextOf(strings, legend), std::move(rows), ok);
  if (!choice.row) return choice.escaped ? EFI_ABORTED : EFI_UNSUPPORTED;

  // Entries with one text id are one entry to the caller: the first.
  const EFI_STRING_ID text = row_texts[*choice.row];
  *selection = static_cast<uint16_t>(std::ranges::find(all, text, &POST_MENU_ITEM::text) - all.begin());
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS EFIAPI ShowMessageBoxWithTitle(const char16_t* title, const char16_t* message, uint8_t type,
                                          uint8_t* result) {
  const bool confirmed = RunConfirmBox(TextOf(title), TextOf(message), BoxButtons{type});
  if (result) *result = confirmed ? 0 : 1;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShowPopupList(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                POST_MENU_ITEM* items, uint16_t count, uint16_t* selection) {
  return ShowPostMenuAsList(strings, title, legend, items, count, selection, PopupOk::kChoosesNothing);
}

EFI_STATUS EFIAPI ShowBootPopupList(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                    POST_MENU_ITEM* items, uint16_t count, uint16_t* selection) {
  return ShowPostMenuAsList(strings, title, legend, items, count, selection, PopupOk::kChoosesHighlighted);
}

EFI_STATUS EFIAPI GuiShowProgressBox(uint8_t action, const char16_t* title, const char16_t* message,
                                     const char16_t*, size_t percent, void** box, POST_HOT_KEY*) {
  if (!gST->ConOut) return EFI_NOT_READY;
  switch (action) {
    case POST_MANAGER_PROTOCOL::kProgressOpen:
      OpenProgressBox(TextOf(title), TextOf(message), percent);
      break;
    case POST_MANAGER_PROTOCOL::kProgressUpdate:
      if (!box) return EFI_UNSUPPORTED;
      UpdateProgressBox(TextOf(title), TextOf(message), percent);
      break;
    case POST_MANAGER_PROTOCOL::kProgressClose:
      CloseProgressBox();
      break;
  }
  return EFI_SUCCESS;
}

}  // namespace setupapp
