/*
 * Checks the helpers that turn values into firmware bytes and back, the parsing of numbers, and
 * the adapter that lets a member function fill a protocol's function pointer.
 */
#include "uefi/bytes.h"

#include <gtest/gtest.h>

#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/text.h"

namespace {

TEST(Guid, LiteralHasTheFirmwareByteOrder) {
  constexpr EFI_GUID guid = "01020304-0506-0708-090A-0B0C0D0E0F10"_guid;
  EXPECT_EQ(ToVector(BytesOf(guid)), (ByteVector{4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(ByteReader, ReadsWhatTheWriterWrote) {
  const ByteVector bytes = ByteWriter().U24(0x123456).BigU16(0xABCD).Ucs2String(u"Boot").U8(7).Take();
  // The 24-bit value fills indexes 0 to 2, so index 3 is the high byte of the big-endian 0xABCD.
  EXPECT_EQ(bytes[3], 0xAB);
  ByteReader in(bytes);
  EXPECT_EQ(in.U24(), 0x123456u);
  EXPECT_EQ(in.BigU16(), 0xABCD);
  EXPECT_EQ(in.Ucs2String(), u"Boot");
  EXPECT_EQ(in.U8(), 7);
  EXPECT_TRUE(in.ok() && in.AtEnd());
}

TEST(ByteReader, StaysFailedAfterAnOverrun) {
  const ByteVector bytes = {'a', 0, 'b'};
  // Three bytes are too few for U32 and hold no UCS-2 terminator. With SIZE_MAX, an end computed
  // as 1 + SIZE_MAX would wrap to 0 and seem to fit.
  void (*const overruns[])(ByteReader&) = {
      [](ByteReader& in) { in.U32(); },
      [](ByteReader& in) { in.Ucs2String(); },
      [](ByteReader& in) { in.Skip(1).Bytes(SIZE_MAX); },
      [](ByteReader& in) { in.Seek(4); },
      [](ByteReader& in) { EXPECT_FALSE(in.Sub(4).ok()); },
  };
  for (const auto overrun : overruns) {
    ByteReader in(bytes);
    overrun(in);
    // A reader that recovered on the seek would return 'a' here.
    EXPECT_EQ(in.Seek(0).U8(), 0);
    EXPECT_FALSE(in.ok());
  }
}

TEST(DevicePath, ParsesOnlyWellFormedPaths) {
  const auto path = uefi::DevicePath().AppendFile(u"\\a.efi");
  EXPECT_EQ(uefi::DevicePath::Parse(path.bytes()), path);
  EXPECT_EQ(uefi::DevicePath::CopyOf(path.get()), path);

  EXPECT_FALSE(uefi::DevicePath::Parse(path.bytes().first(path.bytes().size() - 1)));
  // A node length of 0 is shorter than its own header; the 9 below runs past the 8 bytes given.
  EXPECT_FALSE(uefi::DevicePath::Parse(ByteVector{4, 4, 0, 0, 0x7F, 0xFF, 4, 0}));
  EXPECT_FALSE(uefi::DevicePath::Parse(ByteVector{4, 4, 9, 0, 0x7F, 0xFF, 4, 0}));
}

TEST(Text, ParsesWholeNumbersWithoutOverflow) {
  EXPECT_EQ(uefi::ParseUnsigned("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(uefi::ParseUnsigned(u"fF", 16), 255u);
  for (const char* text : {"", "18446744073709551616", "1a", "-1", " 1"})
    EXPECT_FALSE(uefi::ParseUnsigned(text)) << text;
}

TEST(Method, ReachesTheObjectBehindTheProtocol) {
  struct Keyboard : EFI_SIMPLE_TEXT_INPUT_PROTOCOL {
    EFI_STATUS Read(EFI_INPUT_KEY* key) {
      key->UnicodeChar = next;
      return EFI_SUCCESS;
    }
    char16_t next = u'x';
  } keyboard;
  keyboard.ReadKeyStroke = uefi::Method<&Keyboard::Read>;

  EFI_INPUT_KEY key{};
  // The callback gets only the protocol pointer, yet Read must reach `next`, which lies in the
  // derived object.
  keyboard.ReadKeyStroke(&keyboard, &key);
  EXPECT_EQ(key.UnicodeChar, u'x');
}

}  // namespace
