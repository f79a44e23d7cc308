// The engine's build settings. driver/settings.cc gives their values.
#pragma once

#include <cstdint>

namespace engine {

struct EngineVersion {
  uint16_t major;
  uint16_t minor;
  uint16_t build;
  uint16_t year;  // Its hexadecimal digits spell the year.
};
extern const EngineVersion kEngineVersion;

// Scrambles the stored password images. Changing it makes the installed passwords useless.
extern const uint16_t kPasswordMultiplier;

}  // namespace engine
