/*
 * Converts one language's strings between the bytes of an HII string package and a map from id to
 * text. Blocks carry no ids of their own, so Parse and Serialise both count them from 1 and must
 * step over gaps alike. Package and PackageList then add the outer headers.
 */
#include "tests/fake_firmware/string_package.h"

#include "tests/fake_firmware/bytes.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_string.h"

namespace fake {
namespace {

constexpr size_t kBlocksOffsetField = 8;
constexpr size_t kLanguageWindowSize = 32;
constexpr size_t kLanguageField = 46;
constexpr EFI_STRING_ID kLanguageNameId = 1;

}  // namespace

std::optional<StringPackage> StringPackage::Parse(ByteSpan package) {
  ByteReader in(package);
  const uint32_t blocks = in.Seek(kBlocksOffsetField).U32();
  StringPackage parsed{in.Seek(kLanguageField).AsciiString()};
  for (in.Seek(blocks); in.ok();) {
    switch (in.U8()) {
      case EFI_HII_SIBT_END:
        // Only an end block that was read intact yields a result; a reader that has failed leaves
        // the loop with nothing.
        return in.ok() ? std::optional(std::move(parsed)) : std::nullopt;
      case EFI_HII_SIBT_STRING_UCS2:
        parsed.strings[++parsed.last_id] = in.Ucs2String();
        break;
      case EFI_HII_SIBT_SKIP1:
        parsed.last_id += in.U8();
        break;
      case EFI_HII_SIBT_SKIP2:
        parsed.last_id += in.U16();
        break;
      default:
        in.Fail();
    }
  }
  return std::nullopt;
}

ByteVector StringPackage::Serialise() const {
  // Offsets count from the package header, which Package adds later. With "en-US" the blocks start
  // at 46 + 5 + 1 = 52, just after the terminator.
  const size_t header_size = kLanguageField + language.size() + 1;
  ByteWriter out;
  out.U32(header_size).U32(header_size).Zeros(kLanguageWindowSize).U16(kLanguageNameId).AsciiString(language);
  EFI_STRING_ID written = 0;
  for (const auto& [id, text] : strings) {
    // After id 1, id 5 needs a skip of 5 - 1 - 1 = 3, since the string block itself advances by
    // one.
    if (id > written + 1) out.U8(EFI_HII_SIBT_SKIP2).U16(id - written - 1);
    out.U8(EFI_HII_SIBT_STRING_UCS2).Ucs2String(text);
    written = id;
  }
  // A trailing skip preserves last_id when the highest ids have no text.
  if (last_id > written) out.U8(EFI_HII_SIBT_SKIP2).U16(last_id - written);
  return Package(EFI_HII_PACKAGE_STRINGS, out.U8(EFI_HII_SIBT_END).bytes());
}

ByteVector Package(uint8_t type, ByteSpan body) {
  return ByteWriter().U24(sizeof(EFI_HII_PACKAGE_HEADER) + body.size()).U8(type).Bytes(body).Take();
}

ByteVector PackageList(const EFI_GUID& guid, const std::vector<ByteVector>& packages) {
  ByteVector body;
  for (const ByteVector& package : packages) Append(body, package);
  Append(body, Package(EFI_HII_PACKAGE_END, {}));
  return ByteWriter().Guid(guid).U32(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + body.size()).Bytes(body).Take();
}

}  // namespace fake
