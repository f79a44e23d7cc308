// The HII Config Routing protocol, which carries configuration strings to the drivers that own them.
#pragma once

#include "uefi/base.h"

// The caller frees every result string.
struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;
  using Self = EFI_HII_CONFIG_ROUTING_PROTOCOL;

  EFI_STATUS(EFIAPI* ExtractConfig)
  (Self*, const char16_t* request, const char16_t** progress, char16_t** results);
  EFI_STATUS(EFIAPI* ExportConfig)(Self*, char16_t** results);
  EFI_STATUS(EFIAPI* RouteConfig)(Self*, const char16_t* configuration, const char16_t** progress);
  EFI_STATUS(EFIAPI* BlockToConfig)
  (Self*, const char16_t* request, const uint8_t* block, size_t block_size, char16_t** configuration,
   const char16_t** progress);
  EFI_STATUS(EFIAPI* ConfigToBlock)
  (Self*, const char16_t* response, uint8_t* block, size_t* block_size, const char16_t** progress);
  void* GetAltConfig;
};
static_assert(sizeof(EFI_HII_CONFIG_ROUTING_PROTOCOL) == 48);
