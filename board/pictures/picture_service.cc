#include "board/pictures/picture_service.h"

#include <algorithm>

#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/platform/picture_resource.h"

namespace board {
namespace {

// A package is this signature, a 32-bit count, that many entries, and then the picture files.
constexpr std::array<char, 4> kSignature = {'P', 'I', 'C', 'S'};

struct PackageEntry {
  uint16_t number;
  uint16_t group;  // 0 for none
  uint16_t index;  // in the group
  uint16_t reserved;
  uint32_t offset;  // from the start of the package
  uint32_t size;
};
static_assert(sizeof(PackageEntry) == 16);

struct Package {
  EFI_GUID name;
  uefi::Buffer bytes;
};

// Reads the pictures of the packages that it has open. Installed for good, it lives as long as the driver.
// The interface has no "this" argument, so its members find it as the one installed.
class PictureService : public PICTURE_RESOURCE_PROTOCOL {
 public:
  static PictureService& Instance() {
    if (!installed) installed = new PictureService();
    return *installed;
  }

 private:
  PictureService()
      : PICTURE_RESOURCE_PROTOCOL{{}, OpenPackage, ReadPicture, ClosePackage, ReadGroupedPicture} {}

  // Opens the package unless it is open already.
  const Package* FindPackage(const EFI_GUID& name) {
    const auto open = std::ranges::find(open_packages_, name, &Package::name);
    if (open != open_packages_.end()) return &*open;

    std::optional<uefi::Buffer> bytes = uefi::FindSection(name, EFI_SECTION_RAW);
    return bytes ? &open_packages_.emplace_back(Package{name, std::move(*bytes)}) : nullptr;
  }

  static EFI_STATUS Read(const EFI_GUID* name, auto is_wanted, const uint8_t** data, size_t* size) {
    if (!name || !data || !size) return EFI_INVALID_PARAMETER;
    const Package* package = installed->FindPackage(*name);
    if (!package) return EFI_NOT_FOUND;

    ByteReader in(package->bytes);
    if (in.Read<std::array<char, 4>>() != kSignature) return EFI_VOLUME_CORRUPTED;
    for (uint32_t count = in.U32(); count > 0 && in.ok(); --count) {
      const auto entry = in.Read<PackageEntry>();
      if (!is_wanted(entry)) continue;
      const ByteSpan picture = in.Seek(entry.offset).Bytes(entry.size);
      if (!in.ok()) break;
      *data = picture.data();
      *size = picture.size();
      return EFI_SUCCESS;
    }
    return in.ok() ? EFI_NOT_FOUND : EFI_VOLUME_CORRUPTED;
  }

  static EFI_STATUS EFIAPI OpenPackage(const EFI_GUID* name) {
    if (!name) return EFI_INVALID_PARAMETER;
    return installed->FindPackage(*name) ? EFI_SUCCESS : EFI_NOT_FOUND;
  }

  static EFI_STATUS EFIAPI ClosePackage(const EFI_GUID* name) {
    if (!name) return EFI_INVALID_PARAMETER;
    const auto is_named = [name](const Package& package) { return package.name == *name; };
    return std::erase_if(installed->open_packages_, is_named) ? EFI_SUCCESS : EFI_NOT_FOUND;
  }

  static EFI_STATUS EFIAPI ReadPicture(const EFI_GUID* name, uint16_t number, const uint8_t** data,
                                       size_t* size) {
    const auto is_wanted = [=](const PackageEntry& entry) { return entry.number == number; };
    return Read(name, is_wanted, data, size);
  }

  static EFI_STATUS EFIAPI ReadGroupedPicture(const EFI_GUID* name, uint16_t /*number*/, uint16_t group,
                                              uint16_t index, const uint8_t** data, size_t* size) {
    const auto is_wanted = [=](const PackageEntry& entry) {
      return group != 0 && entry.group == group && entry.index == index;
    };
    return Read(name, is_wanted, data, size);
  }

  static inline PictureService* installed = nullptr;

  std::vector<Package> open_packages_;
};

}  // namespace

void InstallPictureService() {
  PICTURE_RESOURCE_PROTOCOL& service = PictureService::Instance();
  uefi::InstallOnNewHandle(&service);
}

}  // namespace board
