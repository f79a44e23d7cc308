#include "engine/variables/load_order.h"

#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "post/boot/option_deletion.h"
#include "tests/support/boot_fixture.h"

namespace engine {
namespace {

using post::LOAD_OPTION_ACTIVE;
using post::LOAD_OPTION_HIDDEN;
using testing::ElementsAre;

using Numbers = std::vector<uint16_t>;
constexpr uint16_t kOff = 0xFFFF;

ByteVector Bytes(const Numbers& numbers) { return ToVector(ElementBytes(numbers)); }

TEST(LoadOrder, EditsSwapDisableAndEnable) {
  constexpr uint16_t kHidden = 9;
  const LoadOptionList list = {
      {{1, LOAD_OPTION_ACTIVE}, {2, LOAD_OPTION_ACTIVE}, {kHidden, LOAD_OPTION_HIDDEN}}, kOff};
  const struct {
    Numbers before;
    size_t position;
    uint16_t number;
    Numbers after;
  } cases[] = {
      {{1, 2, 3}, 0, 3, {3, 2, 1}},
      {{1, 2, 3}, 1, 2, {1, 2, 3}},
      {{1, 2, kOff}, 0, 3, {3, 2, kOff}},
      {{1, 2, 3}, 0, kOff, {2, 3, kOff}},
      {{1, 2, kHidden}, 0, kOff, {2, kOff, kHidden}},
      {{1, kHidden, 2}, 0, kOff, {2, kHidden, kOff}},
      {{2, kOff, kOff}, 2, 1, {2, 1, kOff}},
      {{1, 2, kOff}, 2, 1, {2, 1, kOff}},
      {{kOff, 1, 2}, 0, 1, {kOff, 2, 1}},
  };
  for (const auto& [before, position, number, after] : cases) {
    EXPECT_EQ(EditLoadOrderEntry(list, Bytes(before), position, number), Bytes(after));
  }
  EXPECT_EQ(EditLoadOrderEntry(list, Bytes({1, 2, 3}), 3, 1), std::nullopt);
}

ByteVector Group(uint32_t type, const Numbers& devices) {
  return ByteWriter().U32(type).U16(2 + 2 * devices.size()).Bytes(Bytes(devices)).Take();
}

ByteVector Join(const ByteVector& a, const ByteVector& b) { return ByteWriter().Bytes(a).Bytes(b).Take(); }

TEST(LoadOrder, DefaultLegacyOrderFollowsTheStoredGroupsOrIsDropped) {
  const ByteVector disks = Group(2, {1, 2, 3}), drives = Group(3, {4});
  const ByteVector defaults = Join(disks, drives);
  EXPECT_EQ(ArrangeDefaultLegacyDevOrder(defaults, Join(drives, Group(2, {1, 3, 2}))), Join(drives, disks));
  EXPECT_EQ(ArrangeDefaultLegacyDevOrder(defaults, Join(disks, Group(6, {4}))), ByteVector());
  EXPECT_EQ(ArrangeDefaultLegacyDevOrder(defaults, disks), ByteVector());
  EXPECT_EQ(ArrangeDefaultLegacyDevOrder(ByteSpan(defaults).first(defaults.size() - 1), defaults),
            ByteVector());
}

class BootOrder : public BootTest {
 protected:
  BootOrder() {
    for (uint16_t number = 1; number <= 4; ++number) {
      AddOption(number, u"Option", FilePath(u"\\a.efi"), number < 4 ? LOAD_OPTION_ACTIVE : 0);
    }
    SetBootOrder({1, 2, 3, 4});
  }

  void Choose(size_t position, uint16_t number) {
    WriteVariableNumber(kBootOrderVariable, 2 * position, 2, number);
  }

  // Whether each of the four options is stored as active.
  std::vector<int> Active() const {
    std::vector<int> active;
    for (const auto* name : {u"Boot0001", u"Boot0002", u"Boot0003", u"Boot0004"})
      active.push_back(firmware.Variable(name).at(0));
    return active;
  }

  size_t Announcements() const { return firmware.handles.TimesInstalled(kBootOrderChangedGuid); }
};

TEST_F(BootOrder, IsLeftAloneBeforeTheOptionsWereScanned) {
  InitVariableCache();
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(1, 2, 3, 4));
}

TEST_F(BootOrder, IsSavedWithTheDisabledOptionsInactive) {
  Scan();
  EXPECT_EQ(CopyCachedVariable(kBootOrderVariable), Bytes({1, 2, 3, kOff}));
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(Announcements(), 0u);

  Choose(3, 4);
  Choose(0, kOff);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(2, 3, 4, 1));
  EXPECT_THAT(Active(), ElementsAre(0, 1, 1, 1));
  EXPECT_EQ(Announcements(), 1u);
}

TEST_F(BootOrder, NamesEveryOptionOnceWhateverTheCacheHolds) {
  Scan();
  CurrentCache()[kBootOrderVariable] = Bytes({77, 2, kOff, 2, 1});
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(2, 3, 1, 4));
  EXPECT_THAT(Active(), ElementsAre(1, 1, 0, 0));
}

TEST_F(BootOrder, KeepsAnOptionThatWasAddedBehindItsBack) {
  Scan();
  AddOption(7, u"Installed meanwhile", FilePath(u"\\b.efi"));
  SetBootOrder({7, 1, 2, 8, 3, 4});
  Choose(0, 2);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(7, 2, 1, 3, 4));
}

TEST_F(BootOrder, ForgetsADisablingThatFailedAndWasDiscarded) {
  Scan();
  Choose(2, kOff);
  firmware.variables.FailWrites(u"Boot0003");
  EXPECT_EQ(SaveAllVariables(), EFI_DEVICE_ERROR);
  DiscardChanges();
  EXPECT_EQ(CopyCachedVariable(kBootOrderVariable), Bytes({1, 2, 3, kOff}));
}

TEST_F(BootOrder, ADisablingThatFindsNoVariableFailsTheSave) {
  Scan();
  firmware.variables.Remove(u"Boot0004");
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS) << "nothing was to be written to it";
  Choose(2, kOff);
  firmware.variables.Remove(u"Boot0003");
  EXPECT_EQ(SaveAllVariables(), EFI_NOT_FOUND);
  EXPECT_FALSE(firmware.variables.Find(u"Boot0003"));
}

TEST_F(BootOrder, KeepsItsDisabledOptionsWhenSetupReloadsIt) {
  Scan();
  SetInSetup(true);
  SetBootOrder({3, 2, 1, 4});
  ReloadCachedVariable(kBootOrderVariable);
  SaveAllVariables();
  EXPECT_THAT(Active(), ElementsAre(1, 1, 1, 0));
}

TEST_F(BootOrder, ThatCannotBeWrittenFailsTheSaveOnlyWhenItChanged) {
  Scan();
  firmware.variables.FailWrites(u"BootOrder");
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  Choose(0, 2);
  EXPECT_EQ(SaveAllVariables(), EFI_DEVICE_ERROR);
}

TEST_F(BootOrder, LosesADeletedOptionAtTheSaveUnlessThatWasDiscarded) {
  Scan();
  post::DeleteBootOption(1);
  DiscardChanges();
  post::DeleteBootOption(2);
  EXPECT_TRUE(firmware.variables.Find(u"Boot0002"));

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(1, 3, 4));
  EXPECT_TRUE(firmware.variables.Find(u"Boot0001"));
  EXPECT_FALSE(firmware.variables.Find(u"Boot0002"));
}

}  // namespace
}  // namespace engine
