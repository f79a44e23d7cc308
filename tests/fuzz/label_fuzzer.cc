// Labels show texts of other drivers, and the names of files and drives.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "tests/support/paths.h"
#include "uefi/bytes.h"
#include "ui/core/view.h"
#include "ui/text/fonts.h"
#include "ui/text/text_label.h"

namespace {

void LoadFonts() {
  static auto& firmware = *new fake::Firmware;
  firmware.volume.Load(fake::ReadHostFile(fake::BuildPath("resources.fv")));
  ui::LoadGuiFonts();
}

// The lines lie in order within the text, and a caret found on a line belongs to it.
void CheckLines(const ui::CTextLayout& layout, int x) {
  size_t reached = 0;
  for (size_t i = 0; i < layout.GetLines().size(); ++i) {
    const auto& line = layout.GetLines()[i];
    const size_t caret = layout.CaretIndexAtX(i, x);
    if (line.start < reached || caret < line.start || caret > line.end) std::abort();
    reached = line.end;
  }
  if (reached > layout.GetText().size()) std::abort();
}

}  // namespace

// Four bytes choose the style, the width, the font size and the caret. The rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool loaded = (LoadFonts(), true);
  const auto root = ui::CView::CreateRoot();
  root->SetSize({300, 100});
  auto& label = root->Add<ui::CTextLabel>();
  ui::CView& view = label.GetView();

  ByteReader in({data, size});
  const uint8_t flags = in.U8();
  view.SetSize({in.U8(), 100});
  view.SetAutoHeight(flags & 1);
  view.SetAutoWidth(flags & 2);
  view.SetDrawShadow(flags & 4);
  label.EditStyle() = {.font_size = in.U8() % 40,
                       .horizontal_alignment = static_cast<ui::Align>(flags >> 6),
                       .multi_line = (flags & 8) != 0,
                       .word_wrap = (flags & 16) != 0,
                       .horizontal_margin = flags & 32};
  const uint8_t caret = in.U8();
  label.SetCaret(caret);

  std::u16string text;
  while (in.remaining() >= sizeof(char16_t)) text += static_cast<char16_t>(in.U16());
  label.SetText(text);
  root->Render(root->GetBounds());
  CheckLines(label.GetLayout(), caret);
  return 0;
}
