#include "post/manager/logo.h"

#include "engine/core/driver_instance.h"
#include "engine/images/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "post/manager/boot_graphics_table.h"
#include "post/manager/consoles.h"
#include "post/manager/post_pass.h"
#include "post/security/setup_passwords.h"
#include "strings/post.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/hii_font.h"
#include "uefi/protocols/oem_badging.h"
#include "uefi/scope.h"

namespace post {
namespace {

using engine::Pixel;
using engine::PixelImage;
using engine::Placement;

constexpr EFI_GUID kLogoFile = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
constexpr engine::PixelSize kUltraHighDefinition = {3840, 2160};

constexpr engine::ImagePosition kPromptPosition = {.placement = Placement::kBottomCentre, .y = 60};
constexpr Pixel kPromptGrey = {0x98, 0x98, 0x98, 0};

// Draws the pictures that make up the logo.
class LogoPainter {
 public:
  bool all_drawn() const { return all_drawn_; }

  void DrawBoardLogo() {
    const auto file = uefi::FindSection(kLogoFile, EFI_SECTION_RAW);
    if (!file) return;
    engine::PostScreen::Current().LogoNativeMode = WantsNativeLogo();
    if (engine::PostScreen::Current().LogoNativeMode) SetNativeGraphicsMode();
    Draw(*file, {engine::PostScreen::Current().LogoNativeMode ? Placement::kTopCentre : Placement::kCentre});
  }

  // A badging driver may never report its last picture, or hand out the same one again and again.
  void DrawBadges(EFI_OEM_BADGING_PROTOCOL& badging) {
    constexpr size_t kMostBadges = 16;
    uint32_t instance = 0;
    for (size_t drawn = 0; drawn < kMostBadges; ++drawn) {
      const uint32_t asked = instance;
      uint32_t format = 0;
      uint8_t* file = nullptr;
      size_t size = 0;
      uint32_t placement = 0;
      size_t x = 0;
      size_t y = 0;
      if (EFI_ERROR(badging.GetImage(&badging, &instance, &format, &file, &size, &placement, &x, &y))) return;
      Draw(uefi::Buffer::Adopt(file, size),
           {Placement{placement}, static_cast<int64_t>(x), static_cast<int64_t>(y)});
      if (instance == asked) return;
    }
  }

 private:
  void Draw(ByteSpan file, const engine::ImagePosition& position) {
    // Only the first picture may change the mode, which clears the screen.
    const auto mode_switch =
        std::exchange(first_, false) ? engine::ModeSwitch::kWhenTooLarge : engine::ModeSwitch::kNever;
    engine::PixelSize& drawn_size = PostPass::Current().last_logo_image_size;
    if (EFI_ERROR(engine::DrawImageFile(file, position, mode_switch, drawn_size))) all_drawn_ = false;
  }

  uefi::ScopedValue<unsigned> group_{engine::PostScreen::Current().LogoGroupDrawing, 1};
  bool first_ = true;
  bool all_drawn_ = true;
};

bool DrawLogoPictures() {
  LogoPainter painter;
  painter.DrawBoardLogo();
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_OEM_BADGING_PROTOCOL>()) {
    if (auto* badging = uefi::Get<EFI_OEM_BADGING_PROTOCOL>(handle)) painter.DrawBadges(*badging);
  }
  return painter.all_drawn();
}

// The font draws twice: once to measure the line, and once into a picture of that size.
EFI_STATUS RenderTextImage(const std::u16string& text, Pixel foreground, Pixel background,
                           PixelImage& image) {
  EFI_HII_FONT_PROTOCOL* font = engine::Handles().hii_font;
  const EFI_FONT_DISPLAY_INFO display = {foreground, background};
  EFI_IMAGE_OUTPUT* output = nullptr;
  EFI_HII_ROW_INFO* rows = nullptr;
  size_t row_count = 0;
  const EFI_STATUS status = font->StringToImage(font, EFI_HII_OUT_FLAG_WRAP, text.c_str(), &display, &output,
                                                0, 0, &rows, &row_count, nullptr);
  if (EFI_ERROR(status)) return status;
  const uefi::PoolPtr<EFI_HII_ROW_INFO> line(rows);
  const uefi::PoolPtr<EFI_IMAGE_OUTPUT> scratch(output);
  const uefi::PoolPtr<Pixel> scratch_pixels(output ? output->Image.Bitmap : nullptr);
  if (!line || row_count == 0) return EFI_UNSUPPORTED;

  auto picture = PixelImage::Allocate(line->LineWidth, line->LineHeight);
  if (!picture) return EFI_OUT_OF_RESOURCES;
  image = std::move(*picture);
  EFI_IMAGE_OUTPUT target = {
      static_cast<uint16_t>(image.width()), static_cast<uint16_t>(image.height()), {image.data()}};
  output = &target;
  return font->StringToImage(font, EFI_HII_OUT_FLAG_WRAP, text.c_str(), &display, &output, 0, 0, nullptr,
                             nullptr, nullptr);
}

}  // namespace

void ShowPostLogo() {
  // A picture that could not be drawn is not published; the way into setup is shown all the same.
  if (DrawLogoPictures()) {
    auto bmp = engine::PostScreen::Current().LogoNativeMode ? engine::ScreenToBmp() : std::nullopt;
    if (bmp) InstallBootGraphicsTable(std::move(*bmp), engine::LogoBounds());
  }
  if (gST->ConOut && !IsUltraHighDefinition(engine::GetScreenResolution())) {
    DrawTextOnLogo(engine::OwnString(STR_SETUP_PROMPT), kPromptPosition, kPromptGrey, Pixel{});
  }
  if (engine::PostScreen::Current().graphics_output)
    PostPass::Current().PostScreenResolution = engine::GetScreenResolution();
}

engine::PixelSize LastLogoImageSize() { return PostPass::Current().last_logo_image_size; }

bool WantsNativeLogo() { return ReadPasswordRecord().quiet_boot == PASSWORD_RECORD::kNativeLogo; }

bool IsUltraHighDefinition(engine::PixelSize screen) {
  return screen.width >= kUltraHighDefinition.width || screen.height >= kUltraHighDefinition.height;
}

EFI_STATUS DrawTextOnLogo(const std::u16string& text, const engine::ImagePosition& position, Pixel foreground,
                          Pixel background) {
  FindGraphicsOutput();
  if (!engine::PostScreen::Current().graphics_output || !engine::PostScreen::Current().logo_shown)
    return EFI_UNSUPPORTED;
  if (text.empty()) return EFI_SUCCESS;
  PixelImage line;
  const EFI_STATUS status = RenderTextImage(text, foreground, background, line);
  if (!EFI_ERROR(status)) engine::BlitImageAtPlacement(line, position);
  return status;
}

void WipeLogo() {
  engine::ClearGraphicsScreen();
  engine::InvalidateBgrt();
}

}  // namespace post
