// The framed box in the middle of the text screen that all text-mode popups are.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/textscreen/control.h"
#include "engine/textscreen/screen.h"

namespace engine {

class POPUP_WINDOW : public CONTROL {
 public:
  // Takes the popup colours of HOOK_GET_CONTROL_COLORS.
  POPUP_WINDOW();

  // Puts back the screen that SaveBackground kept. Windows opened after this one that kept a screen too
  // are drawn again over it, and keep the new screen in place of their copies, which still show this one.
  ~POPUP_WINDOW() override;

  // Centres the window, draws it and marks its rows as changed.
  EFI_STATUS Draw() override;
  bool SetFocus(bool focus) override;

  void SetTitle(std::optional<std::u16string> title) { title_ = std::move(title); }

  // Gives the title a bar of its own above the window's area, and `body` a block below it.
  void UseExtendedLayout(std::optional<std::u16string> body = std::nullopt);

  // Keeps a copy of the screen as it is now.
  void SaveBackground();
  bool has_background() const { return background_screen_ != nullptr; }

  // The window then stays on the screen when it is destroyed.
  void ForgetBackground();

  // Takes the window off the screen buffer without flushing, provided that it saved the background.
  void Erase();

 protected:
  const std::optional<std::u16string>& title() const { return title_; }
  const std::optional<std::u16string>& body() const { return body_; }
  bool extended() const { return extended_; }

  // Draws " text " in the middle of one of the frame's lines.
  void DrawCaption(int row, std::u16string_view text) const;

 private:
  void DrawExtended() const;
  void DrawTitle(int row) const;

  std::optional<std::u16string> title_;
  std::optional<std::u16string> body_;
  bool extended_ = false;
  std::unique_ptr<SCREEN_BUFFER> background_screen_;
};

}  // namespace engine
