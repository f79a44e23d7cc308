// Pages: their children lie where they are put, and the page moves the focus between them.
#pragma once

#include "ui/containers/container.h"
#include "ui/core/repeat_timer.h"

namespace ui {

// Hands its timer ticks, and the keys that nobody used, to the application.
class CPageContainer : public CContainerWidget {
 public:
  explicit CPageContainer(CView& parent);
  ~CPageContainer() override;

  // Slides in from the right, to where the page stood before its first slide.
  void StartSlideIn();
  // Shows the page and lets it fade; it ends hidden and opaque. Hidden meanwhile, it stays in sight, out of
  // reach, until the fade has ended.
  void StartFadeOut();
  // Jumps to the end of a slide or fade that is under way.
  void FinishTransition();

  void ApplyProperties(const PropertyList& properties) override;
  void SetState(WidgetState state) override;
  CView* GetContentView() override { return &GetView(); }
  bool OnKey(engine::KeyAction key) override;
  void OnEvent(WIDGET_EVENT event) override;
  void OnTimer() override { Notify(Gate::kAlways, {WIDGET_NOTIFY_TIMER}); }

 protected:
  static constexpr uint32_t kSlideMilliseconds = 400;

  bool MoveAlongFocusChain(engine::KeyAction key);
  NavigationMode mode() const { return mode_; }

 private:
  void Navigate(WIDGET_EVENT event, Direction direction);
  void NavigateRow(WIDGET_EVENT event, Direction direction);
  bool IsTopLevel() const;
  bool IsFadingOut() const { return fading_ && transition_.IsRunning(); }
  void StartTransition();
  void StepTransition(double progress);
  void EndTransition();

  NavigationMode mode_ = NavigationMode::kPassAtEnds;
  CRepeatTimer::Handle tick_;
  CAnimation transition_;
  std::optional<Point> home_;
  bool fading_ = false;
  bool hidden_after_fade_ = false;
};

// The frame of the setup: Left and Right go to its tab strip, and it reports where the focus is.
class CVelkSetupPageContainer : public CPageContainer {
 public:
  explicit CVelkSetupPageContainer(CView& parent);

  bool OnKey(engine::KeyAction) override { return false; }
  void OnEvent(WIDGET_EVENT event) override;

 private:
  void SendToTabStrip(engine::KeyAction key);
  void ReportPageFocus();
};

// A page whose children form a ring for the arrow keys and Tab.
class CAnimatedPageContainer : public CPageContainer {
 public:
  explicit CAnimatedPageContainer(CView& parent);

  // Slides the page from `from` to `to`, and then puts it at `rest`.
  void StartMove(Point from, Point to, Point rest);

  void OnEvent(WIDGET_EVENT event) override;

 private:
  PositionTween move_;
  Point rest_;
};

}  // namespace ui
