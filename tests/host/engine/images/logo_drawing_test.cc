/*
 * Draws picture files on the fake display and checks where they land, how they are clipped and
 * scaled, and when the display mode changes. The settings and the group's bounds live in the
 * shared post_screen, which tests set before they draw. Lands starts from a clear screen and a new
 * group, then compares the reported bounds with the pixels really painted. The later tests turn
 * the screen back into a file, capture and restore it, and step the progress bar.
 */
#include "engine/images/logo_drawing.h"

#include <algorithm>

#include "engine/images/bmp.h"
#include "engine/images/progress_bar.h"
#include "tests/support/firmware_test.h"
#include "tests/support/test_pictures.h"

namespace engine {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

class LogoDrawing : public FirmwareTest {
 protected:
  LogoDrawing() { post_screen.graphics_output = &firmware.display; }

  // All white, so that WhitePixels() on a cleared screen measures the painted area. The fourth
  // byte is 0 to make the pixel equal kWhite.
  static uefi::Buffer WhiteFile(size_t width, size_t height) {
    auto image = PixelImage::Allocate(width, height);
    std::fill_n(image->data(), width * height, Pixel{0xFF, 0xFF, 0xFF, 0});
    return *ConvertPixelsToBmp(*image);
  }

  static EFI_STATUS Draw(ByteSpan file, ImagePosition position, ModeSwitch mode_switch = ModeSwitch::kNever) {
    PixelSize size;
    return DrawImageFile(file, position, mode_switch, size);
  }

  // Where a picture lands as the first of a group; the screen must agree with the bounds.
  PixelRect Lands(ByteSpan file, ImagePosition position) {
    // Without clearing, white left by an earlier call would be counted again. Setting
    // LogoGroupDrawing to 1 restarts the bounds, which would otherwise grow to include earlier
    // pictures.
    ClearGraphicsScreen();
    post_screen.LogoGroupDrawing = 1;
    EXPECT_EQ(Draw(file, position), EFI_SUCCESS);
    const PixelRect bounds = LogoBounds();
    // Area and first corner must both fit, so this helper suits pictures that lie wholly on the
    // screen.
    EXPECT_EQ(WhitePixels(), bounds.width * bounds.height);
    EXPECT_EQ(firmware.display.Pixel(bounds.x, bounds.y), kWhite);
    return bounds;
  }

  size_t WhitePixels() const {
    const auto pixels = firmware.display.Pixels();
    return std::count(pixels.begin(), pixels.end(), kWhite);
  }
};

TEST_F(LogoDrawing, PlacesAPictureAtEachOfTheNinePlaces) {
  // With native mode on, the logo would be scaled to the screen. Off, it keeps its 200 by 100
  // pixels.
  post_screen.LogoNativeMode = false;
  const auto file = WhiteFile(200, 100);
  // The screen is 1024 by 768. Centred is (1024 - 200) / 2 = 412, right is 1024 - 200 - 10 = 814,
  // and bottom is 768 - 100 - 20 = 648, so offsets count inwards from the edge. The tenth code
  // names no place and lands like the top left.
  const std::pair<size_t, size_t> corners[] = {{10, 20},   {412, 20}, {814, 20}, {814, 334}, {814, 648},
                                               {412, 648}, {10, 648}, {10, 334}, {412, 243}, {10, 20}};
  for (uint32_t code = 0; code < std::size(corners); ++code) {
    EXPECT_EQ(Lands(file, {Placement{code}, 10, 20}),
              (PixelRect{corners[code].first, corners[code].second, 200, 100}))
        << code;
  }
  EXPECT_EQ(Lands(WhiteFile(500, 100), {Placement::kCentre}), (PixelRect{262, 334, 500, 100}));

  // The first two values shift the centred picture, 412 + 5 and 334 + 6. The width is limited to
  // 50, while 999 is more than the picture has and leaves its height at 100.
  post_screen.placement_override = {5, 6, 50, 999};
  EXPECT_EQ(Lands(file, {Placement::kCentre}), (PixelRect{417, 340, 50, 100}));
}

TEST_F(LogoDrawing, ClipsAtTheEdgesOfTheScreen) {
  const ByteVector file = TestPicture("pattern_24.bmp");
  // Four columns and one row fall off the screen, so the pattern's pixel (4, 1) shows in the
  // corner. In the next call column 1023 shows the pattern's column 1023 - 1020 = 3.
  Draw(file, {Placement::kTopLeft, -4, -1});
  EXPECT_EQ(firmware.display.Pixel(0, 0), PatternColour(4, 1));
  Draw(file, {Placement::kTopLeft, 1020, 767});
  EXPECT_EQ(firmware.display.Pixel(1023, 767), PatternColour(3, 0));

  firmware.display.blt_count = 0;
  // From the right edge, -10 puts the ten-pixel picture at column 1024, just outside, and 1024
  // puts it at -10, just outside on the left. The extreme values must not overflow into a visible
  // position. Drawing nothing is still a success.
  for (const int64_t x : {int64_t{-10}, int64_t{1024}, INT64_MIN, INT64_MAX}) {
    EXPECT_EQ(Draw(file, {Placement::kTopRight, x, x}), EFI_SUCCESS);
  }
  EXPECT_EQ(firmware.display.blt_count, 0u);
}

TEST_F(LogoDrawing, ScalesTheLogoIntoFortyPercentOrByTheRatio) {
  // The box is 40 % of the screen, 409 by 307. The wide picture is held by the width: 409 / 2
  // gives 204 rows. The tall one is held by the height: 307 / 2 gives 153 columns.
  EXPECT_EQ(Lands(WhiteFile(200, 100), {Placement::kTopCentre}), (PixelRect{307, 191, 409, 204}));
  EXPECT_EQ(Lands(WhiteFile(1000, 2000), {Placement::kTopCentre}), (PixelRect{435, 140, 153, 307}));
  post_screen.LogoNativeMode = false;
  post_screen.logo_scale_ratio = {3, 2};
  EXPECT_EQ(Lands(WhiteFile(200, 100), {}), (PixelRect{0, 0, 300, 150}));
}

TEST_F(LogoDrawing, ALargePictureIsLeftOutUnlessTheModeMaySwitch) {
  post_screen.LogoNativeMode = false;
  // For an 800 by 600 picture, 800 x 700 and 900 x 600 are each 100 away, so the choice between
  // them depends on the order of this list.
  firmware.display.SetModes({{640, 480}, {800, 700}, {900, 600}});
  const auto file = WhiteFile(800, 600);
  EXPECT_EQ(Draw(file, {}), EFI_SUCCESS);
  EXPECT_EQ(WhitePixels(), 0u);

  Draw(file, {}, ModeSwitch::kWhenTooLarge);
  EXPECT_EQ(GetScreenResolution(), (PixelSize{900, 600})) << "of two equally near modes, the later";
  EXPECT_EQ(WhitePixels(), 800u * 600);
  EXPECT_EQ(Draw(TestPicture("pattern.png"), {}), EFI_UNSUPPORTED);
}

TEST_F(LogoDrawing, TheGroupsBoundsBecomeABmpFile) {
  post_screen.LogoNativeMode = false;
  post_screen.LogoGroupDrawing = 1;
  Draw(TestPicture("pattern_24.bmp"), {Placement::kTopLeft, 100, 50});
  // The pattern covers columns 100 to 109 and rows 50 to 52, and this dot adds column 97 and row
  // 53. Together that is 13 by 4.
  Draw(WhiteFile(1, 1), {Placement::kTopLeft, 97, 53});
  ASSERT_EQ(LogoBounds(), (PixelRect{97, 50, 13, 4}));

  const auto file = ScreenToBmp();
  // The buffer is larger than the picture in it; the real length stands in the file header. 13
  // pixels of 3 bytes are 39, padded to 40 for each of 4 rows.
  EXPECT_EQ(file->size(), 0x400000u);
  EXPECT_EQ(ByteReader(*file).Skip(2).U32(), 54u + 40 * 4);
  PixelImage image;
  ASSERT_EQ(ConvertBmpToPixels(*file, image), EFI_SUCCESS);
  EXPECT_EQ(image.row(3)[0], (Pixel{0xFF, 0xFF, 0xFF, 0}));
  // Column 12 is screen column 109, the pattern's last, in its last row.
  EXPECT_EQ(image.row(2)[12], (Pixel{7, 200, 225, 0}));
}

TEST_F(LogoDrawing, ACapturedLogoScreenComesBackInItsMode) {
  // Without a logo on the screen there is nothing to capture.
  EXPECT_FALSE(CaptureGraphicsScreen());
  post_screen.logo_shown = true;
  Draw(WhiteFile(30, 20), {Placement::kBottomRight});
  const auto before = firmware.display.Pixels();
  auto capture = CaptureGraphicsScreen();
  // Leaves the captured mode, so the comparison below passes only if restoring brings back the
  // mode as well as the pixels.
  SetNearestGraphicsMode({640, 480});
  RestoreGraphicsScreen(std::move(capture));
  EXPECT_TRUE(firmware.display.Pixels() == before);
}

TEST_F(LogoDrawing, TheProgressBarFillsInsideItsBorderOnlyOverTheLogo) {
  constexpr uint32_t kGrey = 0xC0C0C0;
  post_screen.progress_bar = {.area = {10, 10, 99, 20}, .step = 33, .drawable = true};
  UpdateProgressBar();
  EXPECT_EQ(firmware.display.blt_count, 0u);

  post_screen.logo_shown = true;
  UpdateProgressBar();
  // UpdateProgressBar has run twice by now, and the fill reaches column 75, 66 of the bar's 99
  // columns, although the first call drew nothing.
  EXPECT_EQ(firmware.display.Pixel(75, 20), kGrey);
  EXPECT_EQ(firmware.display.Pixel(76, 20), 0u);
  // The area ends at column 108 and row 29, so the border runs one pixel inside it, at 107 and 28.
  EXPECT_EQ(firmware.display.Pixel(107, 20), kGrey);
  EXPECT_EQ(firmware.display.Pixel(90, 28), kGrey);

  // The third step fills the bar. One more call must not draw again.
  UpdateProgressBar();
  firmware.display.blt_count = 0;
  UpdateProgressBar();
  EXPECT_EQ(firmware.display.blt_count, 0u);
}

}  // namespace
}  // namespace engine
