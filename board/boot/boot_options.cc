#include "board/boot/boot_options.h"

#include <algorithm>

#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/simple_file_system.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace board {
namespace {

using uefi::DevicePath;

constexpr EFI_GUID kStockFrontPageFile = "462CAA21-7614-4503-836E-8AB6F4662331"_guid;
constexpr std::u16string_view kDiskDescription = u"UEFI: Hard Disk";
constexpr std::u16string_view kStickDescription = u"UEFI: USB Stick";
constexpr uint32_t kActive = 0x1;
constexpr size_t kNumberDigits = 4;

struct Option {
  uint16_t number;
  std::u16string description;
  DevicePath path;  // empty when the variable is malformed
};

std::u16string OptionName(uint16_t number) { return u"Boot" + uefi::ToHex(number, kNumberDigits); }

std::optional<uint16_t> NumberOf(const uefi::VariableName& variable, std::u16string_view prefix) {
  const auto& [name, guid] = variable;
  if (guid != EFI_GLOBAL_VARIABLE || !name.starts_with(prefix) ||
      name.size() != prefix.size() + kNumberDigits) {
    return std::nullopt;
  }
  return uefi::ParseUnsigned(name.substr(prefix.size()), 16);
}

ByteVector Read(const std::u16string& name) {
  return uefi::ReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE).value_or(ByteVector());
}

Option ReadOption(uint16_t number) {
  const ByteVector bytes = Read(OptionName(number));
  ByteReader in(bytes);
  const uint16_t path_size = in.Skip(sizeof(kActive)).U16();
  return {number, in.Ucs2String(), DevicePath::Parse(in.Bytes(path_size)).value_or(DevicePath())};
}

bool IsStick(const DevicePath& path) { return path.Find(MESSAGING_DEVICE_PATH, MSG_USB_DP).has_value(); }

// The file systems on drives, those of the disks first.
std::vector<DevicePath> FindVolumes() {
  std::vector<DevicePath> volumes;
  for (const bool sticks : {false, true}) {
    for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
      DevicePath path = DevicePath::Of(handle);
      if (uefi::Get<EFI_BLOCK_IO_PROTOCOL>(handle) && IsStick(path) == sticks)
        volumes.push_back(std::move(path));
    }
  }
  return volumes;
}

bool IsUnwanted(const Option& option, std::span<const DevicePath> volumes) {
  if (const auto file = option.path.Find(MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP)) {
    return ByteReader(file->data).Guid() == kStockFrontPageFile;
  }
  const bool ours = option.description == kDiskDescription || option.description == kStickDescription;
  return ours && std::ranges::find(volumes, option.path) == volumes.end();
}

void RemoveOption(uint16_t number, std::span<const uefi::VariableName> variables) {
  constexpr size_t kKeyOptionNumberOffset = 8;
  uefi::DeleteVariable(OptionName(number).c_str(), EFI_GLOBAL_VARIABLE);
  for (const uefi::VariableName& variable : variables) {
    if (NumberOf(variable, u"Key") &&
        ByteReader(Read(variable.name)).Seek(kKeyOptionNumberOffset).U16() == number) {
      uefi::DeleteVariable(variable.name.c_str(), EFI_GLOBAL_VARIABLE);
    }
  }
}

void AddOption(const DevicePath& volume, std::vector<Option>& options) {
  // The stock firmware takes the lowest free number for its front page at every start.
  uint16_t number = 1;
  while (std::ranges::find(options, number, &Option::number) != options.end()) ++number;

  const std::u16string_view description = IsStick(volume) ? kStickDescription : kDiskDescription;
  ByteWriter out;
  out.U32(kActive).U16(volume.bytes().size()).Ucs2String(description).Bytes(volume.bytes());
  uefi::WriteVariable(OptionName(number).c_str(), EFI_GLOBAL_VARIABLE, uefi::kPersistentRuntime, out.bytes());
  options.push_back({number, std::u16string(description), volume});
}

}  // namespace

// BootOrder is left alone: the setup driver's scan brings it into line with the options.
void UpdateBootOptions() {
  const auto variables = uefi::ListVariables();
  const auto volumes = FindVolumes();
  std::vector<Option> options;
  for (const uefi::VariableName& variable : variables) {
    const auto number = NumberOf(variable, u"Boot");
    if (!number) continue;
    if (Option option = ReadOption(*number); IsUnwanted(option, volumes)) {
      RemoveOption(*number, variables);
    } else {
      options.push_back(std::move(option));
    }
  }
  for (const DevicePath& volume : volumes) {
    if (std::ranges::find(options, volume, &Option::path) == options.end()) AddOption(volume, options);
  }
}

}  // namespace board
