#include "post/platform/board_members.h"

#include "post/platform/post_members.h"

namespace post {

void BoardMembers::Start() {
  // The driver may be entered again; what the first start took up stays.
  if (!current_) current_ = new BoardMembers();
}

void BoardMembers::Stop() {
  delete current_;
  current_ = nullptr;
}

BoardMembers::~BoardMembers() { WithdrawMebxHotKey(); }

}  // namespace post
