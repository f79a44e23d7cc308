#include "engine/variables/save_record.h"

#include <gmock/gmock.h>

#include "engine/data/model.h"
#include "engine/ifr/config_routing.h"
#include "engine/variables/cache.h"
#include "engine/variables/save_batch.h"
#include "tests/support/form_driver.h"
#include "uefi/platform/setup_variables.h"

namespace engine {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr EFI_GUID kVendor = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_guid;
constexpr size_t kBuildAt = 10;  // where the record keeps the driver's build number

class SaveRecord : public FormsTest {
 protected:
  // A write by name, and the test driver's store with 7 in its first byte.
  std::vector<RecordedWrite> Writes() {
    fake::FormDriver& shown = Show([&] { forms.Numeric({.prompt = u"A", .storage = store.At(0)}, {}); });
    driver = &shown;
    const VARIABLE_RECORD& routed = *GetVariableRecord(*FindCachedVariable(u"Store", kTestFormSet));
    ByteVector image(kStoreSize);
    image[0] = 7;
    const std::u16string configuration = *BuildRouteConfig(routed, image, {});
    return {{.name = u"Extra", .guid = kVendor, .attributes = uefi::kPersistent, .data = {5}},
            {.kind = RecordedWrite::Kind::kRoute,
             .name = u"Store",
             .guid = kTestFormSet,
             .data = ToVector(ElementBytes(std::u16string_view(configuration)))}};
  }

  void Leave(ByteSpan record, uint32_t attributes = uefi::kPersistent) {
    firmware.variables.Set(kSaveRecordName, kEngineVariableGuid, ToVector(record), attributes);
  }

  fake::FormDriver* driver = nullptr;
};

TEST_F(SaveRecord, ASaveCutShortIsCarriedOutFromItsRecordWhichThenGoes) {
  const std::vector<RecordedWrite> writes = Writes();
  const ByteVector record = *EncodeSaveRecord(writes);
  const char* problem = nullptr;
  EXPECT_EQ(DecodeSaveRecord(record, problem), writes);

  Leave(record);
  EXPECT_TRUE(RollForwardInterruptedSave());
  EXPECT_EQ(firmware.Variable(u"Extra"), ByteVector{5});
  EXPECT_EQ(driver->store[0], 7);
  EXPECT_FALSE(firmware.variables.Find(kSaveRecordName));
  EXPECT_FALSE(RollForwardInterruptedSave());
}

TEST_F(SaveRecord, OneThatCannotBeTrustedIsLoggedAndRemovedAndNothingIsWrittenFromIt) {
  const std::vector<RecordedWrite> writes = Writes();
  const ByteVector good = *EncodeSaveRecord(writes);
  const auto with = [&](auto change) {
    std::vector<RecordedWrite> changed = writes;
    change(changed);
    return *EncodeSaveRecord(changed);
  };
  struct Case {
    const char* what;
    ByteVector record;
    uint32_t attributes = uefi::kPersistent;
  };
  ByteVector flipped = good;
  flipped.back() ^= 1;
  ByteVector other_build = good;
  ++other_build[kBuildAt];
  ByteVector huge = good;
  huge.resize(kSaveRecordLimit + 1);
  const Case cases[] = {
      {"a byte changed", flipped},
      {"cut short", ByteVector(good.begin(), good.end() - 1)},
      {"only a header", ByteVector(good.begin(), good.begin() + 8)},
      {"another version", other_build},
      {"too large", huge},
      {"seen by the operating system", good, uefi::kPersistentRuntime},
      {"a store that is gone", with([](auto& changed) { changed[1].name = u"Gone"; })},
      {"a write of itself",
       with([](auto& changed) { changed[0].name = kSaveRecordName, changed[0].guid = kEngineVariableGuid; })},
      {"a write waits for a later one", with([](auto& changed) { changed[0].after = 1; })},
      {"a write of nothing", with([](auto& changed) { changed[0].data.clear(); })},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    firmware.machine.debug_lines.clear();
    Leave(test.record, test.attributes);
    EXPECT_FALSE(RollForwardInterruptedSave());
    EXPECT_FALSE(firmware.variables.Find(u"Extra"));
    EXPECT_EQ(driver->store[0], 0);
    EXPECT_FALSE(firmware.variables.Find(kSaveRecordName));
    EXPECT_THAT(firmware.machine.debug_lines, Contains(HasSubstr("is ignored")));
  }
}

TEST_F(SaveRecord, ALargeOneTakesSeveralPartsAndIsTrustedOnlyWithAllOfThem) {
  std::vector<RecordedWrite> writes = Writes();
  writes[0].data = ByteVector(kSaveRecordPartSize + 100, 5);
  ASSERT_EQ(WriteSaveRecord(writes), EFI_SUCCESS);
  firmware.variables.Remove(u"VelkSaveRecord1");
  EXPECT_FALSE(RollForwardInterruptedSave());
  EXPECT_FALSE(firmware.variables.Find(u"Extra"));
  EXPECT_THAT(firmware.machine.debug_lines, Contains(HasSubstr("is ignored")));

  ASSERT_EQ(WriteSaveRecord(writes), EFI_SUCCESS);
  EXPECT_TRUE(RollForwardInterruptedSave());
  EXPECT_EQ(firmware.Variable(u"Extra"), writes[0].data);
  EXPECT_EQ(driver->store[0], 7);
  EXPECT_FALSE(firmware.variables.Find(u"VelkSaveRecord"));
  EXPECT_FALSE(firmware.variables.Find(u"VelkSaveRecord1"));
}

TEST_F(SaveRecord, ASaveThatWouldNeedMoreThanTheLimitWritesNothing) {
  const size_t half = kSaveRecordLimit / 2;
  SaveBatch batch;
  const SaveBatch::Ticket first = batch.Write(u"First", kVendor, uefi::kPersistent, ByteVector(half, 1));
  batch.Write(u"Second", kVendor, uefi::kPersistent, ByteVector(half, 2));
  batch.Then([&] { return batch.Status(first); });
  EXPECT_EQ(batch.Run(), EFI_BAD_BUFFER_SIZE);
  EXPECT_THAT(firmware.variables.writes(), IsEmpty());
  EXPECT_THAT(firmware.machine.debug_lines, Contains(HasSubstr("nothing is written")));
}

}  // namespace
}  // namespace engine
