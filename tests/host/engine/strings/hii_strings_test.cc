/*
 * Checks which language a string comes in, how strings are stored, how the language list is built
 * and how wide text is. The fixture puts a list with keyword, English and French packages into the
 * fake HII database. Tests then set the platform's language variables and call GetPlatformLanguage
 * or InitLanguageList, so that the change is taken up before they ask for strings. What the driver
 * itself says comes from its own registered list through OwnString.
 */
#include "engine/strings/hii_strings.h"

#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "engine/strings/languages.h"
#include "engine/strings/text_width.h"
#include "strings/text_screen.h"
#include "tests/support/firmware_test.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::Field;

class HiiStrings : public FirmwareTest {
 protected:
  HiiStrings() {
    // Comes before the registration of the driver's own strings, which go into the HII database.
    driver_instance.LocateHiiProtocols();
    RegisterOwnStrings();
  }

  void SetText(const char16_t* variable, std::string_view text) {
    firmware.variables.Set(variable, EFI_GLOBAL_VARIABLE, fake::TerminatedBytes(text));
  }

  // Has to be declared before list_, whose initialiser reads it.
  const std::u16string long_text_ = std::u16string(300, u'x');
  // String 2 exists in all three packages, 3 in English alone and 4 only in the keyword package.
  // Each gap forces a different step of the fallback.
  EFI_HII_HANDLE list_ = firmware.hii.Add(fake::PackageList(
      {}, {fake::StringPackage{"x-UEFI-ns", {{2, u"Keyword"}, {4, u"Only keyword"}}}.Serialise(),
           fake::StringPackage{"en-US", {{2, u"Boot"}, {3, long_text_}}}.Serialise(),
           fake::StringPackage{"fr", {{2, u"Amorce"}}}.Serialise()}));
};

TEST_F(HiiStrings, ComeInTheBestLanguageThatHasThem) {
  EXPECT_EQ(GetHiiString(list_, 2), u"Boot") << "without PlatformLang";

  SetText(u"PlatformLang", "fr-FR");
  GetPlatformLanguage(true);
  EXPECT_EQ(GetHiiString(list_, 2), u"Amorce");
  EXPECT_EQ(GetHiiString(list_, 2, "en-US"), u"Boot");
  // There is no German package, so the platform's language is next, ahead of English. String 3 is
  // missing in French and falls back to English, and string 4 is left to the keyword package.
  EXPECT_EQ(GetHiiString(list_, 2, "de-DE"), u"Amorce");
  EXPECT_EQ(GetHiiString(list_, 3), long_text_);
  EXPECT_EQ(GetHiiString(list_, 4), u"Only keyword");
  EXPECT_EQ(GetHiiString(list_, 5), std::nullopt);
}

TEST_F(HiiStrings, ComeInEnglishWhereTheSystemFontLacksALetter) {
  SetText(u"PlatformLang", "ru-RU");
  GetPlatformLanguage(true);
  // The choice is made for each string: the Russian No does not contain this letter and stays, the
  // Russian Yes does and turns English. With the driver's own font in use the system font no
  // longer matters.
  firmware.font.missing = u"Д";
  EXPECT_EQ(OwnString(STR_BUTTON_NO), u"Нет");
  EXPECT_EQ(OwnString(STR_BUTTON_YES), u"Yes");

  engine_state.strings.own_font_in_use = true;
  EXPECT_EQ(OwnString(STR_BUTTON_YES), u"Да");
}

TEST_F(HiiStrings, AreStoredInEveryLanguageWhateverThePlatformLists) {
  SetText(u"PlatformLangCodes", "en;de-DE");
  InitLanguageList();

  // Id 0 asks for a new string. It goes into the languages that the list has, English and French,
  // and not into those that PlatformLangCodes names.
  const EFI_STRING_ID id = SetHiiStringAllLanguages(list_, 0, u"New");
  EXPECT_EQ(firmware.hii.String(list_, id, "en-US"), u"New");
  EXPECT_EQ(firmware.hii.String(list_, id, "fr"), u"New");

  EXPECT_EQ(SetHiiStringAllLanguages(list_, 2, u"Changed"), 2);
  EXPECT_EQ(firmware.hii.String(list_, 2, "fr"), u"Changed");
  // The keyword package is no language, so its text must outlive a change in all languages.
  EXPECT_EQ(firmware.hii.String(list_, 2, "x-UEFI-ns"), u"Keyword");
  EXPECT_EQ(SetHiiStringInLanguage(list_, 2, "de-DE", u"Start"), kNoString);
}

TEST_F(HiiStrings, LanguageListFallsBackToThePlatformLanguageAndToEnglish) {
  const auto code = [](const char* text) { return Field(&LANGUAGE_ENTRY::code, text); };
  InitLanguageList();
  EXPECT_THAT(LanguageList(), ElementsAre(code("en-US")));
  EXPECT_EQ(OwnString(LanguageList()[0].name_token), u"English");

  SetText(u"PlatformLang", "fr-FR");
  InitLanguageList();
  EXPECT_THAT(LanguageList(), ElementsAre(code("fr-FR")));

  // The empty entry between the two semicolons is passed over.
  SetText(u"PlatformLangCodes", "en-US;fr-FR;;de-DE");
  InitLanguageList();
  EXPECT_THAT(LanguageList(), ElementsAre(code("en-US"), code("fr-FR"), code("de-DE")));
}

TEST_F(HiiStrings, LanguageListNamesOnlyTheLanguagesThatTheDriverSpeaks) {
  const auto entry = [](const char* code, const char16_t* name) {
    return testing::AllOf(Field(&LANGUAGE_ENTRY::code, code), Field(&LANGUAGE_ENTRY::name, name));
  };
  SetText(u"PlatformLang", "fr-FR");
  SetText(u"PlatformLangCodes", "en-US;it-IT;fr-FR;de-DE-1996");
  InitLanguageList();
  // A language the driver does not speak stays in the list under its bare code. A variant such as
  // de-DE-1996 still finds the name of its base language.
  EXPECT_THAT(LanguageList(), ElementsAre(entry("en-US", u"English"), entry("it-IT", u"it-IT"),
                                          entry("fr-FR", u"Français"), entry("de-DE-1996", u"Deutsch")));
  EXPECT_EQ(OwnString(LanguageList()[1].name_token), u"it-IT");
}

TEST_F(HiiStrings, AreMeasuredByTheirGlyphs) {
  firmware.font.missing = u"\x4E01";
  const EFI_HII_HANDLE list = firmware.hii.AddStrings({{2, u"A\x4E00\x4E01"}, {3, u"one\r\nthree\r\n"}});
  // Counted after the list is added and compared at the end, so each string fetched for measuring
  // must have been freed.
  const size_t blocks = firmware.pool.OutstandingBlocks();

  // One column for the A, two for the wide glyph and one for the missing one make 4. For a block
  // of text the longest line counts, here the five letters of `three`, without the line ends.
  EXPECT_EQ(GetStringColumns(list, 2), 4u) << "a wide glyph takes two columns, a missing one that of a space";
  EXPECT_EQ(GetTextBlockColumns(list, 3), 5u);
  EXPECT_EQ(GetStringColumns(list, kNoString), 0u);
  EXPECT_EQ(firmware.pool.OutstandingBlocks(), blocks);
}

// The operating system may write the variable without its terminating zero, or with anything at all.
TEST_F(HiiStrings, PlatformLangIsReadAsTheOperatingSystemLeftIt) {
  // Text ends at the first zero or at the end of the data, so the first two cases mean French. The
  // others give no usable code and must fall back to English, even though French was in force just
  // before.
  const struct {
    ByteVector stored;
    std::u16string expected;
  } cases[] = {
      {{'f', 'r', '-', 'F', 'R'}, u"Amorce"},
      {{'f', 'r', 0, 'x', 'x'}, u"Amorce"},
      {{0}, u"Boot"},
      {ByteVector(5000, 'f'), u"Boot"},
      {{0xFF, 0xFE, 'f', 'r'}, u"Boot"},
      {{';', 'f', 'r'}, u"Boot"},
  };
  for (const auto& [stored, expected] : cases) {
    firmware.variables.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, stored);
    GetPlatformLanguage(true);
    EXPECT_EQ(GetHiiString(list_, 2), expected)
        << fake::ToUtf8(expected) << " from " << stored.size() << " bytes";
  }
}

}  // namespace
}  // namespace engine
