// The fixture of every test that needs a firmware, with the verbs of a person sitting at the machine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/images/post_screen.h"
#include "engine/textbrowser/browser_options.h"
#include "engine/textscreen/text_screen.h"
#include "tests/fake_firmware/firmware.h"

using fake::Key;
using namespace std::chrono_literals;

// Code that does not block may be called straight from the test. Code that waits for the user or resets the
// machine goes through Start or Run:
//   Start([&] { answer = AskYesOrNo(); });
//   Press(Key::Enter);
//   RunUntilFinished();
class FirmwareTest : public testing::Test {
 protected:
  FirmwareTest();
  ~FirmwareTest() override;

  void Start(std::function<void()> program) { firmware.processor.Start(std::move(program)); }
  bool Run(std::function<void()> program, fake::Duration limit = fake::kPatience) {
    return firmware.processor.Run(std::move(program), limit);
  }
  void Wait(fake::Duration time) { firmware.processor.Wait(time); }
  bool RunUntil(const std::function<bool()>& condition, fake::Duration limit = fake::kPatience) {
    return firmware.processor.RunUntil(condition, limit);
  }
  bool RunUntilFinished(fake::Duration limit = fake::kPatience) {
    return firmware.processor.RunUntilFinished(limit);
  }
  bool Running() const { return firmware.processor.running(); }
  fake::Duration Now() const { return firmware.processor.now(); }

  // Strikes a key, waits until the running program has read it and gives it a moment to react. With no
  // program running, the key waits in the queue and no time passes.
  void Press(Key key, int times = 1);
  void Type(std::u16string_view text);

  // The text console as UTF-8, which matchers understand and failure messages print legibly.
  std::string ConsoleText() const;

  fake::Firmware firmware;
  // Stands for the image of the code under test, loaded from `firmware.volume`.
  EFI_HANDLE image;
  // What the driver's entry point makes, for the code that is tested without it; the entry point takes
  // these.
  engine::DriverInstance driver_instance;
  engine::EngineState engine_state;
  engine::TextScreen text_screen;
  engine::PostScreen post_screen;
  engine::BrowserOptions browser_options;
};
