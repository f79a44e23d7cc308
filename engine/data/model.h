// The live model of the setup: pages, their controls, variable stores and form sets.
//
// A record keeps its address while form sets come and go. Only ParseDynamicFormSets and FreeDynamicPages,
// which replace the whole model, end its life. The pages and controls of a form set that was removed stay
// readable, without an HII handle and without opcodes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/data/ifr_op.h"
#include "uefi/base.h"

namespace engine {

enum class ControlType : uint16_t {
  kNone = 0,  // LOCKED and MODAL_TAG: nothing to show
  kRef = 1,
  kPromptItem = 2,
  kText = 3,
  kDate = 4,
  kTime = 5,
  kOneOf = 6,
  kSubtitle = 8,
  kInconsistentIf = 9,
  kCheckBox = 10,
  kNumeric = 11,
  kPassword = 13,
  kMenuBar = 14,
  kOrderedList = 15,
  kString = 19,
  kNoSubmitIf = 22,
  kAction = 27,
  kResetButton = 28,
  kRule = 29,
  kOtherRef = 30,  // only in compiled setup data
  kCheckBoxVariant = 31,
};

// CONTROL_RECORD::flags, with the values of the compiled setup data.
constexpr uint32_t kControlVisible = 0x01;
constexpr uint32_t kControlAccessMask = 0x06;
constexpr uint32_t kControlGreyForUser = 0x04;
constexpr uint32_t kControlHiddenFromUser = 0x06;
constexpr uint32_t kControlResetRequired = 0x08;
constexpr uint32_t kControlReadOnly = 0x10;
constexpr uint32_t kControlInteractive = 0x20;
constexpr uint32_t kControlEvaluatedDefault = 0x40;
constexpr uint32_t kControlRefreshShift = 8;  // bits 8 to 15 hold the refresh period
constexpr uint32_t kControlRefreshGroup = 0x10000;
constexpr uint32_t kControlReadWrite = 0x20000;

// PAGE_RECORD::flags.
constexpr uint32_t kPageHidden = 0x01;
constexpr uint32_t kPageModal = 0x10;
constexpr uint32_t kPageAttached = 0x20;  // the top-level page of another driver's form set
constexpr uint32_t kPageStandardMap = 0x40;

// VARIABLE_RECORD::flags.
constexpr uint32_t kVariableNeverWritten = 0x02;
constexpr uint32_t kVariableNoStorage = 0x04;  // lives in the cache alone, and starts as `size` zeros
constexpr uint32_t kVariableByName = 0x1000;
constexpr uint32_t kVariableNameValue = 0x2000;

// SPECIAL_CONTROL_RECORD::flags.
constexpr uint32_t kSpecialAction = 0x01;
constexpr uint32_t kSpecialLaunchVolumeFile = 0x02;
constexpr uint32_t kSpecialLaunchPaths = 0x04;
constexpr uint32_t kSpecialAskDriverFirst = 0x08;

constexpr uint16_t kRootPage = 0;
constexpr uint16_t kNoPage = 0xFFFF;

// The value that one default store gives a question.
struct DefaultEntry {
  uint16_t store_id = 0;
  ByteVector value;
};

// One question, statement, rule or validation condition.
struct CONTROL_RECORD {
  EFI_HII_HANDLE hii_handle = nullptr;  // where its strings are
  ControlType type = ControlType::kNone;
  uint32_t flags = kControlVisible;
  uint16_t page = 0;
  uint16_t question_id = 0;  // the default id of a reset button, the rule id of a rule
  uint16_t key = 0;          // with the question id, how the favourites name a question
  EFI_STRING_ID prompt = 0;
  EFI_STRING_ID help = 0;

  uint32_t variable = 0;  // index in the variable table
  uint32_t offset = 0;    // of the value within that variable
  EFI_STRING_ID device_path = 0;

  uint16_t destination_page = kNoPage;  // of a REF
  uint16_t destination_question = 0;

  // None for a validation condition.
  IfrOp question;
  // The conditions that enclose it, outermost first. Those of a validation condition end with its own opcode.
  std::vector<IfrOp> conditions;
  // For a validation condition, the control in front of it: the one that THIS means.
  const CONTROL_RECORD* subject = nullptr;

  // Equally long; both empty when the question has no default of its own.
  ByteVector manufacturing_default;
  ByteVector standard_default;
  std::vector<DefaultEntry> defaults;

  // What `question` views when the engine has made it: see CloneQuestionOpcodes.
  ByteVector cloned_opcodes;

  bool Has(uint32_t flag) const { return flags & flag; }
  bool IsValidation() const {
    return type == ControlType::kInconsistentIf || type == ControlType::kNoSubmitIf;
  }
  // In units of 0.2 s; 0 for none.
  uint8_t refresh_period() const { return static_cast<uint8_t>(flags >> kControlRefreshShift); }
};

// One form.
struct PAGE_RECORD {
  EFI_HII_HANDLE hii_handle = nullptr;  // none: the page has no live form
  uint16_t form_set = 0;                // index in the form-set table
  uint16_t form_id = 0;
  EFI_STRING_ID title_bar = 0;  // of the text-mode browser; 0 for its usual title
  EFI_STRING_ID title = 0;
  uint16_t index = 0;  // its own place in the page table
  uint16_t parent = kRootPage;
  uint32_t flags = 0;
  std::vector<CONTROL_RECORD*> controls;  // in display order
  bool freed = false;                     // its form was removed, and may yet come back into this slot

  bool Has(uint32_t flag) const { return flags & flag; }
};

// One variable store.
struct VARIABLE_RECORD {
  EFI_GUID guid{};
  std::u16string name;  // of any length
  uint32_t attributes = 0;
  uint32_t store_id = 0;
  uint32_t flags = 0;
  EFI_HII_HANDLE hii_handle = nullptr;  // of the form set that declares it
  uint32_t size = 0;

  bool Has(uint32_t flag) const { return flags & flag; }
};

struct FORMSET_RECORD {
  EFI_GUID guid{};
  uint16_t form_class = 0;
  uint16_t subclass = 0;

  bool operator==(const FORMSET_RECORD&) const = default;
};

// Makes special those controls whose condition tests a question of a variable with this GUID.
struct SPECIAL_CONTROL_RECORD {
  EFI_GUID guid{};
  std::u16string paths;  // separated by '|'
  uint32_t flags = 0;
  uint32_t key = 0;
};

// The compiled setup data, decoded.
struct CompiledModel {
  struct Control {
    CONTROL_RECORD record;         // without handle, offset and opcodes
    uint64_t question_offset = 0;  // in the forms package; 0 for none
    int64_t condition_offset = 0;  // from the question, or else from the package; 0 for none
  };
  struct Page {
    PAGE_RECORD record;  // without controls
    std::vector<Control> controls;
  };

  EFI_GUID own_form_set{};
  Control first_control;  // the one at the start of the control block
  std::vector<Page> pages;
  std::vector<VARIABLE_RECORD> variables;
  std::vector<FORMSET_RECORD> form_sets;
  std::vector<uint32_t> form_set_lengths;  // of the forms packages of form sets 1 and up
  std::vector<SPECIAL_CONTROL_RECORD> special_controls;
};

// Keeps `compiled` and makes the live tables a copy of it.
void SetCompiledModel(CompiledModel compiled);
const CompiledModel& GetCompiledModel();

// The page under which the top-level pages of other drivers' form sets hang. The graphical setup sets it.
uint16_t& AttachPageIndex();

// The live tables. A span is good until the table next grows; the records outlive it.
std::span<const std::unique_ptr<PAGE_RECORD>> Pages();
std::span<const std::unique_ptr<VARIABLE_RECORD>> Variables();

// Null for an index beyond the table.
PAGE_RECORD* GetPageRecord(size_t index);
VARIABLE_RECORD* GetVariableRecord(size_t index);
const FORMSET_RECORD* GetFormSetRecord(size_t index);

// Null when the page has no live form or fewer controls.
CONTROL_RECORD* GetPageControl(size_t page, size_t position);
size_t GetPageControlCount(size_t page);

// Whether the page exists and is modal.
bool IsPageFlagSet(size_t page);

// The GUID of the page's form set; zero when it has none.
EFI_GUID GetFormSetGuid(const PAGE_RECORD& page);

// The first live page of that form, or of that form set.
PAGE_RECORD* FindPageOfForm(const EFI_GUID& form_set, uint16_t form_id);
PAGE_RECORD* FindPageOfFormSet(const EFI_GUID& form_set);

// The question with that id on the page, or else on another page of the same package list.
CONTROL_RECORD* FindQuestion(size_t page, uint16_t question_id);

// Growing the tables: for the forms parser, and for tests that want a model without forms.

// Empties the live tables, or makes them a copy of the compiled ones again.
void ClearLiveModel();
void RestoreCompiledModel();

// Each returns the new record's index.
uint32_t AddVariableRecord(VARIABLE_RECORD variable);
uint16_t AddFormSetRecord(const FORMSET_RECORD& form_set);

// Stores a control, in the record of one that was freed if `reuse_freed` and there is one.
CONTROL_RECORD& AddControlRecord(CONTROL_RECORD control, bool reuse_freed = false);

// Appends a page, or puts it into a freed slot. The page and its controls are given that index.
PAGE_RECORD& AddPageRecord(PAGE_RECORD page);
PAGE_RECORD& MovePageIntoSlot(uint16_t slot, PAGE_RECORD page);

// Takes the form out of a live page and frees its controls.
void FreePage(PAGE_RECORD& page);

}  // namespace engine
