#include "engine/browser/callbacks.h"

#include <algorithm>
#include <utility>

#include "engine/browser/passwords.h"
#include "engine/browser/secret_bytes.h"
#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/core/hooks.h"
#include "engine/data/engine_state.h"
#include "engine/data/model.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/textbrowser/application.h"
#include "engine/textbrowser/services.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"
#include "strings/dialogs.h"
#include "strings/text_screen.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/protocols/hii_database.h"

namespace engine {
namespace {

BrowserState& Browser() { return EngineState::Current().browser; }

SecretBytes ReadCachedValue(const CONTROL_RECORD& control) {
  SecretBytes value(GetControlStorageWidth(control));
  ReadVariableValue(control.variable, control.offset, value.bytes());
  return value;
}

// What the driver asked for is carried out by the caller, once the value that it returned is in the cache.
struct CallbackResult {
  EFI_STATUS status;
  EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;

  bool discards() const {
    return request == EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD ||
           request == EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT;
  }
};

CallbackResult CallConfigAccess(const CONTROL_RECORD& control, uint16_t question_id, uint8_t type,
                                MutableByteSpan value, EFI_BROWSER_ACTION action) {
  EFI_HANDLE driver = nullptr;
  EFI_STATUS status =
      Handles().hii_database->GetPackageListHandle(Handles().hii_database, control.hii_handle, &driver);
  if (EFI_ERROR(status)) return {status};
  auto* access = uefi::Get<EFI_HII_CONFIG_ACCESS_PROTOCOL>(driver);
  if (!access || !access->Callback) return {EFI_UNSUPPORTED};

  EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
  const auto call = [&] {
    const DriverCall in_driver(control.hii_handle, control.variable);
    status = access->Callback(access, action, question_id, type,
                              reinterpret_cast<EFI_IFR_TYPE_VALUE*>(value.data()), &request);
  };
  // Only what the user sets off brings up a driver's own screen; a retrieve, which the refresh repeats, does
  // not.
  if (action == EFI_BROWSER_ACTION_CHANGING || action == EFI_BROWSER_ACTION_CHANGED) {
    RunDriverScreenCall(call);
  } else {
    call();
  }
  ForgetRefusedStores();
  if (EFI_ERROR(status)) return {status};

  PurgeHiddenPages();
  // A save writes this driver's stores, edited or not.
  if (request == EFI_BROWSER_ACTION_REQUEST_SUBMIT) RequestStoreSubmit(control.hii_handle);
  return {EFI_SUCCESS, request};
}

// For the calls whose value is at most a string id, and does not come back.
EFI_STATUS CallWithStringId(const CONTROL_RECORD& control, uint16_t question_id, uint8_t type,
                            EFI_STRING_ID id, EFI_BROWSER_ACTION action) {
  EFI_IFR_TYPE_VALUE value{};
  value.string = id;
  const CallbackResult result = CallConfigAccess(control, question_id, type, MutableBytesOf(value), action);
  if (!EFI_ERROR(result.status)) HandleActionRequest(result.request);
  return result.status;
}

std::optional<uint8_t> ValueTypeOf(IfrOp question) {
  switch (question.code()) {
    case IfrOpcode::kOneOf:
    case IfrOpcode::kNumeric:
      return question[ifr::kFlags] & EFI_IFR_NUMERIC_SIZE;
    case IfrOpcode::kCheckBox:
      return EFI_IFR_TYPE_BOOLEAN;
    case IfrOpcode::kPassword:
    case IfrOpcode::kString:
      return EFI_IFR_TYPE_STRING;
    case IfrOpcode::kAction:
      return EFI_IFR_TYPE_OTHER;
    case IfrOpcode::kRef:
      return EFI_IFR_TYPE_REF;
    case IfrOpcode::kDate:
      return EFI_IFR_TYPE_DATE;
    case IfrOpcode::kTime:
      return EFI_IFR_TYPE_TIME;
    case IfrOpcode::kOrderedList:
      return EFI_IFR_TYPE_BUFFER;
    default:
      return std::nullopt;
  }
}

void SubmitShownForm() {
  if (EFI_ERROR(SubmitForm(ShownPageIndex()))) ShowNotice(OwnString(STR_ERROR), OwnString(STR_SAVE_FAILED));
}

// A question's value on its way from the cache to the driver and back.
class CallbackValue {
 public:
  CallbackValue(const CONTROL_RECORD& control, uint8_t type, SecretBytes typed)
      : control_(control),
        type_(type),
        cached_(ReadCachedValue(control)),
        value_(std::max(width(), sizeof(EFI_IFR_TYPE_VALUE))),
        sent_(value_.bytes().size()) {
    if (type == EFI_IFR_TYPE_STRING) {
      PutText(control.question.Is(IfrOpcode::kPassword) && !typed.empty() ? typed.bytes() : cached_.bytes());
    } else if (control.question.Is(IfrOpcode::kAction)) {
      uefi::StoreBytes(bytes(), 0, BytesOf(control.question[ifr::kQuestionConfig]));
    } else {
      uefi::StoreBytes(bytes(), 0, cached_.bytes());
    }
    uefi::StoreBytes(sent_.bytes(), 0, value_.bytes());
  }
  CallbackValue(const CallbackValue&) = delete;
  CallbackValue& operator=(const CallbackValue&) = delete;
  ~CallbackValue() { ClearStringAllLanguages(control_.hii_handle, temporary_string_); }

  MutableByteSpan bytes() { return value_.bytes(); }
  bool changed() const { return !(value_ == sent_); }

  // Puts the value into the cache as the driver has left it.
  void Store() {
    if (width() == 0) return;
    if (type_ != EFI_IFR_TYPE_STRING) {
      WriteVariableValue(control_.variable, control_.offset, bytes().first(width()));
      return;
    }
    SecretBytes text = ReturnedText();
    if (text == sent_text_ || IsSetupPassword(control_)) {
      // The cache had it in its stored form already: no text may replace a hash, or be encoded twice.
      text = std::move(cached_);
    } else if (control_.question.Is(IfrOpcode::kPassword) && IsPasswordEncoded(control_)) {
      EncodePassword(text.bytes());
    }
    WriteVariableValue(control_.variable, control_.offset, text.bytes());
  }

 private:
  size_t width() const { return GetControlStorageWidth(control_); }

  void PutText(ByteSpan field) {
    std::u16string text = ByteReader(field).Ucs2Field(field.size());
    temporary_string_ = AddHiiStringAllLanguages(control_.hii_handle, text);
    uefi::StoreBytes(bytes(), 0, BytesOf(temporary_string_));
    sent_text_ = SecretBytes::OfText(text, width());
    uefi::Wipe(text);
  }

  // What was sent, when the id that came back has no text.
  SecretBytes ReturnedText() {
    auto text = GetHiiString(control_.hii_handle, ByteReader(bytes()).U16());
    SecretBytes field = SecretBytes::OfText(text ? *text : std::u16string_view(), width());
    if (text) {
      uefi::Wipe(*text);
    } else {
      uefi::StoreBytes(field.bytes(), 0, sent_text_.bytes());
    }
    return field;
  }

  const CONTROL_RECORD& control_;
  uint8_t type_;
  SecretBytes cached_;
  SecretBytes value_;
  SecretBytes sent_;
  SecretBytes sent_text_;
  EFI_STRING_ID temporary_string_ = 0;
};

}  // namespace

DriverCall::DriverCall(EFI_HII_HANDLE handle, uint32_t variable)
    : outer_(std::exchange(current_, this)), handle_(handle), variable_(variable) {}

DriverCall::~DriverCall() { current_ = outer_; }

EFI_STATUS InvokeControlCallback(const CONTROL_RECORD& control, uint16_t question_id, EngineAction action) {
  SecretBytes before_edit = std::exchange(Browser().old_value, {});
  SecretBytes typed = std::exchange(Browser().typed_password, {});
  if (IsOwnStringsAlias(control.hii_handle)) return EFI_SUCCESS;
  if (action == EngineAction::kFormOpen) {
    return CallWithStringId(control, question_id, EFI_IFR_TYPE_UNDEFINED, 0, EFI_BROWSER_ACTION_FORM_OPEN);
  }
  const auto type = ValueTypeOf(control.question);
  if (!type) return EFI_UNSUPPORTED;

  // While the driver decides, the cache shows it the value from before the edit.
  CallbackValue value(control, *type, std::move(typed));
  if (!before_edit.empty()) WriteVariableValue(control.variable, control.offset, before_edit.bytes());

  const bool changing = action == EngineAction::kChanging;
  const EFI_BROWSER_ACTION driver_action =
      changing ? EFI_BROWSER_ACTION_CHANGING : static_cast<size_t>(action);
  const CallbackResult result = CallConfigAccess(control, question_id, *type, value.bytes(), driver_action);
  // A driver that has nothing to say about CHANGING does not object to it.
  const bool accepted = !EFI_ERROR(result.status) || (changing && result.status == EFI_UNSUPPORTED);
  if (!accepted) return result.status;

  // A value that comes back as it went tells nothing: many drivers answer every call with success, and the
  // bytes that they never gave must not turn into answered ones. An edit goes back, as it was taken out of
  // the cache for the call.
  const bool told = value.changed() || !before_edit.empty();
  if (*type != EFI_IFR_TYPE_REF && !result.discards() && told) value.Store();
  // A submit must take the value that the driver has just accepted.
  if (!EFI_ERROR(result.status)) HandleActionRequest(result.request);
  if (!changing || *type == EFI_IFR_TYPE_REF) return EFI_SUCCESS;

  const CallbackResult changed =
      CallConfigAccess(control, question_id, *type, value.bytes(), EFI_BROWSER_ACTION_CHANGED);
  if (!EFI_ERROR(changed.status)) HandleActionRequest(changed.request);
  return EFI_SUCCESS;
}

EFI_STATUS InvokeControlCallbackWithString(const CONTROL_RECORD& control, uint16_t question_id) {
  return CallWithStringId(control, question_id, EFI_IFR_TYPE_OTHER, control.question[ifr::kPrompt],
                          EFI_BROWSER_ACTION_CHANGING);
}

void SaveControlOldValue(const CONTROL_RECORD* control) {
  Browser().old_value =
      control && control->Has(kControlInteractive) ? ReadCachedValue(*control) : SecretBytes();
}

void SaveControlOldString(const CONTROL_RECORD& control, std::u16string_view text) {
  Browser().typed_password =
      SecretBytes::OfText(text, control.Has(kControlInteractive) ? GetQuestionWidth(control.question) : 0);
}

void BroadcastBrowserAction(EngineAction action) {
  // What a driver puts into the cache when asked is not the user's edit.
  std::vector<uint32_t> unedited;
  for (uint32_t index = 0; index < CurrentCache().size(); ++index) {
    if (!IsVariableEdited(index)) unedited.push_back(index);
  }

  for (size_t page = 0; page < Pages().size(); ++page) {
    for (size_t i = 0; const CONTROL_RECORD* control = GetPageControl(page, i); ++i) {
      if (!control->Has(kControlInteractive)) continue;
      SaveControlOldValue(nullptr);
      InvokeControlCallback(*control, control->question_id, action);
    }
  }
  for (const uint32_t index : unedited) AcceptCachedVariable(index);
}

void HandleActionRequest(size_t request) {
  if (APPLICATION* browser = APPLICATION::Current()) return HandleTextBrowserRequest(*browser, request);
  // Every request concerns the form on display, and most open a box over it: with none, there is nothing to
  // carry out.
  if (!IsSetupModeOpen()) return;
  switch (request) {
    case EFI_BROWSER_ACTION_REQUEST_RESET:
      OpenResetNoSaveBox();
      break;
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT:
      OpenSaveExitBox();
      break;
    case EFI_BROWSER_ACTION_REQUEST_EXIT:
      OpenExitNoSaveBox();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
      SubmitShownForm();
      GoBackOrConfirmExit();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
      DiscardForm(ShownPageIndex());
      GoBackOrConfirmExit();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_APPLY:
      SubmitShownForm();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD:
      DiscardForm(ShownPageIndex());
      break;
    default:
      break;
  }
}

}  // namespace engine
