#include "setupapp/advanced/favorites.h"

#include <algorithm>

#include "setupapp/advanced/form_map.h"
#include "setupapp/nodes/list_questions.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/session/session_state.h"
#include "setupapp/session/setup_start.h"
#include "setupapp/settings.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/variables.h"

namespace setupapp {
namespace {

using engine::CONTROL_RECORD;
using engine::ControlType;

constexpr char16_t kFavoritesName[] = u"MyFav";
constexpr char16_t kEmptiedName[] = u"CheckFavDelAll";
// Far more than a board has questions, and few enough for one variable.
constexpr size_t kMaxFavorites = 2048;

struct FavoriteEntry {
  uint16_t key;
  uint16_t question_id;
  uint16_t form_id;

  bool operator==(const FavoriteEntry&) const = default;
};
static_assert(sizeof(FavoriteEntry) == 6);

std::vector<FavoriteEntry>& Entries() { return SessionState<std::vector<FavoriteEntry>>(); }

FavoriteEntry EntryOf(const CONTROL_RECORD& control) {
  return {control.key, control.question_id, engine::GetPageRecord(control.page)->form_id};
}

bool Append(const FavoriteEntry& entry) {
  if (Entries().size() == kMaxFavorites || std::ranges::count(Entries(), entry) > 0) return false;
  Entries().push_back(entry);
  return true;
}

const CONTROL_RECORD* FindQuestionOf(const FavoriteEntry& entry) {
  const engine::PAGE_RECORD* page = FindPageByFormId(entry.form_id);
  if (!page) return nullptr;
  const auto control = std::ranges::find_if(page->controls, [&](const CONTROL_RECORD* candidate) {
    return EntryOf(*candidate) == entry && CanBeFavorite(*candidate);
  });
  return control == page->controls.end() ? nullptr : *control;
}

bool IsDefaultFavorite(const CONTROL_RECORD& control, uint16_t form_id) {
  return std::ranges::any_of(DEFAULT_FAVORITES, [&](const DefaultFavorite& favorite) {
    return favorite.form_id == form_id && favorite.prompt == control.prompt;
  });
}

void AddDefaultFavorites() {
  for (const auto& page : engine::Pages()) {
    if (!HasFormMenu(*page) || engine::GetFormSetGuid(*page) != kBoardFormSetGuid) continue;
    for (const CONTROL_RECORD* control : page->controls) {
      if (IsDefaultFavorite(*control, page->form_id) && CanBeFavorite(*control)) Append(EntryOf(*control));
    }
  }
}

// An empty list is stored as no variable at all, which would otherwise bring the defaults back.
void StoreEmptied(bool emptied) {
  const uint8_t flag[] = {emptied};
  uefi::WriteVariable(kEmptiedName, kBoardMakerGuid, uefi::kPersistent, flag);
}

}  // namespace

void LoadMyFavorites() {
  Entries().clear();
  if (const auto stored = uefi::ReadVariable(kFavoritesName, kBoardMakerGuid)) {
    ByteReader in(*stored);
    for (auto entry = in.Read<FavoriteEntry>(); in.ok(); entry = in.Read<FavoriteEntry>()) Append(entry);
  } else if (!uefi::ReadVariableAs<uint8_t>(kEmptiedName, kBoardMakerGuid).value_or(0)) {
    AddDefaultFavorites();
  }
}

void QueueMyFavorites(engine::SaveBatch& batch) {
  ByteWriter list;
  for (const FavoriteEntry& entry : Entries()) list.U16(entry.key).U16(entry.question_id).U16(entry.form_id);
  batch.WriteIfSaved(kFavoritesName, kBoardMakerGuid, uefi::kPersistentRuntime, list.Take());
}

std::vector<const CONTROL_RECORD*> ListFavoriteQuestions() {
  std::vector<const CONTROL_RECORD*> questions;
  for (const FavoriteEntry& entry : Entries()) {
    if (const CONTROL_RECORD* control = FindQuestionOf(entry)) questions.push_back(control);
  }
  return questions;
}

bool CanBeFavorite(const CONTROL_RECORD& control) {
  constexpr ControlType kStatements[] = {ControlType::kSubtitle, ControlType::kPromptItem,
                                         ControlType::kText};
  return HasQuestionRow(control) && std::ranges::count(kStatements, control.type) == 0 &&
         !IsListQuestion(control);
}

bool AddFavorite(const CONTROL_RECORD& control) {
  if (!Append(EntryOf(control))) return false;
  StoreEmptied(false);
  return true;
}

void RemoveFavorite(const CONTROL_RECORD& control) { std::erase(Entries(), EntryOf(control)); }

void DeleteAllFavorites() {
  Entries().clear();
  StoreEmptied(true);
}

void RecoverDefaultFavorites() {
  Entries().clear();
  AddDefaultFavorites();
  StoreEmptied(false);
}

}  // namespace setupapp
