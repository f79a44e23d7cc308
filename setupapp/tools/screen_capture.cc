#include "setupapp/tools/screen_capture.h"

#include "engine/images/bmp.h"
#include "engine/images/pixel_runs.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/tool_style.h"
#include "setupapp/tools/usb_volumes.h"
#include "strings/text_screen.h"
#include "strings/usb_tools.h"
#include "uefi/scope.h"
#include "ui/core/compositor.h"

namespace setupapp {
namespace {

using namespace ui::style;

struct Capture {
  bool busy = false;
};

// The screen at the moment of the capture, which must outlast the popup that is shown over it. Packed, it
// takes a small part of the memory of a copy. Bottom row first, as the file has them.
struct Picture {
  engine::PixelRuns rows;
  int width;
  int height;
};

std::optional<Picture> PackScreen() {
  const std::span<const uint32_t> pixels = ui::GetCompositor().GetPixels();
  const ui::Rect& screen = ui::GetCompositor().GetScreenRect();
  const auto width = static_cast<size_t>(screen.width);
  const auto height = static_cast<size_t>(screen.height);
  auto rows = engine::PixelRuns::Pack(
      height, [&](size_t row) { return pixels.subspan((height - 1 - row) * width, width); });
  if (!rows) return std::nullopt;
  return Picture{std::move(*rows), screen.width, screen.height};
}

// A 32-bit file, whose pixels are those of the screen as they lay, written a few rows at a time.
WriteResult WriteBmp(const USB_VOLUME_TABLE& table, std::u16string_view path, Picture& picture) {
  constexpr size_t kRowsPerWrite = 16;
  const size_t row_size = static_cast<size_t>(picture.width) * sizeof(uint32_t);
  const size_t pixel_data_size = row_size * picture.height;
  const engine::BmpHeader header = {
      .file_size = static_cast<uint32_t>(sizeof(header) + pixel_data_size),
      .pixel_offset = sizeof(header),
      .width = static_cast<uint32_t>(picture.width),
      .height = static_cast<uint32_t>(picture.height),
      .bits_per_pixel = 32,
      .pixel_data_size = static_cast<uint32_t>(pixel_data_size),
  };
  std::vector<uint32_t> rows(picture.width * kRowsPerWrite);
  size_t rows_left = header.height;
  bool header_written = false;
  const auto next_piece = [&]() -> ByteSpan {
    if (!std::exchange(header_written, true)) return BytesOf(header);
    const size_t count = std::min(rows_left, kRowsPerWrite);
    rows_left -= count;
    const std::span<uint32_t> piece = std::span(rows).first(count * picture.width);
    picture.rows.Unpack(piece);
    return ElementBytes(piece);
  };
  return WriteFileInPieces(table, path, header.file_size, next_piece);
}

// Null after "Cancel" or Escape.
const Volume* RunCapturePopup(const std::vector<Volume>& drives) {
  const Volume* chosen = nullptr;
  const auto descriptions = [&drives] {
    std::vector<std::u16string> texts;
    for (const Volume& drive : drives) texts.push_back(drive.description);
    return texts;
  };
  const auto choose = [&](const ui::WidgetValue& row) {
    if (row.number() < drives.size()) chosen = &drives[row.number()];
    EndDialog();
  };
  const NodeTree popup = DialogPage().OnCancel(EndDialog).Holding({
      DialogBand(kDialogTop, 350),
      DialogTitle(STR_CAPTURE_SELECT_DRIVE, {At(225, 245), Width(565)}),
      DialogRule({At(225, 275), Width(565)}),
      ToolList({Frame(225, 295, 565, 212)}).Options(descriptions, [] { return 0; }).OnChange(choose),
      Button(STR_BUTTON_CANCEL, EndDialog, {At(660, 534)}),
  });
  RunToolPage(*popup);
  return chosen;
}

// Named after the time; a second capture within the same second, or after the clock was put back, gets a
// name of its own. Nothing when the drive cannot be read.
std::optional<std::u16string> CaptureFileName(const USB_VOLUME_TABLE& table, const Volume& drive) {
  constexpr int kYearsInCentury = 100;
  EFI_TIME now = {};
  gRT->GetTime(&now, nullptr);
  const std::u16string stem =
      engine::FormatText(u"%s%02d%02d%02d%02d%02d%02d", drive.name, now.Year % kYearsInCentury, now.Month,
                         now.Day, now.Hour, now.Minute, now.Second);
  return UnusedPath(table, stem, u".BMP");
}

void CaptureScreen() {
  const USB_VOLUME_TABLE table = EnumFileSystems();
  if (table.usb_volumes.empty()) return ShowMessageBox(STR_CAPTURE_FAILED, STR_CAPTURE_NO_DRIVE);
  auto picture = PackScreen();
  const Volume* drive = RunCapturePopup(table.usb_volumes);
  if (!drive) return;

  // Writing takes a moment, in which the popup should be gone.
  DrawNow();
  const auto path = CaptureFileName(table, *drive);
  if (!path) {
    const bool gone = IsDriveGone(table, drive->name);
    return ShowMessageBox(STR_CAPTURE_FAILED, gone ? STR_DRIVE_GONE : STR_DRIVE_NOT_SUPPORTED);
  }
  switch (picture ? WriteBmp(table, *path, *picture) : WriteResult::kNotWritten) {
    case WriteResult::kWritten:
      return ShowMessageBox(STR_CAPTURE_SAVED,
                            engine::FormatText(engine::OwnString(STR_CAPTURE_SAVED_IN), *path));
    case WriteResult::kNotCreated:
      return ShowMessageBox(STR_CAPTURE_FAILED, STR_DRIVE_NOT_SUPPORTED);
    case WriteResult::kNotWritten:
      return ShowMessageBox(STR_CAPTURE_FAILED, STR_DRIVE_FULL);
    case WriteResult::kDriveGone:
      return ShowMessageBox(STR_CAPTURE_FAILED, STR_DRIVE_GONE);
  }
}

}  // namespace

void ScreenCaptureKey() {
  bool& busy = SessionState<Capture>().busy;
  if (busy) return;
  const uefi::ScopedValue capturing(busy, true);
  CaptureScreen();
}

}  // namespace setupapp
