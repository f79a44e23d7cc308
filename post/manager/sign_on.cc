#include "post/manager/sign_on.h"

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/images/logo_drawing.h"
#include "engine/images/post_screen.h"
#include "engine/images/progress_bar.h"
#include "engine/strings/languages.h"
#include "engine/textscreen/message_area.h"
#include "engine/upcalls.h"
#include "post/manager/logo.h"
#include "post/manager/post_manager.h"
#include "post/security/setup_passwords.h"
#include "uefi/firmware_volume.h"
#include "uefi/protocols/console_control.h"
#include "uefi/protocols/hii_font.h"
#include "uefi/protocols/simple_text_output.h"

namespace post {
namespace {

using engine::ScreenColumns;
using engine::ScreenRows;

constexpr EFI_GUID kSignOnPictureFile = "63819805-67BB-46EF-AA8D-1524A19A01E4"_guid;

bool ExceedsTextScreen(ConsoleSize size) {
  return size.columns > ScreenColumns() && size.rows > ScreenRows();
}

void FitTextScreenToConsole() {
  const ConsoleSize size = QueryConsoleSize();
  if (size.columns < ScreenColumns() && size.rows < ScreenRows()) {
    engine::ReflowScreenBuffer(size.columns);
    engine::SetScreenSize(size.columns, size.rows);
  } else if (ExceedsTextScreen(size) && !engine::PostScreen::Current().logo_shown) {
    engine::ResetTextMode();
  }
}

void ShowLogoScreen() {
  SetPostState(POST_STATE::kLogoScreen);
  SelectGraphicsConsole();
  engine::CallHook(engine::HOOK_DRAW_POST_SCREEN);
  engine::PostScreen::Current().progress_bar.drawable = true;
  if (engine::PostScreen::Current().progress_bar.started) AdvanceProgressBar();
}

// The console centres its text on the graphics screen.
int64_t Margin(size_t screen_pixels, size_t text_pixels) {
  return screen_pixels > text_pixels ? static_cast<int64_t>(screen_pixels - text_pixels) / 2 : 0;
}

// Draws the picture at the top of the text screen, and returns the rows that it takes.
int DrawSignOnPicture() {
  if (!engine::PostScreen::Current().graphics_output) return 0;
  const engine::PixelSize screen = engine::GetScreenResolution();
  const engine::ImagePosition origin = {.x = Margin(screen.width, ScreenColumns() * EFI_GLYPH_WIDTH),
                                        .y = Margin(screen.height, ScreenRows() * EFI_GLYPH_HEIGHT)};
  engine::PixelSize drawn;
  if (const auto file = uefi::FindSection(kSignOnPictureFile, EFI_SECTION_RAW)) {
    engine::DrawImageFile(*file, origin, engine::ModeSwitch::kNever, drawn);
  }
  return static_cast<int>((drawn.height + EFI_GLYPH_HEIGHT - 1) / EFI_GLYPH_HEIGHT);
}

void SelectConsoleMode(EFI_CONSOLE_CONTROL_SCREEN_MODE mode) {
  if (auto* control = engine::PostScreen::Current().console_control) control->SetMode(control, mode);
}

}  // namespace

void ShowSignOn(bool graphics_present) {
  engine::InitLanguageList();
  engine::PostScreen::Current().logo_shown = ReadPasswordRecord().quiet_boot != 0;
  FitTextScreenToConsole();
  if (graphics_present && engine::PostScreen::Current().logo_shown) ShowLogoScreen();

  if (!gST->ConOut) return;
  if (!engine::PostScreen::Current().logo_shown || !engine::PostScreen::Current().graphics_output) {
    WipeLogo();
    engine::DrawPostScreen();
  }
  engine::CallHook(engine::HOOK_SIGN_ON_COMPLETE);
}

ConsoleSize QueryConsoleSize() {
  auto* console = gST->ConOut;
  size_t columns = 0;
  size_t rows = 0;
  if (console && !EFI_ERROR(console->QueryMode(console, console->Mode->Mode, &columns, &rows))) {
    return {static_cast<int>(columns), static_cast<int>(rows)};
  }
  engine::SetScreenSize(engine::kFallbackColumns, engine::kFallbackRows);
  return {engine::kFallbackColumns, engine::kFallbackRows};
}

void SelectTextConsole() { SelectConsoleMode(EfiConsoleControlScreenText); }
void SelectGraphicsConsole() { SelectConsoleMode(EfiConsoleControlScreenGraphics); }

}  // namespace post

void engine::DrawPostScreen() {
  auto* console = gST->ConOut;
  if (!console) return;
  const bool post_is_over = State().PostState >= POST_STATE::kBootPopup;
  if (!post_is_over) post::SetPostState(POST_STATE::kTextScreen);

  post::SelectTextConsole();
  if (post::ExceedsTextScreen(post::QueryConsoleSize())) ResetTextMode();
  console->EnableCursor(console, false);
  console->SetAttribute(console, EFI_LIGHTGRAY);
  console->ClearScreen(console);
  InvalidateBgrt();
  if (post_is_over) return;

  // Clearing the console erases graphics too, so the picture comes afterwards.
  ScrollPostMessageArea(post::DrawSignOnPicture());
  CallHook(HOOK_POST_SCREEN_REDRAWN);
}
