// A number that is typed or stepped in its own row of the text-mode browser.
#pragma once

#include "engine/textbrowser/browser_control.h"

namespace engine {

// A field that shows the stored value until the user changes its text.
class EDIT_CONTROL : public ValueControl {
 public:
  bool SetFocus(bool focus) override;

 protected:
  virtual std::u16string StoredText() const = 0;

  std::u16string Text() const { return editing_ ? typed_ : StoredText(); }
  // The first character replaces the stored text.
  EFI_STATUS Append(char16_t character);
  EFI_STATUS EraseLast();

 private:
  void Paint() override;
  size_t MaxLength() const;

  std::u16string typed_;
};

class NUMERIC_CONTROL : public EDIT_CONTROL {
 public:
  EFI_STATUS Draw() override;

 private:
  std::u16string StoredText() const override;
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;

  EFI_STATUS Step(bool up);
  void Commit();
};

}  // namespace engine
