// What the board maker's code may ask of the setup engine, and what the engine announces to it.
#pragma once

#include "uefi/base.h"

// The title and message of a question box. Shaped like an IFR statement.
struct QUERY_RECORD {
  uint16_t reserved0 = 0;
  EFI_STRING_ID title = 0;
  uint32_t reserved1 = 0;
  EFI_HII_HANDLE strings = nullptr;  // Null or all ones: the engine's own strings.
  EFI_STRING_ID message = 0;
};
static_assert(sizeof(QUERY_RECORD) == 24 && offsetof(QUERY_RECORD, message) == 16);

// One variable store, as the compiled setup data holds it and GetVariableCache shows it.
struct STORED_VARIABLE_RECORD {
  static constexpr size_t kNameCapacity = 40;

  EFI_GUID guid;
  char16_t name[kNameCapacity];
  uint32_t attributes;
  uint32_t store_id;
  uint32_t flags;
  uint32_t reserved0;
  EFI_HII_HANDLE hii_handle;
  uint16_t size;
  uint8_t reserved1[6];
};
static_assert(sizeof(STORED_VARIABLE_RECORD) == 128 && offsetof(STORED_VARIABLE_RECORD, size) == 120);

struct VARIABLE_CACHE_ENTRY {
  uint8_t* bytes;
  uint64_t size;
};

struct VARIABLE_CACHE_VIEW {
  VARIABLE_CACHE_ENTRY* entries;
  // A u32 count, then that many u32 offsets from the count to a STORED_VARIABLE_RECORD.
  const void* variable_table;
};

// Mode 0 loads the profile in the buffer; mode 1 returns the current one in a new pool buffer.
using OC_PROFILE_PROVIDER = EFI_STATUS(EFIAPI*)(uint8_t mode, size_t* size, uint8_t** buffer);

// Installed on the driver's image handle when setup starts. GetVariableCache and FindCachedVariable
// hand out the cache's own bytes: edits made there are stored with the next save.
struct SETUP_SERVICES_PROTOCOL {
  static constexpr EFI_GUID kGuid = "451175CF-377B-4BBC-B0C3-F592C4920871"_guid;
  static constexpr uint8_t kNoAnswer = 255;

  EFI_STATUS(EFIAPI* GetVariableCache)(VARIABLE_CACHE_VIEW* view);
  EFI_STATUS(EFIAPI* SetSetupVariable)(uint32_t index, const void* data, size_t size);
  void*(EFIAPI* GetSetupVariable)(uint32_t index, size_t* size);  // The caller frees the result.
  uint8_t(EFIAPI* ShowServiceMessageBox)(const QUERY_RECORD* record, uint8_t mode);
  EFI_STATUS(EFIAPI* FindCachedVariable)
  (const char16_t* name, const EFI_GUID* guid, uint8_t** bytes, size_t* size);
  uint64_t(EFIAPI* GetEditKeyFlags)();
  uint64_t(EFIAPI* Reserved)();
  void*(EFIAPI* RunEditBox)(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID message,
                            char16_t* buffer, size_t buffer_size);
  EFI_STATUS(EFIAPI* LaunchOcProfile)(OC_PROFILE_PROVIDER provider);
  void(EFIAPI* LoadStandardDefaults)();
};
static_assert(sizeof(SETUP_SERVICES_PROTOCOL) == 10 * sizeof(void*));

// Published by a driver that wants the platform reset once the POST screen is up.
struct RESET_REQUEST_PROTOCOL {
  static constexpr EFI_GUID kGuid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;

  BOOLEAN requested;
  uint8_t reset_type;
};

// Announcements: a null interface is installed under the GUID and removed again at once.
inline constexpr EFI_GUID kSetupEntryGuid = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
inline constexpr EFI_GUID kSetupServicesInstalledGuid = "56A12F31-1AE8-47E8-AB28-4AAF6BDAA834"_guid;
inline constexpr EFI_GUID kBeforeSaveGuid = "F7AE935C-E0CF-42C6-A634-E92D73AEB107"_guid;
inline constexpr EFI_GUID kAfterSaveGuid = "D84BEFF0-159A-4B60-9AB9-AC5C474BD3B1"_guid;
inline constexpr EFI_GUID kBootOrderChangedGuid = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;
inline constexpr EFI_GUID kPreviousValuesLoadedGuid = "AD138458-C1BF-4D2A-A806-6DFDA004024F"_guid;
inline constexpr EFI_GUID kDefaultsLoadedGuid = "855FBEB3-0535-4A69-9B6C-2A90E5739707"_guid;
