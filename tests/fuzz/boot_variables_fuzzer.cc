// Reads the input as each of the boot variables, and as a device path.
#include <cstdlib>

#include "post/boot/device_path_text.h"
#include "post/boot/key_options.h"
#include "post/boot/legacy_groups.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckPath(const uefi::DevicePath& path) {
  Require(uefi::DevicePath::Parse(path.bytes()) == path);
  Require(uefi::DevicePath::CopyOf(path.get()) == path);
  Require(post::DevicePathToString(path).size() < 512);
}

void CheckLoadOption(ByteSpan bytes) {
  auto option = post::ParseLoadOption(0, bytes);
  if (!option) return;
  CheckPath(option->device_path);
  Require(option->device_path.bytes().size() + option->further_paths.size() + option->optional_data.size() <
          bytes.size());

  // The optional data stand in for LegacyDevOrder, with the option's group anywhere in it.
  option->legacy_group_offset = option->attributes;
  option->legacy_devices.resize(option->description.size());
  const auto group = post::ReadLegacyGroup(option->optional_data, *option);
  Require(!group || group->entries.size() == option->legacy_devices.size());
}

// The groups that were read, written back, are the start of the image.
void CheckLegacyOrder(ByteSpan bytes) {
  const post::LegacyOrder order = post::ParseLegacyOrder(bytes);
  ByteWriter out;
  for (const auto& group : order.groups) post::WriteLegacyGroup(out, group);
  Require(order.corrupt ? out.size() < bytes.size() : out.size() == bytes.size());
  Require(out.bytes() == ToVector(bytes.first(out.size())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan bytes(data, size);
  CheckLoadOption(bytes);
  CheckLegacyOrder(bytes);
  post::ParseKeyOption(bytes);
  for (const auto& path : post::ParseDisabledDevices(bytes)) CheckPath(path);
  return 0;
}
