#include "uefi/file.h"

#include "uefi/handles.h"

namespace uefi {
namespace {

// Asks `query(size, buffer)` for the size of a record, then for the record. Empty when either fails.
template <class Query>
ByteVector QuerySized(Query query) {
  size_t size = 0;
  if (query(&size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
  ByteVector bytes(size);
  if (EFI_ERROR(query(&size, bytes.data()))) return {};
  return bytes;
}

// Both kinds of information are a header with a name behind it.
template <class Info>
std::optional<Info> ParseInfo(ByteSpan bytes) {
  ByteReader in(bytes);
  Info info{in.Read<decltype(Info::header)>(), in.Ucs2Field(in.remaining())};
  if (!in.ok()) return std::nullopt;
  return info;
}

}  // namespace

File File::Root(EFI_HANDLE volume) {
  auto* file_system = Get<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume);
  EFI_FILE_PROTOCOL* root = nullptr;
  const EFI_STATUS status = file_system ? file_system->OpenVolume(file_system, &root) : EFI_UNSUPPORTED;
  return {status, root};
}

File File::Open(const char16_t* path, uint64_t mode) const {
  EFI_FILE_PROTOCOL* file = nullptr;
  const EFI_STATUS status = file_ ? file_->Open(get(), &file, path, mode, 0) : status_;
  return {status, file};
}

std::optional<FileInfo> File::Info() const { return ParseInfo<FileInfo>(QueryInfo(EFI_FILE_INFO::kGuid)); }

std::optional<VolumeInfo> File::Volume() const {
  return ParseInfo<VolumeInfo>(QueryInfo(EFI_FILE_SYSTEM_INFO::kGuid));
}

std::vector<FileInfo> File::List() {
  // FAT allows no more, so a directory that goes on is damaged and may be a loop.
  constexpr size_t kMaxEntries = 65536;
  std::vector<FileInfo> entries;
  if (!file_ || EFI_ERROR(file_->SetPosition(get(), 0))) return entries;

  const auto read = [this](size_t* size, void* buffer) { return file_->Read(get(), size, buffer); };
  while (entries.size() < kMaxEntries) {
    auto entry = ParseInfo<FileInfo>(QuerySized(read));
    if (!entry) break;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

EFI_STATUS File::ReadAll(Buffer& content, size_t max_size) {
  if (!file_) return status_;
  const auto info = Info();
  if (!info || info->IsDirectory()) return EFI_DEVICE_ERROR;
  if (info->size() > max_size) return EFI_BAD_BUFFER_SIZE;
  auto buffer = Buffer::Allocate(info->size());
  if (!buffer) return EFI_OUT_OF_RESOURCES;

  size_t size = buffer->size();
  EFI_STATUS status = file_->SetPosition(get(), 0);
  if (!EFI_ERROR(status) && size != 0) status = file_->Read(get(), &size, buffer->data());
  if (EFI_ERROR(status)) return status;
  if (size != buffer->size()) return EFI_END_OF_FILE;
  content = std::move(*buffer);
  return EFI_SUCCESS;
}

EFI_STATUS File::ReadInPieces(size_t piece_size, const std::function<bool(ByteSpan)>& take) {
  if (!file_) return status_;
  EFI_STATUS status = file_->SetPosition(get(), 0);
  ByteVector piece(piece_size);
  while (!EFI_ERROR(status)) {
    size_t size = piece.size();
    status = file_->Read(get(), &size, piece.data());
    if (EFI_ERROR(status) || size == 0) break;
    if (size > piece.size()) return EFI_DEVICE_ERROR;
    if (!take(ByteSpan(piece).first(size))) return EFI_ABORTED;
  }
  return status;
}

EFI_STATUS File::Replace(ByteSpan content) {
  if (!file_) return status_;
  EFI_STATUS status = Truncate();
  if (!EFI_ERROR(status)) status = WriteWhole(content);
  return EFI_ERROR(status) ? status : file_->Flush(get());
}

EFI_STATUS File::ReplaceInPieces(uint64_t size, const std::function<ByteSpan()>& next_piece) {
  if (!file_) return status_;
  EFI_STATUS status = Truncate();
  if (!EFI_ERROR(status)) status = Resize(size);
  for (uint64_t written = 0; !EFI_ERROR(status) && written < size;) {
    const ByteSpan piece = next_piece();
    if (piece.empty() || piece.size() > size - written) return EFI_BAD_BUFFER_SIZE;
    status = WriteWhole(piece);
    written += piece.size();
  }
  return EFI_ERROR(status) ? status : file_->Flush(get());
}

// At the position. A short write means that the volume is full.
EFI_STATUS File::WriteWhole(ByteSpan bytes) {
  size_t size = bytes.size();
  const EFI_STATUS status = size ? file_->Write(get(), &size, bytes.data()) : EFI_SUCCESS;
  if (EFI_ERROR(status)) return status;
  return size == bytes.size() ? EFI_SUCCESS : EFI_VOLUME_FULL;
}

EFI_STATUS File::Rename(std::u16string_view name) {
  if (!file_) return status_;
  const auto info = Info();
  const EFI_STATUS status = info ? SetInfo({info->header, std::u16string(name)}) : EFI_DEVICE_ERROR;
  return EFI_ERROR(status) ? status : file_->Flush(get());
}

EFI_STATUS File::Delete() {
  if (!file_) return status_;
  status_ = EFI_NOT_FOUND;
  EFI_FILE_PROTOCOL* file = file_.release();
  return file->Delete(file);
}

ByteVector File::QueryInfo(const EFI_GUID& type) const {
  if (!file_) return {};
  return QuerySized([&](size_t* size, void* buffer) { return file_->GetInfo(get(), &type, size, buffer); });
}

EFI_STATUS File::SetInfo(FileInfo info) {
  info.header.Size = sizeof(EFI_FILE_INFO) + (info.name.size() + 1) * sizeof(char16_t);
  const ByteVector record = ByteWriter().Write(info.header).Ucs2String(info.name).Take();
  return file_->SetInfo(get(), &EFI_FILE_INFO::kGuid, record.size(), record.data());
}

EFI_STATUS File::Truncate() {
  const EFI_STATUS status = Resize(0);
  return EFI_ERROR(status) ? status : file_->SetPosition(get(), 0);
}

EFI_STATUS File::Resize(uint64_t size) {
  auto info = Info();
  if (!info) return EFI_DEVICE_ERROR;
  if (info->size() == size) return EFI_SUCCESS;
  info->header.FileSize = size;
  return SetInfo(std::move(*info));
}

}  // namespace uefi
