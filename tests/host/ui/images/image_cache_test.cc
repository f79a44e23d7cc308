/*
 * Loads pictures from packages, raw sections, files and memory through the image cache, and reads
 * the streams beneath it. The fixture gives the fake firmware a resource volume, the picture
 * service and two drives; further files and sections are added by the tests. Since the cache hands
 * out pointers to bitmaps, comparing pointers shows that an entry was reused. The last test
 * follows a large picture on the screen, whose pixels are released and decoded again behind the
 * same pointer.
 */
#include "ui/images/image_cache.h"

#include "SkBitmap.h"
#include "board/pictures/picture_service.h"
#include "engine/core/driver_instance.h"
#include "pictures/cursors.h"
#include "pictures/start_screen.h"
#include "tests/fake_firmware/drive.h"
#include "tests/support/firmware_test.h"
#include "tests/support/paths.h"
#include "tests/support/ui_fixture.h"
#include "uefi/handles.h"
#include "uefi/protocols/loaded_image.h"
#include "ui/images/file_stream.h"

namespace ui {
namespace {

constexpr EFI_GUID kName = "0B5E1F7A-52C4-4D0E-8E51-6D1A7C3B9F20"_guid;

class Images : public FirmwareTest {
 protected:
  Images() {
    // The volume is loaded before the service that serves pictures is installed.
    firmware.volume.Load(fake::ReadHostFile(fake::BuildPath("resources.fv")));
    board::InstallPictureService();
  }

  // The encoded bytes as the service returns them, not a copy. They stand in for any valid picture
  // file.
  static ByteSpan CursorPng() {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uefi::Locate<PICTURE_RESOURCE_PROTOCOL>()->ReadPicture(&PICTURE_PACKAGE_FILE, pictures::kCursorArrow.id,
                                                           &data, &size);
    return {data, size};
  }

  // Paths count these as FS0 and FS1, in this order.
  fake::Drive first{fake::PartitionPath(fake::UsbPath(1))};
  fake::Drive second{fake::PartitionPath(fake::UsbPath(2))};
};

TEST_F(Images, APackedPictureIsDecodedOnceAndAMissingOneIsNothing) {
  const SkBitmap* arrow = LoadImageByReference(pictures::kCursorArrow);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->width(), 32);
  EXPECT_EQ(arrow->getColor(4, 10), kWhite);
  EXPECT_EQ(arrow->getColor(30, 30), kTransparent);
  // Naming the same picture by package and number must lead to the same entry, not to a second
  // decoding.
  EXPECT_EQ(LoadImageByReference(kName, pictures::kCursorArrow.id), arrow);

  first.AddFile(u"invalid.png", CursorPng());
  EXPECT_EQ(LoadImageByReference(Picture(2384)), nullptr);
}

TEST_F(Images, BothRunsOfGroupedNumbersReachTheGroupAndNoEntryLeavesThePackage) {
  const ByteSpan png = CursorPng();
  // The header takes 8 bytes and the two entries 16 each, so the picture begins at 40. The second
  // entry claims one byte more than the package holds.
  ByteWriter package;
  package.Write(std::array{'P', 'I', 'C', 'S'}).U32(2);
  package.U16(1).U16(28).U16(3).U16(0).U32(40).U32(png.size());
  package.U16(2).U16(0).U16(0).U16(0).U32(40).U32(png.size() + 1);
  firmware.volume.AddSection(kName, EFI_SECTION_RAW, package.Bytes(png).bytes());

  // Two numbers 30 apart lead to the one entry for 1, 28, 3, while 2389 right next to the first
  // finds none.
  EXPECT_NE(LoadImageByReference(kName, 2388), nullptr);
  EXPECT_NE(LoadImageByReference(kName, 2418), nullptr);
  EXPECT_EQ(LoadImageByReference(kName, 2389), nullptr);
  // The entry exists, but its data would end beyond the package, so it is refused.
  EXPECT_EQ(LoadImageByReference(kName, 2), nullptr);
}

TEST_F(Images, FailuresAreTriedAgain) {
  // The same requests come again below, once their files exist. A failure kept in the cache would
  // make them fail for good.
  EXPECT_EQ(LoadImageByPath("FILE://logo.png"), nullptr);
  EXPECT_EQ(LoadImageByReference(Picture(kName)), nullptr);
  EXPECT_EQ(LoadImageByPath("file://" + std::string(2000, 'x')), nullptr);

  second.AddFile(u"logo.png", CursorPng());
  firmware.volume.AddSection(kName, EFI_SECTION_RAW, CursorPng());
  EXPECT_NE(LoadImageByPath("FILE://logo.png"), nullptr);
  EXPECT_NE(LoadImageByReference(Picture(kName)), nullptr);
  // Loading must close the file again, also on the way through the decoder.
  EXPECT_EQ(second.OpenCount(), 0u);
}

TEST_F(Images, RawPixelsReplaceTheOldOnesInPlaceAndMayBeShort) {
  const std::vector<Colour> white(3, kWhite);
  const SkBitmap* bitmap = DecodeImageFromMemory(ElementBytes(white), {1, 1}, kName);
  // The same name keeps its bitmap, so pointers handed out earlier see the new pixels. Four are
  // needed and three given: the third lands at 0, 1, and the fourth at 1, 1 stays transparent.
  EXPECT_EQ(DecodeImageFromMemory(ElementBytes(white), {2, 2}, kName), bitmap);
  EXPECT_EQ(bitmap->getColor(0, 1), kWhite);
  EXPECT_EQ(bitmap->getColor(1, 1), kTransparent);
}

TEST_F(Images, FilesComeFromTheOwnVolumeFirstUnlessTheNameSaysOtherwise) {
  // The lengths differ so that the size of the stream tells which file was opened.
  first.AddFile(u"a", ByteVector(1));
  second.AddFile(u"a", ByteVector(2));
  EXPECT_EQ(OpenStream("file://a")->size(), 1u);

  driver_instance.Enter(image);
  // From here on the running image comes from the second drive, which is therefore searched first.
  // A volume number in the name overrides that.
  uefi::Get<EFI_LOADED_IMAGE_PROTOCOL>(image)->DeviceHandle = second.handle();
  EXPECT_EQ(OpenStream("file://a")->size(), 2u);
  EXPECT_EQ(OpenStream("file://FS0:\\a")->size(), 1u);
  EXPECT_FALSE(OpenStream("file://fs2:\\a"));
  EXPECT_FALSE(OpenStream("droidsans.ttf"));
}

TEST_F(Images, NoStreamIsReadPastItsEnd) {
  first.AddFile(u"a", ByteVector{0, 1, 0, 0, 4, 5, 6, 7});
  for (const char* name : {"file://a", "DroidSans.ttf"}) {
    std::optional<FILE_STREAM> stream = OpenStream(name);
    ASSERT_TRUE(stream) << name;
    std::array<uint8_t, 4> bytes;
    // Three bytes before the end, a read of four must fail as a whole.
    EXPECT_EQ(stream->SeekStream(stream->size() - 3, FILE_STREAM::Origin::kStart), EFI_SUCCESS);
    EXPECT_EQ(stream->ReadStream(bytes), EFI_END_OF_FILE);
    // Added to the position, this offset would wrap round to a small number. Neither the failed
    // read nor the failed seek may move the position.
    EXPECT_TRUE(EFI_ERROR(stream->SeekStream(UINT64_MAX, FILE_STREAM::Origin::kCurrent)));
    EXPECT_EQ(stream->position(), stream->size() - 3);

    stream->SeekStream(0, FILE_STREAM::Origin::kStart);
    EXPECT_EQ(stream->ReadStream(bytes), EFI_SUCCESS);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0, 1, 0, 0}));  // How a TrueType file begins.
  }
}

TEST_F(Images, TheSchemeIsInAnyCaseAndAVolumeNumberNeedsAWholePath) {
  first.AddFile(u"a", ByteVector(1));
  second.AddFile(u"b", ByteVector(2));
  EXPECT_EQ(OpenStream("FILE://a")->size(), 1u);
  EXPECT_EQ(OpenStream("File://fs1:\\b")->size(), 2u);
  // A named volume is the only one searched, although the first drive has this file.
  EXPECT_FALSE(OpenStream("file://fs1:\\a"));
  EXPECT_FALSE(OpenStream("file:/a"));
  // Too large for 64 bits, so the number must not wrap round to a volume that exists.
  EXPECT_FALSE(OpenStream("file://fs99999999999999999999:\\a"));
  EXPECT_FALSE(OpenStream("file://" + std::string(600, 'x')));

  // Without a number the search goes on to the second drive when the first lacks the file.
  std::optional<FILE_STREAM> stream = OpenStream("file://b");
  // From the end only an offset of 0 is accepted, which yields the size as the position.
  EXPECT_EQ(stream->SeekStream(1, FILE_STREAM::Origin::kEnd), EFI_UNSUPPORTED);
  EXPECT_EQ(stream->SeekStream(0, FILE_STREAM::Origin::kEnd), EFI_SUCCESS);
  EXPECT_EQ(stream->position(), 2u);
}

using ShownPictures = UiTest;

// A large picture's pixels may go only while no layer shares them, and must come back the same wherever the
// picture is drawn again: shown whole, stretched into a layer of its own, or asked for anew.
TEST_F(ShownPictures, ALargePictureLetGoComesBackTheSameWhereverItIsDrawn) {
  const SkBitmap* background = LoadImageByReference(pictures::kStartBackground);
  ASSERT_NE(background, nullptr);
  // A copy, because the bitmap's own pixels will be released and decoded anew.
  const ByteVector decoded(static_cast<const uint8_t*>(background->getPixels()),
                           static_cast<const uint8_t*>(background->getPixels()) + background->getSize());
  CView& whole = AddView(content, content.GetBounds());
  CView& stretched = AddView(content, {100, 100, 300, 200});
  for (CView* view : {&whole, &stretched}) {
    view->SetImageById(*pictures::kStartBackground.source, pictures::kStartBackground.id);
    view->SetImageShown(true);
  }
  Settle();
  // Reference screens, taken before anything is released. They must differ, or the comparisons
  // below would prove nothing.
  const std::vector<uint32_t> both = firmware.display.Pixels();
  whole.SetVisible(false);
  Settle();
  const std::vector<uint32_t> stretched_only = firmware.display.Pixels();
  ASSERT_NE(both, stretched_only);
  whole.SetVisible(true);
  Settle();

  // The rows build on each other: each change starts from what the row before left. Pixels stay
  // while the whole picture is shown, as its layer shares them; the stretched one has a layer of
  // its own and does not hold them. An empty screen is not compared.
  const struct {
    const char* change;
    std::function<void()> make;
    bool released;
    const std::vector<uint32_t>& screen;
  } changes[] = {
      {"both shown", [] {}, false, both},
      {"whole hidden", [&] { whole.SetVisible(false); }, true, stretched_only},
      {"stretched repainted", [&] { stretched.SetNeedsRender(); }, true, stretched_only},
      {"whole shown again", [&] { whole.SetVisible(true); }, false, both},
      {"both hidden",
       [&] {
         whole.SetVisible(false);
         stretched.SetVisible(false);
       },
       true,
       {}},
      {"both shown again",
       [&] {
         whole.SetVisible(true);
         stretched.SetVisible(true);
       },
       false, both},
  };
  for (const auto& [change, make, released, screen] : changes) {
    SCOPED_TRACE(change);
    make();
    // Lets the change reach the layers first, since the release depends on what they share at that
    // moment.
    Settle();
    ReleaseUnshownPictures();
    EXPECT_EQ(background->isNull(), released);
    // Draws once more after the release, which must not alter what is shown.
    Settle();
    EXPECT_TRUE(screen.empty() || firmware.display.Pixels() == screen);
  }

  content.RemoveChild(whole);
  content.RemoveChild(stretched);
  Settle();
  ReleaseUnshownPictures();
  ASSERT_TRUE(background->isNull());
  // Asking again fills the old bitmap instead of making another, so the pointer from the beginning
  // remains valid.
  EXPECT_EQ(LoadImageByReference(pictures::kStartBackground), background);
  ASSERT_TRUE(background->readyToDraw());
  EXPECT_TRUE(std::ranges::equal(
      decoded, ByteSpan(static_cast<const uint8_t*>(background->getPixels()), background->getSize())));
}

}  // namespace
}  // namespace ui
