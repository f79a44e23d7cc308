// The whole driver on the sample board, with boot options whose loaders the test can watch.
#pragma once

#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/driver_test.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/text.h"

class PostTest : public DriverTest {
 protected:
  enum class Loader { kRuns, kFails };

  PostTest() {
    InstallBoard();
    SetTimeout(1);
  }

  // Appends the option to BootOrder.
  void AddOption(uint16_t number, Loader loader = Loader::kRuns,
                 uint32_t attributes = post::LOAD_OPTION_ACTIVE) {
    const std::u16string name = u"Boot" + uefi::ToHex(number, 4);
    const auto path = firmware.volume.PathOf({number});
    SetGlobal(name, LoadOptionBytes(name, path.bytes(), attributes));
    SetGlobal(u"BootOrder", order_.U16(number).bytes());
    firmware.images.Add({.path = path, .main = [this, number, loader](EFI_HANDLE) {
                           started.push_back(number);
                           booted = loader == Loader::kRuns;
                           while (booted) gBS->Stall(100'000);
                           return loader_error;
                         }});
  }

  void SetGlobal(std::u16string_view name, ByteSpan data) {
    firmware.variables.Set(name, EFI_GLOBAL_VARIABLE, ToVector(data));
  }
  void SetTimeout(uint16_t seconds) {
    firmware.variables.Set(u"SetupTimeout", kEngineVariableGuid, ToVector(BytesOf(seconds)),
                           uefi::kPersistent);
  }
  void SetBootFlow(uint32_t id) {
    firmware.variables.Set(kBootFlowName, kBootFlowGuid, ToVector(BytesOf(id)), uefi::kVolatile);
  }
  void SetPasswordRecord(ByteVector record) {
    firmware.variables.Set(u"QELKVBSetup", kEngineVariableGuid, std::move(record), uefi::kPersistent);
  }
  void SetQuietBoot(uint8_t value) {
    SetPasswordRecord(ByteWriter().Zeros(kPasswordImagesSize).U8(value).Take());
  }

  bool Boots(fake::Duration limit = 20s) {
    return RunUntil([this] { return booted || engine::State().InSetup; }, limit) && booted;
  }
  bool EntersSetup() {
    return RunUntil([this] { return booted || engine::State().InSetup; }, 20s) && !booted;
  }

  std::vector<uint16_t> started;
  bool booted = false;
  EFI_STATUS loader_error = EFI_LOAD_ERROR;

 private:
  ByteWriter order_;
};
