#include "engine/strings/languages.h"

#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/strings/hii_strings.h"
#include "strings/language.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace engine {
namespace {

std::string ReadAsciiVariable(const char16_t* name) {
  const ByteVector bytes = uefi::ReadVariable(name, EFI_GLOBAL_VARIABLE).value_or(ByteVector());
  return ByteReader(bytes).AsciiField(bytes.size());
}

// What a language calls itself. The driver cannot name a language that it has no translation for, and
// the string getter would then answer in another language: two rows of the list would both read
// "English". Such a language is shown by its code instead.
std::u16string LanguageName(const std::vector<std::string>& own_languages, const std::string& code) {
  const std::string* own = FindBestLanguage(own_languages, code);
  if (!own) return uefi::ToUcs2(code);
  return GetHiiString(Handles().own_hii_handle, STR_LANGUAGE_NAME, *own).value_or(uefi::ToUcs2(code));
}

}  // namespace

std::vector<LANGUAGE_ENTRY>& LanguageList() { return EngineState::Current().strings.languages; }

void InitLanguageList() {
  const std::string platform_language = GetPlatformLanguage(true);
  std::vector<std::string> codes = SplitLanguages(ReadAsciiVariable(u"PlatformLangCodes"));
  if (codes.empty()) codes.push_back(platform_language);

  const std::vector<std::string> own_languages = GetHiiLanguages(Handles().own_hii_handle);
  LanguageList().clear();
  for (const std::string& code : codes) {
    const std::u16string name = LanguageName(own_languages, code);
    LanguageList().push_back({code, name, AddHiiStringAllLanguages(Handles().own_hii_handle, name)});
  }
}

const std::string& GetPlatformLanguage(bool refresh) {
  std::string& language = EngineState::Current().strings.platform_language;
  if (refresh || language.empty()) language = ReadAsciiVariable(u"PlatformLang");
  if (language.empty()) language = kDefaultLanguage;
  return language;
}

std::vector<std::string> SplitLanguages(std::string_view list) {
  std::vector<std::string> codes;
  for (const std::string_view code : uefi::Split(list, ';')) {
    if (!code.empty()) codes.emplace_back(code);
  }
  return codes;
}

const std::string* FindBestLanguage(const std::vector<std::string>& supported, std::string_view wanted) {
  while (!wanted.empty()) {
    const auto match = std::find(supported.begin(), supported.end(), wanted);
    if (match != supported.end()) return &*match;
    const size_t dash = wanted.rfind('-');
    wanted = wanted.substr(0, dash == wanted.npos ? 0 : dash);
  }
  return nullptr;
}

}  // namespace engine
