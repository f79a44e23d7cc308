// The popup in which one line of text is typed.
#pragma once

#include <string>
#include <string_view>

#include "engine/textscreen/popup_window.h"

struct KEY_RECORD;

namespace engine {

enum class EditStyle : uint8_t { kPlain, kMasked };

// Reports ValueEntered on Enter, with the text padded to the question's width, and Cancelled on Esc.
// Every copy that it makes of the text is wiped.
class POPUP_EDIT : public POPUP_WINDOW {
 public:
  ~POPUP_EDIT() override;

  // Takes the title and the maximum length from the question, and saves the screen.
  EFI_STATUS Initialize(const CONTROL_RECORD& record) override;

  // The same under another title.
  EFI_STATUS Initialize(const CONTROL_RECORD& record, std::u16string title);

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ACTION_INPUT& input) override;

  void SetStyle(EditStyle style) { style_ = style; }

  // Before or after Initialize; the text is cut to the maximum length.
  void SetText(std::u16string_view text);
  const std::u16string& text() const { return text_; }

  // Puts the console's cursor behind the text as it was last drawn. To be called after a flush.
  void ShowCursor() const;

 protected:
  void SetMaximum(size_t maximum);
  size_t maximum() const { return maximum_.value_or(0); }

  // The text, or as many mask characters.
  std::u16string ShownText() const;

  void SetCursor(int column, int row, bool visible) { cursor_ = {column, row, visible}; }

 private:
  void Type(const KEY_RECORD& key);
  void BeginChange();
  void Commit();
  void Undo();

  EditStyle style_ = EditStyle::kPlain;
  std::optional<size_t> maximum_;
  std::u16string text_;
  std::u16string undo_text_;  // holds the text from before the first change, while editing
  struct {
    int column = 0;
    int row = 0;
    bool visible = false;
  } cursor_;
};

// Gives the console's cursor its earlier visibility back at the end of a scope.
class CursorRestorer {
 public:
  CursorRestorer();
  ~CursorRestorer();
  CursorRestorer(const CursorRestorer&) = delete;
  CursorRestorer& operator=(const CursorRestorer&) = delete;

 private:
  bool was_visible_;
};

}  // namespace engine
