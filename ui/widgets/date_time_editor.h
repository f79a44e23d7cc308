// A date or time as one line, which Enter opens into three fields with arrow buttons, Set and Cancel.
#pragma once

#include <array>

#include "ui/widgets/text_widget.h"

namespace ui {

class CSetupItemWidget;

// The details of the WIDGET_NOTIFY_TIMER by which an editor pauses and resumes the page's refresh.
inline constexpr uint64_t EDITOR_OPENED = 3001;
inline constexpr uint64_t EDITOR_CLOSED = 3002;

// Set sends WIDGET_NOTIFY_ACTIVATE with the edited value; the Cancel button sends it without a detail.
class CDateTimeEditor : public CTextWidget {
 public:
  bool IsEditing() const { return editing_; }

  void ApplyProperties(const PropertyList& properties) override;
  void SetValue(WidgetValue value) override;
  void UpdateColours() override;

  bool OnKey(engine::KeyAction key) override;
  void OnClick(const PointerEvent&) override {}
  void OnPointerUpOutside(const PointerEvent& event) override;
  void OnFocusOut() override;

 protected:
  static constexpr size_t kFieldCount = 3;

  explicit CDateTimeEditor(CView& parent);

  // Moves a field of `time` up (1) or down (-1), round from one end of its range to the other.
  virtual void StepField(EFI_TIME& time, size_t field, int step) const = 0;
  // Sets a field to a typed number, brought into its range.
  virtual void SetField(EFI_TIME& time, size_t field, unsigned number) const = 0;
  // The digits that fill a field.
  virtual size_t FieldWidth(size_t field) const;
  virtual std::array<std::u16string, kFieldCount> FieldTexts(const EFI_TIME& time) const = 0;

 private:
  struct Column {
    CSetupItemWidget* up;
    CTextLabel* field;
    CSetupItemWidget* down;
  };

  CSetupItemWidget& AddButton(std::function<void()> action);
  void StyleParts(const PropertyList& properties);
  void PlaceParts(const PropertyList& properties);
  void NameButtons();

  void OpenEditor();
  void CloseEditor();
  void OnSet();
  void OnEditorCancel();
  bool OnEditorKey(engine::KeyAction key);
  void Step(size_t field, int step);
  void MoveToField(int step);
  void TypeDigit(char16_t digit);
  void FinishEntry();
  void ShowFields();

  CView& editor_;
  CSetupItemWidget& set_button_;
  CSetupItemWidget& cancel_button_;
  std::array<Column, kFieldCount> columns_;
  EFI_TIME edited_ = {};
  size_t current_field_ = 0;
  std::u16string entry_;  // the digits typed into the current field so far
  int closed_height_ = 0;
  bool editing_ = false;
};

// Month, day and year, in the order in which the closed editor shows them.
class CDateWidget : public CDateTimeEditor {
 public:
  explicit CDateWidget(CView& parent);

 private:
  void StepField(EFI_TIME& time, size_t field, int step) const override;
  void SetField(EFI_TIME& time, size_t field, unsigned number) const override;
  size_t FieldWidth(size_t field) const override;
  std::array<std::u16string, kFieldCount> FieldTexts(const EFI_TIME& time) const override;
};

// Hour, minute and second.
class CTimeWidget : public CDateTimeEditor {
 public:
  explicit CTimeWidget(CView& parent) : CDateTimeEditor(parent) {}

 private:
  void StepField(EFI_TIME& time, size_t field, int step) const override;
  void SetField(EFI_TIME& time, size_t field, unsigned number) const override;
  std::array<std::u16string, kFieldCount> FieldTexts(const EFI_TIME& time) const override;
};

}  // namespace ui
