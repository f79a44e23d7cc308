// Builds the string packages of an HII package list.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "uefi/bytes.h"

namespace board {

// An English text. It gets an id of its own unless others rely on a fixed one: `{4321, u"Fast Boot"}`.
struct Text {
  Text() = default;
  Text(const char16_t* text) : english(text) {}
  Text(std::u16string text) : english(std::move(text)) {}
  Text(EFI_STRING_ID id, const char16_t* text) : english(text), fixed_id(id) {}

  std::u16string english;
  EFI_STRING_ID fixed_id = 0;
};

struct Translation {
  std::u16string_view english;
  std::u16string_view translated;
};

class StringTable {
 public:
  // Ids are handed out from `first_id` on, so fixed ones must lie below it. Id 1 is the language's name.
  explicit StringTable(EFI_STRING_ID first_id = 2) : next_id_(first_id) {}

  // Equal texts share an id, unless it is a fixed one.
  EFI_STRING_ID Add(const Text& text);

  // A text without a translation stays English. The translations must outlive the table.
  void AddLanguage(std::string code, std::u16string name, std::span<const Translation> translations);

  // One package for each language, English first.
  ByteVector Packages() const;

 private:
  struct Entry {
    EFI_STRING_ID id;
    std::u16string english;
  };
  struct Language {
    std::string code;
    std::u16string name;
    std::span<const Translation> translations;
  };

  ByteVector Package(const Language& language) const;

  EFI_STRING_ID next_id_;
  std::vector<Entry> entries_;                               // in the order of their ids
  std::array<std::vector<EFI_STRING_ID>, 256> ids_by_hash_;  // of the texts without a fixed id
  std::vector<Language> languages_{{"en-US", u"English"}};
};

// `body` behind a package header.
ByteVector MakePackage(uint8_t type, ByteSpan body);

// `packages` between a package list's header and its end.
ByteVector MakePackageList(const EFI_GUID& guid, ByteSpan packages);

}  // namespace board
