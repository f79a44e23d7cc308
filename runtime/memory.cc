// memcpy, memmove and memset. Drawing spends much of its time here, and the string instructions that a C
// library would use are slow on emulated processors and on frame buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A run of bytes at any address, which the compiler moves through SSE registers.
using Vector [[gnu::vector_size(16), gnu::aligned(1), gnu::may_alias]] = uint8_t;
constexpr size_t kStride = 4 * sizeof(Vector);

// Reads all before it writes, so the two may overlap.
void CopyStride(uint8_t* to, const uint8_t* from) {
  const auto* in = reinterpret_cast<const Vector*>(from);
  auto* out = reinterpret_cast<Vector*>(to);
  const Vector a = in[0], b = in[1], c = in[2], d = in[3];
  out[0] = a, out[1] = b, out[2] = c, out[3] = d;
}

void CopyVector(uint8_t* to, const uint8_t* from) {
  *reinterpret_cast<Vector*>(to) = *reinterpret_cast<const Vector*>(from);
}

void CopyUpwards(uint8_t* to, const uint8_t* from, size_t size) {
  size_t done = 0;
  for (; size - done >= kStride; done += kStride) CopyStride(to + done, from + done);
  for (; size - done >= sizeof(Vector); done += sizeof(Vector)) CopyVector(to + done, from + done);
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
  const Vector pattern = Vector{} + byte;
  size_t done = 0;
  for (; size - done >= sizeof(Vector); done += sizeof(Vector)) {
    *reinterpret_cast<Vector*>(bytes + done) = pattern;
  }
  for (; done < size; ++done) bytes[done] = byte;
  return to;
}
