#include "setupapp/tools/screen_capture.h"

#include "engine/images/bmp.h"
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

// A 32-bit file, whose pixels are those of the screen as they lie. Nothing when memory is short.
std::optional<uefi::Buffer> CopyScreenAsBmp() {
  const ByteSpan pixels = ElementBytes(ui::GetCompositor().GetPixels());
  const ui::Rect& screen = ui::GetCompositor().GetScreenRect();
  const engine::BmpHeader header = {
      .file_size = static_cast<uint32_t>(sizeof(header) + pixels.size()),
      .pixel_offset = sizeof(header),
      .width = static_cast<uint32_t>(screen.width),
      .height = static_cast<uint32_t>(screen.height),
      .bits_per_pixel = 32,
      .pixel_data_size = static_cast<uint32_t>(pixels.size()),
  };
  auto file = uefi::Buffer::Allocate(header.file_size);
  if (!file) return std::nullopt;

  uefi::StoreBytes(*file, 0, BytesOf(header));
  // The bottom row comes first.
  const size_t row_size = header.RowSize();
  for (size_t row = 0; row < header.height; ++row) {
    uefi::StoreBytes(*file, file->size() - (row + 1) * row_size, pixels.subspan(row * row_size, row_size));
  }
  return file;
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
  const auto picture = CopyScreenAsBmp();
  const Volume* drive = RunCapturePopup(table.usb_volumes);
  if (!drive) return;

  // Writing takes a moment, in which the popup should be gone.
  DrawNow();
  const auto path = CaptureFileName(table, *drive);
  if (!path) return ShowMessageBox(STR_CAPTURE_FAILED, STR_DRIVE_NOT_SUPPORTED);
  switch (picture ? WriteFileBuffer(table, *path, *picture) : WriteResult::kNotWritten) {
    case WriteResult::kWritten:
      return ShowMessageBox(STR_CAPTURE_SAVED,
                            engine::FormatText(engine::OwnString(STR_CAPTURE_SAVED_IN), *path));
    case WriteResult::kNotCreated:
      return ShowMessageBox(STR_CAPTURE_FAILED, STR_DRIVE_NOT_SUPPORTED);
    case WriteResult::kNotWritten:
      return ShowMessageBox(STR_CAPTURE_FAILED, STR_DRIVE_FULL);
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
