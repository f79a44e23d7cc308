// The board's components that the platform hook members talk to around a boot and around setup.
#pragma once

#include "uefi/base.h"

// Its GUID is also the vendor of "Exitflag", which forbids further copies.
struct LEGACY_REGION_COPY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;

  void* Reserved;
  // Copies into the legacy BIOS region. `address`, if given, receives the place.
  EFI_STATUS(EFIAPI* Copy)(const void* data, size_t alignment, size_t size, void** address);
};

struct BOOT_NOTIFY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;

  void(EFIAPI* BeforeEfiBoot)();
  void(EFIAPI* AfterEfiBoot)();
};

// The state of the TPM, parts of which the setup pages show.
struct TPM_POLICY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

  std::array<uint8_t, 20> bytes;
};

constexpr EFI_GUID EFI_HASH_ALGORITHM_SHA256_GUID = "51AA59DE-FDF2-4EA3-BC63-875FB7842EE9"_guid;

struct SIGNATURE_SERVICES_PROTOCOL {
  static constexpr EFI_GUID kGuid = "5F87BA17-957D-433D-9E15-C0E7C8798899"_guid;

  void* Reserved[2];
  EFI_STATUS(EFIAPI* HashData)
  (SIGNATURE_SERVICES_PROTOCOL*, const EFI_GUID* algorithm, size_t count, const uint8_t* const* addresses,
   const size_t* lengths, uint8_t* digest);
};

// Published by this driver just before the reset that ends setup.
struct RESET_TYPE_POLICY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "F46DD670-36C2-4437-93C5-8E046582E6C3"_guid;

  BOOLEAN Present;
  // The type of reset that the changes of the session need, given the one that was asked for.
  uint32_t(EFIAPI* AdjustResetType)(uint32_t type);
};
