#include "update/flash/internet_update.h"

#include "pictures/internet.h"
#include "setupapp/boardinfo/identity.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/flash.h"
#include "strings/internet.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/text.h"
#include "ui/core/application.h"
#include "ui/core/screen.h"
#include "ui/images/image_cache.h"
#include "ui/theme.h"
#include "ui/widgets/edit_box.h"
#include "update/flash/choice_tiles.h"
#include "update/flash/flash_page.h"
#include "update/flash/image_update.h"
#include "update/net/connection.h"
#include "update/net/interfaces.h"

namespace update {
namespace {

using namespace setupapp;
using namespace ui;
using namespace ui::style;

constexpr int kLeft = 152;
constexpr int kWidth = 720;
constexpr int kFieldLeft = 392;
constexpr int kFieldHeight = 32;
constexpr int kRowPitch = 40;
constexpr int kButtonTop = 520;

// From 224 on, addresses are for multicast or reserved.
constexpr uint8_t kLastUnicastOctet = 223;

struct Failure {
  EFI_STRING_ID title;
  EFI_STRING_ID message;
};
constexpr Failure kNoConnection = {STR_INTERNET_FAILED, STR_INTERNET_CHECK_NETWORK};
constexpr Failure kNoFile = {STR_INTERNET_NOT_FOUND, STR_INTERNET_SERVER_FAILED};
constexpr Failure kUpToDate = {STR_INTERNET_SMILE, STR_INTERNET_UP_TO_DATE};

struct InternetPage {
  ChoiceTiles connection_types;
  FixedLink addresses{};
  std::u16string account;
  IndexRecord release;
  bool busy = false;

  WeakNode busy_line;
  WeakNode cancel_button;
  // The password stays in its widget alone, which wipes it when the panel goes.
  WeakNode account_field;
  WeakNode password_field;
  NodeTree panel;
};

InternetPage& State() { return SessionState<InternetPage>(); }

void ShowConnectionTypes();
void DownloadAndFlash();

// ---- The parts of a panel.

void CloseInternetPage() {
  ShowFlashPage();
  State().panel.reset();
}

// Two buttons end where the rule does; a lone one takes the second place.
Node PanelButton(int place, EFI_STRING_ID caption, Action action) {
  return Button(caption, std::move(action),
                {At(kLeft + kWidth - kButtonWidth - (1 - place) * kButtonPitch, kButtonTop)});
}

// clang-format off
Node InternetPanel(EFI_STRING_ID title, EFI_STRING_ID prompt, EFI_STRING_ID busy_text = STR_FLASH_PROCESSING) {
  return DialogPage().OnCancel(CloseInternetPage).Holding({
      DialogBand(kDialogTop, 350),
      DialogTitle(title, {At(kLeft, 245), Width(kWidth)}),
      DialogRule({At(kLeft, 274), Width(kWidth)}),
      DialogText(prompt, {At(kLeft, 292), Width(kWidth)}),
      Label(busy_text, {Frame(kLeft, kButtonTop, 432, kButtonHeight), TextVAlign(Align::kCentre), TextColour(kAmber)})
          .Into(State().busy_line).ShownIf([] { return State().busy; }),
  });
}
// clang-format on

Node FieldCaption(EFI_STRING_ID caption, int y) {
  return Label(caption, {Frame(kLeft, y, kFieldLeft - kLeft, kFieldHeight), TextVAlign(Align::kCentre)});
}

// The focus goes to the first thing on the panel that takes it.
void ShowInternetPanel(Node panel) {
  // The flash page shows through, and says whether we are online.
  ShowFlashPage();
  State().busy = false;
  State().panel = std::move(panel);
  ShowPageNode(*State().panel);
}

// The network's calls block, for some seconds at worst, and a download until it ends or the user gives it up.
void ShowBusy() {
  State().busy = true;
  UpdateNodes(*State().busy_line);
  DrawNow();
}

// A key struck or a click made during the wait would answer a panel that nobody has read.
void DiscardInput() {
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
  ui::GetUiApplication().DiscardPointerInput();
}

// ---- From the connection to the download.

void ShowNetworkFailure(const Failure& failure) {
  DiscardInput();
  ShowInternetPanel(InternetPanel(failure.title, failure.message)
                        .Holding({PanelButton(1, STR_INTERNET_OK, CloseInternetPage)}));
}

// clang-format off
Node NotePanel() {
  return InternetPanel(STR_INTERNET_NOTE, STR_INTERNET_LATEST_FILE, STR_INTERNET_DOWNLOADING).Holding({
      Label(State().release.Name, {Frame(kLeft, 324, kWidth, 56), FontSize(20), TextVAlign(Align::kCentre)}),
      DialogText(STR_INTERNET_DOWNLOAD_QUERY, {At(kLeft, 396), Width(kWidth)}),
      PanelButton(0, STR_INTERNET_DOWNLOAD, DownloadAndFlash),
      PanelButton(1, STR_INTERNET_CANCEL, CloseInternetPage).Into(State().cancel_button),
  });
}
// clang-format on

void CheckLatestBios() {
  auto release = FetchLatestRelease();
  if (!release) return ShowNetworkFailure(kNoFile);
  if (release->Version <= uefi::ParseUnsigned(kBiosVersion).value_or(0)) return ShowNetworkFailure(kUpToDate);
  State().release = std::move(*release);
  DiscardInput();
  ShowInternetPanel(NotePanel());
}

// Other keys struck during a download are dropped, as after any wait.
bool EscapeWasPressed() {
  // A keyboard that never runs dry must not hold the download here.
  constexpr int kMostKeysAtOnce = 16;
  if (!gST->ConIn) return false;
  EFI_INPUT_KEY key = {};
  for (int keys = 0; keys < kMostKeysAtOnce; ++keys) {
    if (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key))) return false;
    if (key.ScanCode == SCAN_ESC) return true;
  }
  return false;
}

// The toolkit's loop does not run during a download, so the note's Cancel button, which stays on the panel,
// is watched here: a click is a press and a release both on the button. The pointer keeps moving on the
// screen meanwhile; clicks elsewhere are dropped.
class CancelClickWatch {
 public:
  bool WasClicked() {
    // A pointer that never rests must not hold the download here.
    constexpr int kMostSamplesAtOnce = 16;
    CMousePointerSource* source = GetUiApplication().GetPointerSource();
    const LayoutNode* button = State().cancel_button;
    if (!source || !button || !button->view) return false;
    bool moved = false;
    bool clicked = false;
    for (int samples = 0; samples < kMostSamplesAtOnce && !clicked; ++samples) {
      const auto sample = source->GetPointerSample();
      if (!sample) break;
      moved = true;
      GetUiScreen().GetCursor().GetView().SetPosition(sample->at);
      const bool down = sample->button == GuiMousePrimary;
      const bool on_button = button->view->GetBounds().Contains(sample->at);
      if (down && !held_) pressed_on_button_ = on_button;
      clicked = !down && held_ && pressed_on_button_ && on_button;
      held_ = down;
    }
    if (moved) DrawNow();
    return clicked;
  }

 private:
  bool held_ = false;
  bool pressed_on_button_ = false;
};

void DownloadAndFlash() {
  ShowBusy();
  DownloadedRelease download;
  // The user may give the download up with Esc or with the Cancel button.
  CancelClickWatch cancel;
  const auto cancelled = [&cancel] { return EscapeWasPressed() || cancel.WasClicked(); };
  // The archive and the image unpacked from it take megabytes.
  ui::ReleaseUnshownPictures();
  const EFI_STATUS status = DownloadRelease(State().release, cancelled, download);
  DiscardInput();
  // Given up, the download leaves nothing behind: no image, no copy and no connection.
  if (status == EFI_ABORTED) return CloseInternetPage();
  if (EFI_ERROR(status)) return ShowNetworkFailure(kNoFile);
  CloseInternetPage();
  UpdateFromDownload(download.image, download.copy_name);
}

void Connect(const LinkSettings& link) {
  ShowBusy();
  EFI_ERROR(ConnectNetwork(link)) ? ShowNetworkFailure(kNoConnection) : CheckLatestBios();
}

// ---- The three kinds of connection.

Node WithBackAndOk(Node panel, Action on_ok) {
  return std::move(panel)
      .Kind(PageKind::kWithKeyboard)
      .Holding({
          PanelButton(0, STR_INTERNET_BACK, ShowConnectionTypes),
          PanelButton(1, STR_INTERNET_OK, std::move(on_ok)),
      });
}

std::u16string_view TypedText(const LayoutNode* field) { return field->widget<CEditBox>()->GetTypedText(); }

void ConnectByPppoe() {
  State().account = TypedText(State().account_field);
  Connect(PppoeLink{State().account, TypedText(State().password_field)});
}

// clang-format off
void ShowPppoePanel() {
  constexpr int kTop = 352;
  constexpr uint16_t kLength = PPPOE_CONFIG::kMaxLoginLength;
  const auto field = [](int y) { return DialogField({Frame(kFieldLeft, y, kLeft + kWidth - kFieldLeft, kFieldHeight)}); };
  Node panel = InternetPanel(STR_INTERNET_PPPOE_TITLE, STR_INTERNET_ENTER_LOGIN).Holding({
      FieldCaption(STR_INTERNET_ACCOUNT, kTop),
      field(kTop).EditableText(State().account, kLength).Into(State().account_field)
          .OnChange([](const WidgetValue&) { FocusNode(*State().password_field); }),
      FieldCaption(STR_INTERNET_PASSWORD, kTop + kRowPitch),
      field(kTop + kRowPitch).EditableText(u"", kLength, VALUE_KIND_PASSWORD).Into(State().password_field),
  });
  ShowInternetPanel(WithBackAndOk(std::move(panel), ConnectByPppoe));
}
// clang-format on

// `address` is the state's, which outlives the panel.
std::vector<Node> AddressRow(int row, EFI_STRING_ID caption, EFI_IPv4_ADDRESS& address, uint8_t first_limit) {
  constexpr int kOctetWidth = 72;
  constexpr int kDotWidth = 24;
  const int y = 332 + row * kRowPitch;
  std::vector<Node> nodes;
  nodes.push_back(FieldCaption(caption, y));
  int x = kFieldLeft;
  for (uint8_t& octet : address.Addr) {
    const bool first = x == kFieldLeft;
    const NumberRange range = {0, first ? first_limit : uint8_t{UINT8_MAX}, /*step=*/1};
    if (!first)
      nodes.push_back(Label(STR_INTERNET_DOT,
                            {Frame(x - kDotWidth, y, kDotWidth, kFieldHeight), FontSize(20), CentredText()}));
    nodes.push_back(DialogField({Frame(x, y, kOctetWidth, kFieldHeight), CommitOnChange()})
                        .Number(
                            VALUE_KIND_S16, [&octet] { return octet; }, [range] { return range; })
                        .OnChange([&octet](const WidgetValue& value) { octet = value.number(); }));
    x += kOctetWidth + kDotWidth;
  }
  return nodes;
}

void ShowFixedIpPanel() {
  FixedLink& link = State().addresses;
  Node panel = InternetPanel(STR_INTERNET_FIXED_IP_TITLE, STR_INTERNET_ENTER_ADDRESSES)
                   .Holding(AddressRow(0, STR_INTERNET_ADDRESS, link.address, kLastUnicastOctet))
                   .Holding(AddressRow(1, STR_INTERNET_SUBNET_MASK, link.subnet_mask, UINT8_MAX))
                   .Holding(AddressRow(2, STR_INTERNET_GATEWAY, link.gateway, kLastUnicastOctet))
                   .Holding(AddressRow(3, STR_INTERNET_DNS_SERVER, link.dns_server, kLastUnicastOctet));
  ShowInternetPanel(WithBackAndOk(std::move(panel), [] { Connect(State().addresses); }));
}

// clang-format off
void ShowConnectionTypes() {
  ShowInternetPanel(InternetPanel(STR_INTERNET_CONNECTION, STR_INTERNET_SELECT_TYPE)
      .Holding(State().connection_types.Build({
          {STR_INTERNET_DHCP, pictures::kDhcpTile, [] { Connect(DhcpLink{}); }},
          {STR_INTERNET_PPPOE, pictures::kPppoeTile, ShowPppoePanel},
          {STR_INTERNET_FIXED_IP, pictures::kFixedIpTile, ShowFixedIpPanel},
      }, 344))
      .Holding({
          PanelButton(0, STR_FLASH_NEXT, [] { State().connection_types.RunMarked(); }),
          PanelButton(1, STR_INTERNET_CANCEL, CloseInternetPage),
      }));
}
// clang-format on

}  // namespace

void StartInternetUpdate() {
  if (!EnsureNetworkStack()) return;
  ShowConnectionTypes();
  if (!IsNetworkConnected()) return;
  ShowBusy();
  CheckLatestBios();
}

}  // namespace update
