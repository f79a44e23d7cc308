#include "engine/variables/nvar_store.h"

#include <gtest/gtest.h>

#include "tests/host/engine/variables/nvar_image.h"

namespace engine {
namespace {

using namespace nvar;

constexpr EFI_GUID kGuid = "11111111-2222-3333-4444-555555555555"_guid;

std::optional<ByteVector> Read(const ByteVector& image, std::u16string_view name = u"Setup") {
  const auto data = GetNvarVariable(image, name, kGuid);
  return data ? std::optional(ToVector(*data)) : std::nullopt;
}

ByteVector With(ByteVector bytes, size_t offset, uint8_t value) {
  bytes[offset] = value;
  return bytes;
}

TEST(NvarStore, MatchesNameAndGuidInEveryEncoding) {
  const ByteVector image = Image({
      Variable("Setup", {}, {1}),
      Variable("Set", kGuid, {2}),
      Variable("Setup", kGuid, {3}),
      Record(kValid, ByteWriter().U8(2).Ucs2String(u"Wide").U8(4).Take()),
      ByteVector(8, 0xFF),
      ByteWriter().Guid(kGuid).Zeros(2 * sizeof(EFI_GUID)).Take(),
  });
  EXPECT_EQ(Read(image), ByteVector{3});
  EXPECT_EQ(Read(image, u"Wide"), ByteVector{4});
  EXPECT_EQ(Read(image,
                 u"\x0153"
                 u"etup"),
            std::nullopt)
      << "only its low byte is an S";
}

TEST(NvarStore, FollowsUpdatesAsFarAsTheyAreValid) {
  constexpr uint8_t kUpdate = kValid | kDataOnly | kExtended;
  const ByteVector image = Image({Variable("Setup", kGuid, {1}, kUpdateFollows),
                                  Record(kUpdate, {2, 2}, kUpdateFollows), Record(kUpdate, {3, 3, 3})});
  EXPECT_EQ(Read(image), (ByteVector{3, 3, 3}));
  EXPECT_EQ(Read(With(image, image.size() - 5, 9)), (ByteVector{2, 2}));
}

TEST(NvarStore, StepsOverADamagedRecordUnlessItsSizeIsImpossible) {
  const ByteVector good = Variable("Setup", kGuid, {7});
  const ByteVector bad = Variable("Setup", kGuid, {1});
  constexpr uint8_t kHead = kValid | kGuidInline | kAsciiName;
  const struct {
    const char* fault;
    ByteVector first;
    bool reaches_second;
  } cases[] = {
      {"signature", With(bad, 0, 'X'), true},
      {"deleted", With(bad, 9, kGuidInline | kAsciiName), true},
      {"next beyond the image", With(bad, 8, 0), true},
      {"name without an end",
       Record(kHead, ByteWriter().Guid(kGuid).Bytes(ElementBytes(std::string("Setup"))).Take()), true},
      {"GUID index beyond the image",
       Record(kValid | kAsciiName, ByteWriter().U8(255).AsciiString("Setup").Take()), true},
      {"extended header beyond the record", With(Variable("Setup", kGuid, {200, 0}), 9, kHead | kExtended),
       true},
      {"size of a bare header", With(bad, 4, 10), false},
      {"size beyond the image", With(bad, 5, 1), false},
      {"erased", ByteVector(bad.size(), 0xFF), false},
  };
  for (const auto& [fault, first, reaches_second] : cases) {
    EXPECT_EQ(Read(Image({first, good})), reaches_second ? std::optional(ByteVector{7}) : std::nullopt)
        << fault;
  }
}

}  // namespace
}  // namespace engine
