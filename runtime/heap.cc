// The pool is slow, and aligns on 8 bytes where SSE code needs 16. So small blocks are cut from large chunks
// and recycled through one free list for each size; only large blocks go to the pool one by one.
#include "runtime/heap.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "runtime/start.h"

namespace runtime {
namespace {

constexpr size_t kAlignment = 16;
constexpr size_t kLargestSmallBlock = 4096;
constexpr size_t kArenaSize = size_t{64} * 1024;
constexpr size_t kLargestBlock = size_t{1} << 40;  // Far beyond any memory, far below an overflow.

// One allocation from the pool: an arena of small blocks, or one large block.
struct alignas(kAlignment) Chunk {
  Chunk* previous;
  Chunk* next;
  void* pool_address;
};

// Stands in front of every block.
struct alignas(kAlignment) Header {
  size_t capacity;
  Header* next_free;
};

Chunk chunks = {&chunks, &chunks, nullptr};
Header* free_lists[kLargestSmallBlock / kAlignment + 1];
std::byte* arena_next;
size_t arena_left;

// Timer notifications allocate too. Masking interrupts keeps them out at a fraction of the cost of raising
// the task priority. No firmware service may be called meanwhile, as it would unmask them again.
class InterruptsMasked {
 public:
  InterruptsMasked() { asm volatile("pushfq; popq %0; cli" : "=r"(flags_) : : "memory"); }
  ~InterruptsMasked() { asm volatile("pushq %0; popfq" : : "r"(flags_) : "memory", "cc"); }

 private:
  uint64_t flags_;
};

constexpr size_t RoundUp(size_t value, size_t step) { return (value + step - 1) & ~(step - 1); }

void* AllocateChunk(size_t size) {
  void* address = nullptr;
  if (EFI_ERROR(system_table->BootServices->AllocatePool(EfiBootServicesData,
                                                         sizeof(Chunk) + size + kAlignment, &address))) {
    return nullptr;
  }
  auto* chunk = std::bit_cast<Chunk*>(RoundUp(std::bit_cast<uintptr_t>(address), kAlignment));
  const InterruptsMasked masked;
  *chunk = {&chunks, chunks.next, address};
  chunks.next->previous = chunk;
  chunks.next = chunk;
  return chunk + 1;
}

void FreeChunk(Chunk* chunk) {
  {
    const InterruptsMasked masked;
    chunk->previous->next = chunk->next;
    chunk->next->previous = chunk->previous;
  }
  system_table->BootServices->FreePool(chunk->pool_address);
}

// Four sizes to each doubling: little waste, and few enough lists that a freed block is soon taken again.
size_t SmallCapacity(size_t size) {
  return RoundUp(std::max(size, kAlignment), std::max(std::bit_floor(size) / 4, kAlignment));
}

Header* TakeSmallBlock(size_t capacity) {
  const InterruptsMasked masked;
  if (Header*& first = free_lists[capacity / kAlignment]) return std::exchange(first, first->next_free);

  const size_t size = sizeof(Header) + capacity;
  if (size > arena_left) return nullptr;
  arena_left -= size;
  return reinterpret_cast<Header*>(std::exchange(arena_next, arena_next + size));
}

bool StartArena() {
  void* arena = AllocateChunk(kArenaSize);
  if (!arena) return false;
  const InterruptsMasked masked;
  arena_next = static_cast<std::byte*>(arena);
  arena_left = kArenaSize;
  return true;
}

void* Allocate(size_t size) {
  if (size > kLargestBlock) return nullptr;
  Header* header = nullptr;
  if (size > kLargestSmallBlock) {
    header = static_cast<Header*>(AllocateChunk(sizeof(Header) + size));
  } else {
    size = SmallCapacity(size);
    do header = TakeSmallBlock(size);
    while (!header && StartArena());
  }
  if (!header) return nullptr;
  header->capacity = size;
  return header + 1;
}

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }

void Free(void* block) {
  Header* header = HeaderOf(block);
  if (header->capacity > kLargestSmallBlock) return FreeChunk(reinterpret_cast<Chunk*>(header) - 1);

  const InterruptsMasked masked;
  header->next_free = std::exchange(free_lists[header->capacity / kAlignment], header);
}

}  // namespace

void ReleaseHeap() {
  while (chunks.next != &chunks) FreeChunk(chunks.next);
}

}  // namespace runtime

void* malloc(size_t size) noexcept { return runtime::Allocate(size); }

void free(void* block) noexcept {
  if (block) runtime::Free(block);
}

void* calloc(size_t count, size_t element_size) noexcept {
  size_t size = 0;
  if (__builtin_mul_overflow(count, element_size, &size)) return nullptr;
  void* block = runtime::Allocate(size);
  return block ? memset(block, 0, size) : nullptr;
}

void* realloc(void* block, size_t size) noexcept {
  if (!block) return runtime::Allocate(size);
  const size_t capacity = runtime::HeaderOf(block)->capacity;
  if (size <= capacity && size >= capacity / 2) return block;

  void* moved = runtime::Allocate(size);
  if (!moved) return nullptr;
  memcpy(moved, block, std::min(size, capacity));
  runtime::Free(block);
  return moved;
}
