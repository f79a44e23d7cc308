// Temporary stand-ins.
#include "setupapp/advanced/favorites.h"
#include "setupapp/advanced/form_menu.h"
#include "setupapp/advanced/frame.h"
#include "setupapp/advanced/save_review.h"

namespace setupapp {

[[gnu::weak]] void BuildAdvancedFrame() {}
[[gnu::weak]] void SwitchModeKey() {}
[[gnu::weak]] void LightingKey() {}
[[gnu::weak]] void LoadMyFavorites() {}
[[gnu::weak]] void FavoritesKey() {}
[[gnu::weak]] void ShowSaveReview() {}
[[gnu::weak]] void EnterAdvancedMode(const engine::PAGE_RECORD*) {}
[[gnu::weak]] LayoutNode* FindShownFormNode() { return nullptr; }
[[gnu::weak]] LayoutNode& AddQuestionRow(LayoutNode& body, const engine::CONTROL_RECORD&) { return body; }
[[gnu::weak]] void FollowReference(uint16_t, uint16_t) {}

}  // namespace setupapp
