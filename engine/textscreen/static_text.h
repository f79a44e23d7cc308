// Wrapped text: a message box's message, a subtitle, and the browser's title, help and bottom lines.
#pragma once

#include <optional>
#include <string>

#include "engine/textscreen/control.h"

namespace engine {

class STATIC_TEXT_CONTROL : public CONTROL {
 public:
  EFI_STATUS Initialize(const CONTROL_RECORD& record) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ACTION_INPUT& input) override;
  std::optional<int> GetHeight(const FRAME_LAYOUT* frame) override;

  // Shows this text in place of the record's.
  void SetText(std::u16string text) { text_ = std::move(text); }
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }

 private:
  std::optional<std::u16string> Text() const;

  std::optional<std::u16string> text_;
  Alignment alignment_ = Alignment::kLeft;
  int scroll_offset_ = 0;  // only the help area scrolls
  RefreshCountdown refresh_;
};

}  // namespace engine
