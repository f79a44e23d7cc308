// What the controls on a page of the text-mode browser have in common.
#pragma once

#include <string>
#include <string_view>

#include "engine/textscreen/control.h"
#include "engine/textscreen/key_actions.h"

namespace engine {

// What Draw answers for a control that is greyed out.
inline constexpr EFI_STATUS kDrawnGreyedOut = static_cast<EFI_STATUS>(ConditionResult::kGreyedOut);

// A member of HOOK_SETUP_MODEL_READY. From then on dates and numerics are not drawn, numerics take no keys,
// and a date or time takes a click on its first column only.
void InstallDateTimeHandlers();
bool DateTimeHandlersInstalled();

// A row with a prompt.
class BrowserControl : public CONTROL {
 public:
  EFI_STATUS Initialize(const CONTROL_RECORD& record) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ACTION_INPUT& input) override;
  bool SetFocus(bool focus) override;
  std::optional<int> GetHeight(const FRAME_LAYOUT* frame) override;

 protected:
  // Draws a control that is shown. Unless overridden, that is its prompt across the whole width.
  virtual void Paint();
  // A key or a mouse action.
  virtual EFI_STATUS HandleInput(ACTION_INPUT&) { return EFI_UNSUPPORTED; }
  // The refresh period is over. EFI_SUCCESS has the page drawn again.
  virtual EFI_STATUS Refresh() { return EFI_SUCCESS; }

  // Enter, or a double click on the control.
  bool IsActivation(const ACTION_INPUT& input) const;

  std::u16string Prompt() const;
  Attribute UnlessGreyed(Attribute foreground, Attribute background) const;
  // Those of a selection while the control has the focus.
  Attribute ItemColours() const;

  // Cut to the columns in a control of one row, else wrapped.
  void DrawWithin(int column, int columns, std::u16string_view text, Attribute colours) const;
  // At least 1.
  static int CountLines(std::u16string_view text, int columns);

  ControlColours colours_{};

 private:
  RefreshCountdown refresh_;
  bool greyed_ = false;  // as of this draw
};

// A row with a value beside its prompt. Reports ValueEntered.
class ValueControl : public BrowserControl {
 public:
  std::optional<int> GetHeight(const FRAME_LAYOUT* frame) override;

 protected:
  EFI_STATUS Refresh() override;
  virtual int ValueRows() { return 1; }

  bool IsReadOnly() const { return record().Has(kControlReadOnly); }
  int PromptColumns() const { return CurrentFrameStyle().label_width - area_.column; }
  int ValueColumn() const { return area_.column + CurrentFrameStyle().label_width; }
  int ValueColumns() const { return area_.width - CurrentFrameStyle().label_width; }

  Attribute PromptColours() const;
  void DrawPrompt() const;

  void ReportValue(ByteSpan value) const;
  void ReportNumber(uint64_t value) const;
};

}  // namespace engine
