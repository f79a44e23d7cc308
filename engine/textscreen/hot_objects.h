// The text-mode browser's function keys and click regions. Each reports Activated.
#pragma once

#include "engine/textscreen/control.h"
#include "uefi/platform/post_manager.h"

namespace engine {

class HOT_KEY : public ENGINE_OBJECT {
 public:
  explicit HOT_KEY(const POST_HOT_KEY& key) : key_(key) {}

  EFI_STATUS HandleAction(ACTION_INPUT& input) override;

 private:
  POST_HOT_KEY key_;
};

// Does nothing while the browser's current page is missing or modal.
class HOT_CLICK : public ENGINE_OBJECT {
 public:
  // `current_page` is the browser's own index, and is read at every click.
  HOT_CLICK(const CellRect& region, const size_t& current_page)
      : region_(region), current_page_(current_page) {}

  EFI_STATUS HandleAction(ACTION_INPUT& input) override;

 private:
  CellRect region_;
  const size_t& current_page_;
};

}  // namespace engine
