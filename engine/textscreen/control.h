// The roots of the text-mode user interface: an object that draws and handles actions, and a control,
// which also has a place on the screen.
#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "engine/data/model.h"
#include "engine/ifr/conditions.h"
#include "engine/textscreen/drawing.h"
#include "engine/textscreen/frame_layout.h"
#include "uefi/bytes.h"

namespace engine {

class ACTION_INPUT;

// What an object tells its owner.
struct Activated {};
struct Cancelled {};
struct Selected {
  size_t index;  // of a button, an item or a page
};
struct ValueEntered {
  uint32_t variable;
  uint32_t offset;
  ByteSpan value;  // good during the call only
};
using ObjectEvent = std::variant<Activated, Cancelled, Selected, ValueEntered>;

class ENGINE_OBJECT {
 public:
  using Callback = std::function<void(const ObjectEvent&)>;

  ENGINE_OBJECT() = default;
  ENGINE_OBJECT(const ENGINE_OBJECT&) = delete;
  ENGINE_OBJECT& operator=(const ENGINE_OBJECT&) = delete;
  virtual ~ENGINE_OBJECT() = default;

  virtual EFI_STATUS Draw() { return EFI_SUCCESS; }

  // EFI_UNSUPPORTED for an action that means nothing to the object.
  virtual EFI_STATUS HandleAction(ACTION_INPUT&) { return EFI_UNSUPPORTED; }

  void SetCallback(Callback callback) { callback_ = std::move(callback); }

 protected:
  void Report(const ObjectEvent& event) const {
    if (callback_) callback_(event);
  }

 private:
  Callback callback_;
};

// Counts timer actions up to a control's refresh period.
class RefreshCountdown {
 public:
  explicit RefreshCountdown(uint8_t period = 0) : period_(period), left_(period) {}

  // Whether a refresh is due with this timer action. Never with a period of 0.
  bool Tick();

 private:
  uint8_t period_;
  uint8_t left_;
};

class CONTROL : public ENGINE_OBJECT {
 public:
  // Binds the control to a record, which must outlive it. EFI_UNSUPPORTED for a record that is not
  // visible, or that has no opcode and is not one of the browser's own items. A control that is given
  // its texts directly needs no record.
  virtual EFI_STATUS Initialize(const CONTROL_RECORD& record);

  // False when the control does not take the focus.
  virtual bool SetFocus(bool) { return false; }

  virtual void SetDimensions(int width, int height);

  // The rows that the control needs in `frame`, or at its present width without one. Nothing when it
  // does not size itself, or its text is missing.
  virtual std::optional<int> GetHeight(const FRAME_LAYOUT*) { return std::nullopt; }

  void SetPosition(int column, int row);

  // A colour of 0 keeps the old one.
  void SetAttributes(Attribute foreground, Attribute background);

  void set_frame_type(FrameType type) { frame_type_ = type; }

  const CONTROL_RECORD& record() const { return *record_; }
  const CellRect& area() const { return area_; }
  Attribute attribute() const { return foreground_ | background_; }
  bool focused() const { return focused_; }

  // What the record's conditions say just now; kNone without a record.
  ConditionResult Condition() const;

  // Neither suppressed nor disabled, though perhaps greyed out.
  bool IsShown() const;

  // Something is half typed or a list is open, which a refresh must not disturb.
  bool editing() const { return editing_; }

 protected:
  CellRect area_;
  Attribute foreground_ = 0;
  Attribute background_ = 0;
  bool focused_ = false;
  bool editing_ = false;
  FrameType frame_type_ = FrameType::kPageArea;

 private:
  static const CONTROL_RECORD& NoRecord();

  const CONTROL_RECORD* record_ = &NoRecord();
};

}  // namespace engine
