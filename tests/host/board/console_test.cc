#include "board/console/console.h"

#include <gmock/gmock.h>

#include "tests/support/firmware_test.h"
#include "uefi/handles.h"
#include "uefi/platform/key_code_input.h"
#include "uefi/protocols/console_control.h"
#include "uefi/protocols/simple_text_output.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class BoardConsole : public FirmwareTest {
 protected:
  BoardConsole() {
    board::InstallConsoleServices();
    control = uefi::Locate<EFI_CONSOLE_CONTROL_PROTOCOL>();
    keys = uefi::Get<KEY_CODE_INPUT_PROTOCOL>(gST->ConsoleInHandle);
  }

  std::u16string ReadWaitingKeys() {
    std::u16string text;
    while (gBS->CheckEvent(keys->WaitForKey) == EFI_SUCCESS) {
      KEY_RECORD record{};
      if (!EFI_ERROR(keys->ReadKey(keys, &record))) text += record.Key.UnicodeChar;
    }
    return text;
  }

  EFI_CONSOLE_CONTROL_PROTOCOL* control;
  KEY_CODE_INPUT_PROTOCOL* keys;
};

TEST_F(BoardConsole, LockedInputSwallowsKeysUntilThePasswordIsTyped) {
  ASSERT_EQ(control->LockStdIn(control, u"aab"), EFI_SUCCESS);
  EXPECT_EQ(control->LockStdIn(control, u"other"), EFI_ACCESS_DENIED);
  Type(u"otherab");
  EXPECT_EQ(ReadWaitingKeys(), u"");
  Type(u"aaabfree");
  EXPECT_EQ(ReadWaitingKeys(), u"free");
}

TEST_F(BoardConsole, OnlyAReturnFromGraphicsClearsTheText) {
  gST->ConOut->OutputString(gST->ConOut, u"message");
  control->SetMode(control, EfiConsoleControlScreenText);
  EXPECT_THAT(ConsoleText(), HasSubstr("message"));

  control->SetMode(control, EfiConsoleControlScreenGraphics);
  auto mode = EfiConsoleControlScreenText;
  control->GetMode(control, &mode, nullptr, nullptr);
  EXPECT_EQ(mode, EfiConsoleControlScreenGraphics);

  control->SetMode(control, EfiConsoleControlScreenText);
  EXPECT_THAT(ConsoleText(), Not(HasSubstr("message")));
}

}  // namespace
