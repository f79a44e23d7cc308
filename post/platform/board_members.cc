#include "post/platform/board_members.h"

#include "post/platform/post_members.h"

namespace post {

void BoardMembers::Begin() {
  if (!Exists()) new BoardMembers();  // It stays in force.
}

BoardMembers::~BoardMembers() { WithdrawMebxHotKey(); }

}  // namespace post
