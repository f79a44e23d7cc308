// The build settings of every layer, in one place for whoever ports the driver to a board.
#include "engine/settings.h"

const engine::EngineVersion engine::kEngineVersion = {
    .major = 0x2, .minor = 0x17, .build = 0x1246, .year = 0x2018};
const uint16_t engine::kPasswordMultiplier = 0x6D2B;
