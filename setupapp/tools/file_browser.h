// A list of drives and a list of one folder's entries, for the tools that let the user pick a file.
#pragma once

#include "setupapp/nodes/node.h"
#include "setupapp/tools/usb_volumes.h"

namespace setupapp {

// It must outlive the nodes that it builds. Escape in either list goes to the page's OnCancel.
class FileBrowser {
 public:
  enum class Drives : uint8_t { kAll, kUsb };
  using FileHandler = std::function<void(const std::u16string& path)>;

  // Finds the drives and starts at the root of the first. `extensions` must outlive the browser.
  FileBrowser(Drives drives, std::span<const std::u16string_view> extensions, FileHandler on_file_chosen);
  FileBrowser(const FileBrowser&) = delete;
  FileBrowser& operator=(const FileBrowser&) = delete;

  Node BuildDriveList(const ui::PropertyList& style);
  Node BuildFolderList(const ui::PropertyList& style);

  // Reads the folder again, and refreshes the page that holds the lists.
  void ListFolder();

  bool HasDrives() const { return !OfferedDrives().empty(); }
  const USB_VOLUME_TABLE& volumes() const { return volumes_; }
  // Of the folder on show; it ends in a backslash.
  const std::u16string& path() const { return path_; }
  // Null until they are built.
  LayoutNode* drive_list() const { return drive_list_; }
  LayoutNode* folder_list() const { return folder_list_; }

 private:
  const std::vector<Volume>& OfferedDrives() const;
  std::vector<std::u16string> DriveTexts() const;
  std::vector<std::u16string> EntryTexts() const;

  void ShowListing(std::optional<DIRECTORY_LISTING> listing);
  void ChooseDrive(size_t index);
  void ChooseEntry(size_t index);
  void SayUnreadable(std::u16string_view folder) const;

  const Drives drives_;
  const std::span<const std::u16string_view> extensions_;
  const FileHandler on_file_chosen_;
  const USB_VOLUME_TABLE volumes_ = EnumFileSystems();

  size_t drive_ = 0;
  std::u16string path_;
  DIRECTORY_LISTING entries_;
  WeakNode drive_list_;
  WeakNode folder_list_;
};

}  // namespace setupapp
