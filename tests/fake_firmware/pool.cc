#include "tests/fake_firmware/pool.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/failure.h"

namespace fake {
namespace {

// Fresh memory is never zero, so that code which assumes so is found out.
constexpr int kFreshByte = 0xAF;
// The stock firmware fills freed pool and pages with this byte, so that what reads them late reads nonsense.
constexpr int kFreedByte = 0xAF;

}  // namespace

struct Pool::Blocks {
  struct Block {
    size_t size;
    Kind kind;
  };
  std::unordered_map<void*, Block> live;
  // The latest blocks freed and not handed out again, so that a second free is told from a wild one. A few
  // suffice, and more would make every fork of a test's process dearer.
  std::unordered_set<void*> freed;
  std::deque<void*> freed_in_order;

  void Release(void* address) {
    constexpr size_t kRememberedFrees = 1024;
    std::memset(address, kFreedByte, live.at(address).size);
    live.erase(address);
    std::free(address);
    freed.insert(address);
    freed_in_order.push_back(address);
    if (freed_in_order.size() <= kRememberedFrees) return;
    freed.erase(freed_in_order.front());
    freed_in_order.pop_front();
  }
};

Pool::Pool(EFI_BOOT_SERVICES& services) : blocks_(std::make_unique<Blocks>()) {
  services.AllocatePool = kService<&Pool::AllocatePool>;
  services.FreePool = kService<&Pool::FreePool>;
  services.AllocatePages = kService<&Pool::AllocatePages>;
  services.FreePages = kService<&Pool::FreePages>;
}

Pool::~Pool() {
  for (const auto& [address, block] : blocks_->live) std::free(address);
}

size_t Pool::OutstandingBytes() const {
  size_t total = 0;
  for (const auto& [address, block] : blocks_->live) total += block.size;
  return total;
}

size_t Pool::OutstandingBlocks() const { return blocks_->live.size(); }

void Pool::StopFailing() {
  allocations_left_ = SIZE_MAX;
  largest_ = kMachineMemory;
}

void* Pool::Take(size_t size, Kind kind) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "memory allocation");
  if (allocations_left_ == 0 || size > largest_) return nullptr;
  --allocations_left_;
  void* address = kind == Kind::kPages ? std::aligned_alloc(EFI_PAGE_SIZE, size) : std::malloc(size);
  std::memset(address, kFreshByte, size);
  blocks_->live[address] = {size, kind};
  blocks_->freed.erase(address);
  return address;
}

void* Pool::Allocate(size_t size) { return Take(size, Kind::kPool); }

void* Pool::Copy(const void* data, size_t size) {
  void* copy = Allocate(size);
  if (copy && size != 0) std::memcpy(copy, data, size);
  return copy;
}

char16_t* Pool::Copy(std::u16string_view text) {
  const std::u16string terminated(text);
  return CopyArray(std::span(terminated.c_str(), terminated.size() + 1));
}

EFI_STATUS Pool::AllocatePool(EFI_MEMORY_TYPE, size_t size, void** buffer) {
  if (!buffer) return EFI_INVALID_PARAMETER;
  *buffer = Allocate(size);
  return *buffer ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS Pool::FreePool(void* buffer) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "FreePool");
  const auto block = blocks_->live.find(buffer);
  if (blocks_->freed.contains(buffer)) {
    // The stock firmware refuses it; but the block may have been handed out again meanwhile, and then it
    // frees another's.
    Fail("FreePool of a pool block that was freed already");
    return EFI_INVALID_PARAMETER;
  }
  if (block == blocks_->live.end() || block->second.kind != Kind::kPool) {
    Fail("FreePool of memory that is not a live pool block");
    return EFI_INVALID_PARAMETER;
  }
  blocks_->Release(block->first);
  return EFI_SUCCESS;
}

// The host decides where memory lies: an upper limit is not honoured, and a fixed address is never free.
EFI_STATUS Pool::AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE, size_t pages, uint64_t* address) {
  if (!address) return EFI_INVALID_PARAMETER;
  if (how == AllocateAddress) return EFI_NOT_FOUND;
  if (pages == 0 || pages > kMachineMemory / EFI_PAGE_SIZE) return EFI_OUT_OF_RESOURCES;
  void* memory = Take(pages * EFI_PAGE_SIZE, Kind::kPages);
  if (!memory) return EFI_OUT_OF_RESOURCES;
  *address = reinterpret_cast<uintptr_t>(memory);
  return EFI_SUCCESS;
}

EFI_STATUS Pool::FreePages(uint64_t address, size_t pages) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "FreePages");
  const auto block = blocks_->live.find(reinterpret_cast<void*>(address));
  if (block == blocks_->live.end() || block->second.kind != Kind::kPages ||
      block->second.size != pages * EFI_PAGE_SIZE) {
    Fail("FreePages of pages that were not allocated together");
    return EFI_NOT_FOUND;
  }
  blocks_->Release(block->first);
  return EFI_SUCCESS;
}

}  // namespace fake
