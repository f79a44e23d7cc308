// Every kind of widget, compared with pictures that a person has looked at.
//
// Each test leaves what it drew in the build folder. After a change that is wanted, look at that picture and
// put it in place of the one in tests/pictures, saved again by any program that compresses it.
#include "SkBitmap.h"
#include "pictures/widgets.h"
#include "tests/fake_firmware/png_writer.h"
#include "tests/host/ui/widgets/widget_fixture.h"
#include "tests/support/paths.h"
#include "ui/containers/list_container.h"
#include "ui/containers/separator.h"
#include "ui/containers/tree_node.h"
#include "ui/images/image_decoder.h"
#include "ui/widgets/button.h"
#include "ui/widgets/clock.h"
#include "ui/widgets/date_time_editor.h"
#include "ui/widgets/dial_gauge.h"
#include "ui/widgets/fan_curve.h"
#include "ui/widgets/fan_profile.h"
#include "ui/widgets/label.h"
#include "ui/widgets/option_selector.h"
#include "ui/widgets/picture_widget.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/setup_item.h"
#include "ui/widgets/state_picture.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/text_input.h"
#include "ui/widgets/value_edit.h"

namespace ui {
namespace {

// The five colours stand for normal, focused, disabled, under the pointer, and under the pointer
// with the focus, the order that the frame test of the widget base checks.
constexpr Property kText[] = {FontSize(16), TextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite)};
constexpr Property kField[] = {Use(kText),
                               MarginX(3),
                               MarginY(3),
                               LabelX(kGrid),
                               TextAlign(Align::kCentre),
                               OutlineColour(kLineGrey, kWhite, kRaisedGrey, kLightGrey, kWhite),
                               InteriorColour(kWellGrey, kBackdrop, kClear, kWellGrey, kBackdrop)};

// Holds the canvas and the comparison for the picture tests. A test fills the area with widgets,
// brings some of them into a state worth seeing, and calls ExpectPicture() last, because that is
// what reads the display.
class Gallery : public WidgetTest {
 protected:
  // The cursor rests outside it.
  static constexpr Size kSize = {504, 376};
  // Other versions of the rasterisers shade edges a little differently. Two greys of the theme differ by
  // more.
  static constexpr int kChannelTolerance = 8;
  // The canvas has 504 * 376 = 189504 pixels, so this forgives a few edge pixels but not a moved
  // line or a missing letter.
  static constexpr int kStrayPixels = 40;

  // Lays a panel over the whole canvas first, so that the gaps between widgets have a known colour
  // too.
  Gallery() { AddView(content, Rect::At({}, kSize), kPanelGrey); }

  // Makes a widget under any parent and binds its value straight away. Returning the concrete type
  // lets a caller go on to set its state or hang children under it.
  template <typename Widget>
  static Widget& Put(CView& parent, const PropertyList& properties, VALUE_KIND kind, WidgetValue value,
                     ValueModel model = {}) {
    Widget& widget = Make<Widget>(parent, properties);
    Bind(widget, kind, std::move(value), std::move(model));
    return widget;
  }

  // Compares the three low bytes one by one and leaves out the top byte, the alpha. Channels of
  // 0x10 and 0x18 still match, being 8 apart; 0x10 and 0x19 do not. The bytes are widened to int
  // before the subtraction, so a negative difference is not wrapped.
  static bool Differ(uint32_t a, uint32_t b) {
    for (const int shift : {0, 8, 16}) {
      if (std::abs(uint8_t(a >> shift) - uint8_t(b >> shift)) > kChannelTolerance) return true;
    }
    return false;
  }

  void ExpectPicture(const std::string& name) {
    Settle();
    std::vector<uint32_t> drawn;
    // Goes row by row, so pixel (x, y) lands at index y * 504 + x. The comparison below undoes
    // this with the remainder and the quotient of the width, and the two must agree.
    for (int y = 0; y < kSize.height; ++y) {
      for (int x = 0; x < kSize.width; ++x) drawn.push_back(firmware.display.Pixel(x, y));
    }
    // Written before anything is compared, so the picture is there to look at even when a check
    // below ends the test.
    fake::WritePng(fake::BuildPath(name), kSize.width, kSize.height, drawn);

    const ByteVector file = fake::ReadHostFile(fake::SourcePath("tests/pictures/" + name));
    SkBitmap reference;
    ASSERT_TRUE(CreateImageDecoder(file)->onDecode(file, reference));
    // Stops here when the sizes differ, since the loop below would otherwise read outside the
    // reference.
    ASSERT_EQ((Size{reference.width(), reference.height()}), kSize);
    int different = 0;
    for (int i = 0; i < std::ssize(drawn); ++i) {
      different += Differ(drawn[i], reference.getColor(i % kSize.width, i / kSize.width));
    }
    EXPECT_LE(different, kStrayPixels) << "see " << fake::BuildPath(name);
  }
};

TEST_F(Gallery, Fields) {
  Put<CLabelWidget>(content, {At(16, 16), Width(224), AutoHeight(), Use(kText)}, VALUE_KIND_TEXT,
                    u"A label that wraps, and \x1b[;33;mchanges its colour\x1b[;45;m on the way.");
  Make<CSeparatorWidget>(content, {Sized(224, 8), At(16, 80), TextColour(kLineGrey)});
  // The negative bound is cast because the range stores its bounds unsigned; the signed kind of
  // the value restores the sign.
  Put<CValueEditWidget>(content, {Frame(16, 96, 224, 36), Use(kField)}, VALUE_KIND_S16, -35,
                        NumberRange{static_cast<uint64_t>(-100), 50, 1});
  Put<CValueEditWidget>(content, {Frame(16, 136, 224, 36), Use(kField)}, VALUE_KIND_PASSWORD, u"secret",
                        StringRange{0, 20});
  Put<CValueEditWidget>(content, {Frame(16, 176, 224, 36), Use(kField)}, VALUE_KIND_STRING, u"Disabled",
                        StringRange{0, 20})
      .SetState(WidgetState::kDisabled);
  Put<CTextInputWidget>(content, {Frame(16, 224, 224, 80), Use(kText), LabelX(kGrid), BackColour(kWellGrey)},
                        VALUE_KIND_STRING, u"Free text\nin two lines", StringRange{0, 40});
  Put<CSwitchWidget>(content, {Frame(16, 320, 128, 32), Use(kText), BackColour(kRaisedGrey)},
                     VALUE_KIND_BOOLEAN, true);

  Put<CSetupItemWidget>(content,
                        {Frame(264, 216, 224, 32), Use(kText), IconMode(ICON_MODE_LEFT), IconSize(24),
                         Icon(pictures::kStillFan), BodyAutoSize()},
                        VALUE_KIND_TEXT, u"An item with an icon");
  Put<CButtonWidget>(content, {Frame(264, 264, 224, 32), Use(kText), CentredText(), BackColour(kRaisedGrey)},
                     VALUE_KIND_TEXT, u"Button");
  Make<CClockWidget>(content, {Frame(264, 312, 170, 44)});

  // Comes last because Show() leaves the focus on it, and Enter must reach this selector to open
  // its list. The list drops over the space below, which is kept free down to the setup item at
  // 216.
  Show<COptionWidget>({Frame(264, 16, 224, 36), Use(kField), RowTextColour(kWhite),
                       RowBackColour(Look::kFocused, kDeepAccent)},
                      VALUE_KIND_ONE_OF, 1,
                      OptionList{{u"Auto", u"Enabled", u"Disabled", u"[:C 06 FF000000 FFF2B700]Tagged"}});
  Press(Key::Enter);
  ExpectPicture("gallery_fields.png");
}

TEST_F(Gallery, Lists) {
  auto& list = Make<CVerticalListContainer>(content, {Frame(16, 16, 224, 160), BackColour(kWellGrey)});
  for (int row = 1; row <= 12; ++row) {
    // Track() registers the rows in order, which is what lets Item(0) below mean the first of
    // them.
    Track(Put<CSelectableItemWidget>(*list.GetContentView(),
                                     {Use(kText), AutoHeight(), BackColour(Look::kFocused, kDeepAccent)},
                                     VALUE_KIND_TEXT, u"Row " + IntegerToDecimalText(row)));
  }
  Focus(&Item(0));
  // Eight steps from the first row end on the ninth. Twelve rows of this text are taller than the
  // list's 160 pixels, so the picture also shows how the list scrolls to its focused row.
  for (int step = 0; step < 8; ++step) FocusAfter({Key::Down});

  auto& tree = Make<CVerticalListContainer>(content, {Frame(264, 16, 224, 160), BackColour(kWellGrey)});
  // Takes the list or another node as parent, since both offer a content view, and returns the new
  // node so that calls can be nested.
  const auto add_node = [](CWidgetBase& parent, const char16_t* title) -> CTreeNodeContainer& {
    return Put<CTreeNodeContainer>(*parent.GetContentView(),
                                   {Width(224), AutoHeight(), Use(kText), Expandable()}, VALUE_KIND_TEXT,
                                   title);
  };
  auto& open = add_node(tree, u"Expanded");
  add_node(open, u"First child");
  add_node(open, u"Second child");
  open.ExpandTreeNode();
  // The outer node is never expanded, so its child must not appear in the picture.
  add_node(add_node(tree, u"Collapsed"), u"Hidden child");

  // 29 February exists in 2024, a leap year, so the editor must show the day unchanged.
  auto& date = Put<CDateWidget>(content,
                                {Frame(16, 200, 224, 32), Use(kText), TextColour(Look::kFocused, kCyan),
                                 BackColour(kWellGrey), LayoutMargins(20, 8), LayoutGaps(8, 4)},
                                VALUE_KIND_DATE, EFI_TIME{.Year = 2024, .Month = 2, .Day = 29});
  // The focus was last put on a list row, so a pressed Enter would go there. The key is handed to
  // the date editor directly to open it, while the time editor beside it stays closed.
  date.OnKey(engine::KeyAction::kEnter);
  Put<CTimeWidget>(content, {Frame(264, 200, 224, 32), Use(kText)}, VALUE_KIND_TIME,
                   EFI_TIME{.Hour = 7, .Minute = 5});
  ExpectPicture("gallery_lists.png");
}

TEST_F(Gallery, Gauges) {
  auto& editor = Make<CFanCurveContainer>(content, {Frame(0, 0, 504, 160), GraphOffset(5, 5)});
  // These are the top left corners of the curve's points, ten pixels square. The graph offset of 5
  // is half of that, which puts the curve through their centres.
  for (const Point at : {Point{50, 130}, {120, 120}, {250, 90}, {350, 30}, {490, 10}}) {
    Make<CStatePictureWidget>(editor, {Frame(at.x, at.y, 10, 10), BackColour(kWhite)});
  }
  editor.SetMode(FanProfileKind::kManual);
  // Comes after the points exist and before the drag, so the saved points are those from before
  // the move.
  editor.SavePoints();
  // Grabs the third point by its centre, 5 pixels in from (250, 90), and pulls it 50 to the left
  // and 40 up.
  Drag({255, 95}, {205, 55});
  // Takes the pointer off the canvas, so that neither the cursor nor a highlight under it gets
  // into the picture.
  MovePointer({600, 600});

  // The dial runs from 135 to 405, a sweep of 270 that passes through 360.
  Put<CDialGaugeWidget>(content, {Frame(8, 168, 200, 200), BackColour(kLightGrey), DialAngles(135, 405)},
                        VALUE_KIND_U16, 450);
  auto& history = Make<CFanProfileWidget>(
      content, {Frame(224, 176, 264, 72), BackColour(kWellGrey), Graph(GraphForm::kHistory, 100)});
  // The samples fall from 70 to 20 and climb back to 69, twice over, so a shifted or reversed
  // history would be seen.
  for (int i = 0; i < 200; ++i) history.AppendSample(20 + std::abs(i % 100 - 50));
  Put<CProgressWidget>(content, {Frame(224, 264, 264, 20)}, VALUE_KIND_U32, 40);
  Make<CPictureWidget>(content, {Frame(224, 304, 48, 48)});
  Put<CCentredLabelWidget>(content, {Frame(296, 304, 96, 48), BackColour(kRaisedGrey), FontSize(14)},
                           VALUE_KIND_TEXT, u"Centred");
  ExpectPicture("gallery_gauges.png");
}

}  // namespace
}  // namespace ui
