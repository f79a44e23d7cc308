#include "update/net/zip.h"

#define ZLIB_CONST
#include <zlib.h>

#include "uefi/text.h"
#include "update/net/trace.h"

namespace update {
namespace {

constexpr size_t kCrcOffset = 14;
constexpr size_t kMaxNameLength = 127;

// The name is written to every USB drive before the image has been verified, so it must not be able to reach
// a boot loader there. A FAT driver drops dots and blanks at the ends of a name.
bool IsBareFileName(std::u16string_view name) {
  constexpr std::u16string_view kReserved = u"\\/:*?\"<>|";
  const auto is_allowed = [&](char16_t c) {
    return uefi::IsPrintableAscii(c) && kReserved.find(c) == name.npos;
  };
  const auto is_dropped = [](char16_t c) { return c == u'.' || c == u' '; };
  return !name.empty() && name.size() <= kMaxNameLength && std::ranges::all_of(name, is_allowed) &&
         !is_dropped(name.front()) && !is_dropped(name.back());
}

// Nor may it be a script that the firmware's shell runs when it starts from that drive, or a program.
bool IsInert(std::u16string_view name) {
  constexpr std::u16string_view kRunnable[] = {u".NSH", u".EFI"};
  const std::u16string upper = uefi::ToUpper(name);
  return std::ranges::none_of(kRunnable, [&upper](std::u16string_view end) { return upper.ends_with(end); });
}

// Whether `packed` is a whole raw DEFLATE stream that fills `output` exactly.
bool Inflate(ByteSpan packed, MutableByteSpan output) {
  z_stream stream = {.next_in = packed.data(),
                     .avail_in = static_cast<uInt>(packed.size()),
                     .next_out = output.data(),
                     .avail_out = static_cast<uInt>(output.size())};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  const bool whole = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
  inflateEnd(&stream);
  return whole;
}

}  // namespace

EFI_STATUS Unzip_ROM(ByteSpan archive, ZipEntry& entry) {
  ByteReader in(archive);
  const uint32_t expected_crc = in.Skip(kCrcOffset).U32();
  const uint32_t packed_size = in.U32();
  const uint32_t size = in.U32();
  const uint16_t name_length = in.U16();
  const uint16_t extra_length = in.U16();
  const ByteSpan name_bytes = in.Bytes(name_length);
  const ByteSpan packed = in.Skip(extra_length).Bytes(packed_size);
  if (!in.ok()) return EFI_CRC_ERROR;

  std::u16string name(name_bytes.begin(), name_bytes.end());
  if (!IsBareFileName(name) || !IsInert(name) || size == 0 || size > kMaxDownloadSize) return EFI_UNSUPPORTED;
  DebugPrint(" read Zip File C8outFileName = %s\n", name);

  auto content = uefi::Buffer::Allocate(size);
  if (!content) return EFI_OUT_OF_RESOURCES;
  if (!Inflate(packed, *content)) return EFI_CRC_ERROR;
  uint32_t crc = 0;
  if (EFI_ERROR(gBS->CalculateCrc32(content->data(), size, &crc)) || crc != expected_crc) {
    DebugPrint("Check CRC32 error: %x != %x\n", expected_crc, crc);
    return EFI_CRC_ERROR;
  }
  DebugPrint("Check CRC32 ok!!\n");
  entry = {std::move(name), std::move(*content)};
  return EFI_SUCCESS;
}

}  // namespace update
