// Every call that the engine makes into the layers above it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/variables/save_batch.h"
#include "uefi/base.h"
#include "uefi/platform/setup_services.h"

namespace engine {

struct CONTROL_RECORD;
struct ListElement;
struct PAGE_RECORD;
struct SPECIAL_CONTROL_RECORD;

// ---- Defined by driver/ ----

class HookRow;
std::span<const HookRow> HookTable();
std::span<const HookRow> HookDefaults();

// ---- Defined by post/boot/ ----

enum class LoadOptionKind { kBoot, kDriver };

struct LoadOptionState {
  uint16_t number;
  uint32_t attributes;
  std::u16string variable_name;  // as it was found, whatever the case of its digits
};

struct LoadOptionList {
  std::vector<LoadOptionState> options;
  uint16_t disabled_marker;                // Stands for a disabled position in the cached order.
  std::vector<LoadOptionState> deleted{};  // Deleted in setup, but their variables are still there.
};

// Nothing until all load options have been scanned.
std::optional<LoadOptionList> ListLoadOptions(LoadOptionKind kind);
void SetLoadOptionAttributes(LoadOptionKind kind, uint16_t number, uint32_t attributes);
// The variable of a deleted option has been erased.
void ForgetDeletedLoadOption(LoadOptionKind kind, uint16_t number);
// Puts the other deleted options back into their lists.
void RestoreDeletedLoadOptions();

// The devices in CurrentLegacyGroup; nothing when that names no existing boot option.
std::optional<uint16_t> CurrentLegacyDeviceCount();
// The whole cached LegacyDevOrder image after `value` is put at `offset`.
std::optional<std::vector<uint8_t>> UpdateLegacyDevOrderEntry(uint16_t value, size_t offset);
void SyncLegacyDevOrder(std::vector<uint8_t>& current, std::span<const uint8_t> defaults);
// Queues the cached image, with the devices that it disables. The ticket of the image's write.
SaveBatch::Ticket SaveLegacyDevOrder(SaveBatch& batch, std::vector<uint8_t>& cached);

// ---- Defined by post/manager/ ----

// Shows the sign-on screen and starts POST input, unless the console is known already.
void EnsurePostConsole();
// Closes the timer that reads the POST hot keys.
void StopPostHotKeyTimer();
// Marks the boot graphics table as no longer on display.
void InvalidateBgrt();
// Draws the text POST screen.
void DrawPostScreen();

// ---- Defined by post/questions/ ----

// The rows that a list question stands for just now.
std::vector<std::unique_ptr<ListElement>> ExpandList(const CONTROL_RECORD& list);
// `listed`: the number is that of a list's row, not the one in a special control's condition.
void LaunchChosenBootEntry(uint16_t number, bool listed);
// Tries the volume file, then each path. False when none starts.
bool LaunchApplication(const SPECIAL_CONTROL_RECORD& special);
// Chooses the drive, legacy group or driver that the next page is about. May give `control` another
// destination.
void PrepareSpecialPage(CONTROL_RECORD& control, const SPECIAL_CONTROL_RECORD& special, uint16_t number);
// The answer to a question that deletes a boot or driver option.
EFI_STATUS DeleteChosenOption(const CONTROL_RECORD& question, uint16_t number);

enum class PasswordResult { kStored, kRefused, kDriveRefused };

// For every password question, a drive's too.
bool HasPassword(const CONTROL_RECORD& question);
bool IsCurrentPassword(const CONTROL_RECORD& question, std::u16string_view typed);
// An empty password removes the old one. Calls back the question's driver.
PasswordResult StorePassword(const CONTROL_RECORD& question, std::u16string_view password);

// ---- Defined by ui/ ----

// Bit 0 while an edit box commits its text on '+', bit 1 on '-'.
uint64_t GetEditKeyFlags();

// ---- Defined by setupapp/ ----

EFI_STATUS RunGraphicalSession();
// Sets the 1024-pixel-wide video mode.
void SelectGuiVideoMode();
// The index of the page on display.
size_t ShownPageIndex();
// Whether Advanced Mode or KY Mode is open on the screen. Drivers are called also while setup is being
// prepared, before either is, and after the screen has closed.
bool IsSetupModeOpen();
// Opens a page, and builds its menu first if it has none.
void GotoForm(size_t page_index);
// Builds the menus of the pages from `first_page` up to, but without, `end_page`.
void BuildMenuTree(size_t first_page, size_t end_page);
// Points the layout nodes at the records of a form set that was parsed again.
void RebindFormNodes();
// Drops the tab, if there is one, of a page that is about to be removed.
void DropPageTab(const PAGE_RECORD& page);
// A form has been submitted: later changes of this variable count from what is stored now.
void RenewEntryValue(uint32_t index);
// Runs a driver's callback for a change, which may bring up a screen of the driver's own. Afterwards setup's
// screen is painted again, and the keys and clicks that were meant for the driver's are dropped.
void RunDriverScreenCall(const std::function<void()>& call);
void OpenSaveExitBox();
void OpenExitNoSaveBox();
void OpenResetNoSaveBox();
void GoBackOrConfirmExit();
// A modal edit box. Without a handle it has its own title and prompt.
void ShowEditBox(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID message,
                 std::span<char16_t> buffer);
// The modal overclocking-profile dialog. Without a USB drive: its message and EFI_LOAD_ERROR.
EFI_STATUS LaunchOcProfile(OC_PROFILE_PROVIDER provider);

}  // namespace engine
