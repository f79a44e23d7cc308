// The one-line edit box for numbers, strings and passwords.
#pragma once

#include "ui/widgets/edit_box.h"

namespace ui {

// Sends WIDGET_NOTIFY_EDIT before a change, and WIDGET_NOTIFY_ACTIVATE with the number or string that is
// committed. A password box sends every character instead, with the key's action as the code (Backspace
// too); the callback may replace the character in the detail, or refuse it with kRefusedCharacter or 0.
class CValueEditWidget : public CEditBox {
 public:
  static constexpr char16_t kRefusedCharacter = 0x2000;

  explicit CValueEditWidget(CView& parent);

  // Has a password box send WIDGET_NOTIFY_ACTIVATE with its whole text on Enter.
  void SetCommitsPassword(bool commits) { commits_password_ = commits; }

  void ApplyProperties(const PropertyList& properties) override;
  void UpdateColours() override;

  bool OnKey(engine::KeyAction key) override;
  void OnClick(const PointerEvent& event) override;
  void OnPointerUpOutside(const PointerEvent& event) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnWidthChanged() override;

 private:
  bool HasRoom() const { return buffer_.size() < MaximumLength(); }
  bool TypeKey(engine::KeyAction key);
  bool Append(engine::KeyAction key, char16_t character);
  bool TypeSpace();
  bool EraseLast();
  bool OnStepKey(engine::KeyAction key);

  bool Commit();
  bool CommitPassword();
  void CommitString();
  void CommitValue();
  void CommitOnLeaving();

  bool commit_on_change_ = false;
  bool commits_password_ = false;
  bool typing_ = false;  // until then, a box that commits on change replaces its text at the first key
};

}  // namespace ui
