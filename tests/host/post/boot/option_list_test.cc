#include "post/boot/option_list.h"

#include "engine/core/driver_instance.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"
#include "post/boot/boot_entries.h"
#include "post/boot/choices.h"
#include "post/boot/key_options.h"
#include "post/boot/option_deletion.h"
#include "tests/support/boot_fixture.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/setup_variables.h"

namespace post {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kInactive = 0;
constexpr uint32_t kHiddenActive = LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN;

class OptionList : public BootTest {
 protected:
  // Boots C, then A; B is disabled and H hidden.
  void AddFourOptions() {
    AddOption(4, u"H", FilePath(u"h"), kHiddenActive);
    AddOption(1, u"A", FilePath(u"a"));
    AddOption(2, u"B", FilePath(u"b"), kInactive);
    AddOption(3, u"C", FilePath(u"c"));
    SetBootOrder({4, 3, 9, 2, 3});
  }

  // As the scan of a boot flow that reads only the first option.
  void ScanForAFastBoot() {
    firmware.variables.Set(kBootFlowName, kBootFlowGuid, fake::Pack(kBootFlowFastBoot));
    Scan();
  }

  uint32_t CrcOf(std::u16string_view name) {
    const ByteVector bytes = firmware.Variable(name);
    uint32_t crc = 0;
    gBS->CalculateCrc32(bytes.data(), bytes.size(), &crc);
    return crc;
  }
};

TEST_F(OptionList, ScanNamesEveryOptionOnceInTheOrders) {
  AddFourOptions();
  SetGlobal(u"Driver00AB", LoadOptionBytes(u"D", FilePath(u"d").bytes()));
  Scan();
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(3, 1, 2, 4));
  EXPECT_THAT(StoredNumbers(u"DriverOrder"), ElementsAre(0xAB));
  EXPECT_THAT(StoredNumbers(u"BootManager"), ElementsAre(4));
  EXPECT_THAT(StoredNumbers(u"BootNowCount"), ElementsAre(4));
  EXPECT_THAT(StoredNumbers(u"DriverManager"), ElementsAre(1));
  EXPECT_THAT(EntryNames(), ElementsAre("C", "A", "B", "-"));
}

// Anyone may have left a count that outlives a reset, which the write of a volatile one cannot replace.
TEST_F(OptionList, ThePublishedCountsReplaceStoredOnesOfOtherAttributes) {
  AddFourOptions();
  const ByteVector stale = fake::Pack(uint16_t{7});
  firmware.variables.Set(u"BootManager", kBootManagerGuid, stale);
  firmware.variables.Set(u"BootNowCount", kBootNowCountGuid, stale);
  firmware.variables.Set(u"DriverManager", kDriverManagerGuid, stale);
  Scan();
  for (const auto& [name, guid] : {std::pair{u"BootManager", kBootManagerGuid},
                                   {u"BootNowCount", kBootNowCountGuid},
                                   {u"DriverManager", kDriverManagerGuid}}) {
    const auto* published = firmware.variables.Find(name, guid);
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->attributes, uefi::kVolatile);
  }
  EXPECT_THAT(StoredNumbers(u"BootManager"), ElementsAre(4));
  EXPECT_THAT(StoredNumbers(u"BootNowCount"), ElementsAre(4));
  EXPECT_THAT(StoredNumbers(u"DriverManager"), ElementsAre(0));
}

// A variable that refuses to be read is not gone, and the order that the user or the OS set keeps it.
TEST_F(OptionList, AnOptionThatCannotBeReadKeepsItsPlaceInTheOrder) {
  AddOption(1, u"A", FilePath(u"a"));
  AddOption(2, u"B", FilePath(u"b"));
  SetBootOrder({2, 1});
  firmware.variables.FailReads(u"Boot0001");
  Scan();
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(2, 1));
  firmware.variables.StopFailing();
  Scan();
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(2, 1));
}

TEST_F(OptionList, MalformedAndForeignOptionsAreSkipped) {
  const ByteVector good = LoadOptionBytes(u"Good", FilePath(u"a").bytes());
  SetGlobal(u"Boot0001", good);
  firmware.variables.Set(u"Boot0001", kSetupGuid, good);
  firmware.variables.Set(u"Boot0009", kSetupGuid, good);
  SetGlobal(u"boot0001", LoadOptionBytes(u"Rival", FilePath(u"a").bytes()));
  SetGlobal(u"Boot0002", ByteVector(good.begin(), good.end() - 1));
  SetGlobal(u"Boot0003", ByteVector(good.begin(), good.begin() + 9));
  SetGlobal(u"Boot0004", LoadOptionBytes(u"Empty node", ByteVector{1, 1, 0, 0, 0x7F, 0xFF, 4, 0}));
  SetGlobal(u"Boot0005", LoadOptionBytes(u"No end", ByteVector{1, 1, 6, 0, 0, 0}));
  SetGlobal(u"BootWXYZ", good);
  SetGlobal(u"BootOrder", {2, 0, 1, 0, 7});
  Scan();
  EXPECT_THAT(EntryNames(), ElementsAre("Good"));
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(1));
}

TEST_F(OptionList, DisabledMarkerAvoidsEveryOptionNumber) {
  AddOption(0xFFFE, u"A", FilePath(u"a"));
  AddOption(0xFFFF, u"B", FilePath(u"b"));
  Scan();
  EXPECT_EQ(BootOptions().disabled_marker, 0xFFFD);
  EXPECT_EQ(DriverOptions().disabled_marker, 0xFFFF);
}

TEST_F(OptionList, FastBootReadsOnlyTheFirstOptionAndWritesNothing) {
  AddFourOptions();
  SetBootOrder({3, 1});
  ScanForAFastBoot();
  EXPECT_THAT(EntryNames(), ElementsAre("C"));
  EXPECT_THAT(firmware.variables.writes(), IsEmpty());
}

TEST_F(OptionList, AnUnsavedEditCountsByPresenceButNotByAttribute) {
  AddFourOptions();
  Scan();
  engine::WriteVariableNumber(engine::kBootOrderVariable, 0, sizeof(uint16_t), BootOptions().disabled_marker);
  ASSERT_THAT(EntryNames(), ElementsAre("A", "B", "C", "-"));
  EXPECT_TRUE(IsBootEntryDisabled(1));
  EXPECT_FALSE(IsBootEntryDisabled(2));
  EXPECT_TRUE(IsBootEntryDisabled(2, EntryOrder::kBootOrder, DisabledBy::kPresence));
  EXPECT_FALSE(IsBootEntryDisabled(0, EntryOrder::kBootOrder, DisabledBy::kPresence));
  EXPECT_FALSE(IsBootEntryDisabled(4));
}

TEST_F(OptionList, DeletionReachesTheVariablesOnlyWithTheSave) {
  AddFourOptions();
  Scan();
  ASSERT_EQ(DeleteBootOption(2), EFI_SUCCESS);
  ASSERT_EQ(DeleteBootOption(3), EFI_SUCCESS);
  EXPECT_EQ(DeleteBootOption(3), EFI_NOT_FOUND);
  EXPECT_THAT(boxes, testing::Each("SUCCESS: Boot Option Deleted Successfully"));
  EXPECT_THAT(EntryNames(), ElementsAre("A", "-"));
  EXPECT_EQ(engine::ReadVariableNumber(engine::kBootOptionCountVariable, 0, sizeof(uint16_t)), 2u);
  EXPECT_TRUE(firmware.variables.Find(u"Boot0003"));

  engine::SaveAllVariables();
  EXPECT_FALSE(firmware.variables.Find(u"Boot0002"));
  EXPECT_FALSE(firmware.variables.Find(u"Boot0003"));
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(1, 4));
}

// Another program may spell the digits in lower case; names of variables are case-sensitive.
TEST_F(OptionList, AnOptionNamedInLowerCaseIsDeletedAndDisabledUnderItsOwnName) {
  SetGlobal(u"Boot000a", LoadOptionBytes(u"Deleted", FilePath(u"a").bytes()));
  SetGlobal(u"Boot000b", LoadOptionBytes(u"Disabled", FilePath(u"b").bytes()));
  AddOption(1, u"Kept", FilePath(u"c"));
  SetBootOrder({0xA, 0xB, 1});
  Scan();
  ASSERT_THAT(EntryNames(), ElementsAre("Deleted", "Disabled", "Kept"));
  engine::WriteVariableNumber(engine::kBootOrderVariable, sizeof(uint16_t), sizeof(uint16_t),
                              BootOptions().disabled_marker);
  ASSERT_EQ(DeleteBootOption(0xA), EFI_SUCCESS);

  EXPECT_EQ(engine::SaveAllVariables(), EFI_SUCCESS);
  EXPECT_FALSE(firmware.variables.Find(u"Boot000a"));
  EXPECT_EQ(firmware.Variable(u"Boot000b").at(0), kInactive);
  EXPECT_FALSE(firmware.variables.Find(u"Boot000B"));
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(1, 0xB));
}

TEST_F(OptionList, DiscardBringsDeletedOptionsBack) {
  AddFourOptions();
  SetGlobal(u"Driver0001", LoadOptionBytes(u"D", FilePath(u"d").bytes()));
  Scan();
  DeleteBootOption(2);
  DeleteBootOption(3);
  ASSERT_EQ(DeleteDriverOption(1), EFI_SUCCESS);
  engine::DiscardChanges();
  engine::SaveAllVariables();
  EXPECT_THAT(EntryNames(), ElementsAre("C", "A", "B", "-"));
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(3, 1, 2, 4));
  EXPECT_TRUE(firmware.variables.Find(u"Boot0003"));
  EXPECT_TRUE(firmware.variables.Find(u"Driver0001"));
}

TEST_F(OptionList, AnOrderQuestionOffersTheVisibleOptionsAndReusesTheirStrings) {
  AddFourOptions();
  Scan();
  engine::CONTROL_RECORD first = EmptyOneOf();
  FillBootOptionChoices(first, 3);
  EXPECT_THAT(ChoicesOf(first), ElementsAre("A=1", "B=2", "C=3*", "Disabled=65535"));

  FindBootOption(1)->description = u"Renamed";
  engine::CONTROL_RECORD second = EmptyOneOf();
  FillBootOptionChoices(second, 3);
  EXPECT_EQ(ChoicesOf(second)[0], "Renamed=1");
  EXPECT_EQ(ChoicesOf(first)[0], "A=1") << "the list of changes still wants the old text";
  const auto before = engine::GetQuestionOptions(first).options;
  const auto after = engine::GetQuestionOptions(second).options;
  for (size_t i = 1; i < before.size(); ++i) EXPECT_EQ(before[i].text, after[i].text);
}

TEST_F(OptionList, TheLanguageQuestionTakesItsTextsIntoTheDriversPackage) {
  engine::CONTROL_RECORD question = EmptyOneOf();
  question.hii_handle = firmware.hii.AddStrings({{1, u"Language"}, {2, u"Help"}});
  question.prompt = 1;
  question.help = 2;
  FillLanguageOptions(question);
  EXPECT_EQ(question.hii_handle, engine::Handles().own_hii_handle);
  EXPECT_EQ(engine::OwnString(question.prompt), u"Language");
  EXPECT_EQ(engine::OwnString(question.help), u"Help");
  EXPECT_EQ(ChoicesOf(question).at(0), "English=0");
}

// An operating system may write any of the boot manager's names with lower-case digits.
TEST_F(OptionList, FastBootFindsAFirstOptionNamedInLowerCase) {
  SetGlobal(u"Boot000a", LoadOptionBytes(u"Lower", FilePath(u"a").bytes()));
  AddOption(1, u"Upper", FilePath(u"b"));
  SetBootOrder({0xA, 1});
  ScanForAFastBoot();
  EXPECT_THAT(EntryNames(), ElementsAre("Lower"));
  EXPECT_THAT(firmware.variables.writes(), IsEmpty());
}

TEST_F(OptionList, AKeyOfAnOptionNamedInLowerCaseIsLoaded) {
  constexpr uint32_t kOneKey = 0x40000000;
  SetGlobal(u"Boot000a", LoadOptionBytes(u"Lower", FilePath(u"a").bytes()));
  SetBootOrder({0xA});
  SetGlobal(u"Key000b", fake::Pack(kOneKey, CrcOf(u"Boot000a"), uint16_t{0xA}, EFI_INPUT_KEY{SCAN_F1, 0}));

  LoadKeyOptions();
  const auto& keys = BootLists::Current().HotKeyList;
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].boot_option, 0xA);
}

TEST_F(OptionList, AnOptionAddedInLowerCaseAfterTheScanKeepsItsPlace) {
  AddOption(1, u"Scanned", FilePath(u"a"));
  SetBootOrder({1});
  Scan();
  // As a network driver does when its form is saved.
  SetGlobal(u"Boot000a", LoadOptionBytes(u"Added", FilePath(u"b").bytes()));
  SetBootOrder({0xA, 1});

  EXPECT_EQ(engine::SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(0xA, 1));
}

TEST_F(OptionList, OnlyKeysOfUnchangedOptionsAreLoaded) {
  constexpr uint32_t kControlAndOneKey = 0x40000200;
  constexpr uint32_t kTwoKeys = 0x80000000;
  AddFourOptions();
  const uint32_t crc = CrcOf(u"Boot0003");
  const EFI_INPUT_KEY f1 = {SCAN_F1, 0};
  const ByteVector bound = fake::Pack(kControlAndOneKey, crc, uint16_t{3}, f1);
  SetGlobal(u"Key0000", bound);
  firmware.variables.Set(u"Key0000", kSetupGuid, bound);
  SetGlobal(u"Key0001", fake::Pack(kControlAndOneKey, crc + 1, uint16_t{3}, f1));
  SetGlobal(u"Key0002", fake::Pack(kControlAndOneKey, uint32_t{0}, uint16_t{9}, f1));
  SetGlobal(u"Key0003", fake::Pack(kTwoKeys, crc, uint16_t{3}, f1));
  SetGlobal(u"Key000A", fake::Pack(kTwoKeys, crc, uint16_t{3}, EFI_INPUT_KEY{1, 0}, EFI_INPUT_KEY{2, 0}));
  SetGlobal(u"BootOptionSupport", fake::Pack(uint32_t{0x300}));

  LoadKeyOptions();
  Scan();
  const auto& keys = BootLists::Current().HotKeyList;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].boot_option, 3);
  EXPECT_EQ(keys[0].key_data.Key.ScanCode, SCAN_F1);
  EXPECT_EQ(keys[0].key_data.KeyState.KeyShiftState, 0x8000000C);
  EXPECT_EQ(keys[1].key_data.Key.ScanCode, 3);
  EXPECT_EQ(firmware.Variable(u"BootOptionSupport"), fake::Pack(uint32_t{0x301}));
}

TEST_F(OptionList, TheKeySupportOfAnotherWriterIsNotLostWhenItCannotBeRead) {
  // As the firmware's boot manager keeps it: for the operating system, until the next reset.
  const auto keep = [this](ByteVector value) {
    firmware.variables.Set(u"BootOptionSupport", EFI_GLOBAL_VARIABLE, std::move(value),
                           uefi::kVolatileRuntime);
  };
  keep(fake::Pack(uint32_t{0x300}));
  firmware.variables.FailReads(u"BootOptionSupport");
  LoadKeyOptions();
  firmware.variables.StopFailing();
  EXPECT_EQ(firmware.Variable(u"BootOptionSupport"), fake::Pack(uint32_t{0x300}));

  // Nor is a value of the wrong size taken for a whole one.
  keep(fake::Pack(uint16_t{0x300}));
  LoadKeyOptions();
  EXPECT_EQ(firmware.Variable(u"BootOptionSupport"), fake::Pack(uint16_t{0x300}));

  firmware.variables.Remove(u"BootOptionSupport");
  LoadKeyOptions();
  EXPECT_EQ(firmware.Variable(u"BootOptionSupport"), fake::Pack(uint32_t{0x1}));
}

}  // namespace
}  // namespace post
