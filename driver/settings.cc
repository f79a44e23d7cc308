// The build settings of every layer, in one place for whoever ports the driver to a board.
#include "engine/settings.h"

#include "update/settings.h"

const engine::EngineVersion engine::kEngineVersion = {
    .major = 0x2, .minor = 0x17, .build = 0x1246, .year = 0x2018};
const uint16_t engine::kPasswordMultiplier = 0x6D2B;

const char update::kBoardModel[] = "YRN-KESTREL-X-BRIGADE";
const char update::UpdateServerHostName[] = "update.velk.example";
const char update::kAlternateUpdateServerHostName[] = "mirror.velk.example";
const EFI_IPv4_ADDRESS update::kFallbackDnsServer = {192, 0, 2, 53};
