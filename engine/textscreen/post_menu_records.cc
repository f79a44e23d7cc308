#include "engine/textscreen/post_menu_records.h"

#include <cstring>
#include <memory>

#include "uefi/bytes.h"

namespace engine {
namespace {

using InputRecord = PostMenuRecords::InputRecord;
using ListRecord = PostMenuRecords::ListRecord;

struct MouseData {
  uint32_t row;
  uint32_t column;
};

void Describe(const ACTION_INPUT::Action& action, POST_MENU_ACTION_INPUT& record) {
  uefi::Wipe(record.data);  // The key may have been part of a password.
  record.kind = POST_MENU_ACTION_INPUT::kNone;
  if (const auto* key = std::get_if<KEY_RECORD>(&action)) {
    record.kind = POST_MENU_ACTION_INPUT::kKey;
    std::memcpy(record.data, key, sizeof(*key));
  } else if (const auto* ticks = std::get_if<TimerTicks>(&action)) {
    record.kind = POST_MENU_ACTION_INPUT::kTimer;
    std::memcpy(record.data, &ticks->count, sizeof(ticks->count));
  } else if (const auto* mouse = std::get_if<MouseInput>(&action)) {
    record.kind = POST_MENU_ACTION_INPUT::kMouse;
    const MouseData data = {static_cast<uint32_t>(mouse->row), static_cast<uint32_t>(mouse->column)};
    std::memcpy(record.data, &data, sizeof(data));
  }
}

// What a record that a driver filled in says.
ACTION_INPUT::Action ActionOf(const POST_MENU_ACTION_INPUT& record) {
  switch (record.kind) {
    case POST_MENU_ACTION_INPUT::kKey: {
      KEY_RECORD key;
      std::memcpy(&key, record.data, sizeof(key));
      return key;
    }
    case POST_MENU_ACTION_INPUT::kTimer: {
      TimerTicks ticks;
      std::memcpy(&ticks.count, record.data, sizeof(ticks.count));
      return ticks;
    }
    case POST_MENU_ACTION_INPUT::kMouse: {
      MouseData data;
      std::memcpy(&data, record.data, sizeof(data));
      return MouseInput{.row = static_cast<int>(data.row), .column = static_cast<int>(data.column)};
    }
    default:
      return {};
  }
}

void Describe(const ACTION_INPUT& input, POST_MENU_ACTION_INPUT& record) {
  Describe(input.action(), record);
  record.ticks = input.ticks();
  record.timer = input.timer_event();
}

InputRecord& InputOf(POST_MENU_ACTION_INPUT* record) { return *reinterpret_cast<InputRecord*>(record); }
ListRecord& ListOf(POST_MENU_LIST_BOX* record) { return *reinterpret_cast<ListRecord*>(record); }

// After a slot has changed an object, both records show it.
void Refresh(InputRecord& input) {
  if (input.menu) return input.menu->Update();
  Describe(*input.input, input.record);
}

EFI_STATUS EFIAPI CreateInput(POST_MENU_ACTION_INPUT** record);

EFI_STATUS EFIAPI DestroyInput(POST_MENU_ACTION_INPUT* record, uint8_t free) {
  if (!record) return EFI_SUCCESS;
  // The menu's own source lives as long as the menu.
  if (InputOf(record).menu) return EFI_SUCCESS;
  delete InputOf(record).input;
  InputOf(record).input = nullptr;
  if (free) delete &InputOf(record);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetAction(POST_MENU_ACTION_INPUT* record) {
  if (!record || !InputOf(record).input) return EFI_INVALID_PARAMETER;
  const bool pending = InputOf(record).input->GetAction();
  Refresh(InputOf(record));
  return pending ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI ClearAction(POST_MENU_ACTION_INPUT* record) {
  if (!record || !InputOf(record).input) return EFI_INVALID_PARAMETER;
  InputOf(record).input->ClearAction();
  Refresh(InputOf(record));
  return EFI_SUCCESS;
}

constexpr POST_MENU_ACTION_INPUT::METHODS kInputMethods = {CreateInput, DestroyInput, GetAction, ClearAction};

EFI_STATUS EFIAPI CreateInput(POST_MENU_ACTION_INPUT** record) {
  if (!record) return EFI_INVALID_PARAMETER;
  // A source lives where its object can stay beside it, which memory of the caller's has no room for.
  if (*record) return EFI_UNSUPPORTED;
  auto* made =
      new InputRecord{.record = {.methods = &kInputMethods}, .input = new ACTION_INPUT, .menu = nullptr};
  Describe(*made->input, made->record);
  *record = &made->record;
  return EFI_SUCCESS;
}

template <typename... Arguments>
EFI_STATUS EFIAPI NotForDrivers(POST_MENU_LIST_BOX*, Arguments...) {
  return EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI CreateList(POST_MENU_LIST_BOX**) { return EFI_UNSUPPORTED; }

// The menu owns its list.
EFI_STATUS EFIAPI DestroyList(POST_MENU_LIST_BOX*, uint8_t) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI DrawList(POST_MENU_LIST_BOX* record) {
  if (!record) return EFI_INVALID_PARAMETER;
  ListRecord& list = ListOf(record);
  const EFI_STATUS status = list.menu->list_object().Draw();
  list.menu->Update();
  return status;
}

EFI_STATUS EFIAPI HandleListAction(POST_MENU_LIST_BOX* record, POST_MENU_ACTION_INPUT* input) {
  if (!record || !input) return EFI_INVALID_PARAMETER;
  ListRecord& list = ListOf(record);
  EFI_STATUS status;
  if (input->methods == &kInputMethods && InputOf(input).input) {
    status = list.menu->list_object().HandleAction(*InputOf(input).input);
    Refresh(InputOf(input));
  } else {
    // A record that a driver filled in by itself.
    ACTION_INPUT acting;
    acting.SetAction(ActionOf(*input));
    status = list.menu->list_object().HandleAction(acting);
  }
  list.menu->Update();
  return status;
}

EFI_STATUS EFIAPI SetListFocus(POST_MENU_LIST_BOX* record, uint8_t focus) {
  if (!record) return EFI_INVALID_PARAMETER;
  ListOf(record).menu->list_object().SetFocus(focus != 0);
  ListOf(record).menu->Update();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetListAttributes(POST_MENU_LIST_BOX* record, uint8_t foreground, uint8_t background) {
  if (!record) return EFI_INVALID_PARAMETER;
  ListOf(record).menu->list_object().SetAttributes(foreground, background);
  ListOf(record).menu->Update();
  return EFI_SUCCESS;
}

// The menu places, sizes, fills and answers for its list itself.
constexpr POST_MENU_LIST_BOX::METHODS kListMethods = {
    .Create = CreateList,
    .Destroy = DestroyList,
    .Initialize = NotForDrivers<const CONTROL_RECORD_HEADER*>,
    .Draw = DrawList,
    .HandleAction = HandleListAction,
    .SetCallback = NotForDrivers<void*, void*, void*>,
    .SetFocus = SetListFocus,
    .SetPosition = NotForDrivers<uint16_t, uint16_t>,
    .SetDimensions = NotForDrivers<uint16_t, uint16_t>,
    .SetAttributes = SetListAttributes,
    .GetHeight = NotForDrivers<const void*, uint16_t*>,
    .SetItems = NotForDrivers<const void*>,
};

}  // namespace

PostMenuRecords::PostMenuRecords(LIST_BOX& list, ACTION_INPUT& input)
    : list_object_(list),
      input_object_(input),
      list_{.record = {.methods = &kListMethods}, .menu = this},
      input_{.record = {.methods = &kInputMethods}, .input = &input, .menu = this} {}

PostMenuRecords::~PostMenuRecords() { uefi::Wipe(input_.record.data); }

void PostMenuRecords::Update() {
  list_object_.Describe(list_.record);
  Describe(input_object_, input_.record);
}

bool PostMenuRecords::TakeBack() {
  if (input_.record.kind == POST_MENU_ACTION_INPUT::kNone) input_object_.ClearAction();
  uefi::Wipe(input_.record.data);
  if (list_.record.highlighted != list_object_.highlighted())
    list_object_.Highlight(list_.record.highlighted);
  return list_.record.done != 0;
}

}  // namespace engine
