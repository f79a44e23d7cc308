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
  // Handed the menu's POST_MENU_LIST_BOX and POST_MENU_ACTION_INPUT, which stay good during the call.
  void(EFIAPI* callback)(void* user_data, void* list_box, uint16_t* index, void* action);
  void* user_data;
  Type type;
};
static_assert(sizeof(POST_MENU_ITEM) == 40 && offsetof(POST_MENU_ITEM, hot_key) == 4 &&
              offsetof(POST_MENU_ITEM, callback) == 16);

// The source of the actions that a POST menu polls.
struct POST_MENU_ACTION_INPUT {
  enum Kind : uint16_t { kNone, kKey, kTimer, kMouse };
  struct METHODS {
    // Makes a new source when `*input` is null.
    EFI_STATUS(EFIAPI* Create)(POST_MENU_ACTION_INPUT** input);
    EFI_STATUS(EFIAPI* Destroy)(POST_MENU_ACTION_INPUT* input, uint8_t free);
    // EFI_UNSUPPORTED when no action came within 50 ms.
    EFI_STATUS(EFIAPI* GetAction)(POST_MENU_ACTION_INPUT* input);
    EFI_STATUS(EFIAPI* ClearAction)(POST_MENU_ACTION_INPUT* input);
  };

  const METHODS* methods;
  Kind kind;
  // A key: its 20-byte key record. Timer ticks: their u32 count. A mouse action: u32 row, u32 column.
  uint8_t data[20];
  uint32_t ticks;  // counted since the last timer action
  EFI_EVENT timer;
};
static_assert(sizeof(POST_MENU_ACTION_INPUT) == 48 && offsetof(POST_MENU_ACTION_INPUT, kind) == 8 &&
              offsetof(POST_MENU_ACTION_INPUT, data) == 10 && offsetof(POST_MENU_ACTION_INPUT, ticks) == 32 &&
              offsetof(POST_MENU_ACTION_INPUT, timer) == 40);

// The head of the record of a question or statement that a text-mode control is made from.
struct CONTROL_RECORD_HEADER {
  static constexpr uint32_t kValid = 0x01;

  EFI_HII_HANDLE strings;  // All ones: the engine's own.
  uint32_t variable;
  uint16_t question_id;
  EFI_STRING_ID device_path_text;
  uint8_t default_count;
  uint16_t destination_question;
  uint16_t control_type;
  uint16_t page;
  uint16_t destination_page;
  uint32_t flags;
  EFI_STRING_ID help;
  uint16_t skipped_scopes;
  const void* question;
  const void* conditions;
  uint16_t storage_width;
  uint16_t value_width;
  EFI_STRING_ID prompt;
};
static_assert(sizeof(CONTROL_RECORD_HEADER) == 64 && offsetof(CONTROL_RECORD_HEADER, control_type) == 20 &&
              offsetof(CONTROL_RECORD_HEADER, flags) == 28 && offsetof(CONTROL_RECORD_HEADER, help) == 32 &&
              offsetof(CONTROL_RECORD_HEADER, question) == 40 &&
              offsetof(CONTROL_RECORD_HEADER, prompt) == 60);

// The list of a POST menu. The slots up to SetAttributes are those of every text-mode control.
struct POST_MENU_LIST_BOX {
  struct METHODS {
    EFI_STATUS(EFIAPI* Create)(POST_MENU_LIST_BOX** list);
    EFI_STATUS(EFIAPI* Destroy)(POST_MENU_LIST_BOX* list, uint8_t free);
    EFI_STATUS(EFIAPI* Initialize)(POST_MENU_LIST_BOX* list, const CONTROL_RECORD_HEADER* record);
    EFI_STATUS(EFIAPI* Draw)(POST_MENU_LIST_BOX* list);
    EFI_STATUS(EFIAPI* HandleAction)(POST_MENU_LIST_BOX* list, POST_MENU_ACTION_INPUT* input);
    EFI_STATUS(EFIAPI* SetCallback)(POST_MENU_LIST_BOX* list, void* owner, void* callback, void* cookie);
    EFI_STATUS(EFIAPI* SetFocus)(POST_MENU_LIST_BOX* list, uint8_t focus);
    EFI_STATUS(EFIAPI* SetPosition)(POST_MENU_LIST_BOX* list, uint16_t column, uint16_t row);
    EFI_STATUS(EFIAPI* SetDimensions)(POST_MENU_LIST_BOX* list, uint16_t width, uint16_t height);
    EFI_STATUS(EFIAPI* SetAttributes)(POST_MENU_LIST_BOX* list, uint8_t foreground, uint8_t background);
    EFI_STATUS(EFIAPI* GetHeight)(POST_MENU_LIST_BOX* list, const void* frame, uint16_t* height);
    EFI_STATUS(EFIAPI* SetItems)(POST_MENU_LIST_BOX* list, const void* menu);
  };

  // As every engine object.
  const METHODS* methods;
  void(EFIAPI* callback)(void* owner, void* object, void* data);
  void* owner;
  void* cookie;
  // As every control.
  CONTROL_RECORD_HEADER record;
  uint16_t column;
  uint16_t row;
  uint16_t width;
  uint16_t height;
  uint8_t foreground;
  uint8_t background;
  uint8_t focus;
  uint8_t state;
  uint32_t frame_type;
  // As every popup window.
  const char16_t* title;
  uint8_t initialised;
  uint8_t frame;
  uint16_t extended;
  const char16_t* body;
  const char16_t* spare_texts[2];
  // Its own.
  void* saved_screen;
  EFI_HII_HANDLE strings;
  uint16_t highlighted;
  uint16_t first_shown;
  uint16_t last_shown;
  uint16_t item_count;
  const EFI_STRING_ID* option_texts;
  const POST_MENU_ITEM* items;  // the hidden ones last
  uint8_t scroll_bar;
  uint16_t done;  // The menu ends once this is set.
  uint16_t hidden_count;
};
static_assert(sizeof(POST_MENU_LIST_BOX) == 200 && offsetof(POST_MENU_LIST_BOX, record) == 32 &&
              offsetof(POST_MENU_LIST_BOX, column) == 96 && offsetof(POST_MENU_LIST_BOX, frame_type) == 108 &&
              offsetof(POST_MENU_LIST_BOX, title) == 112 && offsetof(POST_MENU_LIST_BOX, extended) == 122 &&
              offsetof(POST_MENU_LIST_BOX, body) == 128 &&
              offsetof(POST_MENU_LIST_BOX, saved_screen) == 152 &&
              offsetof(POST_MENU_LIST_BOX, highlighted) == 168 &&
              offsetof(POST_MENU_LIST_BOX, item_count) == 174 && offsetof(POST_MENU_LIST_BOX, items) == 184 &&
              offsetof(POST_MENU_LIST_BOX, scroll_bar) == 192 && offsetof(POST_MENU_LIST_BOX, done) == 194 &&
              offsetof(POST_MENU_LIST_BOX, hidden_count) == 196);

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
