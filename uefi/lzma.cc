#include "uefi/lzma.h"

#include <lzma.h>

#include <algorithm>

#include "uefi/scope.h"

namespace uefi {
namespace {

struct [[gnu::packed]] LzmaHeader {
  uint8_t properties;
  uint32_t dictionary_size;
  uint64_t expanded_size;
};
static_assert(sizeof(LzmaHeader) == 13);

lzma_ret Decode(lzma_stream& stream, ByteSpan input, lzma_action action) {
  stream.next_in = input.data();
  stream.avail_in = input.size();
  return lzma_code(&stream, action);
}

}  // namespace

std::optional<uint32_t> LzmaExpandedSize(ByteSpan source) {
  if (source.size() <= sizeof(LzmaHeader)) return std::nullopt;
  return static_cast<uint32_t>(ByteReader(source).Read<LzmaHeader>().expanded_size);
}

EFI_STATUS LzmaUefiDecompress(ByteSpan source, MutableByteSpan destination) {
  ByteReader in(source);
  auto header = in.Read<LzmaHeader>();
  if (!in.ok()) return EFI_INVALID_PARAMETER;
  // The decoder allocates whatever dictionary the header asks for, yet none is of use beyond the output's
  // size.
  header.dictionary_size = std::min(size_t{header.dictionary_size}, destination.size());
  header.expanded_size = destination.size();

  lzma_stream stream = {};
  const uefi::OnExit end([&stream] { lzma_end(&stream); });
  if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK) return EFI_OUT_OF_RESOURCES;
  stream.next_out = destination.data();
  stream.avail_out = destination.size();
  lzma_ret result = Decode(stream, BytesOf(header), LZMA_RUN);
  if (result == LZMA_OK) result = Decode(stream, in.Rest(), LZMA_FINISH);
  if (result == LZMA_MEM_ERROR) return EFI_OUT_OF_RESOURCES;
  return result == LZMA_STREAM_END && stream.avail_out == 0 ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

}  // namespace uefi
