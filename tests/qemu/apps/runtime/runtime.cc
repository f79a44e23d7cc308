// Tries what only an image has: its heap and memory functions, on the real pool and under real interrupts.
// It then echoes keys and a variable, and runs out of memory when asked to.
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "board/launcher/debug_console.h"
#include "uefi/bytes.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/key_code_input.h"

namespace {

constexpr EFI_GUID kVendor = "0B1E5D34-62A7-4C19-8E53-7D90F2A6C481"_guid;
constexpr EFI_GUID kLoadedImageDevicePath = "BC62157E-3E33-4FEC-9920-2D3B36D750DF"_guid;
constexpr size_t kHalfOfTheMemory = size_t{256} << 20;
// 2 to the power of 36 bytes, or 64 GiB.
constexpr size_t kTooMuch = size_t{1} << 36;

// Keeps a few blocks, each filled with a byte of its own, and resizes one at every step.
class HeapUser {
 public:
  // Returns whether the block kept its old bytes through realloc and is aligned to 16 bytes. A
  // block's first turn passes null, so realloc allocates and there is nothing to compare.
  bool Step() {
    // A linear congruential step modulo 2^64. Its low bits repeat after short periods, so the
    // index and size are taken from higher ones.
    random_ = random_ * 6364136223846793005 + 1;
    const uint8_t index = (random_ >> 56) % blocks_.size();
    // The shift is 0 to 13, so the limit runs from 2 to 16384 and small blocks are as common as
    // large ones. A shift of 3 gives a limit of 16 and a size of 0 to 15.
    const size_t size = (random_ >> 32) % (size_t{2} << (random_ >> 20) % 14);
    MutableByteSpan& block = blocks_[index];
    // The extra byte keeps the request above zero, where realloc may free the block instead.
    auto* bytes = static_cast<uint8_t*>(realloc(block.data(), size + 1));
    const size_t kept = std::min(block.size(), size);
    const bool intact = std::all_of(bytes, bytes + kept, [index](uint8_t byte) { return byte == index; });
    memset(bytes, index, size);
    block = {bytes, size};
    return intact && reinterpret_cast<uintptr_t>(bytes) % 16 == 0;
  }

 private:
  // Seeded with its own address, so that two users in memory at once follow different sequences.
  uint64_t random_ = reinterpret_cast<uintptr_t>(this);
  std::array<MutableByteSpan, 64> blocks_;
};

bool HeapSurvivesInterrupts() {
  constexpr int kInterruptions = 50;
  // Each has its own blocks and they share only the heap: the background one steps inside the
  // timer's callback, wherever that interrupts the foreground one.
  HeapUser foreground, background;
  // Volatile, because the callback changes both while the loop below runs; otherwise the compiler
  // could keep ticks in a register and never see it move.
  volatile bool sound = true;
  volatile int ticks = 0;
  auto timer = uefi::Event::Timer([&] {
    // Step comes before the && so that it runs even after a failure, and one failure keeps sound
    // false for good.
    for (int i = 0; i < 100; ++i) sound = background.Step() && sound;
    ticks = ticks + 1;
  });
  timer.StartPeriodic(uefi::Milliseconds(1));
  while (ticks < kInterruptions) {
    if (!foreground.Step()) return false;
  }
  return sound;
}

bool OverlappingMovesWork() {
  constexpr size_t kSource = 100;
  for (size_t size = 0; size < 150; ++size) {
    // Targets 0 to 199 around a source at 100 cover moves down, in place and up. The furthest
    // write ends at 349, which leaves bytes behind it to show an overrun.
    for (size_t target = 0; target < 2 * kSource; ++target) {
      std::array<uint8_t, 400> bytes;
      std::iota(bytes.begin(), bytes.end(), 0);
      memmove(&bytes[target], &bytes[kSource], size);
      for (size_t i = 0; i < bytes.size(); ++i) {
        const bool moved = i >= target && i < target + size;
        // The bytes count modulo 256, hence the cast: untouched byte 300 holds 44. With target 98
        // and size 5, byte 98 must hold 100.
        if (bytes[i] != static_cast<uint8_t>(moved ? i - target + kSource : i)) return false;
      }
    }
  }
  return true;
}

// A copy of this image takes much of the machine's memory and fails to start, several times over.
bool FailedStartReturnsItsHeap(EFI_HANDLE image) {
  gBS->InstallProtocolInterface(&image, &kVendor, EFI_NATIVE_INTERFACE, nullptr);  // Tells a copy what it is.
  const auto* path = uefi::Get<EFI_DEVICE_PATH_PROTOCOL>(image, kLoadedImageDevicePath);
  // The rounds ask for 1 GiB in total. If a failed start kept its heap, a later copy's malloc
  // could fail, and it would return EFI_OUT_OF_RESOURCES instead of EFI_ABORTED.
  for (int round = 0; round < 4; ++round) {
    EFI_HANDLE copy = nullptr;
    gBS->LoadImage(false, image, path, nullptr, 0, &copy);
    if (gBS->StartImage(copy, nullptr, nullptr) != EFI_ABORTED) return false;
  }
  return true;
}

// Returning an error makes the firmware unload the copy, with the block still allocated. The
// volatile pointer stops the compiler from removing the unused malloc.
EFI_STATUS TakeMemoryAndFail() {
  void* volatile block = malloc(kHalfOfTheMemory);
  return block ? EFI_ABORTED : EFI_OUT_OF_RESOURCES;
}

// Writes the count back with the attributes it was read with. If the variable doesn't exist they
// stay 0, and a write with no attributes creates nothing.
void CountBoot() {
  uint8_t count = 0;
  size_t size = sizeof(count);
  uint32_t attributes = 0;
  gRT->GetVariable(u"Boots", &kVendor, &attributes, &size, &count);
  ++count;
  gRT->SetVariable(u"Boots", &kVendor, attributes, sizeof(count), &count);
}

void EchoKeysUntilEscape() {
  auto* keys = uefi::Get<KEY_CODE_INPUT_PROTOCOL>(gST->ConsoleInHandle);
  for (KEY_RECORD key{}; key.Key.ScanCode != SCAN_ESC;) {
    size_t index = 0;
    gBS->WaitForEvent(1, &keys->WaitForKey, &index);
    if (EFI_ERROR(keys->ReadKey(keys, &key))) continue;
    board::Log(u"key " + uefi::ToHex(key.Key.ScanCode) + u" " + uefi::ToHex(key.Key.UnicodeChar) + u" " +
               uefi::ToHex(key.KeyState.KeyShiftState));
  }
}

// Too long for a string's internal buffer, so its constructor allocates before ImageMain has run.
const std::u16string constructed_before_the_entry_point = u"a global that needs the heap";

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  // Must come first: a copy that went further would count a boot of its own and start more copies.
  if (uefi::IsInstalled(kVendor)) return TakeMemoryAndFail();

  CountBoot();
  board::Log(constructed_before_the_entry_point);
  board::Log(HeapSurvivesInterrupts() ? u"heap: sound" : u"heap: corrupt");
  board::Log(OverlappingMovesWork() ? u"memmove: sound" : u"memmove: wrong");
  board::Log(FailedStartReturnsItsHeap(image) ? u"failed start: clean" : u"failed start: leaks");
  board::Log(operator new(kTooMuch, std::nothrow) ? u"too much: granted" : u"too much: refused");
  EchoKeysUntilEscape();
  // Unlike the nothrow form above, this one has no null to return, so a refusal never reaches the
  // return below.
  [[maybe_unused]] void* volatile kept_from_the_optimiser = operator new(kTooMuch);
  return EFI_SUCCESS;
}
