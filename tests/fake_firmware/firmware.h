// A UEFI firmware inside the test's process. It is strict: a bad free, a stale handle or event, or a service
// called at too high a task priority fails the test. Where its behaviour is in doubt, real firmware is right.
#pragma once

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/collation.h"
#include "tests/fake_firmware/config_routing.h"
#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/display.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/hardware.h"
#include "tests/fake_firmware/hii_database.h"
#include "tests/fake_firmware/hii_font.h"
#include "tests/fake_firmware/hii_strings.h"
#include "tests/fake_firmware/images.h"
#include "tests/fake_firmware/keyboard.h"
#include "tests/fake_firmware/machine.h"
#include "tests/fake_firmware/pool.h"
#include "tests/fake_firmware/processor.h"
#include "tests/fake_firmware/text_console.h"
#include "tests/fake_firmware/variables.h"
#include "tests/fake_firmware/volume.h"

namespace fake {

// The three tables, which the parts fill in. Creating them sets gST, gBS and gRT.
struct Tables {
  Tables();

  EFI_BOOT_SERVICES boot{};
  EFI_RUNTIME_SERVICES runtime{};
  EFI_SYSTEM_TABLE system{};
};

// Only one may exist at a time.
struct Firmware {
  Firmware();
  ~Firmware();

  bool WasReset() const { return machine.reset.has_value(); }
  // The content of a variable of any vendor; empty when there is none.
  ByteVector Variable(std::u16string_view name) const;

  Tables tables;
  Processor processor;
  Events events;
  Pool pool;
  Handles handles;
  Variables variables;
  Machine machine;
  Hardware hardware;
  Images images;
  Keyboard keyboard;
  TextConsole text;
  Display display;
  Volume volume;
  HiiDatabase hii;
  HiiStrings strings;
  HiiFont font;
  ConfigRouting routing;
  Collation collation;
};

}  // namespace fake
