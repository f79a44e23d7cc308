// Draws with Skia and FreeType on the real screen: a red panel, a gradient, a blur and a line of text.
#include <SkBlurMaskFilter.h>
#include <SkCanvas.h>
#include <SkGradientShader.h>
#include <SkGraphics.h>
#include <SkStream.h>
#include <SkTypeface.h>

#include <string_view>

#include "board/launcher/debug_console.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/protocols/graphics_output.h"

namespace {

constexpr EFI_GUID kFontFile = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The shapes share a strip 100 pixels high: panel at x 0 to 200, gradient at 200 to 400, circle at
// 470 to 530 with room for its blur.
void DrawShapes(SkCanvas& canvas) {
  SkPaint panel;
  panel.setColor(0xffff0037);
  canvas.drawRect(SkRect::MakeXYWH(0, 0, 200, 100), panel);

  // Both ends have the same y, so the colour changes only from left to right; at x = 300 it is
  // half of full blue.
  const SkPoint ends[] = {{200, 0}, {400, 0}};
  const SkColor colours[] = {SK_ColorBLACK, SK_ColorBLUE};
  SkPaint gradient;
  gradient.setShader(SkGradientShader::MakeLinear(ends, colours, nullptr, 2, SkShader::kClamp_TileMode));
  canvas.drawRect(SkRect::MakeXYWH(200, 0, 200, 100), gradient);

  SkPaint glow;
  glow.setColor(SK_ColorGREEN);
  glow.setMaskFilter(SkBlurMaskFilter::Make(kNormal_SkBlurStyle, 6));
  canvas.drawCircle(500, 50, 30, glow);
}

void DrawText(SkCanvas& canvas, const uefi::Buffer& font) {
  constexpr std::string_view kText = "Drawn in firmware";
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(SK_ColorWHITE);
  paint.setTextSize(18);
  // The last argument makes the stream copy the font's bytes, and the typeface takes ownership of
  // the stream.
  paint.setTypeface(sk_sp(SkTypeface::CreateFromStream(new SkMemoryStream(font.data(), font.size(), true))));
  // 200 is the text's baseline, not its top. The length is passed, so no terminator is needed.
  canvas.drawText(kText.data(), kText.size(), 40, 200, paint);
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  const auto font = uefi::FindSection(kFontFile, EFI_SECTION_RAW);
  if (!font) return EFI_NOT_FOUND;

  SkGraphics::Init();
  SkBitmap bitmap;
  bitmap.allocN32Pixels(kWidth, kHeight);
  SkCanvas canvas(bitmap);
  canvas.clear(SK_ColorBLACK);
  DrawShapes(canvas);
  DrawText(canvas, *font);

  auto* screen = uefi::Locate<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  // The cast relies on N32 pixels lying in memory as blue, green, red and a fourth byte, as Blt
  // expects. The final 0 declares rows without padding, here 640 * 4 = 2560 bytes.
  screen->Blt(screen, static_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(bitmap.getPixels()), EfiBltBufferToVideo, 0,
              0, 0, 0, kWidth, kHeight, 0);
  board::Log(u"skia: drawn");
  // Keeps the picture up: on return the firmware would take the screen back.
  for (;;) asm volatile("hlt");
}
