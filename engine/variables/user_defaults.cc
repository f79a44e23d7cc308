#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/data/model.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "uefi/bytes.h"
#include "uefi/platform/setup_services.h"
#include "uefi/platform/setup_variables.h"

namespace engine {
namespace {

constexpr size_t kNameFieldSize = sizeof(STORED_VARIABLE_RECORD::name);

// The image is a u32 count and that many of these.
struct UserDefault {
  uint32_t index = 0;  // Where the variable was when the image was saved.
  EFI_GUID guid{};
  std::u16string name;
  ByteSpan data;
};

void WriteEntry(ByteWriter& out, const UserDefault& entry) {
  const ByteSpan name = ElementBytes(entry.name);
  out.U32(entry.index).U16(entry.data.size()).Guid(entry.guid);
  out.Bytes(name).Zeros(kNameFieldSize - name.size()).Bytes(entry.data);
}

UserDefault ReadEntry(ByteReader& in) {
  const uint32_t index = in.U32();
  const uint16_t size = in.U16();
  return {index, in.Guid(), in.Ucs2Field(kNameFieldSize), in.Bytes(size)};
}

std::u16string NameInImage(const VARIABLE_RECORD& variable) {
  return variable.name.substr(0, STORED_VARIABLE_RECORD::kNameCapacity - 1);
}

bool IsPartOfImage(uint32_t index) {
  constexpr uint32_t kLeftOut[] = {kUserDefaultsVariable,    kSystemAccessVariable,
                                   kBootOrderVariable,       kLegacyDevOrderVariable,
                                   kBootOptionCountVariable, kBootEntryCountVariable};
  return std::find(std::begin(kLeftOut), std::end(kLeftOut), index) == std::end(kLeftOut);
}

// Other drivers' variables move in the table when their form sets come and go.
std::optional<uint32_t> FindTarget(const UserDefault& entry) {
  const auto is_named_alike = [&](uint32_t index) {
    const VARIABLE_RECORD* variable = GetVariableRecord(index);
    return variable && variable->guid == entry.guid && NameInImage(*variable) == entry.name;
  };
  if (is_named_alike(entry.index) && CopyCachedVariable(entry.index).size() == entry.data.size())
    return entry.index;
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    if (is_named_alike(index) && Variables()[index]->size == entry.data.size()) return index;
  }
  return std::nullopt;
}

void RestoreEntry(const UserDefault& entry) {
  const auto index = FindTarget(entry);
  // What is never written describes this boot, such as how many drives there are, and is no setting.
  if (!index || !IsPartOfImage(*index) || GetVariableRecord(*index)->Has(kVariableNeverWritten)) return;
  const size_t start = *index == kPasswordVariable ? std::min(kPasswordImagesSize, entry.data.size()) : 0;
  WriteVariableCache(CurrentCache(), *index, start, entry.data.subspan(start));
}

}  // namespace

EFI_STATUS SaveUserDefaults() {
  ByteWriter entries;
  uint32_t count = 0;
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    if (!IsPartOfImage(index)) continue;
    ByteVector data = CopyCachedVariable(index);
    if (data.size() > UINT16_MAX) data.clear();
    if (index == kPasswordVariable) std::fill_n(data.begin(), std::min(kPasswordImagesSize, data.size()), 0);
    const VARIABLE_RECORD& variable = *GetVariableRecord(index);
    // What is never written must not reach the flash this way either: it may be a typed password.
    if (variable.Has(kVariableNeverWritten)) std::ranges::fill(data, 0);
    WriteEntry(entries, {index, variable.guid, NameInImage(variable), data});
    ++count;
  }
  return SetSetupVariable(kUserDefaultsVariable, ByteWriter().U32(count).Bytes(entries.bytes()).bytes());
}

void RestoreUserDefaults() {
  const ByteVector image = CopyCachedVariable(kUserDefaultsVariable);
  if (image.empty()) return;

  ByteReader in(image);
  for (uint32_t remaining = in.U32(); remaining > 0; --remaining) {
    const UserDefault entry = ReadEntry(in);
    if (!in.ok()) break;
    RestoreEntry(entry);
  }
  CallHook(HOOK_AFTER_RESTORE_USER_DEFAULTS);
  SetResetRequired(true);
}

}  // namespace engine
