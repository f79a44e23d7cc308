/*
 * Supplies case-blind comparison, pattern matching and case conversion as plain functions without
 * state, which the constructor puts into the protocol's table before it publishes itself.
 */
#include "tests/fake_firmware/collation.h"

#include <fnmatch.h>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/handles.h"
#include "uefi/text.h"

namespace fake {
namespace {

intptr_t EFIAPI Compare(EFI_UNICODE_COLLATION_PROTOCOL*, const char16_t* a, const char16_t* b) {
  return uefi::ToUpper(a).compare(uefi::ToUpper(b));
}

// fnmatch takes the pattern first and returns 0 for a match. FNM_NOESCAPE makes a backslash an
// ordinary character, as a file path needs.
BOOLEAN EFIAPI Match(EFI_UNICODE_COLLATION_PROTOCOL*, const char16_t* text, const char16_t* pattern) {
  return fnmatch(ToUtf8(pattern).c_str(), ToUtf8(text).c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

// Works in place: one character replaces one, so the text keeps its length and its terminator.
template <char16_t kConvert(char16_t)>
void EFIAPI ChangeCase(EFI_UNICODE_COLLATION_PROTOCOL*, char16_t* text) {
  for (; *text; ++text) *text = kConvert(*text);
}

}  // namespace

Collation::Collation()
    : EFI_UNICODE_COLLATION_PROTOCOL{.StriColl = Compare,
                                     .MetaiMatch = Match,
                                     .StrLwr = ChangeCase<uefi::ToLower>,
                                     .StrUpr = ChangeCase<uefi::ToUpper>,
                                     .SupportedLanguages = "en"} {
  Handles::Instance().Add<EFI_UNICODE_COLLATION_PROTOCOL>(this);
}

}  // namespace fake
