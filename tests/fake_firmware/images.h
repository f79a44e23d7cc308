// LoadImage and StartImage, for images whose behaviour the test writes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tests/fake_firmware/slot.h"
#include "uefi/device_path.h"
#include "uefi/protocols/loaded_image.h"

namespace fake {

class Images : public Part<Images> {
 public:
  struct Program {
    // A program is recognised by its full path or, when that is empty, by the bytes of its file or buffer.
    uefi::DevicePath path;
    ByteVector content;
    // Without it, the image returns EFI_SUCCESS at once.
    std::function<EFI_STATUS(EFI_HANDLE image)> main;
    // EFI_SECURITY_VIOLATION still yields a handle, which cannot be started and must be unloaded.
    EFI_STATUS load_status = EFI_SUCCESS;
    // A driver stays loaded when it succeeds.
    bool is_driver = false;
  };

  struct Launch {
    uefi::DevicePath path;
    ByteVector options;
  };

  explicit Images(EFI_SYSTEM_TABLE& system);
  ~Images();

  void Add(Program program) { programs_.push_back(std::move(program)); }

  // A handle for code that is linked into the test, as though it had been loaded from `path`.
  EFI_HANDLE AddRunning(const uefi::DevicePath& path);
  size_t LoadedCount() const { return loaded_.size(); }

  // The path of every LoadImage, whatever its result, and every image that was started.
  std::vector<uefi::DevicePath> attempts;
  std::vector<Launch> started;

 private:
  struct Image;

  Image& Create(const uefi::DevicePath& path, EFI_HANDLE parent, Program program);
  Image* Find(EFI_HANDLE handle);
  EFI_STATUS LoadImage(BOOLEAN, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path, const void* source,
                       size_t source_size, EFI_HANDLE* handle);
  EFI_STATUS StartImage(EFI_HANDLE handle, size_t* exit_data_size, char16_t** exit_data);
  EFI_STATUS UnloadImage(EFI_HANDLE handle);

  EFI_SYSTEM_TABLE& system_;
  std::vector<Program> programs_;
  std::vector<std::unique_ptr<Image>> loaded_;
};

}  // namespace fake
