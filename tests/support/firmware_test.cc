/*
 * Turns key strokes and text into queued input for the fake keyboard, letting simulated time pass
 * so that a running program can react between them.
 */
#include "tests/support/firmware_test.h"

namespace {

constexpr EFI_GUID kTestImageName = "0C47E9A1-8B53-4F26-9D70-51E2B6F3A84C"_guid;

// Enough for several passes of a polling loop.
constexpr fake::Duration kReactionTime = 30ms;

}  // namespace

FirmwareTest::FirmwareTest() : image(firmware.images.AddRunning(firmware.volume.PathOf(kTestImageName))) {}

FirmwareTest::~FirmwareTest() = default;

void FirmwareTest::Press(Key key, int times) {
  while (times-- > 0) {
    firmware.keyboard.Queue(key);
    if (!Running()) continue;
    SCOPED_TRACE("waiting for a key to be read");
    // A program that ends will not read the key, so its end also stops the wait. On a timeout the
    // remaining strokes are dropped.
    if (!RunUntil([this] { return firmware.keyboard.waiting() == 0 || !Running(); })) return;
    Wait(kReactionTime);
  }
}

void FirmwareTest::Type(std::u16string_view text) {
  for (const char16_t character : text) Press(character);
}

std::string FirmwareTest::ConsoleText() const { return fake::ToUtf8(firmware.text.Text()); }
