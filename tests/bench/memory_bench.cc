// How much memory and stack the graphical setup takes. The figures count all that this process allocates
// from the driver's start on, so they include the sample board's and the fake firmware's share.
#include <gmock/gmock.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "setupapp/dialogs/edit_box.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/upcalls.h"
#include "tests/bench/pass.h"
#include "tests/fake_firmware/device_memory.h"
#include "tests/fake_firmware/network_card.h"
#include "tests/host/update/flash/volumes.h"
#include "tests/support/tour.h"
#include "uefi/handles.h"
#include "uefi/platform/image_signature.h"

// The process's allocator, counted at each call, so that no peak between two looks goes unseen.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<size_t> bytes_in_use;

// What the image's own heap would take from the firmware's pool for the same calls. It puts a header in
// front of every block, rounds small sizes up to one of four sizes to each doubling, cuts them from arenas
// that it never gives back and recycles them for the same size only, and adds a chunk record and the slack
// for its alignment to each allocation from the pool. The host's allocator does none of that, so its own
// count is lower than what the firmware would see.
class ImageHeap {
 public:
  void Start() {
    const Lock lock(busy_);
    started_ = true;
  }
  // While the bench makes what the fakes hold, such as a file on a stick, which no firmware keeps in memory.
  void Pause(bool paused) {
    const Lock lock(busy_);
    paused_ = paused;
  }

  size_t pool_bytes() const { return pool_bytes_; }
  size_t peak_pool_bytes() const { return peak_pool_bytes_; }
  void ResetPeak() {
    const Lock lock(busy_);
    peak_pool_bytes_ = pool_bytes_;
  }

  void Allocated(const void* block, size_t size) {
    const Lock lock(busy_);
    if (Counting() && block) Insert(block, Take(size));
  }

  void Freed(const void* block) {
    const Lock lock(busy_);
    if (const auto capacity = Remove(block)) Give(*capacity);
  }

  // The image keeps a block whose capacity suits the new size; else it moves it.
  void Reallocated(const void* old_block, const void* block, size_t size) {
    const Lock lock(busy_);
    std::optional<size_t> capacity = Remove(old_block);
    if (!Counting() || !block) {
      if (capacity) Give(*capacity);
      return;
    }
    if (capacity && !(size <= *capacity && size >= *capacity / 2)) {
      Give(*capacity);
      capacity.reset();
    }
    Insert(block, capacity ? *capacity : Take(size));
  }

 private:
  static constexpr size_t kAlignment = 16;
  static constexpr size_t kHeader = 16;
  static constexpr size_t kLargestSmallBlock = 4096;
  static constexpr size_t kArenaSize = 64 * 1024;
  // The chunk record, and the room to align what follows it.
  static constexpr size_t kChunkOverhead = 32 + kAlignment;
  static constexpr int kSlotBits = 22;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;

  class Lock {
   public:
    explicit Lock(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Lock() { flag_.clear(std::memory_order_release); }

   private:
    std::atomic_flag& flag_;
  };

  struct Slot {
    uintptr_t block;  // 0 when free.
    size_t capacity;
  };

  // What the fakes' devices keep in their own memory is not the pool's either.
  bool Counting() const { return started_ && !paused_ && !fake::DeviceMemory::InUse(); }

  static constexpr size_t RoundUp(size_t value, size_t step) { return (value + step - 1) & ~(step - 1); }
  static size_t SmallCapacity(size_t size) {
    return RoundUp(std::max(size, kAlignment), std::max(std::bit_floor(size) / 4, kAlignment));
  }

  void AddToPool(size_t bytes) {
    pool_bytes_ += bytes;
    peak_pool_bytes_ = std::max(peak_pool_bytes_, pool_bytes_);
  }

  // Returns the block's capacity.
  size_t Take(size_t size) {
    if (size > kLargestSmallBlock) {
      AddToPool(kChunkOverhead + kHeader + size);
      return size;
    }
    const size_t capacity = SmallCapacity(size);
    if (size_t& free = free_blocks_[capacity / kAlignment]) {
      --free;
      return capacity;
    }
    if (arena_left_ < kHeader + capacity) {
      AddToPool(kChunkOverhead + kArenaSize);
      arena_left_ = kArenaSize;
    }
    arena_left_ -= kHeader + capacity;
    return capacity;
  }

  void Give(size_t capacity) {
    if (capacity > kLargestSmallBlock) {
      pool_bytes_ -= kChunkOverhead + kHeader + capacity;
    } else {
      ++free_blocks_[capacity / kAlignment];
    }
  }

  // Blocks by address, in a table that takes no memory from the allocator it watches. Linear probing; a
  // removal moves back the entries that probed past its slot.
  static size_t Home(uintptr_t block) {
    return static_cast<size_t>((block >> 4) * 0x9E3779B97F4A7C15ull >> (64 - kSlotBits));
  }

  void Insert(const void* block, size_t capacity) {
    const auto key = reinterpret_cast<uintptr_t>(block);
    size_t slot = Home(key);
    while (slots_[slot].block != 0 && slots_[slot].block != key) slot = (slot + 1) % kSlots;
    slots_[slot] = {key, capacity};
  }

  std::optional<size_t> Remove(const void* block) {
    const auto key = reinterpret_cast<uintptr_t>(block);
    if (key == 0) return std::nullopt;
    size_t slot = Home(key);
    while (slots_[slot].block != key) {
      if (slots_[slot].block == 0) return std::nullopt;
      slot = (slot + 1) % kSlots;
    }
    const size_t capacity = slots_[slot].capacity;
    for (size_t next = (slot + 1) % kSlots; slots_[next].block != 0; next = (next + 1) % kSlots) {
      const size_t home = Home(slots_[next].block);
      // Moves back the entry unless its home lies cyclically in (slot, next].
      const bool stays = slot <= next ? home > slot && home <= next : home > slot || home <= next;
      if (stays) continue;
      slots_[slot] = slots_[next];
      slot = next;
    }
    slots_[slot] = {};
    return capacity;
  }

  std::atomic_flag busy_;
  bool started_ = false;
  bool paused_ = false;
  size_t pool_bytes_ = 0;
  size_t peak_pool_bytes_ = 0;
  size_t arena_left_ = 0;
  size_t free_blocks_[kLargestSmallBlock / kAlignment + 1] = {};
  Slot slots_[kSlots] = {};
};

ImageHeap image_heap;

// Leaves out what the fakes take for what they hold.
class OutsideTheFirmware {
 public:
  OutsideTheFirmware() { image_heap.Pause(true); }
  ~OutsideTheFirmware() { image_heap.Pause(false); }
};

void* Counted(void* block, size_t size) {
  if (!block) return nullptr;
  bytes_in_use += malloc_usable_size(block);
  image_heap.Allocated(block, size);
  return block;
}

void* Uncounted(void* block) {
  if (!block) return nullptr;
  bytes_in_use -= malloc_usable_size(block);
  image_heap.Freed(block);
  return block;
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return Counted(__libc_malloc(size), size); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size), count * size); }
void* realloc(void* block, size_t size) {
  // A failed realloc leaves the block as it was.
  const size_t old = block ? malloc_usable_size(block) : 0;
  void* moved = __libc_realloc(block, size);
  if (!moved && size != 0) return nullptr;
  bytes_in_use -= old;
  if (moved) bytes_in_use += malloc_usable_size(moved);
  image_heap.Reallocated(block, moved, size);
  return moved;
}
void free(void* block) { __libc_free(Uncounted(block)); }
// The image has no aligned allocation but for whole pages, which come from the firmware: every block of
// its heap is aligned on 16 bytes.
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size), size); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** block, size_t alignment, size_t size) {
  *block = memalign(alignment, size);
  return *block || size == 0 ? 0 : ENOMEM;
}
}

namespace {

constexpr double kKiB = 1024;
constexpr double kMiB = 1024 * kKiB;

double BytesInUse() { return static_cast<double>(bytes_in_use); }
double PoolInUse() { return static_cast<double>(image_heap.pool_bytes()); }

// As large as the sample board's own image.
constexpr size_t kImageSize = 3 * 1024 * 1024;
const ByteVector kFlashDriver = {'M', 'Z', 1, 2, 3};
constexpr uint32_t kBlocks = 4;
constexpr auto kBlockTime = 1s;

// What the flash driver that an image brings does, as far as setup can tell: it checks the image, and
// writes it block by block. The first write fails, so that setup goes on.
struct FlashService {
  static uint32_t EFIAPI Check(const void*, FLASH_UPDATE_PROTOCOL::Progress progress, size_t) {
    mode = 0;
    progress();
    return 0;
  }

  static uint32_t EFIAPI Update(const void*, FLASH_UPDATE_PROTOCOL::Progress progress, size_t) {
    mode = 0;
    for (remaining = kBlocks; remaining > 0; --remaining) {
      progress();
      gBS->Stall(std::chrono::microseconds(kBlockTime).count());
    }
    progress();
    return writes++ == 0 ? 1 : 0;
  }

  static EFI_STATUS EFIAPI Vouch(IMAGE_SIGNATURE_PROTOCOL*, const uint8_t*, size_t) { return EFI_SUCCESS; }

  static inline uint32_t mode = 0;
  static inline uint32_t remaining = 0;
  static inline int writes = 0;
  static inline FLASH_UPDATE_DATA data = {.VersionMajor = "14",
                                          .VersionMinor = "02",
                                          .Date = "01/02/2019",
                                          .Mode = &mode,
                                          .Remaining = &remaining,
                                          .Model = "NEW MODEL",
                                          .Error = "Block 7 is worn out."};
  static inline FLASH_UPDATE_PROTOCOL protocol = {.Data = &data, .Update = Update, .Check = Check};
  static inline IMAGE_SIGNATURE_PROTOCOL policy = {Vouch};
};

// The capsule header, the volume with the flash driver, and the rest of the firmware.
ByteVector Capsule() {
  constexpr uint16_t kOffset = 0x800;
  const ByteVector driver = VolumeWithDriver(Section(EFI_SECTION_PE32, kFlashDriver));
  const ByteVector firmware = Volume(
      {File(EFI_GUID{}, Section(EFI_SECTION_RAW, ByteVector(kImageSize - kOffset - 2 * driver.size())))});
  const uint32_t size = kOffset + driver.size() + firmware.size();
  ByteWriter out;
  out.Write(UPDATE_CAPSULE_HEADER{UPDATE_CAPSULE_HEADER::kGuid, kOffset, 0, size, kOffset});
  return out.Zeros(kOffset - out.size()).Bytes(driver).Bytes(firmware).Take();
}

class Memory : public TourTest {
 protected:
  Memory() { image_heap.Start(); }

  void OfferFlashDriver() {
    firmware.handles.RemoveAll(IMAGE_SIGNATURE_PROTOCOL::kGuid);
    firmware.handles.Add<IMAGE_SIGNATURE_PROTOCOL>(&FlashService::policy);
    firmware.images.Add({.content = kFlashDriver,
                         .main =
                             [](EFI_HANDLE) {
                               uefi::InstallOnNewHandle(&FlashService::protocol);
                               return EFI_SUCCESS;
                             },
                         .is_driver = true});
  }

  void Answer(std::string_view message, Key key = Key::Enter) {
    FinishAnimations();
    ASSERT_THAT(ScreenText(), testing::HasSubstr(message));
    Press(key);
  }

  // From the stick; the question starts on "Cancel".
  void FlashFromTheStick() {
    {
      const OutsideTheFirmware outside;
      stick.AddFile(u"new.cap", Capsule());
    }
    InSetup(setupapp::EnterFlashUtility);
    FinishAnimations();
    Press(Key::Enter, 3);
    Press(Key::Enter);
    Answer("Do you want to read this file?");
    Answer("Ver. 1402", Key::Left);
    Press(Key::Enter);
    Wait(kBlocks * kBlockTime + 6s);
    Answer("Block 7 is worn out.");
    Leave();
  }

  // Over a cable, the index names release 1402 in new.zip.
  void UpdateOverTheInternet() {
    {
      const OutsideTheFirmware outside;
      card.Publish("/pub/VELK/mb/idx/CFL/private/YRN-KESTREL-X-BRIGADE.idx",
                   ElementBytes(std::string_view("<version>1402\r\n<release-date>1/2/2019\r\n"
                                                 "<path>\\pub\\new.zip\r\n")));
      card.Publish("/pub/new.zip", fake::Zip("NEW.CAP", Capsule()));
    }
    InSetup(setupapp::EnterFlashUtility);
    FinishAnimations();
    for (const char* button : {"via Internet", "Next", "DHCP", "Next"}) Click(button);
    WaitForText("new.zip");
    Press(Key::Enter);
    WaitForText("Do you really want to update BIOS?");
    Answer("Ver. 1402", Key::Left);
    Press(Key::Enter);
    Wait(kBlocks * kBlockTime + 6s);
  }

  // Of the locked drive, which refuses at the last moment, so that setup goes on.
  void SecureErase() {
    OpenTab("Tool");
    Open("Secure Erase");
    Press(Key::Down, 2);
    Press(Key::Enter);
    Answer("backed up");
    Answer("be recoverable", Key::Left);
    Press(Key::Enter);
    Answer("currently locked");
    Press(Key::Escape);
    FinishAnimations();
    Click("Yes");
    Leave();
  }

  fake::NetworkCard card;
};

TEST_F(Memory, Bench) {
  double peak_shown = 0;
  const Look measure = [&](const std::string&) { peak_shown = std::max(peak_shown, PoolInUse()); };
  OfferFlashDriver();
  EnterTourSetup();
  VisitForms(measure);
  VisitPages(measure);

  VisitDialogs(measure);
  const double before = BytesInUse();
  for (int round = 0; round < 100; ++round) VisitDialogs(measure);
  const double growth = BytesInUse() - before;

  // The deepest that a person can get: a tool that a driver's callback runs, its edit box, a message over
  // that, and the screen capture's boxes on top.
  OpenTab("Tool");
  Open("Overclocking Profile");
  InSetup([] { setupapp::RunEditBox(u"Name", u"Name", u"", 8); });
  InSetup([] { setupapp::ShowMessageBox(u"Title", u"Message"); });
  Press(Key::F12);
  Press(Key::Enter);
  FinishAnimations();
  measure("deepest");
  Leave();

  SecureErase();
  FlashFromTheStick();
  UpdateOverTheInternet();
  EXPECT_EQ(FlashService::writes, 2);
  EXPECT_TRUE(firmware.WasReset());

  EXPECT_LE(bench::Report("peak_pool_mib", static_cast<double>(image_heap.peak_pool_bytes()) / kMiB), 64);
  bench::Report("peak_shown_mib", peak_shown / kMiB);
  EXPECT_LE(bench::Report("pool_growth_kib", growth / kKiB), 64);
  EXPECT_LE(bench::Report("stack_kib", firmware.processor.StackHighWater() / kKiB), 96);
}

}  // namespace
