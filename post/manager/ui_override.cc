#include "post/manager/ui_override.h"

#include "engine/core/driver_instance.h"
#include "engine/images/post_screen.h"
#include "engine/strings/languages.h"
#include "post/manager/post_pass.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace post {
namespace {

using Override = POST_UI_OVERRIDE_PROTOCOL;

}  // namespace

void SharedLanguages::Refresh() {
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

POST_UI_OVERRIDE_PROTOCOL* ConnectPostUiOverride() {
  PostPass& pass = PostPass::Current();
  UiOverrideLink& link = pass.ui_override;
  Override*& override_ui = link.protocol;
  if (!override_ui) override_ui = uefi::Locate<Override>();
  if (!override_ui) return nullptr;

  link.languages.Refresh();
  using engine::DriverInstance;
  const struct {
    Override::SharedState index;
    void* first;
    void* second;
  } shared[] = {
      {Override::kOwnHiiHandle, &DriverInstance::MutableHandles().own_hii_handle, nullptr},
      {Override::kLanguages, &link.languages.first, &link.languages.count},
      {Override::kGraphicsOutput, &engine::PostScreen::Current().graphics_output, nullptr},
      {Override::kPostState, nullptr, &DriverInstance::MutableState().PostState},
      {Override::kLogoShown, nullptr, &engine::PostScreen::Current().logo_shown},
      {Override::kSpareWord, nullptr, &link.spare_word},
      {Override::kDisabledBootMarker, nullptr, &pass.boot_lists.DisabledBootMarker},
      {Override::kDisabledDriverMarker, nullptr, &pass.boot_lists.DisabledDriverMarker},
      {Override::kBootGraphicsTable, nullptr, &pass.boot_graphics_table},
      {Override::kBootGraphicsTableKey, nullptr, &pass.boot_graphics_table_key},
  };
  EFI_STATUS last_status = EFI_SUCCESS;
  for (const auto& [index, first, second] : shared) {
    last_status = override_ui->ShareState(index, true, first, second);
  }
  override_ui->Attach(engine::Handles().image, gST);
  return EFI_ERROR(last_status) ? nullptr : override_ui;
}

}  // namespace post
