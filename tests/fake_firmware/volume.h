// A firmware volume, filled from a volume image or section by section.
#pragma once

#include <vector>

#include "uefi/device_path.h"
#include "uefi/protocols/firmware_volume2.h"

namespace fake {

class Volume : public EFI_FIRMWARE_VOLUME2_PROTOCOL {
 public:
  // Publishes itself on a new handle.
  explicit Volume(const EFI_GUID& name);
  Volume(const Volume&) = delete;

  EFI_HANDLE handle() const { return handle_; }
  uefi::DevicePath PathOf(const EFI_GUID& file) const;

  // Adds the files of a volume image. Sections inside other sections are not unpacked.
  void Load(ByteSpan image);
  // Creates the file, of that type, when it does not exist.
  void AddSection(const EFI_GUID& file, uint8_t section_type, ByteSpan content,
                  uint8_t file_type = EFI_FV_FILETYPE_FREEFORM);
  void AddFile(const EFI_GUID& file, uint8_t file_type, ByteSpan content);
  void RemoveSections(const EFI_GUID& file, uint8_t section_type);
  void RemoveFile(const EFI_GUID& file);

 private:
  struct File {
    EFI_GUID name;
    uint8_t type;
    ByteVector content;
  };

  File* Find(const EFI_GUID& name);
  EFI_STATUS ReadWhole(const EFI_GUID* name, void** buffer, size_t* size, uint8_t* type, uint32_t* attributes,
                       uint32_t* authentication);
  EFI_STATUS ReadPart(const EFI_GUID* name, uint8_t type, size_t instance, void** buffer, size_t* size,
                      uint32_t* authentication);
  EFI_STATUS Next(void* key, uint8_t* type, EFI_GUID* name, uint32_t* attributes, size_t* size);

  EFI_HANDLE handle_;
  std::vector<File> files_;
};

}  // namespace fake
