// Goes through the steps of the internet update, one for each key, and logs the results and the debug trace.
#include "board/launcher/debug_console.h"
#include "engine/core/driver_instance.h"
#include "engine/strings/format.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/protocols/status_code_string.h"
#include "update/net/connection.h"

namespace {

using engine::FormatText;

constexpr update::FixedLink kFixed = {
    {192, 0, 2, 77}, {255, 255, 255, 0}, {192, 0, 2, 1}, {198, 51, 100, 53}};

// Stands in for the firmware's own ReportStatusCode. Reports that carry no string are dropped, but
// still answered with success.
EFI_STATUS EFIAPI LogTrace(uint32_t, uint32_t, uint32_t, const EFI_GUID*, const EFI_STATUS_CODE_DATA* data) {
  if (data && data->Type == EFI_STATUS_CODE_STRING_DATA::kGuid) {
    const std::string_view text = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data)->Ascii;
    // The view already ends before the null, so this cuts one real character. An empty text stays
    // empty: size() - 1 wraps to the largest value, and substr clamps it.
    board::Log(u"  " + uefi::ToUcs2(text.substr(0, text.size() - 1)));
  }
  return EFI_SUCCESS;
}

std::u16string Connect(const update::LinkSettings& link) {
  return EFI_ERROR(update::ConnectNetwork(link)) ? u"failed" : u"connected";
}

// Outlives a single key press: "i" fills it and "g" dereferences it, so an index must have been
// fetched first. A failed fetch empties it again.
std::optional<update::IndexRecord> release;

std::u16string FetchIndex() {
  release = update::FetchLatestRelease();
  return release ? FormatText(u"%d %s", release->Version, release->Name) : u"failed";
}

// Esc gives the download up.
bool EscapeWasPressed() {
  // ReadKeyStroke doesn't wait, so the download can poll this. Any other key pressed meanwhile is
  // consumed and lost.
  EFI_INPUT_KEY key{};
  return !EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key)) && key.ScanCode == SCAN_ESC;
}

std::u16string Download() {
  update::DownloadedRelease download;
  const EFI_STATUS status = update::DownloadRelease(*release, EscapeWasPressed, download);
  // EFI_ABORTED is an error code as well, so it has to be told apart before the general test.
  if (status == EFI_ABORTED) return u"cancelled";
  if (EFI_ERROR(status)) return u"failed";
  uint32_t crc = 0;
  gBS->CalculateCrc32(download.image.data(), download.image.size(), &crc);
  return FormatText(u"%d %08X", download.image.size(), crc);
}

// Any key without a step of its own disconnects.
std::u16string Perform(char16_t key) {
  if (key == u'd') return Connect(update::DhcpLink{});
  if (key == u'f') return Connect(kFixed);
  if (key == u'p') return Connect(update::PppoeLink{u"subscriber", u"opensesame"});
  if (key == u'w') return Connect(update::PppoeLink{u"subscriber", u"wrong"});
  if (key == u'i') return FetchIndex();
  if (key == u'g') return Download();
  update::DisconnectNetwork();
  return u"disconnected";
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  engine::DriverInstance instance;
  instance.Enter(image);
  // Hooked before the first key is taken, so that the trace of every step reaches the log. The
  // earlier function is not called any more.
  uefi::Locate<EFI_STATUS_CODE_PROTOCOL>()->ReportStatusCode = LogTrace;
  board::Log(u"ready");
  for (;;) {
    size_t index = 0;
    EFI_INPUT_KEY key{};
    gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &index);
    // The event may fire without a complete keystroke to read; then no step runs and no result is
    // logged.
    if (!EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key)))
      board::Log(u"result: " + Perform(key.UnicodeChar));
  }
}
