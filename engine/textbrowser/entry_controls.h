// The text-mode controls whose text is typed into a popup.
#pragma once

#include "engine/textbrowser/browser_control.h"

namespace engine {

class STRING_CONTROL : public ValueControl {
 private:
  void Paint() override;
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;
  int ValueRows() override { return CountLines(StoredText(), ValueColumns()); }

  std::u16string StoredText() const;
};

// Asks for the current password, a new one and its confirmation. Reports ValueEntered with the new one,
// padded with zeros, and keeps no copy of any.
class PASSWORD_CONTROL : public BrowserControl {
 private:
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;

  void PasswordControlEdit();
  void ReportPassword(std::u16string_view password) const;
};

}  // namespace engine
