// The system table with its boot and runtime services: the driver's whole view of the firmware.
#pragma once

#include "uefi/base.h"

struct EFI_DEVICE_PATH_PROTOCOL;
struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL;
struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

constexpr EFI_TPL TPL_APPLICATION = 4;
constexpr EFI_TPL TPL_CALLBACK = 8;
constexpr EFI_TPL TPL_NOTIFY = 16;
constexpr EFI_TPL TPL_HIGH_LEVEL = 31;

constexpr uint32_t EVT_TIMER = 0x80000000;
constexpr uint32_t EVT_NOTIFY_WAIT = 0x100;
constexpr uint32_t EVT_NOTIFY_SIGNAL = 0x200;

constexpr uint32_t EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL = 0x01;
constexpr uint32_t EFI_OPEN_PROTOCOL_GET_PROTOCOL = 0x02;
constexpr uint32_t EFI_OPEN_PROTOCOL_TEST_PROTOCOL = 0x04;
constexpr uint32_t EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER = 0x08;
constexpr uint32_t EFI_OPEN_PROTOCOL_BY_DRIVER = 0x10;
constexpr uint32_t EFI_OPEN_PROTOCOL_EXCLUSIVE = 0x20;

constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x01;
constexpr uint32_t EFI_VARIABLE_BOOTSERVICE_ACCESS = 0x02;
constexpr uint32_t EFI_VARIABLE_RUNTIME_ACCESS = 0x04;
constexpr uint32_t EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS = 0x20;
constexpr uint32_t EFI_VARIABLE_APPEND_WRITE = 0x40;

constexpr size_t EFI_PAGE_SIZE = 4096;

constexpr EFI_GUID EFI_EVENT_GROUP_READY_TO_BOOT = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"_guid;

enum EFI_ALLOCATE_TYPE : uint32_t { AllocateAnyPages, AllocateMaxAddress, AllocateAddress };
enum EFI_TIMER_DELAY : uint32_t { TimerCancel, TimerPeriodic, TimerRelative };
enum EFI_INTERFACE_TYPE : uint32_t { EFI_NATIVE_INTERFACE };
enum EFI_LOCATE_SEARCH_TYPE : uint32_t { AllHandles, ByRegisterNotify, ByProtocol };
enum EFI_RESET_TYPE : uint32_t { EfiResetCold, EfiResetWarm, EfiResetShutdown, EfiResetPlatformSpecific };

enum EFI_MEMORY_TYPE : uint32_t {
  EfiReservedMemoryType,
  EfiLoaderCode,
  EfiLoaderData,
  EfiBootServicesCode,
  EfiBootServicesData,
  EfiRuntimeServicesCode,
  EfiRuntimeServicesData,
  EfiConventionalMemory,
  EfiUnusableMemory,
  EfiACPIReclaimMemory,
  EfiACPIMemoryNVS,
};

using EFI_EVENT_NOTIFY = void(EFIAPI*)(EFI_EVENT event, void* context);

struct EFI_TABLE_HEADER {
  uint64_t Signature;
  uint32_t Revision;
  uint32_t HeaderSize;
  uint32_t CRC32;
  uint32_t Reserved;
};

struct EFI_MEMORY_DESCRIPTOR {
  uint32_t Type;
  EFI_PHYSICAL_ADDRESS PhysicalStart;
  uint64_t VirtualStart;
  uint64_t NumberOfPages;
  uint64_t Attribute;
};
static_assert(sizeof(EFI_MEMORY_DESCRIPTOR) == 40);

struct EFI_OPEN_PROTOCOL_INFORMATION_ENTRY {
  EFI_HANDLE AgentHandle;
  EFI_HANDLE ControllerHandle;
  uint32_t Attributes;
  uint32_t OpenCount;
};
static_assert(sizeof(EFI_OPEN_PROTOCOL_INFORMATION_ENTRY) == 24);

struct EFI_BOOT_SERVICES {
  EFI_TABLE_HEADER Hdr;

  EFI_TPL(EFIAPI* RaiseTPL)(EFI_TPL new_tpl);
  void(EFIAPI* RestoreTPL)(EFI_TPL old_tpl);

  EFI_STATUS(EFIAPI* AllocatePages)(EFI_ALLOCATE_TYPE, EFI_MEMORY_TYPE, size_t pages, EFI_PHYSICAL_ADDRESS*);
  EFI_STATUS(EFIAPI* FreePages)(EFI_PHYSICAL_ADDRESS, size_t pages);
  EFI_STATUS(EFIAPI* GetMemoryMap)
  (size_t* size, EFI_MEMORY_DESCRIPTOR*, size_t* key, size_t* stride, uint32_t* version);
  EFI_STATUS(EFIAPI* AllocatePool)(EFI_MEMORY_TYPE, size_t size, void** buffer);
  EFI_STATUS(EFIAPI* FreePool)(void* buffer);

  EFI_STATUS(EFIAPI* CreateEvent)(uint32_t type, EFI_TPL, EFI_EVENT_NOTIFY, void* context, EFI_EVENT*);
  EFI_STATUS(EFIAPI* SetTimer)(EFI_EVENT, EFI_TIMER_DELAY, uint64_t time_100ns);
  EFI_STATUS(EFIAPI* WaitForEvent)(size_t count, EFI_EVENT* events, size_t* index);
  EFI_STATUS(EFIAPI* SignalEvent)(EFI_EVENT);
  EFI_STATUS(EFIAPI* CloseEvent)(EFI_EVENT);
  EFI_STATUS(EFIAPI* CheckEvent)(EFI_EVENT);

  EFI_STATUS(EFIAPI* InstallProtocolInterface)(EFI_HANDLE*, const EFI_GUID*, EFI_INTERFACE_TYPE, void*);
  EFI_STATUS(EFIAPI* ReinstallProtocolInterface)(EFI_HANDLE, const EFI_GUID*, void* old_one, void* new_one);
  EFI_STATUS(EFIAPI* UninstallProtocolInterface)(EFI_HANDLE, const EFI_GUID*, void* interface);
  EFI_STATUS(EFIAPI* HandleProtocol)(EFI_HANDLE, const EFI_GUID*, void** interface);
  void* Reserved;
  EFI_STATUS(EFIAPI* RegisterProtocolNotify)(const EFI_GUID*, EFI_EVENT, void** registration);
  EFI_STATUS(EFIAPI* LocateHandle)
  (EFI_LOCATE_SEARCH_TYPE, const EFI_GUID*, void* key, size_t* size, EFI_HANDLE*);
  EFI_STATUS(EFIAPI* LocateDevicePath)(const EFI_GUID*, const EFI_DEVICE_PATH_PROTOCOL**, EFI_HANDLE* device);
  EFI_STATUS(EFIAPI* InstallConfigurationTable)(const EFI_GUID*, void* table);

  EFI_STATUS(EFIAPI* LoadImage)
  (BOOLEAN boot_policy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL*, const void* source,
   size_t source_size, EFI_HANDLE* image);
  EFI_STATUS(EFIAPI* StartImage)(EFI_HANDLE image, size_t* exit_data_size, char16_t** exit_data);
  EFI_STATUS(EFIAPI* Exit)(EFI_HANDLE image, EFI_STATUS, size_t exit_data_size, char16_t* exit_data);
  EFI_STATUS(EFIAPI* UnloadImage)(EFI_HANDLE image);
  EFI_STATUS(EFIAPI* ExitBootServices)(EFI_HANDLE image, size_t map_key);

  EFI_STATUS(EFIAPI* GetNextMonotonicCount)(uint64_t* count);
  EFI_STATUS(EFIAPI* Stall)(size_t microseconds);
  EFI_STATUS(EFIAPI* SetWatchdogTimer)(size_t seconds, uint64_t code, size_t data_size, const char16_t* data);

  EFI_STATUS(EFIAPI* ConnectController)
  (EFI_HANDLE, EFI_HANDLE* drivers, const EFI_DEVICE_PATH_PROTOCOL* remaining, BOOLEAN recursive);
  EFI_STATUS(EFIAPI* DisconnectController)(EFI_HANDLE, EFI_HANDLE driver, EFI_HANDLE child);

  EFI_STATUS(EFIAPI* OpenProtocol)
  (EFI_HANDLE, const EFI_GUID*, void** interface, EFI_HANDLE agent, EFI_HANDLE controller,
   uint32_t attributes);
  EFI_STATUS(EFIAPI* CloseProtocol)(EFI_HANDLE, const EFI_GUID*, EFI_HANDLE agent, EFI_HANDLE controller);
  EFI_STATUS(EFIAPI* OpenProtocolInformation)
  (EFI_HANDLE, const EFI_GUID*, EFI_OPEN_PROTOCOL_INFORMATION_ENTRY**, size_t* count);

  EFI_STATUS(EFIAPI* ProtocolsPerHandle)(EFI_HANDLE, EFI_GUID*** guids, size_t* count);
  EFI_STATUS(EFIAPI* LocateHandleBuffer)
  (EFI_LOCATE_SEARCH_TYPE, const EFI_GUID*, void* key, size_t* count, EFI_HANDLE**);
  EFI_STATUS(EFIAPI* LocateProtocol)(const EFI_GUID*, void* registration, void** interface);
  EFI_STATUS(EFIAPI* InstallMultipleProtocolInterfaces)(EFI_HANDLE*, ...);
  EFI_STATUS(EFIAPI* UninstallMultipleProtocolInterfaces)(EFI_HANDLE, ...);

  EFI_STATUS(EFIAPI* CalculateCrc32)(const void* data, size_t size, uint32_t* crc);
  void(EFIAPI* CopyMem)(void* destination, const void* source, size_t size);
  void(EFIAPI* SetMem)(void* buffer, size_t size, uint8_t value);
  EFI_STATUS(EFIAPI* CreateEventEx)
  (uint32_t type, EFI_TPL, EFI_EVENT_NOTIFY, void* context, const EFI_GUID* group, EFI_EVENT*);
};
static_assert(sizeof(EFI_BOOT_SERVICES) == 376);
static_assert(offsetof(EFI_BOOT_SERVICES, LocateProtocol) == 320);

struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;

  EFI_STATUS(EFIAPI* GetTime)(EFI_TIME*, void* capabilities);
  EFI_STATUS(EFIAPI* SetTime)(const EFI_TIME*);
  EFI_STATUS(EFIAPI* GetWakeupTime)(BOOLEAN* enabled, BOOLEAN* pending, EFI_TIME*);
  EFI_STATUS(EFIAPI* SetWakeupTime)(BOOLEAN enable, const EFI_TIME*);
  void* SetVirtualAddressMap;
  void* ConvertPointer;

  EFI_STATUS(EFIAPI* GetVariable)
  (const char16_t* name, const EFI_GUID*, uint32_t* attributes, size_t* size, void* data);
  EFI_STATUS(EFIAPI* GetNextVariableName)(size_t* name_size, char16_t* name, EFI_GUID*);
  EFI_STATUS(EFIAPI* SetVariable)
  (const char16_t* name, const EFI_GUID*, uint32_t attributes, size_t size, const void* data);

  void* GetNextHighMonotonicCount;
  void(EFIAPI* ResetSystem)(EFI_RESET_TYPE, EFI_STATUS, size_t data_size, const void* data);
  void* UpdateCapsule;
  void* QueryCapsuleCapabilities;
  void* QueryVariableInfo;
};
static_assert(sizeof(EFI_RUNTIME_SERVICES) == 136);

struct EFI_CONFIGURATION_TABLE {
  EFI_GUID VendorGuid;
  void* VendorTable;
};

struct EFI_SYSTEM_TABLE {
  EFI_TABLE_HEADER Hdr;
  const char16_t* FirmwareVendor;
  uint32_t FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn;
  EFI_HANDLE ConsoleOutHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut;
  EFI_HANDLE StandardErrorHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* StdErr;
  EFI_RUNTIME_SERVICES* RuntimeServices;
  EFI_BOOT_SERVICES* BootServices;
  size_t NumberOfTableEntries;
  EFI_CONFIGURATION_TABLE* ConfigurationTable;
};
static_assert(sizeof(EFI_SYSTEM_TABLE) == 120);

inline EFI_SYSTEM_TABLE* gST;
inline EFI_BOOT_SERVICES* gBS;
inline EFI_RUNTIME_SERVICES* gRT;

namespace uefi {

// Sets the three globals above. An image calls this before anything else.
inline void Attach(EFI_SYSTEM_TABLE* system_table) {
  gST = system_table;
  gBS = system_table->BootServices;
  gRT = system_table->RuntimeServices;
}

// The configuration table of that GUID, or null.
inline void* FindConfigurationTable(const EFI_GUID& guid) {
  for (size_t i = 0; i < gST->NumberOfTableEntries; ++i) {
    if (gST->ConfigurationTable[i].VendorGuid == guid) return gST->ConfigurationTable[i].VendorTable;
  }
  return nullptr;
}

}  // namespace uefi
