/*
 * Plays a driver that reports the health of a controller and its disk, and checks what the boot
 * code does with the answers. The fixture is itself the health, component name and test object:
 * tests set the states in a map, the code under test asks for them and calls the repair function,
 * and the fixture records what was repaired. One group of tests goes through the list shown in
 * setup, which must be refreshed before an entry is chosen; the other goes through the launch of a
 * boot image.
 */
#include "post/boot/driver_health.h"

#include <map>

#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "post/boot/device_repair.h"
#include "post/boot/launch.h"
#include "strings/boot.h"
#include "tests/support/boot_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/pool.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/protocols/form_browser2.h"

namespace post {
namespace {

using enum EFI_DRIVER_HEALTH_STATUS;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

// A driver that has made a partition of a disk: healthy, it has nothing to repair.
class PartitionDriver : public EFI_DRIVER_HEALTH_PROTOCOL {
 public:
  // Registers as the driver that manages the disk and has the partition as its child. These two
  // open records let the code under test find this driver on the way from the disk to the
  // partition.
  PartitionDriver(fake::Handles& handles, EFI_HANDLE disk, EFI_HANDLE partition)
      : EFI_DRIVER_HEALTH_PROTOCOL{uefi::Method<&PartitionDriver::GetStatus>,
                                   uefi::Method<&PartitionDriver::Mend>},
        partition_(partition) {
    const EFI_HANDLE driver = handles.Add<EFI_DRIVER_HEALTH_PROTOCOL>(this);
    void* opened = nullptr;
    const EFI_GUID& protocol = EFI_DEVICE_PATH_PROTOCOL::kGuid;
    gBS->OpenProtocol(disk, &protocol, &opened, driver, disk, EFI_OPEN_PROTOCOL_BY_DRIVER);
    gBS->OpenProtocol(disk, &protocol, &opened, driver, partition, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  }

  // Counts the questions about its own partition; those about other devices are turned away before
  // the count.
  int asked = 0;

 private:
  EFI_STATUS GetStatus(EFI_HANDLE, EFI_HANDLE child, EFI_DRIVER_HEALTH_STATUS* status,
                       EFI_DRIVER_HEALTH_HII_MESSAGE**, EFI_HII_HANDLE*) {
    if (child != partition_) return EFI_UNSUPPORTED;
    ++asked;
    *status = EFI_DRIVER_HEALTH_STATUS::Healthy;
    return EFI_SUCCESS;
  }
  EFI_STATUS Mend(EFI_HANDLE, EFI_HANDLE, EFI_STATUS(EFIAPI*)(size_t, size_t)) { return EFI_UNSUPPORTED; }

  EFI_HANDLE partition_;
};

// A driver that manages a controller, and has made a disk of it.
class Health : public BootTest, public EFI_DRIVER_HEALTH_PROTOCOL, public EFI_COMPONENT_NAME2_PROTOCOL {
 protected:
  // The controller and disk handles used in the body are declared further down, but they are
  // initialised before it runs, and BootTest, which holds the firmware, is built before them.
  Health()
      : EFI_DRIVER_HEALTH_PROTOCOL{uefi::Method<&Health::GetStatus>, uefi::Method<&Health::Mend>},
        EFI_COMPONENT_NAME2_PROTOCOL{uefi::Method<&Health::NameDriver>, uefi::Method<&Health::NameController>,
                                     "en-US;fr-FR"} {
    const EFI_HANDLE driver = firmware.handles.Add<EFI_DRIVER_HEALTH_PROTOCOL>(this);
    firmware.handles.Add<EFI_COMPONENT_NAME2_PROTOCOL>(this, driver);
    firmware.handles.Add<EFI_FORM_BROWSER2_PROTOCOL>(&browser);
    void* opened = nullptr;
    const EFI_GUID& protocol = EFI_DEVICE_PATH_PROTOCOL::kGuid;
    gBS->OpenProtocol(controller, &protocol, &opened, driver, controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
    // Makes the disk a child of the controller. Together with the line above, this gives the
    // driver's list two entries: 0 is the controller itself, 1 is the disk.
    gBS->OpenProtocol(controller, &protocol, &opened, driver, disk, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  }

  // The entry is an index into the list that the refresh builds, so the refresh has to come first.
  // Driver 0 is the fixture.
  void Select(size_t entry) {
    RefreshDriverHealthList(0);
    ProcessDriverHealthController(control, entry);
  }

  EFI_STATUS GetStatus(EFI_HANDLE asked, EFI_HANDLE child, EFI_DRIVER_HEALTH_STATUS* status,
                       EFI_DRIVER_HEALTH_HII_MESSAGE** messages, EFI_HII_HANDLE* form) {
    // A null controller is let through: that is the question about the driver as a whole, and it
    // gets the state stored under the null child. Devices that the map does not hold are not
    // managed here.
    if ((asked && asked != controller) || !health.contains(child)) return EFI_UNSUPPORTED;
    *status = health[child];
    if (form) *form = engine::Handles().own_hii_handle;
    if (messages) {
      // The second message has a string number that is not expected to resolve, and the zeroed
      // entry ends the list. The copy is released from its buffer because the caller takes over
      // the pool memory and has to free it.
      const EFI_DRIVER_HEALTH_HII_MESSAGE list[] = {
          {engine::Handles().own_hii_handle, STR_HDD}, {engine::Handles().own_hii_handle, 0xFFFF}, {}};
      *messages =
          reinterpret_cast<EFI_DRIVER_HEALTH_HII_MESSAGE*>(uefi::Buffer::CopyOf(BytesOf(list))->Release());
    }
    return EFI_SUCCESS;
  }

  // A repair always reports success; whether it helped shows in the state that is asked for next,
  // which the test chooses through after_repair.
  EFI_STATUS Mend(EFI_HANDLE, EFI_HANDLE child, EFI_STATUS(EFIAPI*)(size_t, size_t)) {
    repaired.push_back(child);
    health[child] = after_repair;
    // The loader's image exists only from here on, so a load before the repair fails and one after
    // it succeeds.
    firmware.images.Add({.path = loader});
    return EFI_SUCCESS;
  }

  EFI_STATUS NameDriver(const char* language, const char16_t** name) {
    *name = u"RAID Driver";
    // Answers for one of the two languages it lists, so the caller has to ask with a tag that the
    // driver accepts.
    return std::string_view(language) == "en-US" ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }

  EFI_STATUS NameController(EFI_HANDLE, EFI_HANDLE child, const char*, const char16_t** name) {
    *name = u"RAID";
    // Only the controller has a name. For the disk the caller must fall back to text made from the
    // device paths.
    return child ? EFI_UNSUPPORTED : EFI_SUCCESS;
  }

  const uefi::DevicePath disk_path =
      fake::PciPath(3).Append({MESSAGING_DEVICE_PATH, MSG_SCSI_DP, ByteVector(4)});
  const uefi::DevicePath loader = uefi::DevicePath(disk_path).AppendFile(u"os");
  // Members are initialised in the order they stand: the paths come first, then the handles made
  // from them, then the map that uses the disk's handle as a key.
  const EFI_HANDLE controller = firmware.handles.AddPath(fake::PciPath(3));
  const EFI_HANDLE disk = firmware.handles.AddPath(disk_path);
  // By child; null is the controller itself.
  std::map<EFI_HANDLE, EFI_DRIVER_HEALTH_STATUS> health = {{nullptr, Healthy}, {disk, RepairRequired}};
  EFI_DRIVER_HEALTH_STATUS after_repair = Healthy;
  std::vector<EFI_HANDLE> repaired;
  EFI_FORM_BROWSER2_PROTOCOL browser{};
  engine::CONTROL_RECORD control;
};

TEST_F(Health, LinesNameTheDriverItsControllersAndTheirStatus) {
  // The driver's line shows the state of the controller, Healthy, although the disk below it needs
  // repair.
  EXPECT_EQ(GetDriverHealthDriverName(0), u"RAID Driver     Healthy");
  EXPECT_FALSE(GetDriverHealthDriverName(1));
  RefreshDriverHealthList(0);
  // A second refresh must replace the list and not add to it: the count stays 2 and does not
  // become 4.
  RefreshDriverHealthList(0);
  EXPECT_EQ(firmware.Variable(u"DrvHealthCtrlCnt"), fake::Pack(uint64_t{2}));
  EXPECT_THAT(fake::ToUtf8(*GetDriverHealthControllerName(1)),
              MatchesRegex("Controller .+ Child .+     Repair Required"));
  // 77 is not a defined state, so the line keeps the name and its padding but has no status text.
  health[nullptr] = EFI_DRIVER_HEALTH_STATUS{77};
  EXPECT_EQ(GetDriverHealthControllerName(0), u"RAID     ");
  EXPECT_FALSE(GetDriverHealthControllerName(2));
}

TEST_F(Health, TheFormsSeeTheCountOfTheDriverChosenLast) {
  // Fills the table until the index that the forms use exists. The record at that index is then
  // one of those added here and refers to the count variable.
  while (engine::Variables().size() <= engine::kHealthControllerCountVariable) {
    engine::AddVariableRecord({.guid = kDriverHealthControllersGuid, .name = u"DrvHealthCtrlCnt"});
  }
  // There is no second driver, so the cache is loaded with the result for a driver that does not
  // exist. The refresh for driver 0 must then reach the cache as well as the firmware's variable,
  // or the forms would not read 2.
  RefreshDriverHealthList(1);
  engine::InitVariableCache();
  RefreshDriverHealthList(0);
  EXPECT_EQ(engine::ReadVariableNumber(engine::kHealthControllerCountVariable, 0, 2), 2u);
}

TEST_F(Health, ARepairThatWantsConfigurationLeadsToTheDriversForm) {
  control.page = engine::AddPageRecord({}).index;
  // Carries the same HII handle that GetStatus returns as the form, which connects the driver's
  // answer to this page. It starts hidden and with another parent, so the last two checks show
  // that both were changed.
  const auto& form = engine::AddPageRecord(
      {.hii_handle = engine::Handles().own_hii_handle, .parent = 9, .flags = engine::kPageHidden});
  after_repair = ConfigurationRequired;
  Select(1);
  EXPECT_THAT(repaired, ElementsAre(disk));
  // The unresolvable second message adds no line to the box.
  EXPECT_THAT(boxes, ElementsAre("Driver Health: HDD\n"));
  EXPECT_EQ(control.destination_page, form.index);
  EXPECT_EQ(form.parent, control.page);
  EXPECT_FALSE(form.Has(engine::kPageHidden));
}

TEST_F(Health, AReconnectNeedsConsent) {
  health[nullptr] = ReconnectRequired;
  // The state stays ReconnectRequired for both passes. Answer 1 agrees and 0 declines, so the
  // single entries checked below come from the first pass.
  for (const uint8_t answer : {1, 0}) {
    box_answer = answer;
    Select(0);
  }
  EXPECT_THAT(firmware.handles.disconnected, ElementsAre(controller));
  EXPECT_THAT(firmware.handles.connected, ElementsAre(controller));
}

TEST_F(Health, PendingRepairsComeBeforeAReboot) {
  health[nullptr] = RebootRequired;
  // A reset does not return to its caller, so the selection has to run as a program inside Run and
  // not directly in the test body.
  Run([this] { Select(0); });
  // The disk still has its initial RepairRequired, although the entry chosen was the controller.
  EXPECT_THAT(repaired, ElementsAre(disk));
  EXPECT_EQ(firmware.machine.reset, EfiResetCold);
}

TEST_F(Health, AFailedLoadIsRetriedOnceAfterTheServingDriverRepairedTheDevice) {
  EXPECT_EQ(LaunchBootImage(loader, {}, ReportFailure::kNo), EFI_SUCCESS);
  EXPECT_THAT(repaired, ElementsAre(disk));
  // The first attempt fails because the image is not there yet, and the repair adds it for the
  // second.
  EXPECT_THAT(firmware.images.attempts, ElementsAre(loader, loader));

  health[nullptr] = RepairRequired;
  EXPECT_EQ(CheckBootDeviceHealth(fake::PciPath(3).AppendFile(u"os")), EFI_SUCCESS);
  // The list still holds the disk from the launch above. The null entry is the controller itself,
  // reached by a path that ends in a file directly below it.
  EXPECT_THAT(repaired, ElementsAre(disk, nullptr));
}

// A loader on a partition can fail because of the disk's controller, which the partition's driver knows
// nothing of.
TEST_F(Health, AFailedLoadFromAPartitionAsksEveryDriverOnTheWayToIt) {
  const uefi::DevicePath partition_path = fake::PartitionPath(disk_path);
  // Adds a second driver between the disk and the partition, nearer to the loader than the
  // fixture's own. It reports Healthy, so stopping at the nearest driver would leave the disk
  // unrepaired.
  PartitionDriver partitions(firmware.handles, disk, firmware.handles.AddPath(partition_path));
  EXPECT_EQ(CheckBootDeviceHealth(uefi::DevicePath(partition_path).AppendFile(u"\\EFI\\os")), EFI_SUCCESS);
  EXPECT_THAT(repaired, ElementsAre(disk));
  EXPECT_GT(partitions.asked, 0);

  // The repair runs again but leaves a state other than healthy, so the check reports that a retry
  // is not worthwhile.
  after_repair = ConfigurationRequired;
  health[disk] = RepairRequired;
  EXPECT_EQ(CheckBootDeviceHealth(partition_path), EFI_UNSUPPORTED);
}

TEST_F(Health, OtherStatesAndOtherDevicesAreNotRepairedAtBoot) {
  health[disk] = ConfigurationRequired;
  // The device exists, but the fixture answers EFI_UNSUPPORTED for any controller other than its
  // own.
  firmware.handles.AddPath(fake::PciPath(4));
  EXPECT_EQ(CheckBootDeviceHealth(loader), EFI_UNSUPPORTED);
  EXPECT_EQ(CheckBootDeviceHealth(fake::PciPath(4)), EFI_UNSUPPORTED);
  EXPECT_THAT(repaired, IsEmpty());
}

}  // namespace
}  // namespace post
