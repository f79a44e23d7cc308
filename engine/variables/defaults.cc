#include "engine/variables/defaults.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/data/engine_state.h"
#include "engine/data/model.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/question.h"
#include "engine/textscreen/query_box.h"
#include "engine/variables/cache.h"
#include "engine/variables/load_order.h"
#include "engine/variables/nvar_store.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace engine {
namespace {

ByteVector ReadOrEmpty(const char16_t* name, const EFI_GUID& guid) {
  return uefi::ReadVariable(name, guid).value_or(ByteVector());
}

void ApplyDefaultsImageVariable(uint32_t index, ByteSpan image, VARIABLE_CACHE& defaults) {
  const VARIABLE_RECORD& variable = *GetVariableRecord(index);
  const auto data = GetNvarVariable(image, variable.name, variable.guid);
  if (!data) return;

  // The image's passwords count only on a board that has never stored any.
  const bool keep_passwords = index == kPasswordVariable && defaults[index].size() > kPasswordImagesSize;
  const size_t start = keep_passwords ? std::min(kPasswordImagesSize, data->size()) : 0;
  WriteVariableCache(defaults, index, start, data->subspan(start));
}

void ApplyDefaultsImage(const char16_t* name, VARIABLE_CACHE& defaults) {
  const ByteVector image = ReadOrEmpty(name, kDefaultImagesGuid);
  for (uint32_t index = 0; index < defaults.size(); ++index)
    ApplyDefaultsImageVariable(index, image, defaults);
}

void LoadDefaultImages() {
  // The defaults start from what storage gives. What a driver did not answer, they do not know either.
  VARIABLE_CACHE stored(Variables().size());
  std::vector<ByteMask> unknown(Variables().size());
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    if (EFI_ERROR(ReadSetupVariable(index, stored[index], unknown[index]))) {
      stored[index].clear();
      unknown[index].clear();
    }
  }
  CacheState& cache = EngineState::Current().variables;
  cache.manufacturing_unknown_bytes = unknown;
  cache.standard_unknown_bytes = std::move(unknown);
  ManufacturingDefaults() = stored;
  StandardDefaults() = std::move(stored);

  for (const auto& page : Pages()) {
    if (page->hii_handle) SetPageDefaults(*page);
  }
  ApplyDefaultsImage(u"StdDefaults", StandardDefaults());
  ApplyDefaultsImage(u"MfgDefaults", ManufacturingDefaults());
}

void SetDefaultOrder(uint32_t index, ByteVector order) {
  if (index >= StandardDefaults().size()) return;
  ManufacturingDefaults()[index].clear();
  StandardDefaults()[index] = std::move(order);
}

bool IsSameLegacyGroup(ByteSpan a, ByteSpan b) {
  const auto identity = [](ByteSpan group) {
    ByteReader in(group);
    const uint32_t device_type = in.U32();
    return std::pair(device_type, in.Seek(kLegacyGroupHeaderSize).U16());
  };
  return identity(a) == identity(b);
}

// An older firmware stored the passwords without the quiet-boot byte, and a new board has stored nothing.
void CompletePasswordRecord() {
  const size_t size = GetSetupVariable(kPasswordVariable).size();
  if (size >= sizeof(PASSWORD_RECORD) || (size == 0 && !IsVariableMissing(kPasswordVariable))) return;
  ByteVector record = GetVariableCopy(kPasswordVariable);
  record.resize(sizeof(PASSWORD_RECORD));
  SetSetupVariable(kPasswordVariable, record);
  RefreshCacheEntry(StandardDefaults(), kPasswordVariable);
  RefreshCacheEntry(ManufacturingDefaults(), kPasswordVariable);
}

bool IsTakenFromDefaults(const CONTROL_RECORD& control) {
  switch (control.variable) {
    case kLanguageVariable:
    case kUserDefaultsVariable:
    case kHddSecurityVariable:
    case kDeleteBootOptionVariable:
    case kAddBootOptionVariable:
    case kLanguageCodesVariable:
    case kLegacyDeviceCountVariable:
    case kAddDriverOptionVariable:
    case kDeleteDriverOptionVariable:
    // These counts may have changed since setup began, and defaults do not change what they count.
    case kBootOptionCountVariable:
    case kBootEntryCountVariable:
    case kDriverOptionCountVariable:
    case kDynamicPageCountVariable:
    case kHealthControllerCountVariable:
      return false;
    case kPasswordVariable:
      // The defaults hold the passwords as they were when setup began.
      return control.offset >= kPasswordImagesSize;
    default:
      return true;
  }
}

void LoadControlDefault(const CONTROL_RECORD& control, const VARIABLE_CACHE& defaults) {
  if (control.Has(kControlInteractive) &&
      InvokeControlCallback(control, control.question_id, EngineAction::kStandardDefault) !=
          EFI_UNSUPPORTED) {
    return;
  }
  const uint32_t index = control.variable;
  if (control.Has(kControlEvaluatedDefault) || !IsTakenFromDefaults(control)) return;
  if (index >= defaults.size() || index >= CurrentCache().size()) return;

  const ByteVector& source = defaults[index];
  const size_t width = GetControlStorageWidth(control);
  if (width == 0 || control.offset + width > source.size()) return;
  // A question without a default of its own, in a store that did not answer for it, has none.
  if (HasUnknownBytes(defaults, index, control.offset, width)) return;
  if (LoadOrderKind(index)) {
    CurrentCache()[index] = source;
  } else if (index == kLegacyDevOrderVariable) {
    SyncLegacyDevOrder(CurrentCache()[index], source);
  } else {
    WriteVariableCache(CurrentCache(), index, control.offset,
                       ByteSpan(source).subspan(control.offset, width));
  }
}

}  // namespace

std::vector<uint8_t>& EntryLanguage() { return EngineState::Current().variables.entry_language; }

void BuildDefaultCaches() {
  LoadDefaultImages();
  EntryLanguage() = GetSetupVariable(kLanguageVariable);
  SetDefaultOrder(kBootOrderVariable, ReadOrEmpty(u"DefaultBootOrder", kDefaultBootOrderGuid));
  SetDefaultOrder(kDriverOrderVariable, ReadOrEmpty(u"DefaultDriverOrder", kDefaultDriverOrderGuid));
  SetDefaultOrder(
      kLegacyDevOrderVariable,
      ArrangeDefaultLegacyDevOrder(ReadOrEmpty(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid),
                                   ReadOrEmpty(u"LegacyDevOrder", kLegacyDevOrderGuid)));
  CallHook(HOOK_AFTER_DEFAULT_CACHES);
}

ByteVector ArrangeDefaultLegacyDevOrder(ByteSpan defaults, ByteSpan stored) {
  std::vector<ByteSpan> unused = LegacyGroups(defaults);
  ByteWriter arranged;
  for (const ByteSpan group : LegacyGroups(stored)) {
    const auto match = std::find_if(unused.begin(), unused.end(),
                                    [&](ByteSpan candidate) { return IsSameLegacyGroup(candidate, group); });
    if (match == unused.end()) return {};
    arranged.Bytes(*match);
    unused.erase(match);
  }
  return arranged.size() == defaults.size() && arranged.size() == stored.size() ? arranged.Take()
                                                                                : ByteVector();
}

EFI_STATUS PrepareSetupVariables() {
  EFI_STATUS status = ParseDynamicFormSets();
  if (!EFI_ERROR(status)) {
    BroadcastBrowserAction(EngineAction::kFormOpen);
    BuildDefaultCaches();
    status = InitVariableCache(StandardDefaults());
  }
  if (!EFI_ERROR(status)) {
    BroadcastBrowserAction(EngineAction::kRetrieve);
    CompletePasswordRecord();
  }
  FreeVariableSnapshot();
  return status;
}

void LoadDefaults(const VARIABLE_CACHE& defaults, const QUERY_RECORD* query) {
  if (query && AskQuery(*query, BoxKind::kYesNo) != kAnswerYes) return;

  for (size_t page = 0; page < Pages().size(); ++page) {
    for (size_t i = 0; const CONTROL_RECORD* control = GetPageControl(page, i); ++i) {
      if (control->question) LoadControlDefault(*control, defaults);
    }
  }
  {
    const DriverCall call;  // Those who listen may put their own defaults into the cache.
    uefi::Announce(kDefaultsLoadedGuid);
  }
  RestoreLegacyDeviceCount();
  SetResetRequired(true);
  CallHook(HOOK_AFTER_LOAD_DEFAULTS);
}

}  // namespace engine
