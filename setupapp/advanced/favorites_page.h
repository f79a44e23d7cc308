// The page on which the favourites are chosen: a tree map of the setup at the left, the list at the right.
#pragma once

namespace setupapp {

void FavoritesKey();  // F3

// Closes and frees the page, before the questions that it shows go away.
void DropFavoritesPage();

}  // namespace setupapp
