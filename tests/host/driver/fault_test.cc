// The whole driver, with a firmware service failing at each of its calls in turn.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "post/boot/option_deletion.h"
#include "post/boot/option_list.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/driver_test.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/pool.h"
#include "uefi/protocols/form_browser2.h"

// In the image a failed operator new halts the machine. Here the driver's can be made to halt at a chosen
// allocation; memory that the fake firmware takes within its services never fails.
namespace halting_new {

size_t allocations_left = SIZE_MAX;
std::function<void()> halt;

void* CountDown(void* (*allocate)(size_t), size_t size) {
  if (allocations_left != SIZE_MAX && !fake::FirmwareCall::AnyUnderWay() && allocations_left-- == 0) {
    allocations_left = SIZE_MAX;
    halt();
  }
  return allocate(size);
}

}  // namespace halting_new

extern "C" {
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);
void* __wrap__Znwm(size_t size) { return halting_new::CountDown(__real__Znwm, size); }
void* __wrap__Znam(size_t size) { return halting_new::CountDown(__real__Znam, size); }
}

namespace {

using testing::AnyOf;
using Numbers = std::vector<uint16_t>;

// Makes one call of a firmware service fail: the one after `good_calls` others.
template <typename Table, typename... Args>
const bool& FailCall(Table* table, EFI_STATUS (EFIAPI* Table::*slot)(Args...), size_t good_calls) {
  static const auto service = table->*slot;
  static size_t calls_left = good_calls;
  static bool failed = false;
  struct Faulty {
    static EFI_STATUS EFIAPI Call(Args... args) {
      if (calls_left-- != 0) return service(args...);
      failed = true;
      return EFI_OUT_OF_RESOURCES;
    }
  };
  table->*slot = Faulty::Call;
  return failed;
}

class Faults : public DriverTest {
 protected:
  enum Outcome { kSurvived = 10, kNotReached, kWrong };

  // Runs `trial(0)`, `trial(1)` and so on, each in a copy of this process, until one says that its fault
  // was never reached. Returns how many met theirs.
  static size_t AtEachStep(const std::function<bool(size_t step)>& trial) {
    for (size_t step = 0;; ++step) {
      if (fork() == 0) EndTrial(trial(step));
      int status = 0;
      wait(&status);
      if (WEXITSTATUS(status) == kSurvived) continue;
      EXPECT_EQ(WEXITSTATUS(status), kNotReached) << "at step " << step;
      return step;
    }
  }

  // Ends the copy of the process that ran a trial.
  [[noreturn]] static void EndTrial(bool reached) {
    std::fflush(nullptr);
    _exit(HasFailure() ? kWrong : reached ? kSurvived : kNotReached);
  }

  // Lets the pool give out memory again, and says whether it had run out.
  bool RefillPool() {
    const uefi::PoolPtr<uint8_t> probe(static_cast<uint8_t*>(firmware.pool.Allocate(1)));
    firmware.pool.StopFailing();
    return !probe;
  }
};

class StartFaults : public Faults {
 protected:
  StartFaults() { InstallBoard(); }

  auto Footprint() const {
    return std::tuple(firmware.handles.InterfaceCount(), firmware.events.OpenCount(),
                      firmware.hii.lists().size(), firmware.pool.OutstandingBlocks());
  }

  // Either the driver is all there, or nothing of it is. No setting changes either way.
  EFI_STATUS StartWhollyOrNotAtAll() {
    const auto footprint = Footprint();
    const ByteVector setup = firmware.Variable(u"Setup"), passwords = firmware.Variable(u"QELKVBSetup");
    const EFI_STATUS status = StartDriver();
    if (EFI_ERROR(status)) {
      EXPECT_EQ(Footprint(), footprint);
    } else {
      EXPECT_TRUE(uefi::Locate<POST_MANAGER_PROTOCOL>() && uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>());
    }
    EXPECT_EQ(firmware.Variable(u"Setup"), setup);
    EXPECT_EQ(firmware.Variable(u"QELKVBSetup"), passwords);
    return status;
  }
};

TEST_F(StartFaults, WithoutItsConsoleNotificationsTheDriverWithdrawsAllItsInterfaces) {
  constexpr size_t kEventsOfConsoleProtocols = 5;
  FailCall(gBS, &EFI_BOOT_SERVICES::CreateEventEx, kEventsOfConsoleProtocols);
  EXPECT_EQ(StartWhollyOrNotAtAll(), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(firmware.handles.TimesInstalled(LOGO_INVALIDATE_PROTOCOL::kGuid), 1u);
}

TEST_F(StartFaults, ThePoolMayRunOutAtAnyAllocation) {
  const size_t steps = AtEachStep([&](size_t step) {
    firmware.pool.FailAfter(step);
    StartWhollyOrNotAtAll();
    return RefillPool();
  });
  EXPECT_GT(steps, 3u);
}

// The boot options are 1 to 4, and Setup is not as the defaults have it.
class SaveFaults : public Faults {
 protected:
  static constexpr size_t kEditedField = setup_field::kStartInKyMode;

  SaveFaults() {
    for (const auto* name : {u"Boot0001", u"Boot0002", u"Boot0003", u"Boot0004"})
      firmware.variables.Set(name, EFI_GLOBAL_VARIABLE, LoadOptionBytes(name, FilePath(u"\\a.efi").bytes()));
    firmware.variables.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, ToVector(ElementBytes(Numbers{1, 2, 3, 4})));
    EXPECT_EQ(StartDriver(), EFI_SUCCESS);
    post::ScanLoadOptions();
    engine::PrepareSetupVariables();
    engine::WriteVariableNumber(engine::kSetupVariable, setup_field::kCsmState, 1, 1);
    engine::SaveAllVariables();

    old_setup_ = new_setup_ = firmware.Variable(u"Setup");
    new_setup_.at(kEditedField) ^= 1;
  }

  // Changes a routed store and one stored by name, deletes option 2, disables option 1 and swaps 3 and 4.
  void Edit() {
    Start([] { post::DeleteBootOption(2); });
    Press(Key::Enter);
    RunUntilFinished();
    engine::WriteVariableNumber(engine::kBootOrderVariable, 0, 2, post::BootOptions().disabled_marker);
    engine::WriteVariableNumber(engine::kBootOrderVariable, 0, 2, 4);
    engine::WriteVariableNumber(engine::kTimeoutVariable, 0, 2, 9);
    engine::WriteVariableNumber(engine::kSetupVariable, kEditedField, 1, new_setup_[kEditedField]);
  }

  bool StoredOrderIs(const Numbers& order) {
    return firmware.Variable(u"BootOrder") == ToVector(ElementBytes(order));
  }

  bool EditsAreStored() {
    return StoredOrderIs({4, 3, 1}) && !firmware.variables.Find(u"Boot0002") &&
           firmware.Variable(u"Boot0001").at(0) == 0 && firmware.Variable(u"SetupTimeout").at(0) == 9 &&
           firmware.Variable(u"Setup") == new_setup_;
  }

  // Empty where a variable is missing.
  std::vector<ByteVector> StoredVariables() const {
    std::vector<ByteVector> values;
    for (const auto* name : {u"BootOrder", u"Boot0001", u"Boot0002", u"SetupTimeout", u"Setup"})
      values.push_back(firmware.Variable(name));
    return values;
  }

  // A save that lost an edit says so, leaves each variable old or new, and can be made good by the next.
  void ExpectSoundSave(EFI_STATUS status) {
    EXPECT_EQ(EditsAreStored(), !EFI_ERROR(status));
    EXPECT_TRUE(StoredOrderIs({4, 3, 1}) ||
                (StoredOrderIs({1, 2, 3, 4}) && firmware.variables.Find(u"Boot0002")));
    EXPECT_THAT(firmware.Variable(u"Setup"), AnyOf(old_setup_, new_setup_));
    EXPECT_EQ(engine::SaveAllVariables(), EFI_SUCCESS);
    EXPECT_TRUE(EditsAreStored());
  }

  ByteVector old_setup_;
  ByteVector new_setup_;
};

TEST_F(SaveFaults, AnyVariableWriteMayFail) {
  Edit();
  const size_t steps = AtEachStep([&](size_t step) {
    const bool& failed = FailCall(gRT, &EFI_RUNTIME_SERVICES::SetVariable, step);
    const EFI_STATUS status = engine::SaveAllVariables();
    if (!failed) return false;
    ExpectSoundSave(status);
    return true;
  });
  EXPECT_GT(steps, 5u);
}

TEST_F(SaveFaults, ThePoolMayRunOutAtAnyAllocation) {
  Edit();
  const size_t steps = AtEachStep([&](size_t step) {
    firmware.pool.FailAfter(step);
    const EFI_STATUS status = engine::SaveAllVariables();
    const bool ran_out = RefillPool();
    ExpectSoundSave(status);
    return ran_out;
  });
  EXPECT_GT(steps, 0u);
}

TEST_F(SaveFaults, AHaltForWantOfMemoryComesBeforeTheFirstWriteOrAfterTheLast) {
  Edit();
  const size_t steps = AtEachStep([&](size_t step) {
    const auto before = StoredVariables();
    halting_new::halt = [&] {
      EXPECT_TRUE(StoredVariables() == before || EditsAreStored()) << "halted at allocation " << step;
      EndTrial(true);
    };
    EXPECT_FALSE(fake::FirmwareCall::AnyUnderWay());
    halting_new::allocations_left = step;
    engine::SaveAllVariables();
    halting_new::allocations_left = SIZE_MAX;
    return false;
  });
  EXPECT_GT(steps, 10u);
}

TEST_F(SaveFaults, SettingsThatCouldNotBeLoadedAreNotSavedAsDefaults) {
  const size_t steps = AtEachStep([&](size_t step) {
    firmware.pool.FailAfter(step);
    engine::PrepareSetupVariables();
    const bool ran_out = RefillPool();
    engine::SaveAllVariables();
    EXPECT_EQ(firmware.Variable(u"Setup"), old_setup_);
    return ran_out;
  });
  EXPECT_GT(steps, 3u);
}

}  // namespace
