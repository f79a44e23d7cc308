// Looks at every page for text that does not fit, and leaves a picture of each in build/host/screenshots.
#include <sys/stat.h>

#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "tests/support/paths.h"
#include "tests/support/tour.h"
#include "uefi/variables.h"
#include "ui/text/text_label.h"

namespace {

// Line spacing and a glyph's side bearings may stick out without any ink being lost.
constexpr int kSlack = 4;

struct Screen {
  const char* language;
  uint32_t height;
};

std::string NameOf(const Screen& screen) {
  // Names both the pictures and the test cases: "ru-RU" at 600 gives "ru_600". The hyphen must go,
  // as GoogleTest allows only letters, digits and underscores, and two screens must not share
  // language letters and height.
  return std::string(screen.language, 2) + "_" + std::to_string(screen.height);
}

// A caption grows with its text, whatever room its button has.
bool SticksOutSideways(ui::CView& label) {
  // The ink is measured from the label's own corner; moving it by the label's origin makes it
  // comparable with the bounds of the views around it.
  const ui::Rect ink = InkOf(label).Moved(label.GetBounds().origin());
  for (const ui::CView* around = label.GetParent(); around; around = around->GetParent()) {
    const ui::Rect room = around->GetBounds();
    if (ink.x < room.x - kSlack || ink.right() > room.right() + kSlack) return true;
  }
  return false;
}

// CheckLabels walks the view tree and passes each visible label to CheckLabel, which adds to the
// faults and to the labels seen so far. Both belong to one page and are reset before the next.
class Layout : public TourTest, public testing::WithParamInterface<Screen> {
 protected:
  void CheckLabels(ui::CView& view, ui::Rect clip) {
    if (!view.IsVisible() || view.GetAlpha() == 0) return;
    // The clip is passed by value, so narrowing it here affects this view and its children but not
    // its siblings. A label scrolled wholly out of view ends up without ink and is not checked.
    if (view.GetClipChildren()) clip = clip.Intersection(view.GetBounds());
    const ui::Rect ink = InkOf(view).Moved(view.GetBounds().origin()).Intersection(clip);
    ui::CTextLabel* label = view.GetListener() ? view.GetListener()->AsLabel() : nullptr;
    if (label && !ink.empty()) CheckLabel(*label, ink);
    for (ui::CView& child : view.Children()) CheckLabels(child, clip);
  }

  void CheckLabel(ui::CTextLabel& label, const ui::Rect& ink) {
    const ui::CTextLayout& layout = label.GetLayout();
    const std::string text = fake::ToUtf8(layout.GetText());
    const ui::Size room = label.GetView().GetSize();
    // Height counts only for wrapped text: two lines in a room 36 high pass at a height of 40 and
    // fail at 41.
    const bool too_high = layout.CountLines() > 1 && layout.GetTextHeight() > room.height + kSlack;
    if (too_high || layout.GetWidestLine() > room.width || SticksOutSideways(label.GetView()))
      faults += "clipped: " + text + "\n";

    // Comparing only with labels met earlier checks each pair once. The shared part must exceed
    // the slack both ways: 5 by 4 pixels pass, 5 by 5 are reported.
    for (const VisibleText& other : seen) {
      const ui::Rect shared = other.area.Intersection(ink);
      if (shared.width > kSlack && shared.height > kSlack)
        faults += "overlap: " + other.text + " / " + text + "\n";
    }
    seen.push_back({text, ink, {}});
  }

  std::vector<VisibleText> seen;
  std::string faults;
};

TEST_P(Layout, EveryPageFitsAndShowsTheFocus) {
  // Screen mode and language are set before Setup starts, so that it comes up with them.
  firmware.display.SetModes({{1024, GetParam().height}});
  firmware.variables.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE,
                         fake::TerminatedBytes(std::string_view(GetParam().language)));
  EnterTourSetup();

  const std::string folder = fake::BuildPath("screenshots");
  // The result is ignored, since the folder may be there from an earlier run.
  mkdir(folder.c_str(), 0777);
  const Look check = [&](const std::string& name) {
    // The picture is saved before the checks, and a fault does not end the tour, so faulty pages
    // leave a picture too.
    SavePng(folder + "/" + NameOf(GetParam()) + "_" + name + ".png");
    // Labels left from the last page would be reported as overlapping this one's.
    seen.clear();
    faults = setupapp::FocusedNode() ? "" : "nothing has the focus\n";
    CheckLabels(*setupapp::ShownPage()->view, ui::GetUiScreen().GetRootView().GetBounds());
    if (!faults.empty()) ADD_FAILURE() << name << ":\n" << faults;
  };
  VisitPages(check);
  if (std::string_view(GetParam().language) == "en-US")
    VisitForms(check);  // The board has them in English only.
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         testing::Values(Screen{"en-US", 768}, Screen{"en-US", 600}, Screen{"ru-RU", 768},
                                         Screen{"de-DE", 768}, Screen{"fr-FR", 768}, Screen{"es-ES", 768},
                                         Screen{"ja-JP", 768}, Screen{"ru-RU", 600}),
                         [](const auto& test) { return NameOf(test.param); });

}  // namespace
