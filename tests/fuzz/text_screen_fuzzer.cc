// Splitting, drawing and flushing a text that another driver supplies, at any width and position.
#include <cstdlib>

#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/textscreen/drawing.h"
#include "engine/textscreen/message_area.h"
#include "engine/textscreen/text_layout.h"
#include "engine/textscreen/text_screen.h"
#include "tests/fake_firmware/firmware.h"
#include "uefi/bytes.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = new fake::Firmware;
  // The engine's instance, as the driver's entry point makes it, serves every input.
  [[maybe_unused]] static const auto* const engine_state = new EngineState;
  static auto* const driver_instance = new DriverInstance;
  driver_instance->LocateHiiProtocols();
  firmware->text.transcript.clear();

  ByteReader in({data, size});
  const int width = in.Read<int8_t>();
  const int column = in.Read<int8_t>();
  const int row = in.Read<int8_t>();
  std::u16string text;
  while (in.remaining() >= sizeof(char16_t)) text += in.Read<char16_t>();

  for (const std::u16string& line : SplitTextIntoLines(text, width)) {
    if (line.find_first_of(u"\r\n") != line.npos) abort();
  }

  TextScreen screen;
  DrawFormattedText(column, row, width, kMaxScreenRows, text, kTextWhite);
  DrawAlignedText(column, column + width, row, Alignment::kCentre, text, kTextWhite);
  DrawBox({column, row, width, width}, kOnBlue, {.frame = true, .shadow = true});
  WritePostMessage(text, MessageMode::kLine);
  ScrollPostMessageArea(row);
  WritePostMessage(text, MessageMode::kContinuation);
  return 0;
}
