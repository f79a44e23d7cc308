// The text-mode controls that choose among a question's options, or put them in order.
#pragma once

#include <memory>
#include <vector>

#include "engine/ifr/question.h"
#include "engine/textbrowser/browser_control.h"
#include "engine/textscreen/list_box.h"

namespace engine {

// A one-of or a check box.
class POPUP_CONTROL : public ValueControl {
 protected:
  // Reads the options that are not suppressed, and the stored choice.
  virtual void LoadOptions();
  virtual void PaintOptions();
  // An action while the list is open.
  virtual EFI_STATUS HandleInList(ACTION_INPUT& input) { return list_->HandleAction(input); }
  // '+' or '-' while it is closed.
  virtual EFI_STATUS Step(bool plus);
  // The list has closed with Enter, or else with Esc.
  virtual void OnListEnd(bool accepted, size_t highlighted);
  int ValueRows() override;

  std::u16string OptionText(size_t index) const;
  void ShowOptionsInList();

  QuestionOptions choices_;
  size_t selected_ = 0;
  std::unique_ptr<LIST_BOX> list_;

 private:
  void Paint() override;
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;

  std::u16string ValueText() const;
  void OpenList();
  void MovePopupBootItem(bool up);

  std::optional<bool> list_accepted_;  // set when the list has ended
};

// Shows every option on a row of its own. In the list, '+', '-' and the mouse move the highlighted one.
class ORDERED_LIST_CONTROL : public POPUP_CONTROL {
 private:
  void LoadOptions() override;
  void PaintOptions() override;
  EFI_STATUS HandleInList(ACTION_INPUT& input) override;
  EFI_STATUS Step(bool) override { return EFI_UNSUPPORTED; }
  void OnListEnd(bool accepted, size_t highlighted) override;
  int ValueRows() override;

  KeyAction TrackDrag(const MouseInput& mouse, KeyAction meaning);
  EFI_STATUS MoveItem(bool up);

  bool dragging_ = false;
};

}  // namespace engine
