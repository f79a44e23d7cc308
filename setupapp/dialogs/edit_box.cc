#include "setupapp/dialogs/edit_box.h"

#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "strings/dialogs.h"
#include "strings/text_screen.h"
#include "uefi/text.h"
#include "ui/widgets/edit_box.h"

namespace setupapp {

using namespace ui::style;

std::optional<std::u16string> RunEditBox(NodeText title, NodeText prompt, std::u16string_view text,
                                         uint16_t maximum_length, std::optional<NodeText> label) {
  std::optional<std::u16string> result;
  WeakNode field;
  const auto accept = [&] {
    result = field->widget<ui::CEditBox>()->GetTypedText();
    EndDialog();
  };
  Node dialog = DialogPage().OnCancel(EndDialog).Holding({
      DialogBand(kDialogTop, 400),
      DialogTitle(std::move(title), {At(222, 239), Width(512)}),
      DialogText(std::move(prompt), {At(222, 275), Width(512)}),
      DialogField({Frame(222, 475, 522, 30)})
          .EditableText(std::u16string(text.substr(0, maximum_length)), maximum_length)
          .OnChange([&accept](const ui::WidgetValue&) { accept(); })
          .Into(field),
      Button(STR_BUTTON_OK, accept, {At(470, 526)}),
      Button(STR_BUTTON_CANCEL, EndDialog, {At(610, 526)}),
  });
  if (label) dialog = std::move(dialog).Holding({DialogText(std::move(*label), {At(222, 451), Width(522)})});
  const NodeTree page = std::move(dialog);
  RunDialog(*page);
  return result;
}

}  // namespace setupapp

void engine::ShowEditBox(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID message,
                         std::span<char16_t> buffer) {
  if (buffer.empty()) return;
  const auto text_of = [strings](EFI_STRING_ID id, EFI_STRING_ID own) {
    return strings ? GetHiiString(strings, id).value_or(u"") : OwnString(own);
  };
  // The caller's text need not be terminated.
  const std::u16string_view old_text(buffer.begin(), std::ranges::find(buffer, u'\0'));
  const auto room = static_cast<uint16_t>(std::min<size_t>(buffer.size() - 1, UINT16_MAX));
  const auto text = setupapp::RunEditBox(text_of(title, STR_EDIT_BOX), text_of(message, STR_EDIT_BOX_PROMPT),
                                         old_text, room);
  if (text) uefi::CopyTruncated(*text, buffer);
}
