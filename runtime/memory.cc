// memcpy, memmove and memset. Drawing spends much of its time here, and the string instructions that a C
// library would use are slow on emulated processors and on frame buffers.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using Vector = __m128i;
constexpr size_t kVector = sizeof(Vector);
constexpr size_t kStride = 4 * kVector;

Vector Load(const uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const Vector*>(from)); }
void Store(uint8_t* to, Vector value) { _mm_storeu_si128(reinterpret_cast<Vector*>(to), value); }

// Reads all before it writes, so the two may overlap.
void CopyStride(uint8_t* to, const uint8_t* from) {
  const Vector first = Load(from), second = Load(from + kVector);
  const Vector third = Load(from + 2 * kVector), fourth = Load(from + 3 * kVector);
  Store(to, first);
  Store(to + kVector, second);
  Store(to + 2 * kVector, third);
  Store(to + 3 * kVector, fourth);
}

void CopyUpwards(uint8_t* to, const uint8_t* from, size_t size) {
  size_t done = 0;
  for (; size - done >= kStride; done += kStride) CopyStride(to + done, from + done);
  for (; size - done >= kVector; done += kVector) Store(to + done, Load(from + done));
  for (; done < size; ++done) to[done] = from[done];
}

void CopyDownwards(uint8_t* to, const uint8_t* from, size_t size) {
  for (; size >= kStride; size -= kStride) CopyStride(to + size - kStride, from + size - kStride);
  for (; size > 0; --size) to[size - 1] = from[size - 1];
}

}  // namespace

void* memcpy(void* to, const void* from, size_t size) noexcept {
  CopyUpwards(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), size);
  return to;
}

void* memmove(void* to, const void* from, size_t size) noexcept {
  const bool starts_inside_source =
      reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from) < size;
  const auto copy = starts_inside_source ? CopyDownwards : CopyUpwards;
  copy(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), size);
  return to;
}

void* memset(void* to, int value, size_t size) noexcept {
  auto* bytes = static_cast<uint8_t*>(to);
  const auto byte = static_cast<uint8_t>(value);
  const Vector pattern = _mm_set1_epi8(static_cast<char>(byte));
  size_t done = 0;
  for (; size - done >= kVector; done += kVector) Store(bytes + done, pattern);
  for (; done < size; ++done) bytes[done] = byte;
  return to;
}
