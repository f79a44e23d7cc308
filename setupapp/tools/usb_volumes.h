// The platform's file systems, and whole files on them, named in the shell's manner: fsN:\folder\file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uefi/file.h"

namespace setupapp {

struct Volume {
  EFI_HANDLE handle;
  bool is_usb;
  std::u16string name;         // fsN:\, where N is its place among all volumes
  std::u16string description;  // for a list of drives
};

// Each tool has a table of its own, so one that opens over another cannot renumber the other's drives.
struct USB_VOLUME_TABLE {
  std::vector<Volume> volumes;
  // For a list of every drive: the volumes less a pulled USB drive whose handle the bus keeps.
  std::vector<Volume> drives;
  // Their descriptions count the USB drives alone, so only `name` leads to the files.
  std::vector<Volume> usb_volumes;
};

struct DirectoryEntry {
  std::u16string name;
  bool is_directory;
  uint64_t size;
  EFI_TIME modified;
};
using DIRECTORY_LISTING = std::vector<DirectoryEntry>;

USB_VOLUME_TABLE EnumFileSystems();

// The N of a path that starts with fsN:.
std::optional<uint64_t> ParseVolumeNumber(std::u16string_view path);

// Despite its name, for a file on any volume of the table.
uefi::File OpenUsbFile(const USB_VOLUME_TABLE& table, std::u16string_view path,
                       uint64_t mode = EFI_FILE_MODE_READ);

// Nothing when the file cannot be read, is empty or is larger than `max_size`.
std::optional<uefi::Buffer> ReadWholeFile(uefi::File& file, size_t max_size);

enum class WriteResult : uint8_t { kWritten, kNotCreated, kNotWritten, kDriveGone };

// Whether the drive of a path was pulled since the table was made: its handle has gone, or the root port
// that it sat on is empty, which the controller knows before the bus takes the handle away.
bool IsDriveGone(const USB_VOLUME_TABLE& table, std::u16string_view path);

// The first of stem + extension, stem_2 + extension, ... that names nothing on its volume yet. Nothing when
// the volume cannot be read or too many are taken.
std::optional<std::u16string> UnusedPath(const USB_VOLUME_TABLE& table, std::u16string_view stem,
                                         std::u16string_view extension);

// Creates the file, or replaces it, which needs room for both. A write that fails leaves no half-written
// file, and an old one as it was; nothing else on the volume is touched. Of a drive pulled meanwhile, only
// the new file can stay, since nothing reaches the drive after that.
[[nodiscard]] WriteResult WriteFileBuffer(const USB_VOLUME_TABLE& table, std::u16string_view path,
                                          ByteSpan content);
// The same for content that comes in pieces, as File::ReplaceInPieces takes it.
[[nodiscard]] WriteResult WriteFileInPieces(const USB_VOLUME_TABLE& table, std::u16string_view path,
                                            uint64_t size, const std::function<ByteSpan()>& next_piece);

// The folders, ".." among them, and the files that have one of the extensions anywhere in their name.
std::optional<DIRECTORY_LISTING> ListDirectory(const USB_VOLUME_TABLE& table, std::u16string_view folder,
                                               std::span<const std::u16string_view> extensions);

}  // namespace setupapp
