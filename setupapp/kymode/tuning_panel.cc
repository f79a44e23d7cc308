/*
 * Steps through the tuning profiles and shows the chosen one by name, colour and dial. The arrows,
 * the dial and the name change only `chosen` in the session's state, until
 * CommitTuningProfileChoice hands it on. ShowTuningProfile compares it with `shown` and redraws on
 * a difference. LoadTuningProfileChoice redraws nothing, so it must come before the page is built
 * or be followed by ShowTuningProfile.
 */
#include "setupapp/kymode/tuning_panel.h"

#include "pictures/ky_mode.h"
#include "setupapp/boardinfo/tuning_profile.h"
#include "setupapp/kymode/section.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/ky_mode.h"
#include "ui/theme.h"
#include "ui/widgets/state_image.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using namespace pictures;
using enum TuningProfile;

struct ProfileLook {
  EFI_STRING_ID name;
  Picture dial;
  Colour colour;
};

// In the order of TuningProfile.
constexpr ProfileLook kLooks[] = {
    {STR_KY_TUNING_NORMAL, kNormalDial, kWhite},
    {STR_KY_TUNING_FAST, kFastDial, 0xffff5500},
    {STR_KY_TUNING_EXTREME, kExtremeDial, 0xffcc092a},
    {STR_KY_TUNING_CUSTOMISED, kCustomDial, 0xfff4ea34},
};

struct TuningPanel {
  TuningProfile chosen = kNormal;
  TuningProfile shown = kNormal;
  WeakNode dial, name;
};

TuningPanel& State() { return SessionState<TuningPanel>(); }

const ProfileLook& ChosenLook() { return kLooks[static_cast<size_t>(State().chosen)]; }

Property NameColours() {
  const Colour colour = ChosenLook().colour;
  return TextColour(colour, colour, kDisabledGrey, colour, colour);
}

void Choose(TuningProfile profile) {
  State().chosen = profile;
  ShowTuningProfile();
}

// Goes round from normal to fast to extreme and back to normal. The customised profile also leads
// to normal, and no step leads back to it.
void ChooseNext() {
  const TuningProfile now = State().chosen;
  Choose(now == kNormal ? kFast : now == kFast ? kExtreme : kNormal);
}

// The same round backwards, except that the customised profile leads to extreme.
void ChoosePrevious() {
  const TuningProfile now = State().chosen;
  Choose(now == kFast ? kNormal : now == kExtreme ? kFast : kExtreme);
}

// Focusable(false) is given because Node would otherwise make a setup item focusable. The arrow
// can still be activated, while the focus stays with the name.
Node Arrow(int x, Picture normal, Picture hovered, Action action) {
  return Node(NODE_TYPE_SETUP_ITEM, {Frame(x, 184, 25, 25), Focusable(false), ActivateUnfocusable(),
                                     Image(normal), Image(Look::kHovered, hovered)})
      .OnActivate(std::move(action));
}

}  // namespace

// clang-format off
Node BuildTuningPanel() {
  // The name and dial below are built from the chosen look, so ShowTuningProfile has nothing left
  // to redraw.
  State().shown = State().chosen;
  return Section(STR_KY_SYSTEM_TUNING, {727, 78, 297, 229}).Holding({
      Caption(STR_KY_TUNING_HINT, kSectionIndent, 34, 268).Styled({Height(54)}),
      Node(NODE_TYPE_STATE_IMAGE, {Frame(87, 92, 122, 80), Image(ChosenLook().dial)})
          .Into(State().dial).OnActivate(ChooseNext),
      Arrow(24, kPreviousProfile, kPreviousProfileHovered, ChoosePrevious),
      Item([] { return ChosenLook().name; },
           {Frame(56, 180, 185, 32), FontSize(16), CentredText(), NameColours(), ShowOutline(), ShowInterior(),
            OutlineColour(kWellGrey, kWhite, kWellGrey, kAccent, kWhite),
            InteriorColour(kWellGrey, kBackdrop, kWellGrey, kWellGrey, kBackdrop)})
          .Into(State().name).OnActivate(ChooseNext),
      Arrow(248, kNextProfile, kNextProfileHovered, ChooseNext),
  });
}
// clang-format on

void LoadTuningProfileChoice() {
  CheckOcSettingsChange();
  State().chosen = GetTuningProfile();
}

void CommitTuningProfileChoice() { SetTuningProfile(State().chosen); }

void ShowTuningProfile() {
  TuningPanel& state = State();
  // The exchange records the choice as shown and gives the old one. When they are equal, returning
  // here avoids starting the dial's transition again.
  if (std::exchange(state.shown, state.chosen) == state.chosen) return;
  ApplyNodeProperties(*state.name, {NameColours()});
  UpdateNodes(*state.name);
  state.dial->widget<CStateImageWidget>()->StartTransition(ChosenLook().dial);
}

}  // namespace setupapp
