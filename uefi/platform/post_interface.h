// How other firmware components take part in POST: its keys, its notices and its user interface.
#pragma once

#include "uefi/platform/post_manager.h"
#include "uefi/system_table.h"

// Published by this driver.
struct POST_INTERFACE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

  // Reads the hot keys. EFI_NOT_READY when neither setup nor a boot flow has been asked for.
  EFI_STATUS(EFIAPI* GetPostKeyRequest)(BOOLEAN* enter_setup, uint32_t* boot_flow_id);
  EFI_STATUS(EFIAPI* StopPostKeyPolling)();
  void(EFIAPI* FreezeHddSecurity)();
};

// A platform's own boxes and password prompts, in place of the text-mode ones.
struct POST_UI_OVERRIDE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "113FD31A-BE8B-418B-B034-7EAFE5C60C99"_guid;

  // The driver's variables whose addresses ShareState is given. The override may change them.
  enum SharedState : uint32_t {
    kOwnHiiHandle = 0,
    kLanguages = 3,  // a pointer to LANGUAGE records, and their number
    kGraphicsOutput = 4,
    kPostState = 5,
    kLogoShown = 6,
    kSpareWord = 7,
    kDisabledBootMarker = 8,
    kDisabledDriverMarker = 9,
    kBootGraphicsTable = 12,
    kBootGraphicsTableKey = 13,
  };
  struct LANGUAGE {
    const char* code;
    const char16_t* ucs2_code;
    const char16_t* name;
    EFI_STRING_ID name_token;
  };
  enum PromptMode : uint32_t { kAtPost, kAtSetupEntry };

  decltype(POST_MANAGER_PROTOCOL::ShowPostMessageBox) ShowPostMessageBox;
  decltype(POST_MANAGER_PROTOCOL::StartProgressBar) StartProgressBar;
  decltype(POST_MANAGER_PROTOCOL::AdvanceProgressBar) AdvanceProgressBar;
  void* Reserved3;
  decltype(POST_MANAGER_PROTOCOL::ShowPostTextBox) ShowPostTextBox;
  decltype(POST_MANAGER_PROTOCOL::ShowPostMenu) ShowPostMenu;
  decltype(POST_MANAGER_PROTOCOL::ShowPostMessageBoxEx) ShowPostMessageBoxEx;
  decltype(POST_MANAGER_PROTOCOL::ShowPostProgressBox) ShowPostProgressBox;
  decltype(POST_MANAGER_PROTOCOL::ShowPostSelection) ShowPostSelection;
  EFI_STATUS(EFIAPI* ReadMaskedLine)
  (char16_t* buffer, size_t max_characters, size_t column, size_t row, size_t reserved);
  EFI_STATUS(EFIAPI* DrawPasswordBox)(EFI_STRING_ID title, size_t width, size_t* column, size_t* row);
  EFI_STATUS(EFIAPI* ShowPasswordMessage)
  (size_t width, EFI_STRING_ID message, size_t column, size_t row, BOOLEAN wait_for_enter);
  void(EFIAPI* Attach)(EFI_HANDLE image, EFI_SYSTEM_TABLE*);
  void* Reserved13;
  EFI_STATUS(EFIAPI* ShareState)(SharedState index, BOOLEAN set, void* first, void* second);
  // Returns the access level: 0 none, 1 user, 2 administrator.
  uint32_t(EFIAPI* PromptForPassword)(PromptMode, uint64_t* tries, size_t reserved);
};
static_assert(sizeof(POST_UI_OVERRIDE_PROTOCOL) == 16 * sizeof(void*));

// A platform that is `active` does without the POST password, unless `check_password` is 1.
struct POST_CHECK_POLICY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;

  BOOLEAN active;
  uint8_t reserved[68];
  uint8_t check_password;
};
static_assert(offsetof(POST_CHECK_POLICY_PROTOCOL, check_password) == 69);

// Called whenever the POST hot keys are read.
struct POST_KEY_CHECK_PROTOCOL {
  static constexpr EFI_GUID kGuid = "C7D5F90C-142D-4378-9CEA-50999C883913"_guid;

  void* Reserved;
  EFI_STATUS(EFIAPI* CheckKeys)(POST_KEY_CHECK_PROTOCOL*, size_t reserved);
};

// The platform's messages about what went wrong during POST.
struct POST_NOTICE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "3EBBF3E6-455B-4526-8645-AE5DF327FBCD"_guid;
  // A result of ShowAndAsk that, like the answer 1, asks for setup.
  static constexpr EFI_STATUS kSetupWanted = 0x88000001;

  uint8_t reserved0;
  uint8_t has_notices;  // 1 when there is something to show
  uint8_t has_drive_notices;
  EFI_STATUS(EFIAPI* ShowAndAsk)(uint8_t* answer);
  void* reserved1[2];
  EFI_STATUS(EFIAPI* Collect)();
};
static_assert(offsetof(POST_NOTICE_PROTOCOL, ShowAndAsk) == 8 &&
              offsetof(POST_NOTICE_PROTOCOL, Collect) == 32);

struct POST_NOTICE_CHECK_PROTOCOL {
  static constexpr EFI_GUID kGuid = "E9B69347-0A01-43BE-99C1-85C0E146D4E0"_guid;

  EFI_STATUS(EFIAPI* MayShow)(POST_NOTICE_PROTOCOL*);
};

// Signalled whenever a POST screen has been drawn and there is console input.
inline constexpr EFI_GUID POST_CONSOLE_READY_GROUP = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;

// A hand-off block whose first byte, if not 0, asks for setup.
inline constexpr EFI_GUID SETUP_REQUEST_HOB = "A18C3C9D-2818-463F-9D76-A9A4B67C7984"_guid;

// Announcements of the handshake.
inline constexpr EFI_GUID kBeforePostNoticesGuid = "FEF8E123-4A35-404C-9495-DCCE763711EF"_guid;
inline constexpr EFI_GUID kBeforeKeyWaitGuid = "1CBFC9B6-7F1E-4E9E-801F-FBCE4D92A76D"_guid;
inline constexpr EFI_GUID kAfterKeyWaitGuid = "CAD40D6E-C871-4398-910D-2D74EE94711A"_guid;
inline constexpr EFI_GUID kAfterFirstBootOptionGuid = "C48D651C-9D0E-4CE7-AD39-EDD1AB836B30"_guid;
inline constexpr EFI_GUID kBeforeShellFallbackGuid = "06449BC5-4494-4F8C-8773-1D2464C0E7EC"_guid;

// Announcements of the password prompt.
inline constexpr EFI_GUID kPasswordPromptStartGuid = "073E7E01-2611-4E85-B896-A3B6767CBA00"_guid;
inline constexpr EFI_GUID kAdministratorGrantedGuid = "541D5A75-95EE-43C7-9E5D-2394DC486249"_guid;
inline constexpr EFI_GUID kUserGrantedGuid = "AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid;
inline constexpr EFI_GUID kPasswordTriesExhaustedGuid = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;
inline constexpr EFI_GUID kPasswordPromptEndGuid = "B9B038B0-E2B6-4AAB-9435-4165ECFED032"_guid;
