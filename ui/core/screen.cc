#include "ui/core/screen.h"

#include "uefi/handles.h"
#include "ui/core/application.h"
#include "ui/core/compositor.h"
#include "ui/core/pointer_dispatcher.h"
#include "ui/core/screen_store.h"
#include "ui/images/picture.h"
#include "ui/text/fonts.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

constexpr Size kCursorSize = {32, 32};

uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

// The pages are drawn for the design size; in any other mode they are scaled, least so in the nearest.
void SelectGuiVideoMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  std::optional<uint32_t> nearest;
  uint64_t least_distance = UINT64_MAX;
  for (uint32_t mode = 0; mode < output.Mode->MaxMode; ++mode) {
    size_t size = 0;
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* answer = nullptr;
    if (EFI_ERROR(output.QueryMode(&output, mode, &size, &answer))) break;
    const uefi::PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> info(answer);
    if (!info) continue;
    const uint64_t distance = Distance(info->HorizontalResolution, kDesignSize.width) +
                              Distance(info->VerticalResolution, kDesignSize.height);
    if (distance < least_distance) {
      nearest = mode;
      least_distance = distance;
    }
    if (distance == 0) break;
  }
  if (nearest) output.SetMode(&output, *nearest);
}

CPointerCursor::CPointerCursor(CView& parent) : CUiObject(parent) {
  GetView().SetSize(kCursorSize);
  GetView().SetImageShown(true);
  SetShape(Shape::kArrow);
}

void CPointerCursor::SetShape(Shape shape) {
  GetView().SetImageById(PICTURE_PACKAGE_FILE, static_cast<uint16_t>(shape));
}

CUiScreen& GetUiScreen() {
  static auto& screen = *new CUiScreen;
  return screen;
}

void CUiScreen::ScaleTo(Size screen) {
  gui_scale_x_ = static_cast<float>(screen.width) / kDesignSize.width;
  gui_scale_y_ = static_cast<float>(screen.height) / kDesignSize.height;
}

EFI_STATUS CUiScreen::Open() {
  auto* output = uefi::Locate<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  auto* mouse = uefi::Locate<GUI_MOUSE_PROTOCOL>();
  if (!output || !mouse) return EFI_NOT_FOUND;

  SelectGuiVideoMode(*output);
  GetScreenStore().Attach(*output);
  const Size size = GetScreenStore().GetSize();
  ScaleTo(size);

  const Ref<CView> root = CView::CreateRoot();
  root->SetSize(size);
  if (!GetCompositor().Attach(*root)) return EFI_OUT_OF_RESOURCES;
  root_ = root;
  LoadGuiFonts();

  content_ = &root->AddChild();
  content_->SetSize(size);
  tooltip_ = &root->Add<CToolTip>();
  cursor_ = &root->Add<CPointerCursor>();
  cursor_->GetView().SetPosition(root->GetBounds().centre());

  GetPointerDispatcher().PushRoot(*content_);
  GetUiApplication().AttachInput(*mouse, size);
  return EFI_SUCCESS;
}

void CUiScreen::Close() {
  if (!IsOpen()) return;
  GetUiApplication().DetachInput();
  GetPointerDispatcher().PopRoot();
  GetCompositor().Detach();
  *this = {};
  GetScreenStore().Blank();
  FreeGuiFonts();
}

}  // namespace ui
