#include "engine/strings/hii_strings.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/strings/languages.h"
#include "engine/strings/text_width.h"
#include "strings/package_list.h"
#include "uefi/bytes.h"
#include "uefi/lzma.h"
#include "uefi/pool.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_string.h"

namespace engine {
namespace {

// Enough for most strings, and most lists of languages, to come with the first call.
constexpr size_t kFirstGuess = 64;

EFI_HII_HANDLE Resolve(EFI_HII_HANDLE handle) {
  return !handle || IsOwnStringsAlias(handle) ? Handles().own_hii_handle : handle;
}

// Calls `read(buffer, &size_in_bytes)`, once more if it wants more room, and cuts the text at its NUL.
template <typename Char, typename Read>
std::optional<std::basic_string<Char>> ReadText(Read read) {
  std::basic_string<Char> text(kFirstGuess, Char{});
  size_t size = text.size() * sizeof(Char);
  EFI_STATUS status = read(text.data(), &size);
  if (status == EFI_BUFFER_TOO_SMALL) {
    text.resize(size / sizeof(Char) + 1);
    status = read(text.data(), &size);
  }
  if (EFI_ERROR(status)) return std::nullopt;
  text.resize(std::char_traits<Char>::length(text.c_str()));
  return text;
}

std::vector<std::string> SupportedLanguages(EFI_HII_HANDLE handle) {
  if (!Handles().hii_string || !handle) return {};
  const auto list = ReadText<char>([&](char* buffer, size_t* size) {
    return Handles().hii_string->GetLanguages(Handles().hii_string, handle, buffer, size);
  });
  return SplitLanguages(list.value_or(""));
}

std::optional<std::u16string> ReadString(EFI_HII_HANDLE handle, EFI_STRING_ID id,
                                         const std::string& language) {
  return ReadText<char16_t>([&](char16_t* buffer, size_t* size) {
    return Handles().hii_string->GetString(Handles().hii_string, language.c_str(), handle, id, buffer, size,
                                           nullptr);
  });
}

EFI_STRING_ID WriteString(EFI_HII_HANDLE handle, EFI_STRING_ID id, const std::string& language,
                          std::u16string_view text) {
  std::u16string terminated(text);
  auto* strings = Handles().hii_string;
  const EFI_STATUS status =
      id == 0
          ? strings->NewString(strings, handle, &id, language.c_str(), nullptr, terminated.c_str(), nullptr)
          : strings->SetString(strings, handle, id, language.c_str(), terminated.c_str(), nullptr);
  uefi::Wipe(terminated);  // A typed password comes this way on its way to a driver.
  return EFI_ERROR(status) ? kNoString : id;
}

}  // namespace

EFI_STATUS RegisterOwnStrings() {
  DriverHandles& handles = DriverInstance::MutableHandles();
  if (!handles.hii_database) return EFI_NOT_FOUND;
  if (handles.own_hii_handle) return EFI_ALREADY_STARTED;
  // Unpacked only for the database, which keeps a copy of its own.
  const ByteSpan packed(kPackedOwnPackageList, kPackedOwnPackageListSize);
  const std::optional<uint32_t> size = uefi::LzmaExpandedSize(packed);
  if (!size) return EFI_VOLUME_CORRUPTED;
  std::optional<uefi::Buffer> list = uefi::Buffer::Allocate(*size);
  if (!list) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS status = uefi::LzmaUefiDecompress(packed, *list); EFI_ERROR(status)) return status;
  return handles.hii_database->NewPackageList(handles.hii_database, list->data(), nullptr,
                                              &handles.own_hii_handle);
}

void UnregisterOwnStrings() {
  DriverHandles& handles = DriverInstance::MutableHandles();
  if (handles.own_hii_handle)
    handles.hii_database->RemovePackageList(handles.hii_database, handles.own_hii_handle);
  handles.own_hii_handle = nullptr;
}

std::vector<std::string> GetHiiLanguages(EFI_HII_HANDLE handle) {
  constexpr std::string_view kPrivateUse = "x-";
  std::vector<std::string> languages = SupportedLanguages(Resolve(handle));
  std::erase_if(languages, [&](const std::string& code) { return code.starts_with(kPrivateUse); });
  return languages;
}

std::optional<std::u16string> GetHiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id,
                                           std::string_view language) {
  if (id == 0) return std::nullopt;
  handle = Resolve(handle);
  const std::vector<std::string> supported = SupportedLanguages(handle);
  const auto read = [&](std::string_view wanted) {
    const std::string* best = FindBestLanguage(supported, wanted);
    return best ? ReadString(handle, id, *best) : std::nullopt;
  };
  if (auto text = read(language)) return text;
  if (auto text = read(GetPlatformLanguage()); text && (OwnFontInUse() || SystemFontCanDraw(*text)))
    return text;
  if (auto text = read(kDefaultLanguage)) return text;
  for (const std::string& any : supported) {
    if (auto text = ReadString(handle, id, any)) return text;
  }
  return std::nullopt;
}

std::u16string OwnString(EFI_STRING_ID id) {
  return GetHiiString(Handles().own_hii_handle, id).value_or(u"");
}

EFI_STRING_ID SetHiiStringInLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::string_view language,
                                     std::u16string_view text) {
  handle = Resolve(handle);
  const std::vector<std::string> supported = SupportedLanguages(handle);
  const std::string* best = FindBestLanguage(supported, language);
  return best ? WriteString(handle, id, *best, text) : kNoString;
}

// Both functions below go by the package's languages and not by the platform's: a package need not have
// any of those ("en" is no match for "en-US"), and GetHiiString then reads it in another.

EFI_STRING_ID SetHiiStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string_view text) {
  if (id == 0) return AddHiiStringAllLanguages(handle, text);
  handle = Resolve(handle);
  for (const std::string& language : GetHiiLanguages(handle)) WriteString(handle, id, language, text);
  return id;
}

EFI_STRING_ID AddHiiStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text) {
  handle = Resolve(handle);
  const std::vector<std::string> languages = GetHiiLanguages(handle);
  if (languages.empty()) return kNoString;
  const EFI_STRING_ID first_id = WriteString(handle, 0, languages.front(), text);
  if (first_id == kNoString) return kNoString;

  // Some databases number each language's strings by themselves. When a language refuses the id, it gets
  // to choose one, and the others are tried with that.
  EFI_STRING_ID id = first_id;
  auto creator = languages.begin();
  for (size_t attempt = 0; attempt < languages.size() && id != kNoString; ++attempt) {
    creator = std::find_if(languages.begin(), languages.end(), [&](const std::string& language) {
      return language != *creator && WriteString(handle, id, language, text) == kNoString;
    });
    if (creator == languages.end()) return id;
    id = WriteString(handle, 0, *creator, text);
  }
  return first_id;
}

bool& OwnFontInUse() { return EngineState::Current().strings.own_font_in_use; }

EFI_STRING_ID AddSharedHiiString(EFI_HII_HANDLE handle, std::u16string_view text) {
  using SharedString = StringsState::SharedString;
  auto& shared_strings = EngineState::Current().strings.shared_strings;
  auto shared = std::ranges::find_if(shared_strings, [&](const SharedString& known) {
    return known.handle == handle && known.text == text;
  });
  if (shared == shared_strings.end()) shared = shared_strings.insert(shared, {handle, std::u16string(text)});
  // A driver that updates its package list drops what was added to it.
  if (GetHiiString(handle, shared->id) != text) shared->id = AddHiiStringAllLanguages(handle, text);
  return shared->id;
}

void ClearStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  if (id != 0 && id != kNoString) SetHiiStringAllLanguages(handle, id, u"");
}

}  // namespace engine
