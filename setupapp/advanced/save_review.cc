/*
 * Shows the pending changes before a save and reset, and the event log on a page of the same
 * layout. The review list fills State().changes when it asks for its rows, and confirming passes
 * those same lines to SaveWithChangeLog. That function queues the tile layout, the event log and
 * the favourites in the batch of the settings save.
 */
#include "setupapp/advanced/save_review.h"

#include "engine/strings/hii_strings.h"
#include "setupapp/advanced/change_log.h"
#include "setupapp/advanced/favorites.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/dialogs/save_settings.h"
#include "setupapp/dialogs/start_screen.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/session/session_state.h"
#include "strings/advanced.h"
#include "strings/text_screen.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using Lines = std::vector<std::u16string>;

constexpr int kColumnX = 256;
constexpr int kColumnWidth = 512;
constexpr int kButtonY = 594;
constexpr int kCancelX = 638;
// Show looks for this id to place the focus, so each page gives it to one button: OK in the
// review, Cancel in the event log.
constexpr uint32_t kFirstFocusId = 1;

struct Review {
  Lines changes;
  NodeTree page;
};

Review& State() { return SessionState<Review>(); }

// The placeholder is added to a copy for display. State().changes stays empty, so the line does
// not get into the event log.
Lines OrNoChanges(Lines lines) {
  if (lines.empty()) lines.push_back(engine::OwnString(STR_NO_CHANGES));
  return lines;
}

// clang-format off
Node LinesPage(EFI_STRING_ID title, EFI_STRING_ID message, Lines (*lines)()) {
  return DialogPage().Holding({
      DialogBand(kDialogTop, 410),
      DialogTitle(title, {At(kColumnX, 239), Width(kColumnWidth)}),
      DialogText(message, {At(kColumnX, 279), Width(kColumnWidth)}),
      DialogRule({At(kColumnX, 311), Width(kColumnWidth)}),
      Node(NODE_TYPE_LIST_BOX, {Use(kPopupListStyle), Frame(kColumnX, 329, kColumnWidth, 240), ListAutoSize(false)})
          .Options([lines] { return OrNoChanges(lines()); }, [] { return 0; })
          .OnCancel(ShowCurrentPage),
  });
}
// clang-format on

Node CancelButton() { return Button(STR_BUTTON_CANCEL, ShowCurrentPage, {At(kCancelX, kButtonY)}); }

void Show(NodeTree tree) {
  // The tree moves into the session first, because the shown page and its focus node must outlive
  // this call.
  State().page = std::move(tree);
  ShowPageNode(*State().page, FindNodeById(*State().page, kFirstFocusId));
}

// Not before the page is shown: a field that was being edited commits its value only then.
Lines FillReviewList() { return State().changes = BuildChangeLog(); }

void SaveAndExitFromReview() {
  CommitPageChoices();
  // A failed save goes back to the current page without a reset.
  if (!SaveWithChangeLog(State().changes)) return ShowCurrentPage();
  LeaveSetupAndReset();
}

Node BuildSaveReviewPage() {
  return LinesPage(STR_SAVE_RESET, STR_SAVE_RESET_QUERY, FillReviewList)
      .Holding({
          Button(STR_BUTTON_OK, SaveAndExitFromReview, {At(kCancelX - kButtonPitch, kButtonY)})
              .Id(kFirstFocusId),
          CancelButton(),
      });
}

Node BuildEventLogPage() {
  return LinesPage(STR_EVENT_LOG_TITLE, STR_EVENT_LOG_MESSAGE, ReadEventLogLines)
      .Holding({CancelButton().Id(kFirstFocusId)});
}

}  // namespace

void ShowSaveReview() { Show(BuildSaveReviewPage()); }

void ShowEventLog() { Show(BuildEventLogPage()); }

// Returns the result of SaveSettings, on which the review decides whether to reset. An empty
// `more` is allowed and adds nothing; otherwise its writes are queued last.
bool SaveWithChangeLog(const std::vector<std::u16string>& changes, const engine::MoreWrites& more) {
  return SaveSettings([&](engine::SaveBatch& batch) {
    QueueTileLayout(batch);
    QueueEventLog(batch, changes);
    QueueMyFavorites(batch);
    if (more) more(batch);
  });
}

}  // namespace setupapp
