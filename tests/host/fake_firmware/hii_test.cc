/*
 * Checks the fake HII database, string and routing protocols against hand-built package lists.
 * Packages are serialised to bytes and added under a handle, and the tests then work through that
 * handle, comparing strings, notifications or variable bytes.
 */
#include "tests/support/firmware_test.h"
#include "uefi/ifr.h"
#include "uefi/pool.h"

namespace {

using Hii = FirmwareTest;

constexpr EFI_GUID kGuid = "11111111-2222-3333-4444-555555555555"_guid;

ByteVector FormsWithVariableStore() {
  // The fields are built first because the opcode's length byte stands in front of them and has to
  // count the header as well. The top bit of that byte is the scope flag, so the whole opcode must
  // stay below 128 bytes.
  const ByteVector fields =
      ByteWriter().U16(1).Guid(kGuid).U32(uefi::kPersistent).U16(4).AsciiString("V").Take();
  ByteWriter opcode;
  opcode.Write(IfrOpcode::kVarStoreEfi).U8(kIfrHeaderSize + fields.size()).Bytes(fields);
  return fake::Package(EFI_HII_PACKAGE_FORMS, opcode.bytes());
}

TEST_F(Hii, ChangedStringsSurviveExportAndImport) {
  const EFI_HII_HANDLE handle = firmware.hii.Add(
      fake::PackageList(kGuid, {fake::StringPackage{"en-US", {{2, u"two"}, {9, u"nine"}}}.Serialise(),
                                fake::StringPackage{"fr-FR", {{2, u"deux"}}}.Serialise()}));
  auto* strings = &firmware.strings;
  EFI_STRING_ID id = 0;
  // Id 5 is unused but lies below the highest id, 9, so it can be set. Id 10 is past the end and
  // is refused; NewString is what adds it.
  EXPECT_EQ(strings->SetString(strings, handle, 5, "en-US", u"five", nullptr), EFI_SUCCESS);
  EXPECT_EQ(strings->SetString(strings, handle, 10, "en-US", u"ten", nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(strings->NewString(strings, handle, &id, "fr-FR", nullptr, u"dix", nullptr), EFI_SUCCESS);
  size_t size = 0;
  EXPECT_EQ(strings->GetString(strings, "de-DE", handle, 2, nullptr, &size, nullptr), EFI_INVALID_LANGUAGE);

  // The first call, without a buffer, fails on purpose and reports the size that the second one
  // needs.
  ASSERT_EQ(firmware.hii.ExportPackageLists(&firmware.hii, handle, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  ByteVector exported(size);
  ASSERT_EQ(firmware.hii.ExportPackageLists(&firmware.hii, handle, &size, exported.data()), EFI_SUCCESS);
  // The copy has its own handle, so the strings read from it can come from the exported bytes
  // alone.
  const EFI_HII_HANDLE copy = firmware.hii.Add(exported, image);
  EXPECT_EQ(firmware.hii.String(copy, 5), u"five");
  EXPECT_EQ(firmware.hii.String(copy, 9), u"nine");
  EXPECT_EQ(firmware.hii.String(copy, 10, "fr-FR"), u"dix");
}

// Kept outside the fixture because the notification function is a plain function without a context
// argument.
std::vector<size_t> notifications;

EFI_STATUS EFIAPI Record(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE,
                         size_t type) {
  notifications.push_back(type);
  return EFI_SUCCESS;
}

TEST_F(Hii, UpdateIsAnnouncedAsARemovalAndAnAddition) {
  const std::vector<size_t> types = {EFI_HII_DATABASE_NOTIFY_NEW_PACK, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK,
                                     EFI_HII_DATABASE_NOTIFY_ADD_PACK};
  for (const size_t type : types) {
    EFI_HANDLE watch = nullptr;
    firmware.hii.RegisterPackageNotify(&firmware.hii, EFI_HII_PACKAGE_FORMS, nullptr, Record, type, &watch);
  }
  const ByteVector list = fake::PackageList(kGuid, {FormsWithVariableStore()});
  // Adding the list gives the first notification, and updating it with the same bytes gives the
  // removal and then the addition.
  firmware.hii.UpdatePackageList(&firmware.hii, firmware.hii.Add(list), list.data());
  EXPECT_EQ(notifications, types);
}

TEST_F(Hii, RoutingServesAVariableStoreWithoutItsDriver) {
  // The handle has a device path but no configuration protocol, so routing has to serve the
  // variable itself.
  const EFI_HANDLE driver = firmware.handles.AddPath(fake::VendorPath(kGuid));
  firmware.hii.Add(fake::PackageList(kGuid, {FormsWithVariableStore()}), driver);
  firmware.variables.Set(u"V", kGuid, {1, 2, 3, 4}, uefi::kPersistent);
  auto* routing = &firmware.routing;
  const std::u16string header = fake::ConfigHeader(kGuid, u"V", driver);
  const char16_t* progress = nullptr;

  // An odd number of digits is padded in front: ABC becomes 0ABC, stored low byte first as BC at
  // offset 1 and 0A at offset 2.
  EXPECT_EQ(routing->RouteConfig(routing, (header + u"&OFFSET=1&WIDTH=2&VALUE=ABC").c_str(), &progress),
            EFI_SUCCESS);
  EXPECT_EQ(firmware.Variable(u"V"), (ByteVector{1, 0xBC, 0x0A, 4}));

  char16_t* answer = nullptr;
  const std::u16string request = header + u"&OFFSET=0&WIDTH=2&OFFSET=3&WIDTH=1";
  ASSERT_EQ(routing->ExtractConfig(routing, request.c_str(), &progress, &answer), EFI_SUCCESS);
  // Bytes 01 and BC read back as bc01, highest offset first and in lower case.
  EXPECT_EQ(uefi::TakePoolString(answer), header + u"&OFFSET=0&WIDTH=2&VALUE=bc01&OFFSET=3&WIDTH=1&VALUE=04");
  // Two bytes from offset 3 reach past the end of the four-byte variable.
  EXPECT_EQ(routing->ExtractConfig(routing, (header + u"&OFFSET=3&WIDTH=2").c_str(), &progress, &answer),
            EFI_DEVICE_ERROR);
}

}  // namespace
