// One language's strings of an HII package list.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "uefi/bytes.h"

namespace fake {

struct StringPackage {
  // From a whole package, header included; nothing when it is malformed or has blocks that name a font.
  static std::optional<StringPackage> Parse(ByteSpan package);
  ByteVector Serialise() const;

  std::string language;
  std::map<EFI_STRING_ID, std::u16string> strings;
  // Ids up to this one can be set, also those that the package skips.
  EFI_STRING_ID last_id = strings.empty() ? 0 : strings.rbegin()->first;
};

// A package with its header, and a list of such packages with its header and end.
ByteVector Package(uint8_t type, ByteSpan body);
ByteVector PackageList(const EFI_GUID& guid, const std::vector<ByteVector>& packages);

}  // namespace fake
