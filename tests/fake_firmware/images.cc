/*
 * Plays the firmware's image loader without executing the bytes of an image: a load is matched to
 * a program that the test registered, and a start calls that program's function. LoadImage finds
 * the program by path or by content, and Create turns it into an owned record with a handle and a
 * loaded image protocol. StartImage finds the record by that handle, logs the launch, runs the
 * function and drops applications and failed drivers through UnloadImage. A program must be
 * registered before the load, since the record takes its own copy.
 */
#include "tests/fake_firmware/images.h"

#include <algorithm>
#include <utility>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/failure.h"
#include "tests/fake_firmware/handles.h"
#include "uefi/file.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"

namespace fake {
namespace {

constexpr uint32_t kLoadedImageRevision = 0x1000;

// Tries a firmware volume first and a file system second. The status starts as EFI_NOT_FOUND, so a
// path on neither device, or one that names a directory, gives no content.
std::optional<ByteVector> ReadImageFile(const uefi::DevicePath& path) {
  uefi::Buffer content;
  EFI_STATUS status = EFI_NOT_FOUND;
  if (const auto volume = uefi::LocateDevice(EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid, path)) {
    const auto file = volume->remaining.Find(MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP);
    if (!file) return std::nullopt;
    status = uefi::ReadSection(*uefi::Get<EFI_FIRMWARE_VOLUME2_PROTOCOL>(volume->handle),
                               ByteReader(file->data).Guid(), EFI_SECTION_PE32, 0, content);
  } else if (const auto disk = uefi::LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, path)) {
    uefi::File file = uefi::File::Root(disk->handle);
    // Each node is opened relative to the one before, so a path split into a directory node and a
    // file node is walked in two steps.
    for (const uefi::PathNode& node : disk->remaining.Nodes()) {
      if (!node.Is(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP)) return std::nullopt;
      file = file.Open(ByteReader(node.data).Ucs2String().c_str());
    }
    const auto info = file.Info();
    if (info && !info->IsDirectory()) status = file.ReadAll(content, SIZE_MAX);
  }
  return status == EFI_SUCCESS ? std::optional(ToVector(content)) : std::nullopt;
}

}  // namespace

struct Images::Image : EFI_LOADED_IMAGE_PROTOCOL {
  EFI_HANDLE handle;
  uefi::DevicePath path;
  uefi::DevicePath file_path;
  Program program;
  bool started;
};

Images::Images(EFI_SYSTEM_TABLE& system) : system_(system) {
  system.BootServices->LoadImage = kService<&Images::LoadImage>;
  system.BootServices->StartImage = kService<&Images::StartImage>;
  system.BootServices->UnloadImage = kService<&Images::UnloadImage>;
  system.BootServices->Exit = kAlways<EFI_UNSUPPORTED>;
}

// Defaulted here because the header only declares Image, and destroying the owned records needs
// the complete type.
Images::~Images() = default;

Images::Image& Images::Create(const uefi::DevicePath& path, EFI_HANDLE parent, Program program) {
  // The record lives on the heap, so its address survives growth of the list. The installed
  // protocol and FilePath both point into it.
  Image& image = *loaded_.emplace_back(std::make_unique<Image>());
  const auto device = uefi::LocateDevice(EFI_DEVICE_PATH_PROTOCOL::kGuid, path);
  image.path = path;
  image.file_path = device ? device->remaining : path;
  image.program = std::move(program);
  image.Revision = kLoadedImageRevision;
  image.ParentHandle = parent;
  image.SystemTable = &system_;
  image.DeviceHandle = device ? device->handle : nullptr;
  image.FilePath = image.file_path.get();
  // Reads the record's copy, since the parameter has been moved from by now.
  image.ImageCodeType = image.program.is_driver ? EfiBootServicesCode : EfiLoaderCode;
  image.ImageDataType = image.program.is_driver ? EfiBootServicesData : EfiLoaderData;
  image.handle = Handles::Instance().Add<EFI_LOADED_IMAGE_PROTOCOL>(&image);
  return image;
}

EFI_HANDLE Images::AddRunning(const uefi::DevicePath& path) {
  Image& image = Create(path, nullptr, {.is_driver = true});
  image.started = true;
  return image.handle;
}

// A null handle quietly gives null, while an unknown one is also reported as a failure of the
// test.
Images::Image* Images::Find(EFI_HANDLE handle) {
  for (const auto& image : loaded_) {
    if (image->handle == handle) return image.get();
  }
  if (handle) Fail("an image handle is used that is stale or never was one");
  return nullptr;
}

EFI_STATUS Images::LoadImage(BOOLEAN, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* raw_path,
                             const void* source, size_t source_size, EFI_HANDLE* handle) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "LoadImage");
  if (!handle || !Find(parent)) return EFI_INVALID_PARAMETER;
  const auto path = uefi::DevicePath::CopyOf(raw_path);
  // Noted before the lookup, so that a load which finds nothing still shows up.
  attempts.push_back(path);

  // An empty path must skip this search: it would equal the empty path of a program that is meant
  // to be recognised by its bytes.
  auto program = path.empty() ? programs_.end() : std::ranges::find(programs_, path, &Program::path);
  if (program == programs_.end()) {
    // A buffer from the caller takes precedence over the file that the path names.
    const auto content = source ? BytesAt(source, source_size) : ReadImageFile(path);
    if (!content) return EFI_NOT_FOUND;
    program = std::ranges::find(programs_, *content, &Program::content);
    // Empty content is refused even on a match, because a program registered by path alone has
    // empty content too.
    if (program == programs_.end() || content->empty()) return EFI_UNSUPPORTED;
  }
  const EFI_STATUS status = program->load_status;
  if (status == EFI_SUCCESS || status == EFI_SECURITY_VIOLATION)
    *handle = Create(path, parent, *program).handle;
  return status;
}

EFI_STATUS Images::StartImage(EFI_HANDLE handle, size_t* exit_data_size, char16_t** exit_data) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "StartImage");
  Image* image = Find(handle);
  if (!image || image->started) return EFI_INVALID_PARAMETER;
  // An image that loaded with EFI_SECURITY_VIOLATION ends here and stays loaded until UnloadImage
  // is called for it.
  if (image->program.load_status != EFI_SUCCESS) return image->program.load_status;
  image->started = true;
  // The options are read now, as the caller fills them in between load and start. Logging before
  // the call puts an image ahead of those that it starts itself.
  started.push_back({image->path, BytesAt(image->LoadOptions, image->LoadOptionsSize)});

  const EFI_STATUS status = image->program.main ? image->program.main(handle) : EFI_SUCCESS;
  if (exit_data_size && exit_data) {
    *exit_data_size = 0;
    *exit_data = nullptr;
  }
  // An application goes whatever it returned. A driver goes only on an error, so a warning status
  // keeps it loaded.
  if (!image->program.is_driver || EFI_ERROR(status)) UnloadImage(handle);
  return status;
}

EFI_STATUS Images::UnloadImage(EFI_HANDLE handle) {
  const Image* image = Find(handle);
  if (!image) return EFI_INVALID_PARAMETER;
  // The handle goes first, while the protocol structure that it refers to still exists.
  Handles::Instance().RemoveHandle(handle);
  std::erase_if(loaded_, [&](const auto& owner) { return owner.get() == image; });
  return EFI_SUCCESS;
}

}  // namespace fake
