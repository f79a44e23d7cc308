// The Internal Forms Representation of the UEFI standard: opcodes, value types, flags and field offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "uefi/base.h"
#include "uefi/protocols/hii_config_access.h"

enum class IfrOpcode : uint8_t {
  kNone = 0x00,
  kForm = 0x01,
  kSubtitle = 0x02,
  kText = 0x03,
  kImage = 0x04,
  kOneOf = 0x05,
  kCheckBox = 0x06,
  kNumeric = 0x07,
  kPassword = 0x08,
  kOneOfOption = 0x09,
  kSuppressIf = 0x0A,
  kLocked = 0x0B,
  kAction = 0x0C,
  kResetButton = 0x0D,
  kFormSet = 0x0E,
  kRef = 0x0F,
  kNoSubmitIf = 0x10,
  kInconsistentIf = 0x11,
  kEqIdVal = 0x12,
  kEqIdId = 0x13,
  kEqIdValList = 0x14,
  kAnd = 0x15,
  kOr = 0x16,
  kNot = 0x17,
  kRule = 0x18,
  kGrayOutIf = 0x19,
  kDate = 0x1A,
  kTime = 0x1B,
  kString = 0x1C,
  kRefresh = 0x1D,
  kDisableIf = 0x1E,
  kToLower = 0x20,
  kToUpper = 0x21,
  kMap = 0x22,
  kOrderedList = 0x23,
  kVarStore = 0x24,
  kVarStoreNameValue = 0x25,
  kVarStoreEfi = 0x26,
  kVarStoreDevice = 0x27,
  kVersion = 0x28,
  kEnd = 0x29,
  kMatch = 0x2A,
  kGet = 0x2B,
  kSet = 0x2C,
  kRead = 0x2D,
  kWrite = 0x2E,
  kEqual = 0x2F,
  kNotEqual = 0x30,
  kGreaterThan = 0x31,
  kGreaterEqual = 0x32,
  kLessThan = 0x33,
  kLessEqual = 0x34,
  kBitwiseAnd = 0x35,
  kBitwiseOr = 0x36,
  kBitwiseNot = 0x37,
  kShiftLeft = 0x38,
  kShiftRight = 0x39,
  kAdd = 0x3A,
  kSubtract = 0x3B,
  kMultiply = 0x3C,
  kDivide = 0x3D,
  kModulo = 0x3E,
  kRuleRef = 0x3F,
  kQuestionRef1 = 0x40,
  kQuestionRef2 = 0x41,
  kUint8 = 0x42,
  kUint16 = 0x43,
  kUint32 = 0x44,
  kUint64 = 0x45,
  kTrue = 0x46,
  kFalse = 0x47,
  kToUint = 0x48,
  kToString = 0x49,
  kToBoolean = 0x4A,
  kMid = 0x4B,
  kFind = 0x4C,
  kToken = 0x4D,
  kStringRef1 = 0x4E,
  kStringRef2 = 0x4F,
  kConditional = 0x50,
  kQuestionRef3 = 0x51,
  kZero = 0x52,
  kOne = 0x53,
  kOnes = 0x54,
  kUndefined = 0x55,
  kLength = 0x56,
  kDup = 0x57,
  kThis = 0x58,
  kSpan = 0x59,
  kValue = 0x5A,
  kDefault = 0x5B,
  kDefaultStore = 0x5C,
  kFormMap = 0x5D,
  kCatenate = 0x5E,
  kGuid = 0x5F,
  kSecurity = 0x60,
  kModalTag = 0x61,
  kRefreshId = 0x62,
  kWarningIf = 0x63,
};

enum class IfrType : uint8_t {
  kUint8 = 0,
  kUint16 = 1,
  kUint32 = 2,
  kUint64 = 3,
  kBoolean = 4,
  kTime = 5,
  kDate = 6,
  kString = 7,
  kOther = 8,
  kUndefined = 9,
  kAction = 10,
  kBuffer = 11,
  kRef = 12,
};

// The bytes that a value of this type takes; 0 for the types without a fixed size.
constexpr size_t GetTypeWidth(IfrType type) {
  switch (type) {
    case IfrType::kUint8:
    case IfrType::kBoolean:
      return sizeof(uint8_t);
    case IfrType::kUint16:
    case IfrType::kString:
      return sizeof(uint16_t);
    case IfrType::kUint32:
      return sizeof(uint32_t);
    case IfrType::kUint64:
      return sizeof(uint64_t);
    case IfrType::kTime:
      return sizeof(EFI_HII_TIME);
    case IfrType::kDate:
      return sizeof(EFI_HII_DATE);
    default:
      return 0;
  }
}

// Every opcode starts with its code and a byte that holds its length and the scope bit.
constexpr size_t kIfrHeaderSize = 2;
constexpr uint8_t kIfrLengthMask = 0x7F;
constexpr uint8_t kIfrScopeBit = 0x80;

// QuestionFlags.
constexpr uint8_t EFI_IFR_FLAG_READ_ONLY = 0x01;
constexpr uint8_t EFI_IFR_FLAG_CALLBACK = 0x04;
constexpr uint8_t EFI_IFR_FLAG_RESET_REQUIRED = 0x10;

// Flags of ONE_OF and NUMERIC.
constexpr uint8_t EFI_IFR_NUMERIC_SIZE = 0x03;
constexpr uint8_t EFI_IFR_DISPLAY = 0x30;
constexpr uint8_t EFI_IFR_DISPLAY_INT_DEC = 0x00;
constexpr uint8_t EFI_IFR_DISPLAY_UINT_DEC = 0x10;
constexpr uint8_t EFI_IFR_DISPLAY_UINT_HEX = 0x20;

// Flags of CHECKBOX and ONE_OF_OPTION.
constexpr uint8_t EFI_IFR_CHECKBOX_DEFAULT = 0x01;
constexpr uint8_t EFI_IFR_CHECKBOX_DEFAULT_MFG = 0x02;
constexpr uint8_t EFI_IFR_OPTION_DEFAULT = 0x10;
constexpr uint8_t EFI_IFR_OPTION_DEFAULT_MFG = 0x20;

// Where a DATE or TIME question keeps its value: bits 4 and 5 of its flags.
constexpr uint8_t EFI_QF_STORAGE = 0x30;
constexpr uint8_t QF_STORAGE_NORMAL = 0x00;
constexpr uint8_t QF_STORAGE_TIME = 0x10;
constexpr uint8_t QF_STORAGE_WAKEUP = 0x20;

// Extended opcodes of a GUID opcode.
constexpr uint8_t EFI_IFR_EXTEND_OP_CLASS = 3;
constexpr uint8_t EFI_IFR_EXTEND_OP_SUBCLASS = 4;

constexpr EFI_GUID EFI_HII_PLATFORM_SETUP_FORMSET_GUID = "93039971-8545-4B04-B45E-32EB8326040E"_guid;
constexpr EFI_GUID EFI_HII_DRIVER_HEALTH_FORMSET_GUID = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;
constexpr EFI_GUID EFI_HII_USER_CREDENTIAL_FORMSET_GUID = "337F4407-5AEE-4B83-B2A7-4EADCA3088CD"_guid;
constexpr EFI_GUID EFI_HII_STANDARD_FORM_GUID = "3BD2F4EC-E524-46E4-A9D8-510117425562"_guid;

// The fields of the opcodes, each with its type and its offset from the start of the opcode.
namespace ifr {

template <typename T>
struct Field {
  size_t offset;
};

// Statements and questions.
constexpr Field<uint16_t> kPrompt{2};
constexpr Field<uint16_t> kHelp{4};
constexpr Field<uint16_t> kTextTwo{6};
constexpr Field<uint16_t> kResetDefaultId{6};
constexpr Field<uint16_t> kQuestionId{6};
constexpr Field<uint16_t> kVarStoreId{8};
constexpr Field<uint16_t> kVarStoreInfo{10};
constexpr Field<uint8_t> kQuestionFlags{12};
constexpr size_t kQuestionHeaderSize = 13;
constexpr Field<uint8_t> kFlags{13};  // ONE_OF, CHECKBOX, NUMERIC, DATE and TIME
constexpr size_t kRangeOffset = 14;   // minimum, maximum and step, each as wide as the question
constexpr Field<uint16_t> kPasswordMinSize{13};
constexpr Field<uint16_t> kPasswordMaxSize{15};
constexpr Field<uint8_t> kStringMinSize{13};
constexpr Field<uint8_t> kStringMaxSize{14};
constexpr Field<uint8_t> kMaxContainers{13};
constexpr Field<uint16_t> kQuestionConfig{13};
constexpr Field<uint16_t> kRefFormId{13};
constexpr Field<uint16_t> kRefQuestionId{15};
constexpr Field<EFI_GUID> kRefFormSet{17};
constexpr Field<uint16_t> kRefDevicePath{33};

// What a question's scope holds.
constexpr Field<uint16_t> kOptionText{2};
constexpr Field<uint8_t> kOptionFlags{4};
constexpr Field<IfrType> kOptionType{5};
constexpr size_t kOptionValueOffset = 6;
constexpr Field<uint16_t> kDefaultId{2};
constexpr Field<IfrType> kDefaultType{4};
constexpr size_t kDefaultValueOffset = 5;
constexpr Field<uint8_t> kRefreshInterval{2};
constexpr Field<EFI_GUID> kRefreshGroup{2};
constexpr Field<uint16_t> kStoreDevicePath{2};
constexpr Field<uint16_t> kError{2};  // INCONSISTENT_IF and NO_SUBMIT_IF

// Form sets and forms.
constexpr Field<EFI_GUID> kFormSetGuid{2};
constexpr Field<uint16_t> kFormSetTitle{18};
constexpr Field<uint16_t> kFormSetHelp{20};
constexpr Field<EFI_GUID> kFormSetClassGuid{23};
constexpr Field<uint16_t> kFormId{2};
constexpr Field<uint16_t> kFormTitle{4};
constexpr size_t kFormMapMethodsOffset = 4;  // each a title, then a GUID
constexpr size_t kFormMapMethodSize = 18;
constexpr Field<EFI_GUID> kGuid{2};
constexpr Field<uint8_t> kExtendedOpcode{18};
constexpr Field<uint16_t> kExtendedValue{19};

// Variable stores.
constexpr Field<EFI_GUID> kBufferStoreGuid{2};
constexpr Field<uint16_t> kBufferStoreId{18};
constexpr Field<uint16_t> kBufferStoreSize{20};
constexpr size_t kBufferStoreNameOffset = 22;
constexpr Field<uint16_t> kStoreId{2};  // VARSTORE_NAME_VALUE, VARSTORE_EFI, GET and SET
constexpr Field<EFI_GUID> kStoreGuid{4};
constexpr Field<uint32_t> kEfiStoreAttributes{20};
constexpr Field<uint16_t> kEfiStoreSize{24};
constexpr size_t kEfiStoreNameOffset = 26;

// Expressions.
constexpr Field<uint16_t> kTestedQuestion{2};
constexpr Field<uint16_t> kTestedValue{4};
constexpr Field<uint16_t> kSecondQuestion{4};
constexpr Field<uint16_t> kListLength{4};
constexpr size_t kListValuesOffset = 6;
constexpr Field<uint8_t> kRuleId{2};
constexpr Field<uint16_t> kStringId{2};
constexpr Field<uint8_t> kFormat{2};  // TO_STRING and FIND; the flags of SPAN
constexpr Field<uint16_t> kRef3DevicePath{2};
constexpr Field<EFI_GUID> kRef3FormSet{4};
constexpr Field<uint16_t> kAccessOffset{4};  // GET and SET
constexpr Field<IfrType> kAccessType{6};

}  // namespace ifr
