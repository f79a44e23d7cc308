// The controls of the text-mode browser that edit no value.
#pragma once

#include "engine/textbrowser/browser_control.h"

namespace engine {

// One of the browser's own items. Reports Activated.
class PROMPT_ITEM_CONTROL : public BrowserControl {
 private:
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;
};

// A reference. Reports Activated, unless the form's driver objects.
class SUBMENU_CONTROL : public BrowserControl {
 private:
  void Paint() override;
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;
};

class RESET_BUTTON_CONTROL : public BrowserControl {
 private:
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;
};

class ACTION_CONTROL : public BrowserControl {
 private:
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;
  EFI_STATUS Refresh() override;
};

// A statement with a second text beside its prompt.
class TEXT_CONTROL : public ValueControl {
 public:
  bool SetFocus(bool) override { return false; }

 private:
  void Paint() override;
  EFI_STATUS Refresh() override { return EFI_SUCCESS; }
  int ValueRows() override { return CountLines(SecondText(), SecondTextColumns()); }

  std::u16string SecondText() const;
  int SecondTextColumns() const { return ValueColumns() + 1; }
};

}  // namespace engine
