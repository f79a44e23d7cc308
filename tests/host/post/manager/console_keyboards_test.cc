#include "post/manager/console_keyboards.h"

#include <gmock/gmock.h>

#include "tests/fake_firmware/device_paths.h"
#include "uefi/device_path.h"

namespace post {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using uefi::SplitDevicePaths;

// A console variable comes from flash that anybody may have written.
TEST(ConsoleVariable, IsSplitIntoItsPathsAndNothingWhenANodeIsMalformed) {
  const uefi::DevicePath first = fake::PciPath(0x1F), second = fake::UsbPath(2);
  ByteVector both = ToVector(first.bytes());
  both.at(both.size() - 3) = END_INSTANCE_DEVICE_PATH_SUBTYPE;
  both.insert(both.end(), second.bytes().begin(), second.bytes().end());
  EXPECT_THAT(SplitDevicePaths(both), ElementsAre(first, second));
  EXPECT_THAT(SplitDevicePaths(second.bytes()), ElementsAre(second));

  ByteVector without_end(both.begin(), both.end() - sizeof(EFI_DEVICE_PATH_PROTOCOL));
  ByteVector short_node = both;
  short_node.at(2) = 3;
  ByteVector long_node = both;
  long_node.at(2) = 0xF0;
  for (const ByteVector& malformed : {without_end, short_node, long_node, ByteVector{}}) {
    EXPECT_THAT(SplitDevicePaths(malformed), IsEmpty());
  }
}

}  // namespace
}  // namespace post
