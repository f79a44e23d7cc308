// The text-mode setup browser. Nothing in the driver starts it: a board without graphics can.
//
// It works on the model and the cache that PrepareSetupVariables builds. Its caller resets the machine
// afterwards if a change requires a reset.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/textbrowser/navigation.h"
#include "engine/textbrowser/page.h"
#include "engine/textscreen/action_input.h"

namespace engine {

class APPLICATION {
 public:
  using Handler = std::function<void(APPLICATION&)>;

  struct FunctionKey {
    POST_HOT_KEY key;
    Handler handler;
  };

  // What a reference to one of the setup's own commands runs.
  struct Command {
    uint16_t code;
    Handler handler;
  };

  // Takes over the text screen, and starts on the first page of the menu bar.
  APPLICATION(std::vector<FunctionKey> keys, std::vector<Command> commands);
  ~APPLICATION();
  APPLICATION(const APPLICATION&) = delete;
  APPLICATION& operator=(const APPLICATION&) = delete;

  // The one that exists, or null.
  static APPLICATION* Current() { return current_; }

  // Until Exit. EFI_OUT_OF_RESOURCES when there are no pages.
  EFI_STATUS Run();
  void Exit() { navigation_.exit = true; }

  // These take effect once the action in hand is done with. A page without a live form is not opened.
  void OpenPage(size_t index, uint16_t question_id = 0);
  void OpenTopLevelPage(size_t index);
  // For when the lists of the page, or the language, may have changed.
  void ReloadPage() { reload_ = true; }

  // Leaves the page; on a top-level page, offers to leave setup.
  void GoBack() { GoBackOrExit(navigation_, page_->page_area()); }

  void RunCommand(uint16_t code);

  size_t current_page() const { return navigation_.current_page; }
  // While it runs.
  PAGE& page() const { return *page_; }
  ACTION_INPUT& input() { return input_; }

 private:
  void AddHotObject(std::unique_ptr<ENGINE_OBJECT> object, Handler handler);
  void AddHotClicks();
  void OpenFirstPage();
  void LoadPage();
  void ApplyFormChanges();
  void HandleAction();
  bool HandleEscape();
  void OnPageAreaClick();
  void OnKeyHelpClick(int first_row);

  static inline APPLICATION* current_ = nullptr;

  const std::vector<FunctionKey> keys_;
  const std::vector<Command> commands_;
  ACTION_INPUT input_;
  Navigation navigation_;
  std::vector<std::unique_ptr<ENGINE_OBJECT>> hot_objects_;

  // Only the page on display has controls. Of the others, the user's place is kept.
  std::unique_ptr<PAGE> page_;
  std::vector<FRAME::Place> places_;
  uint16_t wanted_question_ = 0;
  bool reload_ = true;
};

}  // namespace engine
