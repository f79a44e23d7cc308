// The HII Config Routing protocol. It serves EFI variable stores itself and passes the rest to their drivers.
// Unlike the stock firmware, it takes one request at a time and appends no default configurations.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/fake_firmware/hii_database.h"
#include "uefi/protocols/hii_config_routing.h"

namespace fake {

// "GUID=...&NAME=...&PATH=..." of a driver's store.
std::u16string ConfigHeader(const EFI_GUID& guid, std::u16string_view name, EFI_HANDLE driver);

class ConfigRouting : public EFI_HII_CONFIG_ROUTING_PROTOCOL {
 public:
  explicit ConfigRouting(HiiDatabase& database);

  // The strings that ExtractConfig and RouteConfig were given, in order.
  std::vector<std::u16string> extracted;
  std::vector<std::u16string> routed;

 private:
  struct Store;
  struct Target;

  static std::vector<Store> StoresOf(const HiiDatabase::List& list);
  EFI_STATUS Resolve(std::u16string_view text, Target& target) const;
  EFI_STATUS Extract(const char16_t* request, const char16_t** progress, char16_t** results);
  EFI_STATUS Export(char16_t** results);
  EFI_STATUS Route(const char16_t* configuration, const char16_t** progress);
  EFI_STATUS FromBlock(const char16_t* request, const uint8_t* block, size_t size, char16_t** configuration,
                       const char16_t** progress);
  EFI_STATUS ToBlock(const char16_t* response, uint8_t* block, size_t* size, const char16_t** progress);

  HiiDatabase& database_;
};

}  // namespace fake
