/*
 * Serves a FAT-like file system from a flat list of entries, in which a folder is just an entry
 * that others name as their parent. Clients come in through OpenRoot and get OpenFile objects,
 * which turn names into full paths and work on the shared entries. Tests reach the same entries
 * through AddFile, Content and the like, without the protocol's checks. Nothing leaves the entry
 * or file lists while the drive lives: deletion and closing only set flags. The root must be the
 * first entry, since OpenRoot takes it from the front.
 */
#include "tests/fake_firmware/drive.h"

#include <algorithm>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/device_memory.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/failure.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace fake {
namespace {

constexpr uint64_t kRevision = 0x10000;
constexpr uint64_t kEndOfFile = UINT64_MAX;
constexpr uint64_t kReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
constexpr size_t kLongestName = 255;
// The stock driver refuses to open anything whose full path is longer, even from the folder above it.
constexpr size_t kLongestPath = 259;

// Entries have paths like "\EFI\BOOT"; that of the root is empty.
std::u16string ParentOf(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }
// The root has no backslash, so rfind gives npos, which wraps to 0 when 1 is added, and the name
// comes out empty.
std::u16string NameOf(const std::u16string& path) { return path.substr(path.rfind(u'\\') + 1); }

// Nothing when `path` leads out of the root or has a name that FAT does not allow.
std::optional<std::u16string> Resolve(std::u16string folder, std::u16string_view path) {
  // A leading backslash makes the path start at the root. From the folder "\EFI\BOOT", "..\A.TXT"
  // gives "\EFI\A.TXT", but "\A.TXT" gives "\A.TXT".
  if (path.starts_with(u'\\')) folder.clear();
  for (const std::u16string_view name : uefi::Split(path, u'\\')) {
    if (name.size() > kLongestName || name.find_first_of(u"\"*/:<>?|") != name.npos) return std::nullopt;
    if (name == u"..") {
      if (folder.empty()) return std::nullopt;
      folder = ParentOf(folder);
    } else if (!name.empty() && name != u".") {
      // Empty names and "." add nothing, so "\EFI\\BOOT\" comes out as "\EFI\BOOT", the one form
      // in which entries are stored.
      folder.append(u"\\").append(name);
    }
  }
  return folder;
}

}  // namespace

// One opening of an entry, with its own position and its own right to write. Several can share an
// entry, and each sees at once what another wrote. The references hold because the drive keeps
// both kinds of object behind unique_ptr until it is destroyed.
class Drive::OpenFile : public EFI_FILE_PROTOCOL {
 public:
  OpenFile(Drive& drive, Entry& entry, bool writable) : drive_(drive), entry_(entry), writable_(writable) {
    Revision = kRevision;
    Open = kMethod<&OpenFile::OpenOther>;
    Close = kMethod<&OpenFile::Release>;
    Delete = kMethod<&OpenFile::Remove>;
    Read = kMethod<&OpenFile::ReadNext>;
    Write = kMethod<&OpenFile::WriteNext>;
    GetPosition = kMethod<&OpenFile::Tell>;
    SetPosition = kMethod<&OpenFile::Seek>;
    GetInfo = kMethod<&OpenFile::Describe>;
    SetInfo = kMethod<&OpenFile::Change>;
    Flush = kMethod<&OpenFile::Store>;
  }

  bool open() const { return open_; }

 private:
  // Use of a closed file fails the test and then still returns an error to the caller. An entry
  // deleted through another opening is no test failure, and gives EFI_DEVICE_ERROR only.
  EFI_STATUS UseError() const {
    Events::Instance().RequireAtMost(TPL_CALLBACK, "file I/O");
    if (!open_) Fail("a file is used after it was closed: " + ToUtf8(entry_.path));
    if (!drive_.media.MediaPresent) return EFI_NO_MEDIA;
    return open_ && !entry_.deleted ? EFI_SUCCESS : EFI_DEVICE_ERROR;
  }

  // Writes of file content count their bytes; the others one block each.
  EFI_STATUS WriteError(uint64_t bytes = kBlockSize) {
    if (const EFI_STATUS error = UseError()) return error;
    // The drive's own refusal comes before that of the opening, so a file opened for reading on a
    // failing drive reports the drive's error.
    if (const EFI_STATUS error = drive_.WriteError(bytes)) return error;
    return writable_ ? EFI_SUCCESS : EFI_ACCESS_DENIED;
  }

  // Writes reach the entry at once, so a flush has nothing to store and only reports errors, for
  // zero bytes.
  EFI_STATUS Store() { return WriteError(0); }

  static ByteVector InfoOf(const Entry& entry, std::u16string_view name) {
    const ByteVector text = TerminatedBytes(name);
    const uint64_t size = entry.content.size();
    // Rounds up to whole blocks: one byte takes a block, a block and one byte take two, and an
    // empty file takes none.
    const uint64_t physical_size = (size + kBlockSize - 1) / kBlockSize * kBlockSize;
    const EFI_TIME& time = entry.modified;
    const EFI_FILE_INFO info{sizeof info + text.size(), size, physical_size, time, time, time,
                             entry.attributes};
    return ByteWriter().Write(info).Bytes(text).Take();
  }

  EFI_STATUS OpenOther(EFI_FILE_PROTOCOL** file, const char16_t* name, uint64_t mode, uint64_t attributes) {
    if (const EFI_STATUS error = UseError()) return error;
    // Three modes pass: read, read with write, and those two with create. Write without read is
    // refused.
    const bool creates = mode == (kReadWrite | EFI_FILE_MODE_CREATE);
    const bool writes = creates || mode == kReadWrite;
    if (!file || !name || (!writes && mode != EFI_FILE_MODE_READ)) return EFI_INVALID_PARAMETER;
    if (writes && drive_.media.ReadOnly) return EFI_WRITE_PROTECTED;
    if (const EFI_STATUS error = drive_.Reach(0)) return error;  // The folder is read, from a cache.
    const auto path = Resolve(entry_.path, name);
    if (!path) return creates ? EFI_INVALID_PARAMETER : EFI_NOT_FOUND;
    if (path->size() > kLongestPath) return EFI_NOT_FOUND;

    // An entry that exists is opened as it is, even in create mode, with its content and
    // attributes kept. Only a missing one is created, and only in a folder that exists already.
    Entry* entry = drive_.Find(*path);
    if (!entry) {
      const Entry* parent = drive_.Find(ParentOf(*path));
      if (!creates || !parent || !parent->IsFolder()) return EFI_NOT_FOUND;
      entry =
          &drive_.Create(*path, attributes & EFI_FILE_DIRECTORY ? attributes : attributes | EFI_FILE_ARCHIVE);
    }
    if (writes && (entry->attributes & EFI_FILE_READ_ONLY)) return EFI_ACCESS_DENIED;
    *file = drive_.Open(*entry, writes);
    return EFI_SUCCESS;
  }

  // Closing asks nothing of the media, so a file can be closed after its drive has lost them.
  EFI_STATUS Release() {
    Events::Instance().RequireAtMost(TPL_CALLBACK, "closing a file");
    if (!open_) Fail("a file is closed twice: " + ToUtf8(entry_.path));
    open_ = false;
    return EFI_SUCCESS;
  }

  // An injected write failure does not hinder this, so that a test can see a half-written file being removed.
  EFI_STATUS Remove() {
    const bool allowed = UseError() == EFI_SUCCESS && writable_ && !drive_.media.ReadOnly &&
                         !entry_.path.empty() && drive_.Children(entry_).empty();
    // The opening ends even when the deletion is refused, so a Close after it counts as a second
    // one.
    open_ = false;
    if (!allowed) return EFI_WARN_DELETE_FAILURE;
    entry_.deleted = true;
    // FreeSpace adds up deleted entries too, so the content has to go for its space to come back.
    entry_.content.clear();
    return EFI_SUCCESS;
  }

  EFI_STATUS ReadEntry(size_t* size, void* buffer) {
    std::vector<std::pair<const Entry*, std::u16string>> listing;
    // The root lists neither "." nor "..". For "\EFI" with one child BOOT, positions 0, 1 and 2
    // give ".", ".." and "BOOT", and position 3 gives the empty result that ends the listing.
    if (!entry_.path.empty()) listing = {{&entry_, u"."}, {drive_.Find(ParentOf(entry_.path)), u".."}};
    for (const Entry* child : drive_.Children(entry_)) listing.emplace_back(child, NameOf(child->path));
    if (position_ >= listing.size()) return CopyOut({}, size, buffer);
    const auto& [entry, name] = listing[position_];
    const EFI_STATUS status = CopyOut(InfoOf(*entry, name), size, buffer);
    // A buffer that is too small leaves the position alone, so the caller can ask for the same
    // entry again with a larger one.
    if (status == EFI_SUCCESS) ++position_;
    return status;
  }

  EFI_STATUS ReadNext(size_t* size, void* buffer) {
    if (const EFI_STATUS error = UseError()) return error;
    if (const EFI_STATUS error = drive_.ReadError(*size)) return error;
    if (entry_.IsFolder()) return ReadEntry(size, buffer);
    // Reading exactly at the end succeeds with no bytes; only a position past it is an error. In a
    // file of 10 bytes, a read of 4 at position 8 gives 2, and the next gives 0.
    if (position_ > entry_.content.size()) return EFI_DEVICE_ERROR;
    const ByteSpan rest = ByteSpan(entry_.content).subspan(position_);
    const EFI_STATUS status = CopyOut(rest.first(std::min(*size, rest.size())), size, buffer);
    // Relies on CopyOut leaving in the size the number of bytes copied.
    position_ += *size;
    return status;
  }

  EFI_STATUS WriteNext(size_t* size, const void* buffer) {
    // The span takes the length before it is zeroed, so every error below reports that nothing was
    // written.
    const ByteSpan data(static_cast<const uint8_t*>(buffer), *size);
    *size = 0;
    if (entry_.IsFolder()) return EFI_UNSUPPORTED;
    if (const EFI_STATUS error = WriteError(data.size())) return error;
    const uint64_t end = position_ + data.size();
    // The larger of the two sizes keeps a write in the middle from cutting the file short. With 10
    // bytes stored, 4 bytes at position 8 make it 12, and at position 2 it stays 10. A write that
    // does not fit stores nothing at all.
    if (const EFI_STATUS error = drive_.Resize(entry_, std::max(end, entry_.content.size()))) return error;
    uefi::StoreBytes(entry_.content, position_, data);
    if (const auto garbled = drive_.garbled_offset; garbled && *garbled >= position_ && *garbled < end)
      entry_.content[*garbled] ^= 0xFF;
    position_ = end;
    *size = data.size();
    return EFI_SUCCESS;
  }

  EFI_STATUS Tell(uint64_t* position) {
    if (entry_.IsFolder()) return EFI_UNSUPPORTED;
    *position = position_;
    return UseError();
  }

  EFI_STATUS Seek(uint64_t position) {
    // In a folder the position counts entries, and the one move allowed is back to the start of
    // the listing.
    if (entry_.IsFolder() && position != 0) return EFI_UNSUPPORTED;
    // A position past the end is accepted here. A read there fails, while a write fills the gap
    // with zeros.
    position_ = position == kEndOfFile ? entry_.content.size() : position;
    return UseError();
  }

  EFI_STATUS Describe(const EFI_GUID* type, size_t* size, void* buffer) {
    if (const EFI_STATUS error = UseError()) return error;
    if (*type == EFI_FILE_INFO::kGuid) return CopyOut(InfoOf(entry_, NameOf(entry_.path)), size, buffer);
    if (*type != EFI_FILE_SYSTEM_INFO::kGuid) return EFI_UNSUPPORTED;
    const ByteVector label = TerminatedBytes(drive_.label);
    const EFI_FILE_SYSTEM_INFO info{.Size = sizeof info + label.size(),
                                    .ReadOnly = drive_.media.ReadOnly,
                                    .VolumeSize = drive_.capacity,
                                    .FreeSpace = drive_.FreeSpace(),
                                    .BlockSize = kBlockSize};
    return CopyOut(ByteWriter().Write(info).Bytes(label).bytes(), size, buffer);
  }

  // Resizes and renames files; folders stay as they are.
  EFI_STATUS Change(const EFI_GUID* type, size_t size, const void* buffer) {
    if (*type != EFI_FILE_INFO::kGuid || entry_.IsFolder()) return EFI_UNSUPPORTED;
    ByteReader in({static_cast<const uint8_t*>(buffer), size});
    const auto info = in.Read<EFI_FILE_INFO>();
    // The new name is taken from the file's own folder, so "B.TXT" renames it in place and
    // "\B.TXT" moves it to the root.
    const auto path = Resolve(ParentOf(entry_.path), in.Ucs2String());
    if (!in.ok() || info.Size > size) return EFI_BAD_BUFFER_SIZE;
    if (const EFI_STATUS error = WriteError()) return error;
    if (!path || !drive_.Find(ParentOf(*path))) return EFI_INVALID_PARAMETER;
    const Entry* namesake = drive_.Find(*path);
    // The entry may find itself here, when its name stays the same or changes only in case.
    if ((namesake && namesake != &entry_) || (info.Attribute & EFI_FILE_DIRECTORY)) return EFI_ACCESS_DENIED;
    // The resize can still fail, so it comes before the name and attributes change, and a full
    // volume leaves the file as it was.
    if (const EFI_STATUS error = drive_.Resize(entry_, info.FileSize)) return error;
    entry_.path = *path;
    entry_.attributes = info.Attribute;
    return EFI_SUCCESS;
  }

  Drive& drive_;
  Entry& entry_;
  bool writable_;
  bool open_ = true;
  uint64_t position_ = 0;
};

Drive::Drive(const uefi::DevicePath& path, uint64_t bytes)
    : BlockDevice(path, bytes),
      EFI_SIMPLE_FILE_SYSTEM_PROTOCOL{kRevision, kMethod<&Drive::OpenRoot>},
      capacity(bytes) {
  // The empty path is the root. AddFolder's recursion and every search for a parent end at it.
  Create(u"", EFI_FILE_DIRECTORY);
  Handles::Instance().Add<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(this, handle());
}

// Defined here because the list of files needs OpenFile to be a complete type when it is
// destroyed.
Drive::~Drive() = default;

void Drive::AddFolder(std::u16string_view path) {
  // A path that Resolve refuses makes value() throw, so a mistake in a test shows at once.
  const std::u16string full = Resolve(u"", path).value();
  if (Find(full)) return;
  // Makes the parents first: "\EFI\BOOT" on an empty drive creates "\EFI" and then itself.
  AddFolder(ParentOf(full));
  Create(full, EFI_FILE_DIRECTORY);
}

void Drive::AddFile(std::u16string_view path, ByteSpan content) {
  const std::u16string full = Resolve(u"", path).value();
  AddFolder(ParentOf(full));
  // A file that exists keeps its entry, and so its attributes and its place in Files; only the
  // content is replaced.
  Entry* existing = Find(full);
  const DeviceMemory files;
  (existing ? *existing : Create(full, EFI_FILE_ARCHIVE)).content = ToVector(content);
}

std::optional<ByteVector> Drive::Content(std::u16string_view path) const {
  const Entry* entry = Find(Resolve(u"", path).value());
  return entry && !entry->IsFolder() ? std::optional(entry->content) : std::nullopt;
}

bool Drive::HasFolder(std::u16string_view path) const {
  const Entry* entry = Find(Resolve(u"", path).value());
  return entry && entry->IsFolder();
}

std::vector<std::u16string> Drive::Files() const {
  std::vector<std::u16string> paths;
  for (const auto& entry : entries_) {
    if (!entry->deleted && !entry->IsFolder()) paths.push_back(entry->path);
  }
  return paths;
}

size_t Drive::OpenCount() const { return std::ranges::count_if(files_, &OpenFile::open); }

Drive::Entry* Drive::Find(std::u16string_view path) const {
  for (const auto& entry : entries_) {
    // Deleted entries are passed over, so a path can be created anew while its old entry is still
    // in the list.
    if (!entry->deleted && uefi::EqualsIgnoringCase(entry->path, path)) return entry.get();
  }
  return nullptr;
}

Drive::Entry& Drive::Create(std::u16string path, uint64_t attributes) {
  // The entry is allocated on its own, so references to it survive when the list grows.
  Entry& entry = *entries_.emplace_back(std::make_unique<Entry>(Entry{std::move(path), attributes}));
  // The constructor creates the root through here, so gRT must be in place before any Drive is
  // made.
  gRT->GetTime(&entry.modified, nullptr);
  return entry;
}

std::vector<Drive::Entry*> Drive::Children(const Entry& folder) const {
  std::vector<Entry*> children;
  for (const auto& entry : entries_) {
    // The parent of the root's empty path is again the empty path, so the root would be listed as
    // its own child.
    if (entry->deleted || entry->path.empty()) continue;
    if (uefi::EqualsIgnoringCase(ParentOf(entry->path), folder.path)) children.push_back(entry.get());
  }
  return children;
}

uint64_t Drive::FreeSpace() const {
  uint64_t used = 0;
  for (const auto& entry : entries_) used += entry->content.size();
  // A test may lower the capacity below what is stored; the limit then gives 0 where the
  // subtraction would wrap.
  return capacity - std::min(capacity, used);
}

EFI_STATUS Drive::Resize(Entry& file, uint64_t size) {
  // The file's present size counts as room for itself. With a capacity of 100, 50 bytes in other
  // files and 30 in this one, 20 are free and it may grow to 50. Shrinking passes even on a full
  // drive.
  if (size > file.content.size() + FreeSpace()) return EFI_VOLUME_FULL;
  const DeviceMemory files;
  file.content.resize(size);
  return EFI_SUCCESS;
}

EFI_FILE_PROTOCOL* Drive::Open(Entry& entry, bool writable) {
  return files_.emplace_back(std::make_unique<OpenFile>(*this, entry, writable)).get();
}

// Each call gives a new opening of the root, which can write unless the media are read-only.
EFI_STATUS Drive::OpenRoot(EFI_FILE_PROTOCOL** root) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "OpenVolume");
  if (!media.MediaPresent) return EFI_NO_MEDIA;
  *root = Open(*entries_.front(), !media.ReadOnly);
  return EFI_SUCCESS;
}

}  // namespace fake
