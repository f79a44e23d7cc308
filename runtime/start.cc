#include "runtime/start.h"

#include <cstdint>
#include <span>

#include "runtime/heap.h"
#include "uefi/protocols/simple_text_output.h"

namespace {

// An ELF relocation. The build makes sure that all are of the kind "image base plus addend".
struct Relocation {
  uint64_t offset;
  uint64_t kind;
  uint64_t addend;
};

// Most relocations add the image base to an address that the linker left in place. They are packed: an
// even entry is the offset of one such word, and an odd one a bitmap of the 63 words that follow it.
using PackedRelocation = uint64_t;

using Constructor = void (*)();

}  // namespace

// Defined at link time. Hidden, so that they are reached without the table that is yet to be relocated.
#pragma GCC visibility push(hidden)
extern "C" {
extern std::byte image_base[];
extern const Relocation relocations_begin[], relocations_end[];
extern const PackedRelocation packed_relocations_begin[], packed_relocations_end[];
extern const Constructor constructors_begin[], constructors_end[];

// The entry point that the image's build rule names.
EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table);
}
#pragma GCC visibility pop

// The base relocations that image.ld explains: a page address, the block's size and two empty entries.
asm(".pushsection .reloc, \"a\"; .long 0, 12; .word 0, 0; .popsection");

namespace runtime {
namespace {

void Relocate() {
  for (const Relocation& relocation : std::span(relocations_begin, relocations_end)) {
    if (relocation.kind == 0) continue;  // A slot that the linker reserved and did not need.
    *reinterpret_cast<std::byte**>(image_base + relocation.offset) = image_base + relocation.addend;
  }

  constexpr size_t kWordsInBitmap = 63;
  const auto base = reinterpret_cast<uintptr_t>(image_base);
  uintptr_t* next = nullptr;
  for (PackedRelocation entry : std::span(packed_relocations_begin, packed_relocations_end)) {
    if ((entry & 1) == 0) {
      next = reinterpret_cast<uintptr_t*>(image_base + entry);
      *next++ += base;
      continue;
    }
    for (uintptr_t* word = next; entry >>= 1; ++word) {
      if (entry & 1) *word += base;
    }
    next += kWordsInBitmap;
  }
}

void Print(const char* text) {
  if (!system_table->ConOut) return;
  for (; *text; ++text) {
    char16_t letter[] = {static_cast<char16_t>(*text), 0};
    system_table->ConOut->OutputString(system_table->ConOut, letter);
  }
}

}  // namespace

EFI_SYSTEM_TABLE* system_table;

void Halt(const char* reason) {
  Print("\r\nSystem halted: ");
  Print(reason);
  for (;;) asm volatile("cli; hlt");
}

}  // namespace runtime

extern "C" EFI_STATUS EFIAPI ImageStart(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  runtime::Relocate();
  runtime::system_table = system_table;
  for (const Constructor constructor : std::span(constructors_begin, constructors_end)) constructor();

  // Firmware unloads a driver that fails to start, but does not know which memory was the driver's.
  const EFI_STATUS status = ImageMain(image, system_table);
  if (EFI_ERROR(status)) runtime::ReleaseHeap();
  return status;
}
