#include "engine/ifr/config_routing.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "engine/browser/callbacks.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/ifr/config_string.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/notifications.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/protocols/hii_config_routing.h"
#include "uefi/scope.h"

namespace engine {
namespace {

struct IndexRange {
  size_t first;
  size_t last;
};
constexpr IndexRange kAlwaysStoredByName[] = {{1, 15}, {22, 25}, {47, 54}};

EFI_HII_CONFIG_ACCESS_PROTOCOL* GetConfigAccess(EFI_HII_HANDLE hii_handle) {
  return uefi::Get<EFI_HII_CONFIG_ACCESS_PROTOCOL>(GetPackageListDriver(hii_handle));
}

// The store that a driver means when it calls BrowserCallback without naming one.
uint32_t IndexOf(const VARIABLE_RECORD& variable) {
  const auto variables = Variables();
  return std::ranges::find(variables, &variable, &std::unique_ptr<VARIABLE_RECORD>::get) - variables.begin();
}

// The stores whose drivers are answering for them just now, innermost last.
std::vector<const VARIABLE_RECORD*>& StoresBeingRead() {
  return EngineState::Current().forms.stores_being_read;
}

// `source` is the routing protocol, or a driver's own.
template <class Protocol>
EFI_STATUS Extract(Protocol* source, const std::u16string& request, std::u16string& response) {
  if (!source) return EFI_UNSUPPORTED;
  const char16_t* progress = nullptr;
  char16_t* results = nullptr;
  const EFI_STATUS status = source->ExtractConfig(source, request.c_str(), &progress, &results);
  if (!EFI_ERROR(status)) response = uefi::TakePoolString(results);
  return status;
}

// A store that refused to be read may answer once it has been written.
EFI_STATUS Route(const std::u16string& configuration) {
  const char16_t* progress = nullptr;
  const EFI_STATUS status = Handles().hii_config_routing->RouteConfig(Handles().hii_config_routing,
                                                                      configuration.c_str(), &progress);
  ForgetRefusedStores();
  return status;
}

}  // namespace

bool IsDirectNvramVariable(size_t index, const VARIABLE_RECORD& variable) {
  return variable.Has(kVariableByName) || std::ranges::any_of(kAlwaysStoredByName, [&](IndexRange range) {
           return index >= range.first && index <= range.last;
         });
}

std::optional<std::u16string> BuildVariableConfigHeader(const VARIABLE_RECORD& variable) {
  const auto path = GetHiiHandleDevicePath(variable.hii_handle);
  if (!path) return std::nullopt;
  return BuildConfigHeader(variable.guid, variable.name, path->bytes());
}

bool IsStoreBeingRead(const VARIABLE_RECORD& variable) {
  return std::ranges::count(StoresBeingRead(), &variable) > 0;
}

EFI_STATUS ExtractConfigValue(const VARIABLE_RECORD& variable, size_t offset, size_t width, ByteVector& value,
                              ByteMask* unanswered) {
  auto request = BuildVariableConfigHeader(variable);
  if (!request || width == 0) return EFI_NOT_FOUND;

  const bool name_value = variable.Has(kVariableNameValue);
  if (name_value) {
    *request += u"&" + variable.name;
  } else {
    AppendOffsetWidth(*request, offset, width);
  }

  // A driver may write its store through the browser while it answers for it. Were that write to read the
  // store again, it would call the driver again, and so on without end.
  if (IsStoreBeingRead(variable)) return EFI_NOT_READY;
  StoresBeingRead().push_back(&variable);
  const uefi::OnExit done_reading([] { StoresBeingRead().pop_back(); });

  const DriverCall call(variable.hii_handle, IndexOf(variable));
  std::u16string response;
  EFI_STATUS status = name_value ? Extract(GetConfigAccess(variable.hii_handle), *request, response)
                                 : Extract(Handles().hii_config_routing, *request, response);
  if (EFI_ERROR(status)) return status;
  if (!CheckConfigResponse(response, name_value)) return EFI_NOT_FOUND;

  ByteVector bytes(width);
  ByteMask answered(width, true);
  if (name_value) {
    status = ReadConfigNameValue(response, variable.name, bytes) ? EFI_SUCCESS : EFI_NOT_FOUND;
  } else {
    status = ApplyConfigBlocks(response, bytes, offset, &answered);
  }
  if (EFI_ERROR(status)) return status;
  const bool whole = std::ranges::all_of(answered, std::identity());
  if (!whole && !unanswered) return EFI_NOT_FOUND;

  value = std::move(bytes);
  if (unanswered) {
    unanswered->clear();
    if (!whole) std::ranges::transform(answered, std::back_inserter(*unanswered), std::logical_not());
  }
  return EFI_SUCCESS;
}

std::optional<std::u16string> BuildRouteConfig(const VARIABLE_RECORD& variable, ByteSpan value,
                                               const ByteMask& left_out) {
  auto configuration = BuildVariableConfigHeader(variable);
  if (!configuration) return std::nullopt;
  const auto is_left_out = [&](size_t at) { return at < left_out.size() && left_out[at]; };

  if (variable.Has(kVariableNameValue)) {
    if (is_left_out(0)) return std::nullopt;
    *configuration += u"&" + variable.name + u"=" + ValueToConfigHex(value) + u"&";
    return configuration;
  }
  // A block for each run of bytes that are written; the whole variable is one block from offset 0.
  bool any = false;
  for (size_t at = 0, start = 0; at <= value.size(); ++at) {
    if (at < value.size() && !is_left_out(at)) continue;
    if (at > start) {
      AppendOffsetWidth(*configuration, start, at - start);
      *configuration += u"&VALUE=" + BufferToHexString(value.subspan(start, at - start));
      any = true;
    }
    start = at + 1;
  }
  return any ? configuration : std::nullopt;
}

EFI_STATUS RouteVariableConfig(const VARIABLE_RECORD& variable, const std::u16string& configuration) {
  const DriverCall call(variable.hii_handle, IndexOf(variable));
  return Route(configuration);
}

EFI_STATUS ApplyActionQuestionConfig(const CONTROL_RECORD& control) {
  if (!control.question) return EFI_UNSUPPORTED;
  const EFI_STRING_ID id =
      control.question.Is(IfrOpcode::kAction) ? control.question[ifr::kQuestionConfig] : 0;
  const auto configuration = id ? GetHiiString(control.hii_handle, id) : std::nullopt;
  if (!configuration || configuration->empty()) return EFI_SUCCESS;

  const DriverCall call(control.hii_handle, control.variable);
  return Route(*configuration);
}

EFI_STATUS InvokeQuestionCallback(EFI_HII_HANDLE hii_handle, uint16_t question_id, uint64_t value) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = GetConfigAccess(hii_handle);
  if (!access) return EFI_UNSUPPORTED;

  EFI_IFR_TYPE_VALUE typed_value{};
  typed_value.u64 = value;
  EFI_BROWSER_ACTION_REQUEST ignored = EFI_BROWSER_ACTION_REQUEST_NONE;
  EFI_STATUS status = EFI_SUCCESS;
  RunDriverScreenCall([&] {
    const DriverCall in_driver(hii_handle);
    status = access->Callback(access, EFI_BROWSER_ACTION_CHANGED, question_id, EFI_IFR_TYPE_NUM_SIZE_64,
                              &typed_value, &ignored);
  });
  ForgetRefusedStores();
  PurgeHiddenPages();
  return status;
}

}  // namespace engine
