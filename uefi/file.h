// Open files and directories, closed with their scope.
#pragma once

#include <functional>

#include "uefi/pool.h"
#include "uefi/protocols/simple_file_system.h"

namespace uefi {

struct FileInfo {
  EFI_FILE_INFO header;
  std::u16string name;

  uint64_t size() const { return header.FileSize; }
  bool IsDirectory() const { return header.Attribute & EFI_FILE_DIRECTORY; }
};

struct VolumeInfo {
  EFI_FILE_SYSTEM_INFO header;
  std::u16string label;
};

// A file that could not be opened is false, and all of its operations fail with the status of the
// open, so that a chain such as `File::Root(volume).Open(path).ReadAll(...)` needs one check.
class File {
 public:
  File() = default;

  // The root directory of the file system on a handle.
  static File Root(EFI_HANDLE volume);
  // One that could not be opened, for that reason.
  static File Failure(EFI_STATUS status) { return {status, nullptr}; }

  File Open(const char16_t* path, uint64_t mode = EFI_FILE_MODE_READ) const;

  explicit operator bool() const { return file_ != nullptr; }
  EFI_STATUS status() const { return status_; }
  EFI_FILE_PROTOCOL* get() const { return file_.get(); }

  std::optional<FileInfo> Info() const;
  std::optional<VolumeInfo> Volume() const;

  // A directory's entries, "." and ".." included.
  std::vector<FileInfo> List();

  // The whole content; EFI_BAD_BUFFER_SIZE when it is larger than `max_size`.
  EFI_STATUS ReadAll(Buffer& content, size_t max_size);
  // The whole content from its start, handed to `take` in pieces of at most `piece_size` bytes, which last
  // only until the next call; EFI_ABORTED once `take` answers false.
  EFI_STATUS ReadInPieces(size_t piece_size, const std::function<bool(ByteSpan)>& take);

  // Makes `content` the whole content and flushes it. A short write is a failure.
  EFI_STATUS Replace(ByteSpan content);
  // The same for content of `size` bytes that comes in pieces, which the calls of `next_piece` give in
  // turn; each need last only until the next call. The file takes its whole size first, so that a
  // volume without the room fails before anything is written, and the driver can lay it out at once.
  EFI_STATUS ReplaceInPieces(uint64_t size, const std::function<ByteSpan()>& next_piece);

  // Within its folder. Fails when the name is taken.
  EFI_STATUS Rename(std::u16string_view name);

  // Deletes the file, and so closes it. One that stays gives a mere warning.
  EFI_STATUS Delete();

 private:
  struct Closer {
    void operator()(EFI_FILE_PROTOCOL* file) const { file->Close(file); }
  };

  File(EFI_STATUS status, EFI_FILE_PROTOCOL* file)
      : file_(EFI_ERROR(status) ? nullptr : file), status_(status) {}

  ByteVector QueryInfo(const EFI_GUID& type) const;
  EFI_STATUS SetInfo(FileInfo info);
  EFI_STATUS Truncate();
  EFI_STATUS WriteWhole(ByteSpan bytes);
  EFI_STATUS Resize(uint64_t size);

  std::unique_ptr<EFI_FILE_PROTOCOL, Closer> file_;
  EFI_STATUS status_ = EFI_NOT_READY;
};

}  // namespace uefi
