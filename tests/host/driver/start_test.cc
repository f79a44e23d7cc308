#include <gmock/gmock.h>

#include "engine/browser/form_browser.h"
#include "engine/data/setup_data.h"
#include "engine/variables/cache.h"
#include "tests/support/driver_test.h"
#include "tests/support/paths.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/form_browser2.h"

namespace {

class DriverStart : public DriverTest {
 protected:
  // Everything that would point into the image once it is unloaded.
  auto Footprint() const {
    return std::tuple(firmware.handles.InterfaceCount(), firmware.events.OpenCount(),
                      firmware.hii.lists().size(), firmware.hii.NotificationCount(),
                      firmware.pool.OutstandingBlocks());
  }

  void ExpectCleanFailure(EFI_STATUS status) {
    InstallBoard();
    const auto before = Footprint();
    EXPECT_EQ(StartDriver(), status);
    EXPECT_EQ(Footprint(), before);
  }

  void RemoveSections() { firmware.volume.RemoveSections(kDriverFile, EFI_SECTION_FREEFORM_SUBTYPE_GUID); }
  void AddSection(const EFI_GUID& sub_type, ByteSpan data) {
    firmware.volume.AddSection(kDriverFile, EFI_SECTION_FREEFORM_SUBTYPE_GUID,
                               ByteWriter().Guid(sub_type).Bytes(data).bytes());
  }

  const ByteVector setup_data_ = fake::ReadHostFile(fake::BuildPath("generated/setup_data.bin"));
};

TEST_F(DriverStart, PublishesItsInterfacesAndReplacesTheOtherBrowser) {
  EFI_FORM_BROWSER2_PROTOCOL other{};
  firmware.handles.Add<EFI_FORM_BROWSER2_PROTOCOL>(&other);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);

  const auto handles = uefi::HandlesWith<POST_MANAGER_PROTOCOL>();
  EXPECT_EQ(uefi::HandlesWith<LOGO_INVALIDATE_PROTOCOL>(), handles);
  EXPECT_EQ(uefi::HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>(), handles);
  EXPECT_EQ(uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>(), &engine::FormBrowser());
}

TEST_F(DriverStart, FindsItsSetupDataBehindOtherSectionsAndLoadsTheVariables) {
  RemoveSections();
  AddSection(kSetupGuid, ByteVector(100));
  AddSection(engine::kSetupDataGuid, setup_data_);
  firmware.variables.Set(u"SetupTimeout", kEngineVariableGuid, fake::Pack(uint16_t{300}));

  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_EQ(engine::CopyCachedVariable(engine::kTimeoutVariable), fake::Pack(uint16_t{300}));
}

TEST_F(DriverStart, LeavesNothingBehindWithoutSetupData) {
  RemoveSections();
  ExpectCleanFailure(EFI_NOT_FOUND);
}

TEST_F(DriverStart, LeavesNothingBehindWithDamagedSetupData) {
  RemoveSections();
  AddSection(engine::kSetupDataGuid, ByteSpan(setup_data_).first(setup_data_.size() / 2));
  ExpectCleanFailure(EFI_VOLUME_CORRUPTED);
}

TEST_F(DriverStart, LeavesNothingBehindWithoutAnHiiProtocol) {
  firmware.handles.RemoveAll(EFI_HII_CONFIG_ROUTING_PROTOCOL::kGuid);
  ExpectCleanFailure(EFI_NOT_FOUND);
}

}  // namespace
