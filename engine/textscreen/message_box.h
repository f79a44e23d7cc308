// The popup with a message, and below it buttons or a progress bar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/textscreen/box_kind.h"
#include "engine/textscreen/popup_window.h"
#include "engine/textscreen/static_text.h"

namespace engine {

// Reports Selected with the index of the chosen button.
class MESSAGE_BOX : public POPUP_WINDOW {
 public:
  struct Contents {
    std::optional<std::u16string> title;
    std::u16string message;
    BoxKind kind = BoxKind::kNoButtons;
    std::optional<std::u16string> legend;  // on the bottom line, unless the box has buttons
    uint8_t colour_scheme = 0;
    std::vector<std::u16string> buttons;  // of BoxKind::kCallerButtons
  };

  // Only during the graphical session does the box save the screen and put it back.
  explicit MESSAGE_BOX(Contents contents);
  ~MESSAGE_BOX() override;

  // Also flushes.
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ACTION_INPUT& input) override;

  // Shows the box until a button is chosen, and returns its index. Returns nothing when `ends_box` has
  // said so of a key first.
  std::optional<uint8_t> Run(const std::function<bool(const ACTION_INPUT&)>& ends_box = nullptr);

  // The box keeps its size.
  void SetMessage(std::u16string message) { message_.SetText(std::move(message)); }
  void SetLegend(std::u16string legend) { legend_ = std::move(legend); }
  void SetPercent(size_t percent);

  bool has_buttons() const { return kind_ != BoxKind::kNoButtons; }

 private:
  void ChooseSize(std::u16string_view message);
  // Where the standard button `index` starts, counted from the box's left edge.
  int ButtonOffset(int index, int width) const;
  bool ButtonsFit(int width) const;
  void DrawButtons() const;
  void DrawProgress() const;

  BoxKind kind_;
  STATIC_TEXT_CONTROL message_;
  std::optional<std::u16string> legend_;
  std::vector<std::u16string> buttons_;
  size_t selected_ = 0;
  int percent_ = 0;
};

}  // namespace engine
