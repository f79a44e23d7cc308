#include "engine/textbrowser/menu_bar.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/screen.h"
#include "engine/textscreen/text_layout.h"

namespace engine {
namespace {

constexpr std::u16string_view kEarlierMark = u"◄ ";
constexpr std::u16string_view kLaterMark = u"►";
constexpr int kMarkColumns = 2;

bool IsMenuPage(const PAGE_RECORD& page) {
  return page.hii_handle && page.index != kRootPage && page.parent == kRootPage && !page.Has(kPageHidden);
}

const PAGE_RECORD* FindTopLevelPage(size_t index) {
  const PAGE_RECORD* page = GetPageRecord(index);
  // Forms that refer to each other can be each other's parents.
  for (size_t steps = Pages().size(); page && page->parent != kRootPage && steps > 0; --steps) {
    page = GetPageRecord(page->parent);
  }
  return page;
}

}  // namespace

std::vector<const PAGE_RECORD*> ListMenuPages() {
  std::vector<const PAGE_RECORD*> pages;
  const auto add_pages = [&pages](const RootPage* only) {
    for (const auto& page : Pages()) {
      if (IsMenuPage(*page) && (!only || *only == RootPage{GetFormSetGuid(*page), page->form_id})) {
        pages.push_back(page.get());
      }
    }
  };
  const std::span<const RootPage> root_pages = BrowserOptions::Current().root_pages;
  for (const RootPage& listed : root_pages) add_pages(&listed);
  if (root_pages.empty()) add_pages(nullptr);
  return pages;
}

EFI_STATUS MENU_BAR_CONTROL::Initialize(const CONTROL_RECORD& record) {
  colours_ = GetControlColors();
  entries_ = ListMenuPages();
  const PAGE_RECORD* top = FindTopLevelPage(record.page);
  const auto entry = std::ranges::find(entries_, top);
  current_ = entry != entries_.end() ? entry - entries_.begin() : 0;
  in_sub_page_ = top && top->index != record.page;
  if (top && top->index != kRootPage && entry == entries_.end()) {
    // Another driver's form set, which a reference has led to.
    entries_ = {top};
    in_sub_page_ = true;
  }
  return CONTROL::Initialize(record);
}

int MENU_BAR_CONTROL::UsableColumns() const { return area_.width - CurrentFrameStyle().margin; }

std::u16string MENU_BAR_CONTROL::EntryText(size_t entry) const {
  const auto title = GetHiiString(entries_[entry]->hii_handle, entries_[entry]->title);
  return u" " + Ellipsize(title.value_or(u""), UsableColumns() - 3 * kMarkColumns) + u" ";
}

MENU_BAR_CONTROL::Window MENU_BAR_CONTROL::FindCurrentWindow() const {
  if (in_sub_page_) return {current_, current_ + 1};
  Window window = {0, 0};
  for (int columns = 0; window.end < entries_.size(); ++window.end) {
    const int entry_columns = TextColumns(EntryText(window.end));
    columns += entry_columns;
    if (columns <= UsableColumns() - kMarkColumns) continue;
    if (window.end > current_) break;
    window.first = window.end;
    columns = kMarkColumns + entry_columns;
  }
  return window;
}

EFI_STATUS MENU_BAR_CONTROL::Draw() {
  const Attribute normal = colours_.popup_foreground | colours_.popup_background;
  const Attribute current = colours_.current_foreground | colours_.current_background;
  DrawText(area_.column, area_.row, std::u16string(UsableColumns(), u' '), normal);
  MarkRowsChanged(area_.row, area_.row);
  if (entries_.empty()) return EFI_SUCCESS;

  int column = area_.column;
  const auto draw = [&](std::u16string_view text, Attribute colours) {
    DrawText(column, area_.row, text, colours);
    column += TextColumns(text);
  };
  const Window window = FindCurrentWindow();
  if (!in_sub_page_ && window.first > 0) draw(kEarlierMark, normal);
  for (size_t entry = window.first; entry < window.end; ++entry) {
    draw(EntryText(entry), entry == current_ ? current : normal);
  }
  if (!in_sub_page_ && window.end < entries_.size())
    DrawText(ScreenColumns() - 1, area_.row, kLaterMark, normal);
  return EFI_SUCCESS;
}

EFI_STATUS MENU_BAR_CONTROL::HandleAction(ACTION_INPUT& input) {
  const KeyAction action = input.Meaning();
  if ((action != KeyAction::kLeft && action != KeyAction::kRight) || IsPageFlagSet(record().page)) {
    return EFI_UNSUPPORTED;
  }
  if (in_sub_page_ || entries_.empty()) return EFI_SUCCESS;
  const size_t step = action == KeyAction::kRight ? 1 : entries_.size() - 1;
  Report(Selected{entries_[(current_ + step) % entries_.size()]->index});
  return EFI_SUCCESS;
}

}  // namespace engine
