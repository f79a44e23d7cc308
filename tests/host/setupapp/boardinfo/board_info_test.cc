// The board information providers, against services that a test controls.
#include "setupapp/boardinfo/board_info.h"

#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/boardinfo/oc_items.h"
#include "setupapp/boardinfo/raid_settings.h"
#include "setupapp/boardinfo/storage_list.h"
#include "setupapp/boardinfo/update_capsule.h"
#include "setupapp/session/session_state.h"
#include "tests/support/cached_settings_test.h"
#include "uefi/hob.h"
#include "uefi/platform/cpu_info.h"
#include "uefi/platform/hardware_monitor.h"
#include "uefi/platform/memory_info.h"
#include "uefi/platform/oc_readings.h"
#include "uefi/protocols/disk_info.h"

namespace setupapp {
namespace {

using BoardInformation = CachedSettingsTest;

// What all three sensor entries of the monitor return, whatever sensor number they are asked for.
// A test sets it just before it asks for a text.
int32_t reading = 0;
int32_t EFIAPI ReadSensor(uint16_t) { return reading; }
HARDWARE_MONITOR_PROTOCOL monitor = {ReadSensor, ReadSensor, ReadSensor};

// With the alert colour as "!" and no others.
std::string Shown(std::u16string text) {
  // The mark goes in before the loop below erases the escapes, which carry the only trace of the
  // colour.
  if (text.starts_with(u"\x1b[;42;m")) text.insert(0, u"!");
  // Cuts from each escape through the "m" that ends it: with the mark in front, the alert sequence
  // starts at 1 and its "m" is at 7, so 7 characters go.
  for (size_t at; (at = text.find(u'\x1b')) != text.npos;) text.erase(at, text.find(u'm', at) + 1 - at);
  return fake::ToUtf8(text);
}

TEST_F(BoardInformation, ReadingsAlertJustOutsideTheirRanges) {
  using enum BoardInfo;
  uefi::InstallOnNewHandle(&monitor);
  // Temperatures come in tenths of a degree and are cut, not rounded: 749 gives 74. The
  // temperature limit itself alerts (750), while a voltage, in millivolts, may equal its limit:
  // 1550 is plain and 1551 alerts.
  const std::tuple<BoardInfo, int32_t, const char*> cases[] = {
      {kCpuTemperature, 749, "74°C"},   {kCpuTemperature, 750, "!75°C"},    {kCpuTemperature, -50, "-5°C"},
      {kBoardTemperature, 599, "59°C"}, {kBoardTemperature, 600, "!60°C"},  {kCoreVoltage, 1550, "1.550 V"},
      {kCoreVoltage, 1551, "!1.551 V"}, {kMemoryVoltage, 1651, "!1.651 V"}, {kRail3V3, 2970, "2.970 V"},
      {kRail3V3, 2969, "!2.969 V"},     {kRail3V3, 3630, "3.630 V"},        {kRail5V, 5501, "!5.501 V"},
      {kRail12V, 12'005, "12.005 V"},   {kRail12V, 10'799, "!10.799 V"},
  };
  for (const auto& [info, value, text] : cases) {
    reading = value;
    EXPECT_EQ(Shown(GetBoardInfoText(info)), text);
  }
}

TEST_F(BoardInformation, AFanAlertsAtTheLowLimitOfItsGroup) {
  uefi::InstallOnNewHandle(&monitor);
  // A limit of 2 alerts at 300 RPM and below, for the CPU fan and the optional one alike. The
  // chassis fan at the same speed stays plain, as its group has its own limit, and a speed of 0
  // reads as no fan instead of an alert.
  Group(0).low_limit = 2;
  const std::tuple<Fan, int32_t, const char*> cases[] = {
      {Fan::kCpu, 301, "301 RPM"},      {Fan::kCpu, 300, "!300 RPM"}, {Fan::kOptionalCpu, 300, "!300 RPM"},
      {Fan::kChassis1, 300, "300 RPM"}, {Fan::kCpu, 0, "N/A"},        {Fan::kFlowRate, 3, "3 L/M"},
  };
  for (const auto& [fan, speed, text] : cases) {
    reading = speed;
    EXPECT_EQ(Shown(ReadFan(fan).text), text);
  }
}

TEST_F(BoardInformation, WithoutServicesThereAreStillTexts) {
  EXPECT_EQ(Shown(GetBoardInfoText(BoardInfo::kCpuName)), " ");
  EXPECT_EQ(Shown(GetBoardInfoText(BoardInfo::kMemorySizeAndSpeed)), "0 MB (DDR4 0MHz)");
  EXPECT_EQ(Shown(GetDimmInfoText(2)), "DIMM_B1: N/A");
  EXPECT_EQ(Shown(ReadFan(Fan::kCpu).text), "N/A");
  EXPECT_EQ(FormatOcItemValue(6887, OcItemKind::kVoltage), u"0.000V");
}

// Each block gets an 8-byte header whose length field counts the header too, and a block of type
// 0xFFFF ends the list. That length has 16 bits, so a block's data must stay below 64 KB.
ByteVector HobList(std::initializer_list<std::pair<uint16_t, ByteVector>> blocks) {
  ByteWriter out;
  for (const auto& [type, data] : blocks) out.U16(type).U16(8 + data.size()).U32(0).Bytes(data);
  return out.U16(0xFFFF).U16(8).U32(0).Take();
}

class BaseClock : public CachedSettingsTest, public testing::WithParamInterface<bool> {};

TEST_P(BaseClock, IsTheStoredOneUnlessTheEarlyFirmwareSetItAside) {
  const bool set_aside = GetParam();
  ByteVector state = ByteWriter().Guid("2193D8E5-4A71-45BF-A326-B1485754D3AA"_guid).Zeros(9600).Take();
  // The offset 9586 counts from the start of the block, whose 8-byte header HobList adds later.
  // The values 0x10 and 0xEF are complements, so bit 4 alone must decide.
  state[9586 - 8] = set_aside ? 0x10 : 0xEF;
  ByteVector hobs = HobList({{EFI_HOB_TYPE_GUID_EXTENSION, state}});
  HandOff(hobs);
  oc[0] = 1;
  // In units of 100 Hz: 1,025,000 is 102.5 MHz.
  uefi::StoreBytes(oc, oc_field::kBaseClock, BytesOf(uint32_t{1'025'000}));
  // Bits 8 to 15 hold the ratio, 0x28 or 40, which gives 4000 MHz at a clock of 100 and 4100 at
  // 102.5. The upper half is filled to show that it is ignored.
  firmware.hardware.msrs[IA32_PERF_STATUS] = 0x1234'2800;

  EXPECT_EQ(GetBoardInfoText(BoardInfo::kBaseClock), set_aside ? u"100.0000 MHz" : u"102.5000 MHz");
  EXPECT_EQ(GetBoardInfoText(BoardInfo::kCpuFrequency), set_aside ? u"4000 MHz" : u"4100 MHz");
}
INSTANTIATE_TEST_SUITE_P(, BaseClock, testing::Bool());

TEST_F(BoardInformation, TimingsComeFromTheChannelsThatHaveMemory) {
  MEMORY_INFO_PROTOCOL memory{};
  // This slot belongs to channel B, so the same item has a text for B and an empty one for A.
  memory.dimm_status[3] = MEMORY_INFO_PROTOCOL::kDimmPresent;
  uefi::InstallOnNewHandle(&memory);
  // Ones surround the fields, so that a wrong shift or mask changes the result: bits 16 to 20 here
  // hold 16, and bits 4 to 7 of the next register hold 9.
  firmware.hardware.registers.Set(0xFED14470, 0xFFF0FFFF);
  firmware.hardware.registers.Set(0xFED14424, 0xFFFFFF9F);

  EXPECT_EQ(GetOcItemKind(6721), OcItemKind::kChannelB);
  EXPECT_EQ(GetOcItemKind(6722), std::nullopt);
  EXPECT_EQ(FormatOcItemValue(6721, OcItemKind::kChannelA), u"");
  EXPECT_EQ(FormatOcItemValue(6721, OcItemKind::kChannelB), u"   16");
  EXPECT_EQ(FormatOcItemValue(7501, *GetOcItemKind(7501)), u"  9");
}

// A SATA drive that answers with its own identify words. The handle keeps a pointer to the object
// itself, so a disk must neither move nor go away while the list is built.
struct Disk : EFI_DISK_INFO_PROTOCOL {
  Disk(fake::Firmware& firmware, uint8_t controller, uint32_t channel)
      : EFI_DISK_INFO_PROTOCOL{}, port(channel) {
    Identify = uefi::Method<&Disk::GetWords>;
    WhichIde = uefi::Method<&Disk::GetPort>;
    std::fill_n(&words[27], 20, 0x2020);
    // Identify text has its first character in the high byte of each word. This must follow the
    // fill, which pads the 40-character model name with spaces.
    words[27] = 'A' << 8 | 'B';
    EFI_HANDLE handle = firmware.handles.AddPath(
        fake::PciPath(controller)
            .Append({MESSAGING_DEVICE_PATH, MSG_SATA_DP, ByteWriter().U16(port).U32(0).bytes()}));
    uefi::Install<EFI_DISK_INFO_PROTOCOL>(handle, this);
  }
  EFI_STATUS GetWords(void* data, uint32_t*) {
    std::memcpy(data, words, sizeof(words));
    return EFI_SUCCESS;
  }
  EFI_STATUS GetPort(uint32_t* channel, uint32_t* device) {
    *channel = port;
    *device = 0;
    return EFI_SUCCESS;
  }

  uint32_t port;
  uint16_t words[256] = {};
};

TEST_F(BoardInformation, ListsTheDrivesOfTheChipsetsController) {
  Disk small(firmware, 0x17, 1), long_sectors(firmware, 0x17, 2), optical(firmware, 0x17, 3);
  // Neither of the first two may show: port 12 is one past the last of the 12 entries, and the
  // other sits on a different PCI device.
  Disk beyond(firmware, 0x17, 12), elsewhere(firmware, 0x1F, 4), tiny(firmware, 0x17, 5);
  // Word 61 is the high half of the sector count: 0x100 << 16 sectors of 512 bytes are
  // 8,589,934,592 bytes, cut to 8.5GB.
  small.words[61] = 0x100;
  tiny.words[61] = 2;  // 64 MB, which is not 0.0GB.
  // Bit 10 announces 48-bit addressing, so the count comes from words 100 to 103: word 102 makes
  // it 2^32. Word 106 says that words 117 and 118 give the sector length, here 2048 words or 4096
  // bytes. The product, 2^44 bytes, shows as 17592.1GB.
  long_sectors.words[83] = 1 << 10;
  long_sectors.words[102] = 1;
  long_sectors.words[106] = 0x5000;
  long_sectors.words[117] = 2048;
  optical.words[0] = 0x8000;

  const SetupSession session;
  BuildStorageList();
  std::string all;
  for (size_t port = 0; port < kStorageEntryCount; ++port) all += Shown(GetStorageText(port)) + "|";
  EXPECT_EQ(all, "|P2: AB (8.5GB)|P3: AB (17592.1GB)|P4: AB ATAPI||P6: AB (64MB)|||||||");
}

TEST_F(BoardInformation, RaidSettingsAreWrittenOnlyWhenAllFitAndAFailureIsReported) {
  firmware.variables.Set(kOneClickSetupName, kOneClickSetupGuid, ByteVector(kOneClickSetupSize));
  firmware.variables.Set(kPchSetupName, kPchSetupGuid, ByteVector(2400), uefi::kPersistent);
  // The store ends right before the policy's byte. The other two stores fit, yet nothing may be
  // written to them either.
  firmware.variables.Set(kSetupName, kSetupGuid, ByteVector(setup_field::kStorageRomPolicy));
  EXPECT_EQ(ApplyRaidWizardSettings(), EFI_BAD_BUFFER_SIZE);
  EXPECT_THAT(firmware.variables.writes(), testing::IsEmpty());

  // Setup already holds the RAID mode here, and still the condition must be false after the failed
  // write to the other store.
  setup[setup_field::kSataMode] = kSataRaid;
  firmware.variables.Set(kSetupName, kSetupGuid, setup);
  firmware.variables.FailWrites(kPchSetupName);
  EXPECT_EQ(ApplyRaidWizardSettings(), EFI_DEVICE_ERROR);
  EXPECT_FALSE(CheckRaidSetupCondition());

  firmware.variables.StopFailing();
  EXPECT_EQ(ApplyRaidWizardSettings(), EFI_SUCCESS);
  EXPECT_TRUE(CheckRaidSetupCondition());
  EXPECT_EQ(firmware.variables.Find(kPchSetupName)->data[setup_field::kSataMode], kSataRaid);
}

TEST_F(BoardInformation, TheUpdateCapsuleIsTheFirstWholeOne) {
  constexpr EFI_GUID kUpdate = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;
  constexpr EFI_GUID kWrapper = "CB0F5074-AB19-5541-9241-388E487BBDC0"_guid;
  // The header is 28 bytes: the GUID's 16 and three 32-bit fields. The sizes are passed in and not
  // computed, so that a case can claim more than it has.
  const auto capsule = [](const EFI_GUID& guid, uint32_t header_size, uint32_t size, ByteSpan body = {}) {
    return ByteWriter().Guid(guid).U32(header_size).U32(0).U32(size).Bytes(body).Take();
  };
  // The block holds only the capsule's address and length, so the bytes must outlive the search.
  const auto hob = [](const ByteVector& bytes) {
    return std::pair(EFI_HOB_TYPE_UEFI_CAPSULE,
                     ByteWriter().U64(reinterpret_cast<uintptr_t>(bytes.data())).U64(bytes.size()).Take());
  };
  // The second claims 29 bytes where 28 exist.
  const ByteVector whole = capsule(kUpdate, 28, 28), cut_short = capsule(kUpdate, 28, 29);
  // This wrapper's header would reach past its 56 bytes, so the capsule inside must not be found.
  // The good wrapper differs only in its header size.
  const ByteVector overlong_wrapper = capsule(kWrapper, 4096, 0, whole),
                   wrapped = capsule(kWrapper, 28, 0, whole);

  EXPECT_TRUE(FindUpdateCapsuleInHob().empty());
  ByteVector hobs = HobList({hob(cut_short), hob(overlong_wrapper), hob(wrapped), hob(whole)});
  HandOff(hobs);
  // Comparing addresses shows that the result points into the wrapper's own bytes, behind its
  // 28-byte header, and that it wins over the bare capsule listed after it.
  EXPECT_EQ(FindUpdateCapsuleInHob().data(), &wrapped[28]);
  EXPECT_EQ(FindUpdateCapsuleInHob().size(), whole.size());
}

}  // namespace
}  // namespace setupapp
