// A list of objects that may join or leave while it is being walked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ui {

template <typename T>
class Registry {
 public:
  // Adding an entry a second time changes nothing.
  void Add(T& entry) {
    if (Find(&entry) != entries_.end()) return;
    if (const auto free = Find(nullptr); free != entries_.end()) {
      *free = &entry;
    } else {
      entries_.push_back(&entry);
    }
  }

  void Remove(T& entry) {
    if (const auto slot = Find(&entry); slot != entries_.end()) *slot = nullptr;
  }

  void Clear() { std::fill(entries_.begin(), entries_.end(), nullptr); }

  // `visit` may add and remove entries, and may walk the list again from a nested loop.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i]) visit(*entries_[i]);
    }
  }

 private:
  auto Find(const T* entry) { return std::find(entries_.begin(), entries_.end(), entry); }

  std::vector<T*> entries_;  // Null marks a free slot: entries never move.
};

}  // namespace ui
