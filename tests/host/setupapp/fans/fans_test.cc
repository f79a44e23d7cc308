// The fan profiles, and the page that edits them.
#include <gmock/gmock.h>

#include "setupapp/fans/fan_profiles.h"
#include "tests/support/cached_settings_test.h"
#include "tests/support/setup_fixture.h"
#include "uefi/platform/fan_control.h"

namespace setupapp {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using FanProfiles = CachedSettingsTest;
using Points = std::array<int32_t, FAN_CURVE::kPoints>;

// The last temperature is capped at 75, and the others are then fitted below it. In the second
// case 70 stays, the next 70 drops to 65 and 65 to 60, which keeps the middle points 5 degrees
// apart. The last two points may coincide, as 75, 75 in the third case shows. The first comes out
// as 20 throughout.
TEST(FanCurve, ClampingOrdersTheTemperatures) {
  const std::pair<Points, Points> cases[] = {{{0, 10, 50, 90, 0}, {20, 20, 30, 35, 35}},
                                             {{0, 65, 70, 70, 100}, {20, 60, 65, 70, 75}},
                                             {{0, 30, 40, 80, 90}, {20, 30, 40, 75, 75}}};
  for (const auto& [given, clamped] : cases) {
    FAN_CURVE curve = {given, {}};
    ClampFanCurve(curve, 20);
    EXPECT_EQ(curve.temperatures, clamped);
  }
}

TEST_F(FanProfiles, ModeAndFanTypeChooseTheVariantAndItsCalibration) {
  firmware.variables.Set(kFanCalibrationName, kFanCalibrationGuid, ByteVector(8, 40));
  // The calibration bytes are percentages and duties run to 255, so 40 percent is 102. The rows
  // with 51 and 153 get a fallback instead: 20 percent for PWM and 60 percent for DC.
  constexpr uint32_t kCalibrated = 102;
  const struct {
    Fan fan;
    size_t group;
    uint8_t mode, type;
    uint32_t variant, lowest_duty;
  } cases[] = {
      {Fan::kCpu, 0, 2, 0, kDcControl, kCalibrated},
      {Fan::kCpu, 0, 3, 1, kPwmControl, kCalibrated},
      {Fan::kCpu, 0, 1, 2, kPwmControl, kCalibrated},
      {Fan::kCpu, 0, 0, 2, kDcControl, kCalibrated},
      {Fan::kChassis1, 1, 3, 1, kDcControl, kCalibrated},
      {Fan::kChassis1, 1, 0, 0, kPwmControl, 51},
      {Fan::kChassis3, 3, 3, 1, kDcControl, 153},
      {Fan::kWaterPump, 4, 1, 0, kDcControl, 153},
      {Fan::kExtension2, 7, 3, 1, kPwmControl, kCalibrated},  // no extension card answers
  };
  for (const auto& row : cases) {
    Group(row.group).mode = row.mode;
    std::ranges::fill(fan_features, row.type);
    // This runs again for each row, after the mode and the type have been set, as both have a say
    // in which calibration applies.
    LoadFanCalibration();
    // The row is a reference into the array, so the subtraction prints its index when a check
    // fails.
    EXPECT_EQ(CurrentFanProfile(row.fan).variant, row.variant) << &row - cases;
    EXPECT_EQ(CurrentFanProfile(row.fan).lowest_duty, row.lowest_duty) << &row - cases;
  }
}

// The board writes the calibration, and a byte that is no percentage must not reach the fan as a duty.
TEST_F(FanProfiles, ACalibrationAboveFullDutyIsNoCalibration) {
  ByteVector calibration(8, 40);
  // 101 is just past the limit and is ignored, which leaves the fallback of 51. 100 is still valid
  // and means full duty. The untouched 40 of the third chassis fan gives 102, so one bad byte does
  // not spoil its neighbours.
  calibration[1] = 101;
  calibration[2] = 100;
  firmware.variables.Set(kFanCalibrationName, kFanCalibrationGuid, calibration);
  for (size_t group = 0; group < kFanGroupCount; ++group) Group(group).mode = 2;
  std::ranges::fill(fan_features, 0);
  LoadFanCalibration();
  EXPECT_EQ(CurrentFanProfile(Fan::kChassis1).lowest_duty, 51);
  EXPECT_EQ(CurrentFanProfile(Fan::kChassis1).ManualCurve().duties[0], 51);
  EXPECT_EQ(CurrentFanProfile(Fan::kChassis2).lowest_duty, kFullDuty);
  EXPECT_EQ(CurrentFanProfile(Fan::kChassis3).lowest_duty, 102);
}

TEST_F(FanProfiles, AManualCurveGoesIntoItsVariantsBytesAndFullSpeedKeepsThem) {
  LoadFanCalibration();
  const FAN_CURVE weak = {{20, 30, 50, 80, 75}, {0, 51, 128, 140, 255}};
  WriteFanProfileToSetup(Fan::kChassis2, FanProfileKind::kManual, weak, kDcControl, true);
  // Duties are stored as percentages: 128 of 255 becomes 50 and 255 becomes 100. The 51 of the
  // lower point would be 20 percent but is raised to 60, the least for DC without a calibration.
  // The fourth point, 80 and 140, has no bytes of its own.
  const ByteVector manual = {1,   3, 0,  0, 0,  0, 0,  0, 0,  0, 0, 75, 0,
                             100, 0, 50, 0, 50, 0, 30, 0, 60, 1, 0, 0};
  EXPECT_EQ(ToVector(BytesOf(Group(2))), manual);
  EXPECT_EQ(uefi::ReadVariableAs<uint16_t>(kHardwareMonitorKeyName, kSetupGuid), 10351);

  WriteFanProfileToSetup(Fan::kChassis2, FanProfileKind::kFullSpeed, {}, kDcControl, false);
  EXPECT_EQ(Group(2).mode, 0);
  // Full speed changes the first byte, the mode, and nothing after it, so the manual curve is
  // there again when the user returns to it.
  EXPECT_EQ(ToVector(BytesOf(Group(2)).subspan(1)), ToVector(ByteSpan(manual).subspan(1)));
}

TEST_F(FanProfiles, AProfileLeavesAModeThatDrivesTheFanTheSameWay) {
  std::ranges::fill(fan_features, 0);
  constexpr uint8_t kAuto = 3, kDc = 1, kPwm = 2;
  const struct {
    uint8_t mode;
    uint32_t variant;
    // With the fan type at 0, automatic control drives this fan by PWM. A PWM profile can
    // therefore leave the mode at automatic, while a DC profile has to replace it. The other modes
    // give way to the variant that was asked for.
    uint8_t written;
  } cases[] = {{kAuto, kPwmControl, kAuto},
               {kAuto, kDcControl, kDc},
               {kPwm, kPwmControl, kPwm},
               {kDc, kPwmControl, kPwm},
               {0, kDcControl, kDc}};
  for (const auto& row : cases) {
    Group(1).mode = row.mode;
    LoadFanCalibration();
    WriteFanProfileToSetup(Fan::kChassis1, FanProfileKind::kSilent, {}, row.variant, false);
    EXPECT_EQ(Group(1).mode, row.written) << &row - cases;
    EXPECT_EQ(Group(1).profile, 1) << &row - cases;
  }
}

// Setup is entered in the constructor, so a test that must store a value beforehand cannot use
// this fixture; FanReview is based on SetupTest for that reason.
class FanPage : public SetupTest {
 protected:
  FanPage() {
    EnterSetup();
    Press(Key::F6);
  }

  // The group is put together byte by byte from the cache, so it shows edits that have not been
  // saved.
  static FAN_GROUP Cached(size_t group) {
    FAN_GROUP settings;
    size_t offset = FanGroupOffset(group);
    for (uint8_t& byte : MutableBytesOf(settings)) byte = CachedSetup(offset++);
    return settings;
  }

  void PressEach(std::initializer_list<Key> keys) {
    for (const Key& key : keys) Press(key);
  }

  // The plot's origin is at 335, 500, with 495 pixels for 100 degrees and 246 for 100 percent. 45
  // degrees and 50 percent give 557, 377; y falls as the duty rises.
  static ui::Point OnPlot(int degrees, int percent) {
    return {335 + degrees * 495 / 100, 500 - percent * 246 / 100};
  }
};

TEST_F(FanPage, AProfileReachesTheCacheAndTheFanButNotNvram) {
  const int32_t before = ReadFan(Fan::kCpu).speed;
  EXPECT_FALSE(FindText("Apply All"));
  Click("Silent");
  EXPECT_EQ(Cached(0).profile, 1);
  const int32_t silent = ReadFan(Fan::kCpu).speed;
  Click("Turbo");
  EXPECT_EQ(Cached(0).profile, 2);
  EXPECT_GT(ReadFan(Fan::kCpu).speed, silent);
  Click("Full Speed");
  EXPECT_EQ(Cached(0).mode, 0);
  // The cached mode is 0 by now, while the stored one must still be what it was.
  EXPECT_NE(StoredSetup(FanGroupOffset(0)), 0);
  EXPECT_GT(ReadFan(Fan::kCpu).speed, 2 * before);

  Press(Key::Escape);
  EXPECT_TRUE(FindText("Boot Priority"));
  Press(Key::F6);
  // The page is built anew from the cache, so it opens on the profile chosen last although nothing
  // was saved.
  EXPECT_EQ(FocusedText(), "Full Speed");
}

// The chosen profile is the one with the red mark; the focus and the pointer each look otherwise.
TEST_F(FanPage, AFocusedOrHoveredProfileLooksNeitherChosenNorLikeTheOther) {
  constexpr int kTop = 533, kHeight = 37, kPitch = 110;
  const auto edge_of = [&](int button) {  // from the left edge into the ground, beside the caption
    std::vector<uint32_t> pixels;
    for (int x = 304 + button * kPitch; x < 304 + button * kPitch + 12; ++x)
      pixels.push_back(PixelAt({x, kTop + 18}));
    return pixels;
  };
  // Red has to exceed green by more than 60, so greys and white do not count, however bright they
  // are.
  const auto is_red = [](uint32_t pixel) { return (pixel >> 16 & 0xff) > (pixel >> 8 & 0xff) + 60; };
  const auto shows_red = [&](int button) {
    for (int y = kTop; y < kTop + kHeight; ++y) {
      for (int x = 304 + button * kPitch; x < 304 + button * kPitch + 100; x += 3) {
        if (is_red(PixelAt({x, y}))) return true;
      }
    }
    return false;
  };
  ASSERT_EQ(FocusedText(), "Standard");
  EXPECT_TRUE(shows_red(0));
  Press(Key::Right);
  ASSERT_EQ(FocusedText(), "Silent");
  MovePointer({304 + 2 * kPitch + 53, kTop + 18});  // over "Turbo"
  Settle();
  EXPECT_FALSE(shows_red(1));
  EXPECT_FALSE(shows_red(2));
  // Button 1 has the focus, button 2 has the pointer and button 3 has neither. All three edges
  // must differ, so a user can tell the states apart without the red mark.
  EXPECT_NE(edge_of(1), edge_of(2));
  EXPECT_NE(edge_of(1), edge_of(3));
  EXPECT_NE(edge_of(2), edge_of(3));
}

TEST_F(FanPage, ADraggedPointWaitsForApply) {
  Click("Manual");
  Drag(OnPlot(45, 50), OnPlot(55, 70));
  // The point has moved on the plot, but the cache keeps 45 until "Apply".
  EXPECT_EQ(Cached(0).middle_temperature[0], 45);
  Click("Undo");
  Drag(OnPlot(70, 100), OnPlot(100, 100));
  Click("Apply");
  // The undone drag must not come back with this "Apply", and the last point, pulled to 100
  // degrees, stops at 75.
  EXPECT_EQ(Cached(0).middle_temperature[0], 45);
  EXPECT_EQ(Cached(0).upper_temperature[0], 75);
}

TEST_F(FanPage, TheKeyboardAloneEditsAnotherFansCurve) {
  const auto tab_to = [&](std::string_view text) {
    // The number of steps is bounded, so a control that cannot be reached fails the check instead
    // of looping forever. The assertion leaves just this lambda, and the test goes on after it.
    for (int i = 0; i < 12 && FocusedText() != text; ++i) Press(Key::Tab);
    ASSERT_EQ(FocusedText(), text);
  };
  tab_to("Optimize All");
  // The two steps down choose the fan, and the four to the right lead from "Standard" to "Manual".
  PressEach({Key::Down, Key::Down, Key::Enter, Key::Right, Key::Right, Key::Right, Key::Right, Key::Enter});
  tab_to("CHA1 FAN");
  PressEach({Key::Tab, Key::Tab, Key::Tab, Key::Right, Key::Up, Key::Up});
  tab_to("Apply");
  Press(Key::Enter);
  EXPECT_EQ(Cached(1).middle_temperature[0], 46);
  // Each arrow key moves the point by one unit: 45 degrees become 46, and two presses raise 50
  // percent to 52.
  EXPECT_EQ(Cached(1).middle_duty[0], 52);
}

TEST_F(FanPage, OnlyADcFanInManualMayStop) {
  Click("CHA1 FAN");
  EXPECT_FALSE(FindText("Fan off"));
  Click("DC");
  Click("Fan off");
  Click("Manual");
  EXPECT_EQ(Cached(1).mode, 1);
  // The first click on "Fan off" was made outside the manual profile and must have left nothing
  // behind.
  EXPECT_EQ(Cached(1).fan_off, 0);

  Click("Fan off");
  // Undo has to clear the tick. If it did not, the next click would take the tick away again, and
  // "Apply" would store 0.
  Click("Undo");
  Click("Fan off");
  Click("Apply");
  EXPECT_EQ(Cached(1).fan_off, 1);

  Click("AIO PUMP");
  EXPECT_FALSE(FindText("Manual"));
  EXPECT_EQ(FocusedText(), "Exit (ESC)");
}

TEST_F(FanPage, ApplyAllCopiesTheProfileToTheTickedFans) {
  Click("CHA2 FAN");
  Click("Turbo");
  Click("Apply All");
  // The two captions differ in case: the first opens the list of fans, and this one ticks them
  // together. The click on "Chassis 3" then takes that fan out.
  Click("Apply ALL");
  Click("Chassis 3");
  Click("Ok");
  std::vector<int> profiles;
  for (size_t group = 0; group < kFanGroupCount; ++group) profiles.push_back(Cached(group).profile);
  // Groups 1 and 5 take the profile over from group 2. Group 3 was unticked, and the processor fan
  // in group 0 keeps its own.
  EXPECT_THAT(profiles, ElementsAre(0, 2, 2, 0, 0, 2, 0, 0, 0));
}

// Auto is a mode of its own: a profile keeps it, and the review says whose settings changed.
using FanReview = SetupTest;

TEST_F(FanReview, AnAutomaticFanShowsAndKeepsItsModeAndTheReviewNamesTheFan) {
  constexpr uint8_t kAuto = 3, kPwm = 2;
  const size_t mode = FanGroupOffset(1) + offsetof(FAN_GROUP, mode);
  StoreSetup(mode, kAuto);
  EnterSetup();
  Press(Key::F6);
  Click("CHA1 FAN");
  // The chosen control has a line in the accent colour below its caption, so the 12 rows under the
  // caption's centre are searched for that exact colour.
  const auto marked = [this](std::string_view control) {
    const auto caption = FindText(control);
    if (!caption) return false;
    constexpr uint32_t kAccent = 0xff0037;
    for (int y = caption->area.bottom(); y < caption->area.bottom() + 12; ++y)
      if (PixelAt({caption->area.centre().x, y}) == kAccent) return true;
    return false;
  };
  EXPECT_TRUE(marked("Auto"));
  EXPECT_FALSE(marked("PWM"));
  Click("Silent");
  EXPECT_EQ(CachedSetup(mode), kAuto);
  Press(Key::Escape);
  Press(Key::F10);
  EXPECT_THAT(ScreenText(), HasSubstr("Chassis Fan 1: Profile [Standard]->[Silent]"));
  // The profile was changed without touching the mode, so the review must not list a mode the user
  // did not choose.
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Control Mode")));
  Click("Cancel");

  Press(Key::F6);
  Click("CHA1 FAN");
  Click("PWM");
  EXPECT_EQ(CachedSetup(mode), kPwm);
  EXPECT_TRUE(marked("PWM"));
  Press(Key::Escape);
  Press(Key::F10);
  // Choosing PWM by hand counts as a change even where automatic control already drove the fan
  // that way.
  EXPECT_THAT(ScreenText(), HasSubstr("Chassis Fan 1: Control Mode [Auto]->[PWM Mode]"));
}

TEST_F(FanPage, CalibrationLowersTheLeastDuty) {
  // 20 percent is the fallback for a fan without a calibration. "Optimize All" measures the fans,
  // and the page has to show the new limit without being reopened.
  EXPECT_TRUE(FindText("Lowest duty: 20%"));
  Click("Optimize All");
  EXPECT_TRUE(FindText("Lowest duty: 16%"));
}

}  // namespace
}  // namespace setupapp
