// What the model of the setup is made of. Part of the engine's instance; model.h is how it is read and grown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data/model.h"

namespace engine {

// Finds questions by id without a search through the pages: every condition of every frame asks for some.
class QuestionIndex {
 public:
  void Add(CONTROL_RECORD& control, EFI_HII_HANDLE owner);
  void Remove(const CONTROL_RECORD& control);
  CONTROL_RECORD* Find(const PAGE_RECORD& page, uint16_t id) const;

 private:
  static constexpr size_t kBuckets = 2048;

  struct Entry {
    EFI_HII_HANDLE owner;
    CONTROL_RECORD* control;
    uint16_t id;
    uint16_t page;
  };

  std::vector<std::vector<Entry>> buckets_;
};

struct LiveModel {
  std::vector<std::unique_ptr<PAGE_RECORD>> pages;
  std::vector<std::unique_ptr<CONTROL_RECORD>> controls;
  std::vector<std::unique_ptr<VARIABLE_RECORD>> variables;
  std::vector<std::unique_ptr<FORMSET_RECORD>> form_sets;
  QuestionIndex questions;

  // Reused oldest first, so that a form set that comes back unchanged gets its own records again.
  std::vector<CONTROL_RECORD*> freed_controls;
  size_t reused_controls = 0;
};

struct ModelState {
  CompiledModel compiled;
  LiveModel live;
  // The page under which the top-level pages of other drivers' form sets hang. The graphical setup sets it.
  uint16_t attach_page = kRootPage;
};

}  // namespace engine
