// The HII Config Access protocol: a form set's storage and callback, as its driver offers them.
#pragma once

#include "uefi/base.h"

using EFI_QUESTION_ID = uint16_t;
using EFI_FORM_ID = uint16_t;

using EFI_BROWSER_ACTION = size_t;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGING = 0;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGED = 1;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_RETRIEVE = 2;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_OPEN = 3;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_CLOSE = 4;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_STANDARD = 0x1000;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING = 0x1001;

using EFI_BROWSER_ACTION_REQUEST = size_t;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_NONE = 0;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_RESET = 1;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_SUBMIT = 2;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_EXIT = 3;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT = 4;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT = 5;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_APPLY = 6;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD = 7;

constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_8 = 0;
constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_16 = 1;
constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_32 = 2;
constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_64 = 3;
constexpr uint8_t EFI_IFR_TYPE_BOOLEAN = 4;
constexpr uint8_t EFI_IFR_TYPE_TIME = 5;
constexpr uint8_t EFI_IFR_TYPE_DATE = 6;
constexpr uint8_t EFI_IFR_TYPE_STRING = 7;
constexpr uint8_t EFI_IFR_TYPE_OTHER = 8;
constexpr uint8_t EFI_IFR_TYPE_UNDEFINED = 9;
constexpr uint8_t EFI_IFR_TYPE_ACTION = 10;
constexpr uint8_t EFI_IFR_TYPE_BUFFER = 11;
constexpr uint8_t EFI_IFR_TYPE_REF = 12;

#pragma pack(push, 1)
struct EFI_HII_TIME {
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
};

struct EFI_HII_DATE {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
};

struct EFI_HII_REF {
  EFI_QUESTION_ID QuestionId;
  EFI_FORM_ID FormId;
  EFI_GUID FormSetGuid;
  EFI_STRING_ID DevicePath;
};

// The largest member comes first, so that `{}` zeroes all of the value.
union EFI_IFR_TYPE_VALUE {
  EFI_HII_REF ref;
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
  BOOLEAN b;
  EFI_HII_TIME time;
  EFI_HII_DATE date;
  EFI_STRING_ID string;
};
#pragma pack(pop)
static_assert(sizeof(EFI_IFR_TYPE_VALUE) == 22);

struct EFI_HII_CONFIG_ACCESS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;
  using Self = EFI_HII_CONFIG_ACCESS_PROTOCOL;

  EFI_STATUS(EFIAPI* ExtractConfig)
  (Self*, const char16_t* request, const char16_t** progress, char16_t** results);
  EFI_STATUS(EFIAPI* RouteConfig)(Self*, const char16_t* configuration, const char16_t** progress);
  EFI_STATUS(EFIAPI* Callback)
  (Self*, EFI_BROWSER_ACTION, EFI_QUESTION_ID, uint8_t type, EFI_IFR_TYPE_VALUE*,
   EFI_BROWSER_ACTION_REQUEST*);
};
static_assert(sizeof(EFI_HII_CONFIG_ACCESS_PROTOCOL) == 24);
