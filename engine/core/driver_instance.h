// The driver instance: what the driver takes up when it starts and keeps for as long as boot services last.
#pragma once

#include "uefi/base.h"
#include "uefi/platform/post_manager.h"
#include "uefi/scope.h"

struct EFI_HII_CONFIG_ROUTING_PROTOCOL;
struct EFI_HII_DATABASE_PROTOCOL;
struct EFI_HII_FONT_PROTOCOL;
struct EFI_HII_STRING_PROTOCOL;
struct POST_UI_OVERRIDE_PROTOCOL;

namespace engine {

enum class AccessLevel : uint8_t { kNone, kUser, kAdministrator };

// What the engine, the POST code and the graphical setup share. Each field has one writer, named above it,
// in the module that decides the value; everyone else reads the field through State().
struct SharedState {
  // Written by post::SetPostState.
  POST_STATE PostState = POST_STATE::kStarting;
  // Written by engine::SetEnterSetupRequested.
  bool EnterSetupRequested = false;
  // Written by post::SetBootFlowId; 0 for none.
  uint32_t CurrentBootFlowId = 0;
  // Written by post::SetStayInSetup. The boot flow refuses booting, so nothing may be launched from setup
  // either.
  bool StayInSetup = false;
  // Written by post::SetAccessLevel.
  AccessLevel SystemAccessLevel = AccessLevel::kNone;
  // Written by engine::SetInSetup. Setup is running, so SendForm must refuse.
  bool InSetup = false;
  // Written by engine::SetResetRequired. A change takes effect only after a reset, which follows when setup
  // ends.
  bool ResetRequired = false;
  // Written by engine::SetValuesSavedInSession. Something was saved already, so discarding later edits must
  // not call off the reset.
  bool ValuesSavedInSession = false;
};

// What the driver finds when it is entered, and the package list that it registers then.
struct DriverHandles {
  // Written by DriverInstance::Enter.
  EFI_HANDLE image = nullptr;
  // Written by DriverInstance::Enter. The hand-off blocks of the earlier boot phases; null when the platform
  // has none.
  const void* hob_list = nullptr;
  // Written by engine::RegisterOwnStrings and UnregisterOwnStrings. The package list with every string of
  // this driver.
  EFI_HII_HANDLE own_hii_handle = nullptr;
  // Written by DriverInstance::LocateHiiProtocols. Never null once the driver has started.
  EFI_HII_FONT_PROTOCOL* hii_font = nullptr;
  EFI_HII_DATABASE_PROTOCOL* hii_database = nullptr;
  EFI_HII_STRING_PROTOCOL* hii_string = nullptr;
  EFI_HII_CONFIG_ROUTING_PROTOCOL* hii_config_routing = nullptr;
};

// The writers, which the headers of their own modules declare and describe.
void SetEnterSetupRequested(bool requested);
void SetInSetup(bool in_setup);
void SetResetRequired(bool required);
void SetValuesSavedInSession(bool saved);
EFI_STATUS RegisterOwnStrings();
void UnregisterOwnStrings();

}  // namespace engine

namespace post {

// The writers in the POST code, which the headers of their own modules declare and describe.
void SetPostState(POST_STATE state);
void SetBootFlowId(uint32_t id);
void SetStayInSetup(bool stay);
void SetAccessLevel(engine::AccessLevel level);
POST_UI_OVERRIDE_PROTOCOL* ConnectPostUiOverride();

}  // namespace post

namespace engine {

// The one instance of the driver. The entry point creates it, and it lives as long as boot services; a test
// creates its own. Code that the firmware calls without a context of ours reaches it through Current().
class DriverInstance : public uefi::InForce<DriverInstance> {
 public:
  // Takes up the image that the driver was loaded as, and the hand-off blocks that the platform left.
  void Enter(EFI_HANDLE image);
  // Finds the four HII protocols; EFI_NOT_FOUND when one is missing.
  EFI_STATUS LocateHiiProtocols();

  const DriverHandles& handles() const { return handles_; }
  const SharedState& state() const { return state_; }

 private:
  // The one writer of each field of the shared state, as SharedState names them.
  friend void SetEnterSetupRequested(bool);
  friend void SetInSetup(bool);
  friend void SetResetRequired(bool);
  friend void SetValuesSavedInSession(bool);
  friend void post::SetPostState(POST_STATE);
  friend void post::SetBootFlowId(uint32_t);
  friend void post::SetStayInSetup(bool);
  friend void post::SetAccessLevel(engine::AccessLevel);
  // The driver's own package list comes and goes with its strings.
  friend EFI_STATUS RegisterOwnStrings();
  friend void UnregisterOwnStrings();
  // The POST UI override is given the addresses of the package list and of the POST state, and may change
  // them, as its protocol allows.
  friend POST_UI_OVERRIDE_PROTOCOL* post::ConnectPostUiOverride();

  static SharedState& MutableState() { return Current().state_; }
  static DriverHandles& MutableHandles() { return Current().handles_; }

  DriverHandles handles_;
  SharedState state_;
};

// Read-only views of the running driver's instance.
inline const SharedState& State() { return DriverInstance::Current().state(); }
inline const DriverHandles& Handles() { return DriverInstance::Current().handles(); }

}  // namespace engine
