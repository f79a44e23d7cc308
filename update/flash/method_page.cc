#include "update/flash/method_page.h"

#include "pictures/flash.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/session/session_state.h"
#include "strings/flash.h"
#include "update/flash/choice_tiles.h"
#include "update/flash/flash_page.h"
#include "update/flash/internet_update.h"

namespace update {
namespace {

using namespace setupapp;
using namespace ui::style;

struct MethodPage {
  ChoiceTiles methods;
  NodeTree page;
};

MethodPage& State() { return SessionState<MethodPage>(); }

Node BuildMethodPage() {
  // clang-format off
  return DialogPage()
      .Holding({
          DialogBand(kDialogTop, 350),
          DialogTitle(STR_FLASH_METHOD_TITLE, {At(225, 245), Width(574)}),
          DialogRule({At(225, 274), Width(574)}),
          DialogText(STR_FLASH_METHOD_PROMPT, {At(225, 292), Width(574)}),
      })
      .Holding(State().methods.Build({
          {STR_FLASH_VIA_STORAGE, pictures::kLargeDrive, ShowDriveList},
          {STR_FLASH_VIA_INTERNET, pictures::kLargeGlobe, StartInternetUpdate},
      }, 344))
      .Holding({Button(STR_FLASH_NEXT, [] { State().methods.RunMarked(); }, {At(447, 520)})});
  // clang-format on
}

}  // namespace

void ShowMethodPage() {
  State().page = BuildMethodPage();
  ShowPageNode(*State().page);
}

}  // namespace update
