#include "board/launcher/qemu_files.h"

namespace board {
namespace {

constexpr uint16_t kDirectoryItem = 0x19;
constexpr uint16_t kTransferHighPort = 0x514;
constexpr uint16_t kTransferLowPort = 0x518;
constexpr uint32_t kRead = 0x02;
constexpr uint32_t kSelect = 0x08;

// All of the device's numbers are big-endian.
struct Transfer {
  uint32_t control;
  uint32_t size;
  uint64_t address;
};

struct DirectoryEntry {
  uint32_t size;
  uint16_t item;
  uint16_t reserved;
  char name[56];
};
static_assert(sizeof(DirectoryEntry) == 64);

void WriteBigEndian(uint16_t port, uint32_t value) {
  asm volatile("outl %0, %1" : : "a"(__builtin_bswap32(value)), "Nd"(port) : "memory");
}

// QEMU has finished a transfer, and cleared its control word, by the time the port write returns.
bool Run(uint32_t control, MutableByteSpan bytes) {
  Transfer transfer = {__builtin_bswap32(control), __builtin_bswap32(bytes.size()),
                       __builtin_bswap64(reinterpret_cast<uintptr_t>(bytes.data()))};
  const auto address = reinterpret_cast<uintptr_t>(&transfer);
  WriteBigEndian(kTransferHighPort, address >> 32);
  WriteBigEndian(kTransferLowPort, address);
  return transfer.control == 0;
}

bool ReadFromStart(uint16_t item, MutableByteSpan bytes) { return Run(item << 16 | kSelect | kRead, bytes); }
bool ReadOn(MutableByteSpan bytes) { return Run(kRead, bytes); }

}  // namespace

std::optional<uefi::Buffer> ReadQemuFile(std::string_view name) {
  uint32_t count = 0;
  if (!ReadFromStart(kDirectoryItem, MutableBytesOf(count))) return std::nullopt;

  DirectoryEntry entry{};
  for (count = __builtin_bswap32(count); count > 0 && ReadOn(MutableBytesOf(entry)); --count) {
    if (entry.name != name) continue;
    auto content = uefi::Buffer::Allocate(__builtin_bswap32(entry.size));
    if (content && ReadFromStart(__builtin_bswap16(entry.item), *content)) return content;
    break;
  }
  return std::nullopt;
}

}  // namespace board
