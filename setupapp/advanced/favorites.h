// MyFavorites: the questions that the user has collected.
#pragma once

namespace setupapp {

// Reads the list, or starts with the default one unless the user has emptied it.
void LoadMyFavorites();

void FavoritesKey();  // F3

}  // namespace setupapp
