// The board's hook members, each run through its hook.
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/data/model.h"
#include "engine/variables/cache.h"
#include "post/platform/gpio.h"
#include "post/settings.h"
#include "tests/host/post/manager/post_fixture.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/hob.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/management_engine.h"
#include "uefi/platform/platform_policy.h"
#include "uefi/platform/post_interface.h"
#include "uefi/platform/setup_services.h"
#include "uefi/protocols/acpi_table.h"
#include "uefi/protocols/console_control.h"

namespace post {
namespace {

using engine::CallHook;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Gpio = FirmwareTest;

// The low half of the id is the pad, 10, and the byte above it the group, 2. Pad 10 has its
// ownership nibble at bits 8 to 11 of the second word (10 % 8 * 4 = 8), and its configuration lies
// 80 bytes (0x50) into the group's block, at eight bytes a pad.
TEST_F(Gpio, ReadsOnlyValidPadsThatTheHostOwns) {
  constexpr uint32_t kPad = 0x0102000A;
  auto& registers = firmware.hardware.registers;
  bool high = false;
  EXPECT_EQ(GpioGetInputValue(kPad, high), EFI_INVALID_PARAMETER);

  registers.Set(0xE00F8002, 0xA2C9, 2);
  // Bit 1 is the input level. It is cleared first so that the false answer of IsGpioInputLow below
  // can come from the ownership alone and not from a high level.
  registers.Set(0xFDAE0450, ~2u);
  registers.Set(0xFDAE0024, 0x100);
  EXPECT_EQ(GpioGetInputValue(kPad, high), EFI_UNSUPPORTED);
  EXPECT_FALSE(IsGpioInputLow(kPad));
  // Bits 8 and 9 are cleared and the others left set: the nibble is 0xC and still means the host,
  // so just its two low bits name the owner.
  registers.Set(0xFDAE0024, ~0x300u);
  EXPECT_TRUE(IsGpioInputLow(kPad));
  registers.Set(0xFDAE0450, 2);
  EXPECT_FALSE(IsGpioInputLow(kPad));
  // The first id is of the other series, the second names pad 13 of a group that ends at 12, the
  // third a group beyond the table.
  for (const uint32_t pad : {0x0202000A, 0x0104000D, 0x010A0000}) {
    EXPECT_EQ(GpioGetInputValue(pad, high), EFI_INVALID_PARAMETER);
  }
}

// The LP series has fewer groups, laid out otherwise, and a pad id names its series.
TEST_F(Gpio, LpSeriesReadsThroughItsOwnGroupTable) {
  constexpr uint32_t kPad = 0x02040014;  // group 4, pad 20: the H series has only 13 pads there
  auto& registers = firmware.hardware.registers;
  registers.Set(0xE00F8000, 0x9D488086);
  // Pad 20 is in the third word at bits 16 to 19 (20 / 8 = 2, 20 % 8 * 4 = 16). A nibble of 4 has
  // both owner bits clear; the 1 set further down does not.
  registers.Set(0xFDAE0048, 4u << 16);  // the pad's nibble without ownership bits
  registers.Set(0xFDAE0580 + 20 * 8, 2);
  bool high = false;
  EXPECT_EQ(GpioGetInputValue(kPad, high), EFI_SUCCESS);
  EXPECT_TRUE(high);
  registers.Set(0xFDAE0048, 1u << 16);
  EXPECT_EQ(GpioGetInputValue(kPad, high), EFI_UNSUPPORTED);

  // Pad 11 is the last of group 7, so it is accepted while pad 12, in the loop below, is not.
  registers.Set(0xFDAD0024, 0);
  EXPECT_EQ(GpioGetInputValue(0x0207000B, high), EFI_SUCCESS);
  for (const uint32_t pad : {0x0207000Cu, 0x02080000u, 0x0102000Au}) {
    EXPECT_EQ(GpioGetInputValue(pad, high), EFI_INVALID_PARAMETER) << std::hex << pad;
  }
}

class Members : public PostTest {
 protected:
  // Each call writes the whole variable from a zeroed buffer, so a field that is not listed goes
  // back to 0 and an empty list clears them all. It changes the stored variable, not the setup
  // cache. Offsets must be below kSetupSize.
  void StoreSetup(std::initializer_list<std::pair<size_t, uint8_t>> fields) {
    ByteVector setup(kSetupSize);
    for (const auto& [offset, value] : fields) setup[offset] = value;
    firmware.variables.Set(u"Setup", kSetupGuid, setup);
  }
  static ByteVector Cached(size_t offset, size_t count = 1) {
    return ToVector(ByteSpan(engine::CurrentCache()[engine::kSetupVariable]).subspan(offset, count));
  }
  // A management engine in its normal mode, whose settings offer the MEBX key.
  void InstallManagementEngine(ME_POLICY_PROTOCOL& policy) {
    uefi::InstallOnNewHandle(&policy);
    uefi::InstallOnNewHandle(&me_host);
    firmware.variables.Set(u"MeSetup", kMeSetupGuid, ByteWriter().Zeros(1796).U8(4).Take());
  }

  ME_HOST_INTERFACE_PROTOCOL me_host = {.GetOperatingMode = [](uint32_t* mode) EFIAPI {
    *mode = 0;
    return EFI_SUCCESS;
  }};
};

TEST_F(Members, CtrlPAsksForMebxOnce) {
  // The blocks lie behind the head in memory and are told apart by length and name. A block
  // without the name comes first, so the request arrives only if the search steps over it.
  struct {
    ME_POLICY_PROTOCOL head = {.total_size = 100, .block_count = 2};
    ME_CONFIG_BLOCK other = {{.length = sizeof(ME_CONFIG_BLOCK)}};
    ME_CONFIG_BLOCK config = {{.length = sizeof(ME_CONFIG_BLOCK), .name = ME_CONFIG_BLOCK::kName}};
  } policy;
  InstallManagementEngine(policy.head);
  SetQuietBoot(0);
  const size_t before = firmware.keyboard.NotificationCount();
  PowerOn();
  EXPECT_THAT(ConsoleText(), HasSubstr("Press <CTRL + P> to Enter MEBX setup menu"));
  Press(Key(u'p').Control());
  EXPECT_THAT(ConsoleText(), HasSubstr("Entering MEBX setup menu ......"));
  EXPECT_TRUE(policy.config.flags == 1 << 11 && policy.other.flags == 0);
  EXPECT_EQ(firmware.keyboard.NotificationCount(), before);
}

// Keys struck together are announced in one walk of the keyboard's list, before any withdrawal can run.
TEST_F(Members, QuickCtrlPsOnTheLogoAskForMebxOnceAndTheLogoComesBackAfterIt) {
  struct {
    ME_POLICY_PROTOCOL head = {.total_size = 100, .block_count = 1};
    ME_CONFIG_BLOCK config = {{.length = sizeof(ME_CONFIG_BLOCK), .name = ME_CONFIG_BLOCK::kName}};
  } policy;
  InstallManagementEngine(policy.head);
  SetTimeout(3);
  const size_t before = firmware.keyboard.NotificationCount();
  PowerOn();
  auto* control = uefi::Locate<EFI_CONSOLE_CONTROL_PROTOCOL>();
  auto mode = EfiConsoleControlScreenText;
  control->GetMode(control, &mode, nullptr, nullptr);
  ASSERT_EQ(mode, EfiConsoleControlScreenGraphics);

  const Key ctrl_p = Key(u'P').With(EFI_RIGHT_CONTROL_PRESSED);
  // Two strokes are waiting before Press adds the third, so the handler can be called again after
  // it has already asked for its own withdrawal.
  firmware.keyboard.Queue(ctrl_p);
  firmware.keyboard.Queue(ctrl_p);
  Press(ctrl_p);
  EXPECT_EQ(policy.config.flags, ME_CONFIG_BLOCK::kMebxRequested);
  EXPECT_EQ(firmware.keyboard.NotificationCount(), before);
  control->GetMode(control, &mode, nullptr, nullptr);
  EXPECT_EQ(mode, EfiConsoleControlScreenText);

  uefi::SignalEventGroup(MEBX_EXIT_GROUP);
  Wait(10ms);
  control->GetMode(control, &mode, nullptr, nullptr);
  EXPECT_EQ(mode, EfiConsoleControlScreenGraphics);
}

TEST_F(Members, TheMebxKeyIsWithdrawnWhenSetupOpens) {
  struct {
    ME_POLICY_PROTOCOL head = {.total_size = 100, .block_count = 1};
    ME_CONFIG_BLOCK config = {{.length = sizeof(ME_CONFIG_BLOCK), .name = ME_CONFIG_BLOCK::kName}};
  } policy;
  InstallManagementEngine(policy.head);
  SetQuietBoot(0);
  SetTimeout(3);
  const size_t before = firmware.keyboard.NotificationCount();
  PowerOn();
  // Without this check the equal count after F2 would also hold for a key that was not registered
  // at all.
  EXPECT_GT(firmware.keyboard.NotificationCount(), before);
  Press(Key::F2);
  ASSERT_TRUE(EntersSetup());
  EXPECT_EQ(firmware.keyboard.NotificationCount(), before);
  Press(Key(u'p').Control());
  EXPECT_EQ(policy.config.flags, 0u);
}

TEST_F(Members, TheFirstSetupRequestHobCounts) {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  for (const uint8_t first : {0, 1}) {
    ByteWriter hobs;
    // A first HOB of 16 bytes, two GUID HOBs of 32 (8 of header, 16 of GUID, 8 of data) and an end
    // marker of 8. A reader steps by these lengths, so they must be exact.
    hobs.U16(1).U16(16).Zeros(12);
    // The second request is 1 in both rounds. With a 0 before it the answer must be no, which
    // fails if the last HOB, or just any of them, decides.
    for (const uint8_t request : {first, uint8_t{1}})
      hobs.U16(4).U16(32).U32(0).Guid(SETUP_REQUEST_HOB).U64(request);
    ByteVector list = hobs.U16(0xFFFF).U16(8).U32(0).Take();
    gBS->InstallConfigurationTable(&uefi::kHobListGuid, list.data());
    engine::DriverInstance::Current().Enter(image);
    CallHook(engine::HOOK_CHECK_POST_KEYS);
    EXPECT_EQ(engine::State().EnterSetupRequested, first == 1);
  }
}

TEST_F(Members, TheRsdpCopyOfAnEfiBootIsBlankedForALegacyOne) {
  static std::vector<ByteVector> copies;
  LEGACY_REGION_COPY_PROTOCOL region = {
      .Copy = [](const void* data, size_t, size_t size, void** address) EFIAPI {
        copies.push_back(ToVector({static_cast<const uint8_t*>(data), size}));
        // The address points into the inner vector's own buffer, which stays where it is when the
        // outer vector grows and moves its elements. The copy can therefore still be blanked
        // through it at the legacy boot.
        if (address) *address = copies.back().data();
        return EFI_SUCCESS;
      }};
  uefi::InstallOnNewHandle(&region);
  ByteVector rsdp(36, 'R');
  gBS->InstallConfigurationTable(&ACPI_10_TABLE_GUID, rsdp.data());
  StoreSetup({{4655, 1}});
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);

  CallHook(engine::HOOK_BEFORE_EFI_BOOT);
  EXPECT_THAT(copies, ElementsAre(rsdp, ElementsAre('I', 'F', 'E', '$', 0)));
  const auto attributes = uefi::ReadRegister<uint32_t>(0xE0000084);
  CallHook(engine::HOOK_BEFORE_LEGACY_BOOT);
  EXPECT_EQ(copies[0], ByteVector(36));
  EXPECT_EQ(uefi::ReadRegister<uint32_t>(0xE0000084), attributes);
}

TEST_F(Members, EpFollowsEachSave) {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  // Stored after the driver has started, so the hook must go by the variable as it is at the save.
  // The bytes at 1541 and 1542 become 0x020100, little-endian, and the 3 at 1544 moves to the end.
  StoreSetup({{1541, 1}, {1542, 2}, {1544, 3}, {1548, 4}, {1556, 5}});
  CallHook(engine::HOOK_AFTER_VARIABLES_SAVED);
  CallHook(engine::HOOK_AFTER_VARIABLES_SAVED);
  EXPECT_EQ(firmware.Variable(u"Ep"),
            ByteWriter().U64(0x020100).U64(4 ^ kEpMaskA).U64(5 ^ kEpMaskB).U64(3).Take());
  EXPECT_EQ(firmware.variables.TimesWritten(u"Ep"), 1);
  StoreSetup({});
  CallHook(engine::HOOK_AFTER_VARIABLES_SAVED);
  EXPECT_THAT(firmware.Variable(u"Ep"), IsEmpty());
  // The count is a little-endian 32-bit number and goes up with each save, also with the one that
  // found Ep unchanged.
  EXPECT_THAT(firmware.Variable(u"SetUpdateCountVar"), ElementsAre(3, 0, 0, 0));
}

TEST_F(Members, CsmAndUsbValuesAreMadeConsistentBeforeASave) {
  StoreSetup({{4655, 2}});
  firmware.variables.Set(u"SecureBootSetup", kBoardFormSetGuid, {0});
  firmware.variables.Set(u"UsbSupport", kSetupGuid, ByteVector(33));
  firmware.variables.Set(u"DefaultBootOrder", kDefaultBootOrderGuid, {1, 0});
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  engine::AddVariableRecord(
      {.guid = kBoardFormSetGuid, .name = u"SecureBootSetup", .flags = engine::kVariableByName, .size = 1});
  engine::AddVariableRecord(
      {.guid = kSetupGuid, .name = u"UsbSupport", .flags = engine::kVariableByName, .size = 33});
  engine::ResizeVariableCaches();
  CallHook(engine::HOOK_BEFORE_SETUP);
  CallHook(engine::HOOK_SETUP_LOOP_START);
  uefi::Announce(kBeforeSaveGuid);
  EXPECT_THAT(Cached(4655), ElementsAre(1));
  EXPECT_THAT(Cached(4660, 5), ElementsAre(0, 5, 5, 2, 5));
  EXPECT_THAT(firmware.Variable(u"DefaultBootOrder"), IsEmpty());
  const auto usb = engine::FindCachedVariable(u"UsbSupport", kSetupGuid);
  ASSERT_TRUE(usb);
  EXPECT_EQ(engine::CurrentCache()[*usb][27], 1);
}

TEST_F(Members, LoadingTheDefaultsKeepsWhatIsNoSetting) {
  TPM_POLICY_PROTOCOL tpm{};
  tpm.bytes[19] = 19;
  uefi::InstallOnNewHandle(&tpm);
  firmware.variables.Set(u"PCRBitmap", "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid, {0x1D});
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  StoreSetup({{1795, 7}, {1727, 1}, {1528, 8}, {1716, 9}});
  CallHook(engine::HOOK_BEFORE_SETUP);
  // A filler that no stored field uses shows which bytes the next hook leaves alone.
  engine::CurrentCache()[engine::kSetupVariable].assign(kSetupSize, 0xEE);
  CallHook(engine::HOOK_AFTER_LOAD_DEFAULTS);
  EXPECT_THAT(Cached(1794, 3), ElementsAre(0xEE, 7, 0));
  EXPECT_THAT(Cached(1532, 2), ElementsAre(8, 0xEE));
  EXPECT_THAT(Cached(1715), ElementsAre(0xEE));
  EXPECT_THAT(Cached(4013, 3), ElementsAre(1, 0, 19));
  // The bitmap 0x1D is 1 + 4 + 8 + 16. Each bit gets a byte of its own that holds the bit's
  // weight; bit 1 is clear and gives 0.
  EXPECT_THAT(Cached(4023, 5), ElementsAre(1, 0, 4, 8, 16));
}

TEST_F(Members, SomeChangesNeedThePlatformsOwnReset) {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  StoreSetup({});
  // Takes the all-zero settings as the state to compare with, so it must run before a change is
  // stored.
  CallHook(engine::HOOK_BEFORE_SETUP);
  for (const size_t changed : {1728, 2116}) {
    StoreSetup({{changed, 1}});
    CallHook(engine::HOOK_SETUP_SESSION_START);
    EXPECT_EQ(uefi::Locate<RESET_TYPE_POLICY_PROTOCOL>()->AdjustResetType(1), changed == 2116 ? 3 : 1);
  }
}

TEST_F(Members, ClassifiesTheSecureBootKeysWithoutTrustingTheirLengths) {
  constexpr uint8_t kKnown = 0x4B;
  SIGNATURE_SERVICES_PROTOCOL services = {.HashData = [](SIGNATURE_SERVICES_PROTOCOL*, const EFI_GUID*,
                                                         size_t, const uint8_t* const* data,
                                                         const size_t* length, uint8_t* digest) EFIAPI {
    // Starts from a known digest and spoils its first byte unless the key's last byte is kKnown:
    // 0x4B ^ 0x4B is 0 and leaves a match, while key 1 gives 0x4A and breaks it.
    std::ranges::copy(kKnownKeyDigests[1], digest);
    digest[0] ^= data[0][*length - 1] ^ kKnown;
    return EFI_SUCCESS;
  }};
  uefi::InstallOnNewHandle(&services);
  // The list has 45 bytes: 28 of header, 16 of owner GUID and 1 of key. The true signature size is
  // therefore 17.
  const auto list = [](uint8_t key, uint32_t signature_size = 17) {
    const EFI_GUID x509 = "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid;
    return ByteWriter().Guid(x509).U32(45).U32(0).U32(signature_size).Guid({}).U8(key).Take();
  };
  const auto set_database = [this](std::u16string_view name, ByteVector data) {
    firmware.variables.Set(name, "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid, std::move(data));
  };
  // These two sizes lie. 65536 is more than the list holds, and the 3 below is less than the owner
  // GUID's 16, where an unsigned 3 - 16 would wrap round to a huge length.
  set_database(u"dbt", list(kKnown, 0x10000));
  set_database(u"dbr", list(kKnown, 3));
  set_database(u"db", ByteWriter().Bytes(list(1)).Bytes(list(2)).Take());
  SetGlobal(u"dbDefault", list(2));
  SetGlobal(u"KEK", list(1));
  SetGlobal(u"KEKDefault", list(1));
  SetGlobal(u"PK", list(kKnown));
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  CallHook(engine::HOOK_AFTER_LOAD_PREVIOUS);
  EXPECT_THAT(firmware.Variable(u"SecureVarPresent"), ElementsAre(0, 1, 1, 3, 2, 4));
}

}  // namespace
}  // namespace post
