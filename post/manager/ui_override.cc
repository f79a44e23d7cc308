#include "post/manager/ui_override.h"

#include "engine/core/globals.h"
#include "engine/strings/languages.h"
#include "post/boot/option_list.h"
#include "post/manager/boot_graphics_table.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace post {
namespace {

using Override = POST_UI_OVERRIDE_PROTOCOL;

// The language list in the plain records that another driver can read. The override may read them
// at any time, and the engine builds its list anew, so the records point into copies of their own.
struct SharedLanguages {
  Override::LANGUAGE* first = nullptr;
  size_t count = 0;
  std::vector<Override::LANGUAGE> records;
  std::vector<engine::LANGUAGE_ENTRY> entries;
  std::vector<std::u16string> ucs2_codes;

  void Refresh() {
    entries = engine::LanguageList();
    count = entries.size();
    records.resize(count);
    ucs2_codes.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const engine::LANGUAGE_ENTRY& language = entries[i];
      ucs2_codes[i] = uefi::ToUcs2(language.code);
      records[i] = {language.code.c_str(), ucs2_codes[i].c_str(), language.name.c_str(), language.name_token};
    }
    first = records.data();
  }
};

Override* override_ui = nullptr;
SharedLanguages languages;
uint32_t spare_word = 0;

}  // namespace

POST_UI_OVERRIDE_PROTOCOL* ConnectPostUiOverride() {
  if (!override_ui) override_ui = uefi::Locate<Override>();
  if (!override_ui) return nullptr;

  languages.Refresh();
  const struct {
    Override::SharedState index;
    void* first;
    void* second;
  } shared[] = {
      {Override::kOwnHiiHandle, &engine::OwnHiiHandle, nullptr},
      {Override::kLanguages, &languages.first, &languages.count},
      {Override::kGraphicsOutput, &engine::GraphicsOutput, nullptr},
      {Override::kPostState, nullptr, &engine::PostState},
      {Override::kLogoShown, nullptr, &engine::LogoShown},
      {Override::kSpareWord, nullptr, &spare_word},
      {Override::kDisabledBootMarker, nullptr, &DisabledBootMarker},
      {Override::kDisabledDriverMarker, nullptr, &DisabledDriverMarker},
      {Override::kBootGraphicsTable, nullptr, &BootGraphicsTable},
      {Override::kBootGraphicsTableKey, nullptr, &BootGraphicsTableKey},
  };
  EFI_STATUS last_status = EFI_SUCCESS;
  for (const auto& [index, first, second] : shared) {
    last_status = override_ui->ShareState(index, true, first, second);
  }
  override_ui->Attach(engine::ImageHandle, gST);
  return EFI_ERROR(last_status) ? nullptr : override_ui;
}

}  // namespace post
