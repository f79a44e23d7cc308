// An on/off switch with a caption on each half.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "ui/widgets/reactive_widget.h"

namespace ui {

// It never flips itself: it sends WIDGET_NOTIFY_ACTIVATE with the value that it asks for, and shows that
// when its owner sets it. It also reports the pointer's coming and going, and knows the greyed flag.
class CSwitchWidget : public CActivatableWidget {
 public:
  explicit CSwitchWidget(CView& parent);

  bool IsOn() const { return value_.number() != 0; }

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &track_; }
  void SetValue(WidgetValue value) override;
  void Activate() override { Notify(Gate::kFocusable, {WIDGET_NOTIFY_ACTIVATE, !IsOn()}); }
  void UpdateColours() override;

  void OnClick(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void OnHoverChanged(const PointerEvent&) override { NotifyHover(hovered_); }
  enum class CaptionCase { kTitle, kUpper };

  void NameCaptions(CaptionCase wanted);
  void PlaceCaptions();
  Picture TrackPicture(Look look) const;

  CView& track_;
  std::array<CTextLabel*, 2> captions_;
  CaptionKind caption_kind_ = CaptionKind::kOnOff;
  std::u16string_view on_caption_;  // empty: "On" and "Off"
  std::u16string_view off_caption_;
  std::optional<CaptionCase> caption_case_;
  LookPictures on_pictures_;
  LookPictures off_pictures_;
};

}  // namespace ui
