// Periodic callbacks, counted in ticks of 100 ms.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/core/registry.h"
#include "ui/core/weak_view.h"

namespace ui {

class CRepeatTimer {
 public:
  static constexpr uint64_t kTickMilliseconds = 100;

  class Entry {
   public:
    Entry(CView& owner, uint32_t period, std::function<void()> callback);
    ~Entry();

   private:
    friend class CRepeatTimer;
    void Tick();

    WeakView owner_;
    uint32_t period_;
    uint32_t countdown_;
    std::function<void()> callback_;
  };

  // The timer fires until its handle is dropped or its view is removed.
  using Handle = std::unique_ptr<Entry>;

  // A period of 0 never fires.
  [[nodiscard]] Handle AddCallback(CView& owner, uint32_t period, std::function<void()> callback);
  // The same, with the view's OnTimer as the callback.
  [[nodiscard]] Handle AddView(CView& view, uint32_t period);

  // Counts every tick that has passed since the last call, without drifting.
  void FireTimers();
  // Counts from now: the ticks of a time in which no loop ran are not made up.
  void Restart();

 private:
  Registry<Entry> entries_;
  uint64_t last_tick_ = 0;
};

CRepeatTimer& GetRepeatTimer();

}  // namespace ui
