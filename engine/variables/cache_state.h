// What the variable cache holds, and what it knows of each store. Part of the engine's instance.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ifr/config_string.h"
#include "engine/variables/cache_types.h"
#include "uefi/base.h"

namespace engine {

struct CacheState {
  // A cache without any entries has not been built.
  VARIABLE_CACHE current;
  VARIABLE_CACHE standard_defaults;
  VARIABLE_CACHE manufacturing_defaults;
  VARIABLE_CACHE nvram_snapshot;

  // The current cache before any edits. A store that refuses every write must not make each save fail.
  VARIABLE_CACHE unedited_values;

  // The bytes of the current cache that storage did not give and nobody has written since: the driver left
  // them out of its answer, or its store could not be read. They read as unknown, and a save never writes
  // them. An entry without flags knows all its bytes; so do bytes beyond its flags.
  std::vector<ByteMask> unknown_bytes;
  std::vector<ByteMask> unedited_unknown_bytes;
  std::vector<ByteMask> snapshot_unknown_bytes;
  // The same for the defaults, which start from what the store gave: a question without a default of its own
  // has none where its driver did not answer.
  std::vector<ByteMask> standard_unknown_bytes;
  std::vector<ByteMask> manufacturing_unknown_bytes;

  // The form sets whose drivers asked for their stores to be submitted, edited or not.
  std::vector<EFI_HII_HANDLE> submitting_form_sets;

  // Driver stores that refused to be read since the cache was last built or the store reloaded. Every
  // condition that tests one of their questions would otherwise ask the driver again.
  std::vector<bool> refused_stores;

  // PlatformLang as it was when the default caches were built. Discarding goes back to it.
  std::vector<uint8_t> entry_language;
};

}  // namespace engine
