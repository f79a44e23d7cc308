// MyFavorites: the questions that the user has collected.
#pragma once

#include <vector>

#include "engine/data/model.h"
#include "engine/variables/save_batch.h"

namespace setupapp {

// Reads the list, or starts with the default one unless the user has emptied it.
void LoadMyFavorites();
// Stores the list once the save has succeeded.
void QueueMyFavorites(engine::SaveBatch& batch);

// Those that are in this firmware's forms. The others stay in the list.
std::vector<const engine::CONTROL_RECORD*> ListFavoriteQuestions();

// False for statements, and for questions that stand for a list.
bool CanBeFavorite(const engine::CONTROL_RECORD& control);

// False when it is a favourite already, or when the list is full.
bool AddFavorite(const engine::CONTROL_RECORD& control);
void RemoveFavorite(const engine::CONTROL_RECORD& control);
void DeleteAllFavorites();
void RecoverDefaultFavorites();

}  // namespace setupapp
