// What a POST menu's item callbacks are handed for its list and its source of actions: records in the
// published layouts, whose slots act on the objects behind them.
#pragma once

#include "engine/textscreen/action_input.h"
#include "engine/textscreen/list_box.h"
#include "uefi/platform/post_manager.h"

namespace engine {

class PostMenuRecords {
 public:
  PostMenuRecords(LIST_BOX& list, ACTION_INPUT& input);
  ~PostMenuRecords();
  PostMenuRecords(const PostMenuRecords&) = delete;
  PostMenuRecords& operator=(const PostMenuRecords&) = delete;

  // Both records as the objects are now, to be handed to a callback.
  void Update();

  // Takes over what the callback wrote into the records itself: a cleared action and another highlighted
  // item. Whether it set the list's done flag.
  bool TakeBack();

  POST_MENU_LIST_BOX* list() { return &list_.record; }
  LIST_BOX& list_object() { return list_object_; }
  POST_MENU_ACTION_INPUT* input() { return &input_.record; }

  // The record of an action source, and the object that it stands for. `record` comes first in both, so
  // that a slot finds the object from the record that it is given.
  struct InputRecord {
    POST_MENU_ACTION_INPUT record;
    ACTION_INPUT* input;
    PostMenuRecords* menu;  // null for a source that a driver made
  };
  struct ListRecord {
    POST_MENU_LIST_BOX record;
    PostMenuRecords* menu;
  };

 private:
  LIST_BOX& list_object_;
  ACTION_INPUT& input_object_;
  ListRecord list_;
  InputRecord input_;
};

}  // namespace engine
