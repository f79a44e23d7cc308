/*
 * Fills in the headers and links of the three tables, attaches them, and builds the parts on top
 * of them.
 */
#include "tests/fake_firmware/firmware.h"

namespace fake {
namespace {

constexpr uint32_t kUefiRevision = 2 << 16 | 70;
constexpr EFI_GUID kMainVolumeName = "6D1F0B72-35C8-4A9E-B2D4-7E80A3C5F916"_guid;

}  // namespace

Tables::Tables() {
  system.Hdr.Revision = boot.Hdr.Revision = runtime.Hdr.Revision = kUefiRevision;
  system.Hdr.HeaderSize = sizeof system;
  boot.Hdr.HeaderSize = sizeof boot;
  runtime.Hdr.HeaderSize = sizeof runtime;
  system.FirmwareVendor = u"Fake firmware";
  system.BootServices = &boot;
  system.RuntimeServices = &runtime;
  uefi::Attach(&system);
}

// Members are built in the order in which the struct declares them, whatever the order here:
// tables and processor must stay ahead of the parts that take them, and hii ahead of strings and
// routing.
Firmware::Firmware()
    : events(tables.boot, processor),
      pool(tables.boot),
      handles(tables.boot),
      variables(tables.runtime),
      machine(tables.system, processor),
      hardware(processor),
      images(tables.system),
      keyboard(tables.system, processor),
      text(tables.system),
      volume(kMainVolumeName),
      strings(hii),
      routing(hii) {}

Firmware::~Firmware() = default;

ByteVector Firmware::Variable(std::u16string_view name) const {
  const Variables::Variable* variable = variables.Find(name);
  return variable ? variable->data : ByteVector{};
}

}  // namespace fake
