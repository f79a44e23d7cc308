#include "post/platform/board_members.h"

#include "post/platform/post_members.h"

namespace post {

void BoardMembers::Start() {
  if (!current_) new BoardMembers();  // It keeps itself in current_.
}

BoardMembers::~BoardMembers() {
  WithdrawMebxHotKey();
  current_ = nullptr;
}

}  // namespace post
