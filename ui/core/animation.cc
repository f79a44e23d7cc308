#include "ui/core/animation.h"

#include "ui/core/clock.h"
#include "ui/core/view.h"

namespace ui {

CAnimation::CAnimation(CView& owner, Settings settings) : owner_(owner), settings_(std::move(settings)) {}

void CAnimation::Start() {
  start_time_ = NowMilliseconds();
  reversed_ = settings_.reversed;
  next_cue_ = 0;
  Run();
  if (settings_.on_start) settings_.on_start();
}

void CAnimation::Run() {
  running_ = true;
  pause_time_.reset();
  GetAnimationManager().running_.Add(*this);
}

void CAnimation::Stop() {
  pause_time_.reset();
  if (std::exchange(running_, false)) GetAnimationManager().running_.Remove(*this);
}

void CAnimation::Pause() {
  if (!running_) return;
  Stop();
  pause_time_ = NowMilliseconds();
}

void CAnimation::Resume() {
  if (!pause_time_) return;
  start_time_ += NowMilliseconds() - *pause_time_;
  Run();
}

void CAnimation::FireCues(uint64_t elapsed) {
  while (next_cue_ < settings_.cues_ms.size() && settings_.cues_ms[next_cue_] <= elapsed)
    settings_.on_cue(next_cue_++);
}

void CAnimation::Advance(uint64_t now) {
  if (owner_.IsRemoved()) return Stop();
  const KeepAlive keep(owner_);

  const uint64_t age = now - std::min(now, start_time_);  // It may have started during this tick.
  FireCues(age);
  if (!running_ || age < settings_.delay_ms) return;

  const uint64_t elapsed = age - settings_.delay_ms;
  const bool ended = elapsed >= settings_.duration_ms;
  double progress = ended ? 1 : static_cast<double>(elapsed) / settings_.duration_ms;
  if (reversed_) progress = 1 - progress;

  // Before the callbacks, so that their Start or Stop has the last word.
  if (ended) EndRun(now);
  if (settings_.on_step) settings_.on_step(settings_.interpolator(progress));
  if (ended && settings_.on_end && !owner_.IsRemoved()) settings_.on_end();
}

void CAnimation::EndRun(uint64_t now) {
  if (settings_.at_end == AtEnd::kStop) return Stop();
  if (settings_.at_end == AtEnd::kReverse) reversed_ = !reversed_;
  start_time_ = now;
}

CAnimationManager& GetAnimationManager() {
  static auto& manager = *new CAnimationManager;
  return manager;
}

void CAnimationManager::Tick() {
  const uint64_t now = NowMilliseconds();
  running_.ForEach([now](CAnimation& animation) { animation.Advance(now); });
}

}  // namespace ui
