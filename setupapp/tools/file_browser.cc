#include "setupapp/tools/file_browser.h"

#include "engine/strings/format.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/tools/tool_style.h"
#include "strings/text_screen.h"
#include "strings/usb_tools.h"
#include "uefi/text.h"

namespace setupapp {
namespace {

// Each entry is a widget, and a drive can hold any number of them.
constexpr size_t kMaxEntries = 1024;

// Right-aligned. In the setup's font a digit is as wide as two blanks.
std::u16string SizeColumn(const DirectoryEntry& entry) {
  constexpr size_t kDigits = 10;
  const std::u16string text = entry.is_directory ? u"<DIR>" : uefi::ToDecimal(entry.size);
  return std::u16string(2 * (kDigits - std::min(text.size(), kDigits)), u' ') + text;
}

std::u16string EntryText(const DirectoryEntry& entry) {
  const EFI_TIME& time = entry.modified;
  return engine::FormatText(u"%02d/%02d/%d %02d:%02d     %s        %s", time.Month, time.Day, time.Year,
                            time.Hour, time.Minute, SizeColumn(entry), entry.name);
}

// The root is its own parent.
std::u16string ParentFolder(const std::u16string& path) {
  const size_t separator = path.rfind(u'\\', path.size() - 2);
  return separator == path.npos ? path : path.substr(0, separator + 1);
}

}  // namespace

FileBrowser::FileBrowser(Drives drives, std::span<const std::u16string_view> extensions,
                         FileHandler on_file_chosen)
    : drives_(drives), extensions_(extensions), on_file_chosen_(std::move(on_file_chosen)) {
  ChooseDrive(0);
}

Node FileBrowser::BuildDriveList(const ui::PropertyList& style) {
  return ToolList(style)
      .Options([this] { return DriveTexts(); }, [this] { return drive_; })
      .OnChange([this](const ui::WidgetValue& row) { ChooseDrive(row.number()); })
      .Into(drive_list_);
}

Node FileBrowser::BuildFolderList(const ui::PropertyList& style) {
  return ToolList(style)
      .Options([this] { return EntryTexts(); }, [] { return 0; })
      .OnChange([this](const ui::WidgetValue& row) { ChooseEntry(row.number()); })
      .Into(folder_list_);
}

// A folder that cannot be read shows as empty, not with the entries of the one before.
void FileBrowser::ListFolder() { ShowListing(ListDirectory(volumes_, path_, extensions_)); }

void FileBrowser::ShowListing(std::optional<DIRECTORY_LISTING> listing) {
  entries_ = std::move(listing).value_or(DIRECTORY_LISTING());
  entries_.resize(std::min(entries_.size(), kMaxEntries));
  if (!folder_list_) return;
  UpdateNodes(folder_list_->Root());
  // An empty list could not show that it has the focus.
  FocusNode(entries_.empty() && drive_list_ ? *drive_list_ : *folder_list_);
}

const std::vector<Volume>& FileBrowser::OfferedDrives() const {
  return drives_ == Drives::kUsb ? volumes_.usb_volumes : volumes_.drives;
}

std::vector<std::u16string> FileBrowser::DriveTexts() const {
  std::vector<std::u16string> texts;
  for (const Volume& drive : OfferedDrives()) {
    texts.push_back(drives_ == Drives::kUsb ? drive.name : drive.description);
  }
  return texts;
}

std::vector<std::u16string> FileBrowser::EntryTexts() const {
  std::vector<std::u16string> texts;
  for (const DirectoryEntry& entry : entries_) texts.push_back(EntryText(entry));
  return texts;
}

void FileBrowser::ChooseDrive(size_t index) {
  if (index >= OfferedDrives().size()) return;
  drive_ = index;
  path_ = OfferedDrives()[index].name;
  auto listing = ListDirectory(volumes_, path_, extensions_);
  if (!listing) SayUnreadable(path_);
  ShowListing(std::move(listing));
}

// A folder that cannot be opened leaves the user where the way back is.
void FileBrowser::ChooseEntry(size_t index) {
  if (index >= entries_.size()) return;
  const DirectoryEntry& entry = entries_[index];
  if (!entry.is_directory) return on_file_chosen_(path_ + entry.name);
  std::u16string path = entry.name == u".." ? ParentFolder(path_) : path_ + entry.name + u'\\';
  auto listing = ListDirectory(volumes_, path, extensions_);
  if (!listing) return SayUnreadable(path);
  path_ = std::move(path);
  ShowListing(std::move(listing));
}

// Not before the lists are on show.
void FileBrowser::SayUnreadable(std::u16string_view folder) const {
  if (folder_list_)
    ShowMessageBox(STR_ERROR, IsDriveGone(volumes_, folder) ? STR_DRIVE_GONE : STR_FOLDER_UNREADABLE);
}

}  // namespace setupapp
