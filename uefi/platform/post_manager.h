// The post-screen manager: how the firmware core and other drivers use this driver during POST.
#pragma once

#include "uefi/base.h"

enum class POST_STATE : uint32_t {
  kStarting = 0,
  kTextScreen = 1,
  kLogoScreen = 2,
  kHandshake = 3,
  kInSetup = 4,
  kGraphicalSession = 5,
  kBootPopup = 6,
  kBooting = 7,
};

struct POST_HOT_KEY {
  uint16_t scan_code;
  char16_t character;
  uint32_t shift_state;
};
static_assert(sizeof(POST_HOT_KEY) == 8);

struct POST_MENU_ITEM {
  enum Type : uint8_t { kNormal, kGreyed, kHiddenHotKey, kHiddenExitKey };

  EFI_STRING_ID text;  // 0 draws a separator line.
  POST_HOT_KEY hot_key;
  void(EFIAPI* callback)(void* user_data, void* list_box, uint16_t* index, void* action);
  void* user_data;
  Type type;
};
static_assert(sizeof(POST_MENU_ITEM) == 40 && offsetof(POST_MENU_ITEM, hot_key) == 4 &&
              offsetof(POST_MENU_ITEM, callback) == 16);

// One labelled edit field of the entry form.
struct FORM_FIELD {
  enum Filter : uint8_t { kAny, kDigits, kLetters, kLettersAndDigits, kCallerFilter };

  EFI_STRING_ID label;
  uint8_t max_length;
  Filter filter;
  BOOLEAN masked;
  char16_t* text;  // Room for max_length + 1 characters.
};
static_assert(sizeof(FORM_FIELD) == 16);

using FORM_FIELD_FILTER = BOOLEAN(EFIAPI*)(uint16_t field, char16_t character, char16_t* text);

// The table stays writable: the graphical session puts its own boxes into it while it runs.
struct POST_MANAGER_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;
  static constexpr uint8_t kOkBox = 1;  // The message-box type with one OK button.
  enum ProgressAction : uint8_t { kProgressOpen = 1, kProgressUpdate = 2, kProgressClose = 3 };

  EFI_STATUS(EFIAPI* BootFlowHandshake)();
  EFI_STATUS(EFIAPI* ShowPostMessage)(const char16_t* message);
  EFI_STATUS(EFIAPI* ShowPostMessageEx)(const char16_t* message, size_t mode);
  EFI_STATUS(EFIAPI* ShowQuietBootText)
  (const char16_t* text, intptr_t x, intptr_t y, uint32_t placement, uint32_t foreground,
   uint32_t background);
  EFI_STATUS(EFIAPI* ShowPostMessageBox)
  (const char16_t* title, const char16_t* message, uint8_t type, uint8_t* result);
  EFI_STATUS(EFIAPI* ReturnToPostScreen)();
  EFI_STATUS(EFIAPI* SetPostCursor)(size_t column, size_t row);
  EFI_STATUS(EFIAPI* GetPostCursor)(size_t* column, size_t* row);
  EFI_STATUS(EFIAPI* StartProgressBar)(size_t x, size_t y, size_t width, size_t height, size_t steps);
  EFI_STATUS(EFIAPI* AdvanceProgressBar)();
  POST_STATE(EFIAPI* GetPostState)();
  EFI_STATUS(EFIAPI* ShowPostTextBox)
  (const char16_t* title, const char16_t* message, uint64_t timeout_seconds, EFI_EVENT* event);
  EFI_STATUS(EFIAPI* SetPostTextAttribute)(uint8_t attribute);
  EFI_STATUS(EFIAPI* ShowPostMenu)
  (EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend, POST_MENU_ITEM* items, uint16_t count,
   uint16_t* selection);
  EFI_STATUS(EFIAPI* ShowPostMessageBoxEx)
  (const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t type, uint8_t kind,
   const EFI_STRING_ID* buttons, uint16_t button_count, const POST_HOT_KEY* hot_keys, uint16_t hot_key_count,
   uint8_t* selection, POST_HOT_KEY* key_pressed);
  EFI_STATUS(EFIAPI* ShowPostProgressBox)
  (uint8_t action, const char16_t* title, const char16_t* message, const char16_t* legend, size_t percent,
   void** box, POST_HOT_KEY* key_pressed);
  EFI_STATUS(EFIAPI* GetPostTextAttribute)(uint8_t* attribute);
  EFI_STATUS(EFIAPI* ShowPostSelection)
  (EFI_HII_HANDLE strings, EFI_STRING_ID title, FORM_FIELD* fields, uint16_t count, FORM_FIELD_FILTER filter);
};
static_assert(sizeof(POST_MANAGER_PROTOCOL) == 18 * sizeof(void*));

// Lets whoever draws over the logo withdraw it from the ACPI boot graphics table.
struct LOGO_INVALIDATE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "73905351-EB4D-4637-A83B-D1BF6C1C48EB"_guid;

  EFI_STATUS(EFIAPI* InvalidateLogo)();
};
