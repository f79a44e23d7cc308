#include "ui/core/update_task.h"

#include "ui/core/view.h"

namespace ui {

CUpdateTask::CUpdateTask(CView& owner, std::function<void()> run) : owner_(owner), run_(std::move(run)) {}

CUpdateTask::~CUpdateTask() { GetUpdateList().pending_.Remove(*this); }

void CUpdateTask::Schedule() {
  CUpdateList& list = GetUpdateList();
  list.pending_.Add(*this);
  list.dirty_ = true;
}

CUpdateList& GetUpdateList() {
  static auto& list = *new CUpdateList;
  return list;
}

void CUpdateList::Flush() {
  while (std::exchange(dirty_, false)) {
    pending_.ForEach([this](CUpdateTask& task) {
      pending_.Remove(task);
      if (task.owner_.IsRemoved()) return;
      const KeepAlive keep(task.owner_);
      task.run_();
    });
  }
}

}  // namespace ui
