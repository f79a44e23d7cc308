// The text-mode editors of a date and of a time. Each has three fields, which are stepped or typed over.
#pragma once

#include <array>

#include "engine/textbrowser/browser_control.h"

namespace engine {

class DateTimeControl : public ValueControl {
 public:
  bool SetFocus(bool focus) override;

 protected:
  enum class Field { kMonth, kDay, kYear, kHour, kMinute, kSecond };
  using Fields = std::array<Field, 3>;

  DateTimeControl(const Fields& fields, char16_t separator) : fields_(fields), separator_(separator) {}

  // What stands between the opening bracket and the first field.
  virtual std::u16string Heading(const EFI_TIME&) const { return u""; }
  // Writes a value of which one field was stepped by +1 or -1, and leaves in it what was written last.
  virtual void WriteStepped(EFI_TIME& value, int step) const;

  static int GetField(const EFI_TIME& value, Field field);
  static void SetField(EFI_TIME& value, Field field, int number);
  // Wraps round at the ends of the field's range.
  static void StepField(EFI_TIME& value, Field field, int step);
  bool Write(const EFI_TIME& value) const;

 private:
  void Paint() override;
  EFI_STATUS HandleInput(ACTION_INPUT& input) override;

  static std::u16string FieldText(const EFI_TIME& value, Field field);
  KeyAction MeaningOf(const ACTION_INPUT& input) const;
  EFI_TIME Read() const;
  void Step(int step);
  void TypeDigit(char16_t digit);
  void Commit();

  const Fields fields_;
  const char16_t separator_;
  size_t selected_ = 0;
  std::u16string typed_;  // what the selected field shows while editing
};

class DATE_CONTROL : public DateTimeControl {
 public:
  DATE_CONTROL() : DateTimeControl({Field::kMonth, Field::kDay, Field::kYear}, u'/') {}

  EFI_STATUS Draw() override;

 private:
  std::u16string Heading(const EFI_TIME& date) const override;
  void WriteStepped(EFI_TIME& date, int step) const override;
};

class TIME_CONTROL : public DateTimeControl {
 public:
  TIME_CONTROL() : DateTimeControl({Field::kHour, Field::kMinute, Field::kSecond}, u':') {}
};

}  // namespace engine
