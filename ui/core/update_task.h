// Work that is put off until the end of the loop's pass.
#pragma once

#include <functional>

#include "ui/core/registry.h"

namespace ui {

class CView;

// A member of `owner` or of its element. It does not run once that view has been removed.
class CUpdateTask {
 public:
  CUpdateTask(CView& owner, std::function<void()> run);
  ~CUpdateTask();
  CUpdateTask(const CUpdateTask&) = delete;
  CUpdateTask& operator=(const CUpdateTask&) = delete;

  // However often it is scheduled, the task runs once in the next flush.
  void Schedule();

 private:
  friend class CUpdateList;

  CView& owner_;
  std::function<void()> run_;
};

class CUpdateList {
 public:
  // Runs the pending tasks, and those that they schedule.
  void Flush();

 private:
  friend class CUpdateTask;

  Registry<CUpdateTask> pending_;
  bool dirty_ = false;
};

CUpdateList& GetUpdateList();

}  // namespace ui
