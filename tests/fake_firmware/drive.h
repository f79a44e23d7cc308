// A block device with a file system that behaves like FAT. The files are kept apart from the blocks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_firmware/block_device.h"
#include "uefi/protocols/simple_file_system.h"

namespace fake {

// A test declares one to plug it in: `fake::Drive stick(fake::PartitionPath(fake::UsbPath(1)));`.
class Drive : public BlockDevice, public EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
 public:
  explicit Drive(const uefi::DevicePath& path, uint64_t bytes = 64 << 20);
  ~Drive();

  // Paths start at the root and ignore case. Both create the folders on the way.
  void AddFile(std::u16string_view path, ByteSpan content);
  void AddFolder(std::u16string_view path);
  std::optional<ByteVector> Content(std::u16string_view path) const;
  bool HasFolder(std::u16string_view path) const;
  // The full path of every file, with a leading backslash, in the order of their creation.
  std::vector<std::u16string> Files() const;
  size_t OpenCount() const;

  std::u16string label = u"DRIVE";
  // Bytes of file content that fit.
  uint64_t capacity;
  // A write over this offset of a file stores that byte wrong, and reports itself whole.
  std::optional<uint64_t> garbled_offset;

 private:
  struct Entry {
    std::u16string path;
    uint64_t attributes;
    ByteVector content;
    EFI_TIME modified;
    bool deleted = false;

    bool IsFolder() const { return attributes & EFI_FILE_DIRECTORY; }
  };
  class OpenFile;

  bool InUse() const override { return OpenCount() > 0; }
  Entry* Find(std::u16string_view path) const;
  Entry& Create(std::u16string path, uint64_t attributes);
  std::vector<Entry*> Children(const Entry& folder) const;
  uint64_t FreeSpace() const;
  EFI_STATUS Resize(Entry& file, uint64_t size);
  EFI_FILE_PROTOCOL* Open(Entry& entry, bool writable);
  EFI_STATUS OpenRoot(EFI_FILE_PROTOCOL** root);

  // Deleted entries and closed files stay, so that their use is noticed.
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<OpenFile>> files_;
};

}  // namespace fake
