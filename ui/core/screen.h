// The graphical screen of a session: video mode, scale factors, root views, tooltip and cursor.
#pragma once

#include <cstdint>

#include "uefi/base.h"
#include "ui/core/geometry.h"
#include "ui/core/ref.h"
#include "ui/core/ui_object.h"
#include "ui/core/view.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

namespace ui {

class CToolTip;

// Pages are designed for this size, and scaled to the screen by the screen's two factors.
constexpr Size kDesignSize = {1024, 768};

// A length that is not 0 keeps at least one pixel, so that a thin rule survives a smaller screen.
inline int ScaleBy(float factor, int length) {
  const int scaled = static_cast<int>(static_cast<float>(length) * factor);
  return scaled != 0 || length == 0 ? scaled : length > 0 ? 1 : -1;
}

// Takes the mode of the design size, else the one nearest to it. Many displays list 1024 x 600 first.
void SelectGuiVideoMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& output);

// The picture that follows the pointer. Its hot spot is its top left corner.
class CPointerCursor : public CUiObject {
 public:
  enum class Shape : uint16_t { kArrow = 2560, kHand = 2561 };  // Picture ids.

  explicit CPointerCursor(CView& parent);
  void SetShape(Shape shape);
};

class CUiScreen {
 public:
  // Selects the video mode, starts the pointer, builds the root views and loads the fonts. Open
  // the picture package first, for the cursor. EFI_NOT_FOUND without Graphics Output or the
  // board's pointer service.
  EFI_STATUS Open();
  // Destroys every view, blanks the screen, stops the pointer and frees the fonts.
  void Close();
  bool IsOpen() const { return static_cast<bool>(root_); }

  // The rest is valid while the screen is open.
  Size GetSize() const { return root_->GetSize(); }
  CView& GetRootView() const { return *root_; }
  // The parent of all pages. The tooltip and the cursor stay above it.
  CView& GetContentView() const { return *content_; }
  CToolTip& GetToolTip() const { return *tooltip_; }
  CPointerCursor& GetCursor() const { return *cursor_; }

  // 1 at the design size. Open sets them for the screen's size, and they stay so after Close.
  float GuiScaleX() const { return gui_scale_x_; }
  float GuiScaleY() const { return gui_scale_y_; }
  void ScaleTo(Size screen);

 private:
  float gui_scale_x_ = 1;
  float gui_scale_y_ = 1;
  Ref<CView> root_;
  CView* content_ = nullptr;
  CToolTip* tooltip_ = nullptr;
  CPointerCursor* cursor_ = nullptr;
};

CUiScreen& GetUiScreen();

inline int ScaleX(int x) { return ScaleBy(GetUiScreen().GuiScaleX(), x); }
inline int ScaleY(int y) { return ScaleBy(GetUiScreen().GuiScaleY(), y); }

}  // namespace ui
