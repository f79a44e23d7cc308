// The fixture of the boot manager's tests: the engine's strings and variable cache, without any forms.
#pragma once

#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "engine/data/model.h"
#include "post/boot/load_option.h"
#include "post/manager/post_pass.h"
#include "tests/support/firmware_test.h"
#include "uefi/platform/post_manager.h"

// The content of a Boot#### or Driver#### variable.
ByteVector LoadOptionBytes(std::u16string_view description, ByteSpan path_list,
                           uint32_t attributes = post::LOAD_OPTION_ACTIVE, ByteSpan optional_data = {});

// A path that no device has.
uefi::DevicePath FilePath(std::u16string_view name);

// A question for the boot manager to fill, and its options as "text=value", the default with a '*'.
engine::CONTROL_RECORD EmptyOneOf();
std::vector<std::string> ChoicesOf(const engine::CONTROL_RECORD& question);

class BootTest : public FirmwareTest {
 protected:
  using Numbers = std::vector<uint16_t>;

  BootTest();

  void SetGlobal(std::u16string_view name, ByteVector data);
  void AddOption(uint16_t number, std::u16string_view description, const uefi::DevicePath& path,
                 uint32_t attributes = post::LOAD_OPTION_ACTIVE);
  void SetBootOrder(const Numbers& order);
  Numbers StoredNumbers(std::u16string_view name) const;

  // Scans the options and loads the cache, as on the way into setup.
  void Scan();

  // The names of all boot entries in boot order; "-" stands for none.
  std::vector<std::string> EntryNames() const;

  // The post-screen manager's message boxes are recorded as "title: message", and answered at once.
  static inline std::vector<std::string> boxes;
  static inline uint8_t box_answer = 0;

 private:
  // What the driver makes when it starts: the option lists, the drives and the rest of POST.
  post::PostPass pass_;
  POST_MANAGER_PROTOCOL manager_{};
};
