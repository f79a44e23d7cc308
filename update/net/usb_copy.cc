#include "update/net/usb_copy.h"

#include <algorithm>
#include <cstddef>

#include "engine/strings/format.h"
#include "uefi/device_path.h"
#include "uefi/file.h"
#include "uefi/handles.h"
#include "update/net/trace.h"

namespace update {
namespace {

constexpr uint64_t kReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
constexpr uint64_t kCreate = EFI_FILE_MODE_CREATE | kReadWrite;
// The names tried for the new content and for the old one while it is set aside. More than a user leaves
// behind by hand, and a bound on a volume that answers wrongly.
constexpr unsigned kMaxNameTries = 10;

// Only a drive on one of the chipset's own controllers counts.
bool IsUsbDrive(EFI_HANDLE volume) {
  const auto path = uefi::DevicePath::Of(volume);
  const auto nodes = path.Nodes();
  return nodes.size() >= 3 && nodes[0].Is(ACPI_DEVICE_PATH, ACPI_DP) &&
         nodes[1].Is(HARDWARE_DEVICE_PATH, HW_PCI_DP) && nodes[2].Is(MESSAGING_DEVICE_PATH, MSG_USB_DP);
}

// A name in the root that no file has, or nothing when none of them is free.
std::optional<std::u16string> UnusedName(const uefi::File& root, std::u16string_view name,
                                         std::u16string_view extension) {
  for (unsigned number = 1; number <= kMaxNameTries; ++number) {
    std::u16string candidate = engine::FormatText(u"%s.%d%s", name, number, extension);
    const uefi::File namesake = root.Open(candidate.c_str());
    if (namesake.status() == EFI_NOT_FOUND) return candidate;
    if (!namesake) return std::nullopt;
  }
  return std::nullopt;
}

// Whether the file holds exactly `content`: a driver may report a write as whole that was not. It is read
// back a piece at a time, so that an image is not held twice while it goes to the drives.
bool Holds(uefi::File& file, ByteSpan content) {
  constexpr size_t kPieceSize = 64 * 1024;
  const auto info = file.Info();
  if (!info || info->IsDirectory() || info->size() != content.size()) return false;
  ByteSpan rest = content;
  const EFI_STATUS status = file.ReadInPieces(kPieceSize, [&rest](ByteSpan piece) {
    if (piece.size() > rest.size() || !std::equal(piece.begin(), piece.end(), rest.begin())) return false;
    rest = rest.subspan(piece.size());
    return true;
  });
  return !EFI_ERROR(status) && rest.empty();
}

// The content goes to a new file first, and takes the name only when it is all there; the file that had the
// name is set aside until then. Whatever fails, the drive is left as it was.
EFI_STATUS ReplaceFile(const uefi::File& root, std::u16string_view name, ByteSpan content) {
  const auto new_name = UnusedName(root, name, u".new");
  if (!new_name) return EFI_ACCESS_DENIED;
  uefi::File successor = root.Open(new_name->c_str(), kCreate);
  if (!successor) return successor.status();
  EFI_STATUS status = successor.Replace(content);
  if (!EFI_ERROR(status) && !Holds(successor, content)) status = EFI_VOLUME_CORRUPTED;
  if (EFI_ERROR(status)) {
    successor.Delete();
    return status;
  }

  uefi::File old = root.Open(std::u16string(name).c_str(), kReadWrite);
  if (old.status() != EFI_NOT_FOUND) {
    const auto info = old.Info();
    const auto aside = UnusedName(root, name, u".old");
    status = !old ? old.status() : !info || info->IsDirectory() ? EFI_ACCESS_DENIED : EFI_SUCCESS;
    if (!EFI_ERROR(status)) status = aside ? old.Rename(*aside) : EFI_ACCESS_DENIED;
    if (EFI_ERROR(status)) {
      successor.Delete();
      return status;
    }
  }
  status = successor.Rename(name);
  if (EFI_ERROR(status)) {
    successor.Delete();
    if (old) old.Rename(name);
    return status;
  }
  if (old) old.Delete();
  return EFI_SUCCESS;
}

}  // namespace

void CopyFileToUSB(std::u16string_view name, ByteSpan content) {
  DebugPrint("CopyFileToUSB\ngStg2BackupFileNames1[0].FileName = %s\n", name);
  while (name.starts_with(u'\\')) name.remove_prefix(1);
  for (EFI_HANDLE volume : uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (!IsUsbDrive(volume)) continue;
    const EFI_STATUS status = ReplaceFile(uefi::File::Root(volume), name, content);
    DebugPrint("#4 FileHandleWrite Status = %r\n", status);
  }
}

}  // namespace update
