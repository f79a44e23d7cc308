// Logs the first strings of the setup driver's package list, as the firmware's HII database gives them.
#include "board/launcher/debug_console.h"
#include "strings/package_list.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_string.h"

namespace {

constexpr size_t kMaxPackageLists = 128;
constexpr EFI_STRING_ID kLastId = 30;

// The first export has no room and only reports the size needed; probe is there to give it a valid
// pointer. The second fetches the list, whose header begins with the GUID compared here.
bool IsSetupDriversList(EFI_HII_DATABASE_PROTOCOL& database, EFI_HII_HANDLE handle) {
  size_t size = 0;
  uint8_t probe = 0;
  database.ExportPackageLists(&database, handle, &size, &probe);
  ByteVector list(size);
  return !EFI_ERROR(database.ExportPackageLists(&database, handle, &size, list.data())) &&
         ByteReader(list).Guid() == kOwnPackageListGuid;
}

void LogStrings(EFI_HII_HANDLE handle) {
  auto* strings = uefi::Locate<EFI_HII_STRING_PROTOCOL>();
  // Id 0 is not a valid string id. Ids with no English string are skipped, as are texts over 255
  // characters, which don't fit with their null.
  for (EFI_STRING_ID id = 1; id <= kLastId; ++id) {
    char16_t text[256];
    size_t size = sizeof(text);
    if (EFI_ERROR(strings->GetString(strings, "en-US", handle, id, text, &size, nullptr))) continue;
    board::Log(u"string " + uefi::ToDecimal(id) + u": " + text);
  }
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  auto* database = uefi::Locate<EFI_HII_DATABASE_PROTOCOL>();
  // Zeroed, so that the entries the firmware leaves unfilled are null and the loop passes over
  // them.
  EFI_HII_HANDLE handles[kMaxPackageLists]{};
  // In bytes, not handles: 128 * 8 = 1024.
  size_t size = sizeof(handles);
  database->ListPackageLists(database, EFI_HII_PACKAGE_STRINGS, nullptr, &size, handles);
  for (EFI_HII_HANDLE handle : handles) {
    if (handle && IsSetupDriversList(*database, handle)) LogStrings(handle);
  }
  return EFI_SUCCESS;
}
