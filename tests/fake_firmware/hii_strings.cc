/*
 * Reads and edits strings directly in the lists owned by HiiDatabase, so a change shows up in the
 * database's next export without any copying back. Each call finds the list by handle and then,
 * where a language is given, its package through FindLanguage. Edits made here send no package
 * notifications. The database is held by reference and must outlive this object.
 */
#include "tests/fake_firmware/hii_strings.h"

#include <algorithm>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace fake {
namespace {

// As on the stock firmware, "en" finds the package for "en-US", but not the other way round.
StringPackage* FindLanguage(HiiDatabase::List& list, std::string_view language) {
  for (StringPackage& package : list.languages) {
    // The first match wins, so with "en-US" before "en-GB", "en" means the former. A prefix also
    // matches a package whose language names secondary ones after a semicolon.
    if (uefi::EqualsIgnoringCase(package.language.substr(0, language.size()), language)) return &package;
  }
  return nullptr;
}

}  // namespace

HiiStrings::HiiStrings(HiiDatabase& database) : database_(database) {
  NewString = kMethod<&HiiStrings::New>;
  GetString = kMethod<&HiiStrings::Get>;
  SetString = kMethod<&HiiStrings::Set>;
  GetLanguages = kMethod<&HiiStrings::Languages>;
  GetSecondaryLanguages = kMethod<&HiiStrings::Secondaries>;
  Handles::Instance().Add<EFI_HII_STRING_PROTOCOL>(this);
}

// The new id is reserved in every language, as an empty string.
EFI_STATUS HiiStrings::New(EFI_HII_HANDLE handle, EFI_STRING_ID* id, const char* language, const char16_t*,
                           const char16_t* text, const EFI_FONT_INFO*) {
  if (!handle || !id || !language || !text) return EFI_INVALID_PARAMETER;
  HiiDatabase::List* list = database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  if (!FindLanguage(*list, language)) list->languages.push_back({language});
  // There is at least one package by now, so the maximum exists. If the last ids are 5 and 3, the
  // new id is 6 in both languages, and 4 and 5 stay absent from the second.
  const EFI_STRING_ID last = std::ranges::max_element(list->languages, {}, &StringPackage::last_id)->last_id;
  // One more would wrap to 0, which Get and Set refuse as an id.
  if (last == UINT16_MAX) return EFI_OUT_OF_RESOURCES;
  *id = last + 1;
  for (StringPackage& package : list->languages) package.strings[package.last_id = *id] = u"";
  // Searched for again, because adding a language may have moved the packages.
  FindLanguage(*list, language)->strings[*id] = text;
  return EFI_SUCCESS;
}

EFI_STATUS HiiStrings::Get(const char* language, EFI_HII_HANDLE handle, EFI_STRING_ID id, char16_t* text,
                           size_t* size, EFI_FONT_INFO** font) {
  if (!language || !handle || id == 0 || !size || (!text && *size != 0)) return EFI_INVALID_PARAMETER;
  HiiDatabase::List* list = database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  const auto has_string = [id](const StringPackage& package) { return package.strings.contains(id); };
  const StringPackage* package = FindLanguage(*list, language);
  // Tells a string that exists only in other languages from an id that no language has.
  if (!package)
    return std::ranges::any_of(list->languages, has_string) ? EFI_INVALID_LANGUAGE : EFI_NOT_FOUND;
  if (!has_string(*package)) return EFI_NOT_FOUND;
  if (font) *font = nullptr;
  return CopyOut(TerminatedBytes(package->strings.at(id)), size, text);
}

EFI_STATUS HiiStrings::Set(EFI_HII_HANDLE handle, EFI_STRING_ID id, const char* language,
                           const char16_t* text, const EFI_FONT_INFO*) {
  if (!handle || id == 0 || !language || !text) return EFI_INVALID_PARAMETER;
  HiiDatabase::List* list = database_.Find(handle);
  StringPackage* package = list ? FindLanguage(*list, language) : nullptr;
  // Set can fill an unused id up to the last one, but only New goes beyond it.
  if (!package || id > package->last_id) return EFI_NOT_FOUND;
  package->strings[id] = text;
  return EFI_SUCCESS;
}

EFI_STATUS HiiStrings::Languages(EFI_HII_HANDLE handle, char* languages, size_t* size) {
  if (!handle || !size || (!languages && *size != 0)) return EFI_INVALID_PARAMETER;
  const HiiDatabase::List* list = database_.Find(handle);
  if (!list || list->languages.empty()) return EFI_NOT_FOUND;
  std::string codes;
  // Two packages give "en-US;fr-FR", in the order in which they were added.
  for (const StringPackage& package : list->languages) {
    if (!codes.empty()) codes += ';';
    codes += package.language;
  }
  return CopyOut(TerminatedBytes(codes), size, languages);
}

EFI_STATUS HiiStrings::Secondaries(EFI_HII_HANDLE handle, const char* primary, char* languages,
                                   size_t* size) {
  if (!handle || !primary || !size) return EFI_INVALID_PARAMETER;
  HiiDatabase::List* list = database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  const StringPackage* package = FindLanguage(*list, primary);
  if (!package) return EFI_INVALID_LANGUAGE;
  // "en-US;es;fr" yields "es;fr". A package that names one language gives EFI_NOT_FOUND, whereas
  // an unknown primary gives EFI_INVALID_LANGUAGE.
  const size_t separator = package->language.find(';');
  if (separator == std::string::npos) return EFI_NOT_FOUND;
  return CopyOut(TerminatedBytes(package->language.substr(separator + 1)), size, languages);
}

}  // namespace fake
