#include "engine/browser/setup_entry.h"

#include <gmock/gmock.h>

#include "engine/browser/form_browser.h"
#include "engine/core/driver_instance.h"
#include "engine/strings/hii_strings.h"
#include "strings/engine.h"
#include "tests/support/form_driver.h"
#include "tests/support/peer_reading.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_services.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/pool.h"
#include "uefi/protocols/form_browser2.h"

namespace engine {
namespace {

using testing::ElementsAre;

std::vector<std::u16string> boxes;

EFI_STATUS EFIAPI RecordBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* answer) {
  boxes.push_back(title + std::u16string(u": ") + message);
  *answer = type;
  return EFI_SUCCESS;
}

class SetupEntry : public FormsTest {
 protected:
  SetupEntry() {
    driver_instance.Enter(image);
    firmware.handles.Add<POST_MANAGER_PROTOCOL>(&manager_);
  }

  SETUP_SERVICES_PROTOCOL& Services() {
    InstallSetupServices();
    return *uefi::Get<SETUP_SERVICES_PROTOCOL>(image);
  }

  static EFI_STATUS SendForm(std::vector<EFI_HII_HANDLE> handles) {
    return FormBrowser().SendForm(&FormBrowser(), handles.data(), handles.size(), nullptr, 0, nullptr,
                                  nullptr);
  }

  POST_MANAGER_PROTOCOL manager_ = {.ShowPostMessageBox = RecordBox};
};

TEST_F(SetupEntry, IsAnnouncedOnlyTheFirstTime) {
  SignalSetupEntry();
  SignalSetupEntry();
  EXPECT_EQ(firmware.handles.TimesInstalled(kSetupEntryGuid), 2u) << "before and after the password check";
  const auto code = [](uint32_t value) { return testing::Field(&fake::Machine::StatusCode::value, value); };
  EXPECT_THAT(firmware.machine.status_codes,
              ElementsAre(code(0x0302900C), code(0x03050007), code(0x0302900C)));
}

TEST_F(SetupEntry, VersionLineCanBeFilledInTwice) {
  UpdateVersionString();
  UpdateVersionString();
  EXPECT_EQ(OwnString(STR_VERSION_LINE), u"Version 2.17.1246. Copyright (C) 2018 Velk");
}

TEST_F(SetupEntry, SendFormRefusesWhatItCannotShow) {
  EXPECT_EQ(SendForm({}), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SendForm({Handles().own_hii_handle}), EFI_NOT_FOUND);

  SetInSetup(true);
  EXPECT_EQ(SendForm({Show([] {}).hii_handle}), EFI_UNSUPPORTED);
  EXPECT_THAT(
      boxes,
      ElementsAre(u"SendForm Unsupported: SendForm Not suppored Nestedly or from Valid Setup Context!"));
}

TEST_F(SetupEntry, ServicesHandOutTheCachesOwnBytes) {
  Show([&] { forms.CheckBox({.prompt = u"A", .storage = store.At(5), .standard = 1}); });
  const uint32_t index = Control(u"A").variable;
  uint8_t* bytes = nullptr;
  size_t size = 0;
  EXPECT_EQ(Services().FindCachedVariable(u"Store", &kSetupGuid, &bytes, &size), EFI_NOT_FOUND);
  ASSERT_EQ(Services().FindCachedVariable(u"Store", &kTestFormSet, &bytes, &size), EFI_SUCCESS);
  bytes[5] = 9;
  EXPECT_EQ(Value(u"A"), 9u);
  Services().LoadStandardDefaults();
  EXPECT_EQ(bytes[5], 1);

  VARIABLE_CACHE_VIEW view{};
  ASSERT_EQ(Services().GetVariableCache(&view), EFI_SUCCESS);
  EXPECT_EQ(view.entries[index].bytes, bytes);
  const auto* table = static_cast<const uint8_t*>(view.variable_table);
  const uint32_t offset = static_cast<const uint32_t*>(view.variable_table)[1 + index];
  EXPECT_EQ(std::u16string(reinterpret_cast<const STORED_VARIABLE_RECORD*>(table + offset)->name), u"Store");
  // As a driver written in C reads them: 16-byte entries of a pointer and a size, 128-byte records.
  EXPECT_EQ(ReadAt<const uint8_t*>(ReadAt<const void*>(&view, 0), 16 * index), bytes);
  EXPECT_EQ(ReadAt<uint64_t>(ReadAt<const void*>(&view, 0), 16 * index + 8), size);
  const auto* raw_table = ReadAt<const uint8_t*>(&view, 8);
  const uint32_t record = ReadAt<uint32_t>(raw_table, 4 + 4 * index);
  EXPECT_EQ(ReadAt<char16_t>(raw_table + record, 16), u'S');
  EXPECT_EQ(ReadAt<uint16_t>(raw_table + record, 120), size);

  const ByteVector stored(kStoreSize, 4);
  EXPECT_EQ(Services().SetSetupVariable(index, stored.data(), stored.size()), EFI_SUCCESS);
  EXPECT_EQ(bytes[5], 4);
  void* copy = Services().GetSetupVariable(index, &size);
  EXPECT_EQ(ToVector(uefi::Buffer::Adopt(copy, size)), stored);
}

TEST_F(SetupEntry, ServiceMessageBoxShowsTheCallersStrings) {
  const QUERY_RECORD query = {
      .title = 2, .strings = firmware.hii.AddStrings({{2, u"Fan"}, {3, u"Stop?"}}), .message = 3};
  EXPECT_EQ(Services().ShowServiceMessageBox(&query, 3), 3);
  EXPECT_THAT(boxes, ElementsAre(u"Fan: Stop?"));
}

}  // namespace
}  // namespace engine
