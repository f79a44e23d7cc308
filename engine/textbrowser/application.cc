#include "engine/textbrowser/application.h"

#include <algorithm>
#include <utility>

#include "engine/browser/setup_entry.h"
#include "engine/core/hooks.h"
#include "engine/ifr/notifications.h"
#include "engine/textbrowser/control_map.h"
#include "engine/textbrowser/menu_bar.h"
#include "engine/textbrowser/services.h"
#include "engine/textscreen/hot_objects.h"
#include "engine/textscreen/query_box.h"
#include "engine/textscreen/screen.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"

namespace engine {
namespace {

struct ClickRegions {
  int columns;
  int rows;
  CellRect page_area;
  CellRect key_help;
};

constexpr ClickRegions kClickRegions[] = {
    {kMaxScreenColumns, kMaxScreenRows, {1, 3, 65, 27}, {67, 16, 33, 14}},
    {kFallbackColumns, kFallbackRows, {1, 3, 52, 19}, {54, 13, 25, 9}},
};

// The lines of the key help that can be clicked.
enum KeyHelpLine { kGeneralHelp = 4, kPreviousValues, kOptimizedDefaults, kSaveAndExit, kExit };

bool IsLivePage(size_t index) {
  const PAGE_RECORD* page = GetPageRecord(index);
  return page && (page->hii_handle || index == kRootPage);
}

}  // namespace

APPLICATION::APPLICATION(std::vector<FunctionKey> keys, std::vector<Command> commands)
    : keys_(std::move(keys)), commands_(std::move(commands)) {
  current_ = this;
  UpdateVersionString();
  SetFrameStyle();
  ClearScreen();
  for (const auto& [key, handler] : keys_) AddHotObject(std::make_unique<HOT_KEY>(key), handler);
  AddHotClicks();
  OpenFirstPage();
}

APPLICATION::~APPLICATION() { current_ = nullptr; }

void APPLICATION::AddHotObject(std::unique_ptr<ENGINE_OBJECT> object, Handler handler) {
  object->SetCallback([this, handler = std::move(handler)](const ObjectEvent&) {
    handler(*this);
    ReloadPage();
  });
  hot_objects_.push_back(std::move(object));
}

void APPLICATION::AddHotClicks() {
  for (const ClickRegions& regions : kClickRegions) {
    if (regions.columns != ScreenColumns() || regions.rows != ScreenRows()) continue;
    AddHotObject(std::make_unique<HOT_CLICK>(regions.page_area, navigation_.current_page),
                 &APPLICATION::OnPageAreaClick);
    AddHotObject(std::make_unique<HOT_CLICK>(regions.key_help, navigation_.current_page),
                 [&regions](APPLICATION& self) { self.OnKeyHelpClick(regions.key_help.row); });
  }
}

EFI_STATUS APPLICATION::Run() {
  if (Pages().empty()) return EFI_OUT_OF_RESOURCES;
  while (!navigation_.exit) {
    if (!page_ || !page_->IsEditing()) ApplyFormChanges();
    if (reload_ || page_->index() != current_page()) LoadPage();
    if (std::exchange(navigation_.redraw, false)) {
      page_->Draw();
      FlushScreen();
    }
    if (!input_.GetAction()) continue;
    HandleAction();
    input_.ClearAction();
  }
  return EFI_SUCCESS;
}

void APPLICATION::OpenPage(size_t index, uint16_t question_id) {
  ReloadPage();
  if (!IsLivePage(index)) return;
  navigation_.history.PageHistoryRecord(current_page(), index);
  navigation_.current_page = index;
  wanted_question_ = question_id;
}

void APPLICATION::OpenTopLevelPage(size_t index) {
  OpenPage(index);
  navigation_.history.Clear();
}

void APPLICATION::OpenFirstPage() {
  const auto pages = ListMenuPages();
  OpenTopLevelPage(pages.empty() ? kRootPage : pages.front()->index);
}

void APPLICATION::LoadPage() {
  if (!IsLivePage(current_page())) OpenFirstPage();
  places_.resize(Pages().size());
  if (page_) places_[page_->index()] = page_->page_area().place();

  page_ = std::make_unique<PAGE>(*GetPageRecord(current_page()),
                                 [this](ControlType type) { return MakeControl(*this, type); });
  page_->page_area().GoTo(places_[current_page()]);
  if (const uint16_t question = std::exchange(wanted_question_, 0)) page_->FocusQuestion(question);
  reload_ = false;
  navigation_.redraw = true;
}

// A driver that updates its forms can move them to other places in the page table.
void APPLICATION::ApplyFormChanges() {
  const PAGE_RECORD& shown = *GetPageRecord(current_page());
  const auto form = std::pair(shown.hii_handle, shown.form_id);
  if (!ProcessHiiNotifyQueue()) return;

  ReloadPage();
  for (const auto& page : Pages()) {
    if (std::pair(page->hii_handle, page->form_id) != form) continue;
    navigation_.current_page = page->index;
    return;
  }
  OpenFirstPage();
}

void APPLICATION::RunCommand(uint16_t code) {
  const auto command = std::ranges::find(commands_, code, &Command::code);
  if (command != commands_.end()) command->handler(*this);
}

void APPLICATION::HandleAction() {
  const bool is_hot_key =
      std::ranges::any_of(keys_, [this](const FunctionKey& row) { return input_.Matches(row.key); });
  // Even a key that nothing takes can end an edit, or bring up a message.
  navigation_.redraw = !input_.timer();
  if (page_->HandleAction(input_, is_hot_key) == EFI_SUCCESS) {
    navigation_.redraw = true;
    return;
  }
  if (page_->IsEditing() || IsPageFlagSet(current_page())) return;
  if (input_.Meaning() == KeyAction::kEscape && HandleEscape()) return;
  for (const auto& object : hot_objects_) {
    if (object->HandleAction(input_) == EFI_SUCCESS) return;
  }
}

// False when there is no page to go back to.
bool APPLICATION::HandleEscape() {
  const PAGE_RECORD& page = *GetPageRecord(current_page());
  if (page.parent != kRootPage) {
    GoBack();
    return page.parent != page.index;
  }
  const auto previous = navigation_.history.PageHistoryFindPrevious(page.index);
  if (previous) OpenPage(*previous);
  return previous.has_value();
}

void APPLICATION::OnPageAreaClick() {
  if (input_.mouse()->event == MouseEvent::kRightClick && ExitWithoutSaving()) Exit();
}

void APPLICATION::OnKeyHelpClick(int first_row) {
  const KeyAction action = input_.Meaning();
  if (action != KeyAction::kEnter && action != KeyAction::kMouseClick) return;
  const int line = input_.mouse()->row - first_row;
  if (line < kSaveAndExit && current_page() == kRootPage) return;

  switch (line) {
    case kGeneralHelp:
      AskQuery(kGeneralHelpQuery, BoxKind::kOk);
      break;
    case kPreviousValues:
      DiscardChanges(/*ask=*/true);
      break;
    case kOptimizedDefaults:
      CallHookWithArgs(HOOK_LOAD_OPTIMIZED_DEFAULTS, StandardDefaults(), &kLoadOptimizedQuery);
      break;
    case kSaveAndExit:
      if (SaveBootAndDriverOrder(*this, &kSaveExitQuery)) Exit();
      break;
    case kExit:
      GoBack();
      break;
    default:
      break;
  }
}

}  // namespace engine
