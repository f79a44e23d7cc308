#include "uefi/pool.h"

#include <algorithm>

namespace uefi {

Buffer& Buffer::operator=(Buffer&& other) noexcept {
  data_ = std::move(other.data_);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

std::optional<Buffer> Buffer::Allocate(size_t size, EFI_MEMORY_TYPE type) {
  if (size == 0) return Buffer();
  void* memory = nullptr;
  if (EFI_ERROR(gBS->AllocatePool(type, size, &memory))) return std::nullopt;
  std::memset(memory, 0, size);
  return Adopt(memory, size);
}

std::optional<Buffer> Buffer::CopyOf(ByteSpan bytes) {
  auto buffer = Allocate(bytes.size());
  if (buffer) StoreBytes(*buffer, 0, bytes);
  return buffer;
}

Buffer Buffer::Adopt(void* memory, size_t size) {
  Buffer buffer;
  buffer.data_.reset(static_cast<uint8_t*>(memory));
  buffer.size_ = size;
  return buffer;
}

void Buffer::Truncate(size_t size) { size_ = std::min(size_, size); }

uint8_t* Buffer::Release() {
  size_ = 0;
  return data_.release();
}

char16_t* NewPoolString(std::u16string_view text) {
  auto buffer = Buffer::Allocate((text.size() + 1) * sizeof(char16_t));
  if (!buffer) return nullptr;
  StoreBytes(*buffer, 0, ElementBytes(text));
  return reinterpret_cast<char16_t*>(buffer->Release());
}

std::u16string TakePoolString(char16_t* text) {
  const PoolPtr<char16_t> owner(text);
  return text ? text : u"";
}

}  // namespace uefi
