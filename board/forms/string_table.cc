#include "board/forms/string_table.h"

#include <algorithm>

#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_string.h"

namespace board {
namespace {

constexpr EFI_STRING_ID kLanguageNameId = 1;
constexpr size_t kLanguageWindowSize = 16 * sizeof(char16_t);
constexpr size_t kHeaderSizeWithoutCode =
    sizeof(EFI_HII_PACKAGE_HEADER) + 2 * sizeof(uint32_t) + kLanguageWindowSize + sizeof(EFI_STRING_ID);

size_t Hash(std::u16string_view text) {
  size_t hash = 0;
  for (const char16_t character : text) hash = hash * 31 + character;
  return hash;
}

}  // namespace

EFI_STRING_ID StringTable::Add(const Text& text) {
  // A form set has thousands of texts, and all are added at every start.
  auto& similar = ids_by_hash_[Hash(text.english) % ids_by_hash_.size()];
  const auto entry_of = [this](EFI_STRING_ID id) {
    return std::ranges::lower_bound(entries_, id, {}, &Entry::id);
  };
  if (text.fixed_id) {
    const auto known = entry_of(text.fixed_id);
    if (known != entries_.end() && known->id == text.fixed_id) return text.fixed_id;
  } else {
    for (const EFI_STRING_ID id : similar) {
      if (entry_of(id)->english == text.english) return id;
    }
    similar.push_back(next_id_);
  }

  const EFI_STRING_ID id = text.fixed_id ? text.fixed_id : next_id_;
  next_id_ = std::max<EFI_STRING_ID>(next_id_, id + 1);
  entries_.insert(entry_of(id), {id, text.english});
  return id;
}

void StringTable::AddLanguage(std::string code, std::u16string name,
                              std::span<const Translation> translations) {
  languages_.push_back({std::move(code), std::move(name), translations});
}

ByteVector StringTable::Packages() const {
  ByteWriter out;
  for (const Language& language : languages_) out.Bytes(Package(language));
  return out.Take();
}

ByteVector StringTable::Package(const Language& language) const {
  // The strings follow the header at once, so its size is also their offset.
  const uint32_t header_size = kHeaderSizeWithoutCode + language.code.size() + 1;
  ByteWriter out;
  out.U32(header_size)
      .U32(header_size)
      .Zeros(kLanguageWindowSize)
      .U16(kLanguageNameId)
      .AsciiString(language.code);
  out.U8(EFI_HII_SIBT_STRING_UCS2).Ucs2String(language.name);

  EFI_STRING_ID last_id = kLanguageNameId;
  for (const Entry& entry : entries_) {
    if (entry.id > last_id + 1) out.U8(EFI_HII_SIBT_SKIP2).U16(entry.id - last_id - 1);
    last_id = entry.id;

    const auto found = std::ranges::find(language.translations, entry.english, &Translation::english);
    out.U8(EFI_HII_SIBT_STRING_UCS2)
        .Ucs2String(found != language.translations.end() ? found->translated : entry.english);
  }
  return MakePackage(EFI_HII_PACKAGE_STRINGS, out.U8(EFI_HII_SIBT_END).bytes());
}

ByteVector MakePackage(uint8_t type, ByteSpan body) {
  return ByteWriter().U24(sizeof(EFI_HII_PACKAGE_HEADER) + body.size()).U8(type).Bytes(body).Take();
}

ByteVector MakePackageList(const EFI_GUID& guid, ByteSpan packages) {
  const ByteVector end = MakePackage(EFI_HII_PACKAGE_END, {});
  const size_t size = sizeof(EFI_HII_PACKAGE_LIST_HEADER) + packages.size() + end.size();
  return ByteWriter().Guid(guid).U32(size).Bytes(packages).Bytes(end).Take();
}

}  // namespace board
