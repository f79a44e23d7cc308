#include "engine/data/setup_data.h"

#include "uefi/device_path.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_services.h"
#include "uefi/protocols/loaded_image.h"

namespace engine {
namespace {

// The stored records. tools/pack_setup_data.py writes them.

struct StoredHeader {
  uint8_t reserved0[20];
  EFI_GUID own_form_set;
  uint32_t reserved1;
  uint32_t string_ids;
  uint32_t page_table;
  uint32_t control_block;
  uint32_t variable_table;
  uint32_t form_set_lengths;
  uint32_t special_control_table;
  uint32_t form_set_table;
};
static_assert(sizeof(StoredHeader) == 68);

// The offsets of its controls in the control block follow.
struct StoredPage {
  uint64_t hii_handle;
  uint16_t form_set;
  uint16_t form_id;
  EFI_STRING_ID title_bar;
  EFI_STRING_ID title;
  uint16_t index;
  uint16_t parent;
  uint32_t flags;
  uint32_t reserved;
  uint32_t control_count;
};
static_assert(sizeof(StoredPage) == 32);

// The manufacturing default, the standard default and the default entries follow.
struct StoredControl {
  uint64_t hii_handle;
  uint32_t variable;
  uint16_t question_id;
  EFI_STRING_ID device_path;
  uint8_t default_count;
  uint16_t destination_question;
  uint16_t type;
  uint16_t page;
  uint16_t destination_page;
  uint32_t flags;
  EFI_STRING_ID help;
  uint16_t reserved;
  uint16_t key;
  uint64_t question_offset;
  int64_t condition_offset;
  uint16_t storage_width;
  uint16_t value_width;
  EFI_STRING_ID prompt;
};
static_assert(sizeof(StoredControl) == 64 && offsetof(StoredControl, destination_question) == 18 &&
              offsetof(StoredControl, flags) == 28 && offsetof(StoredControl, question_offset) == 40);
static_assert(sizeof(FORMSET_RECORD) == 20);

constexpr uint16_t kControlTypeMask = 0x0FFF;
constexpr size_t kSpecialPathsSize = 80;
constexpr size_t kFormSetLengthEntrySize = 8;

// The entries of an indexed table, each counted from `base`.
std::vector<size_t> ReadIndex(ByteReader& in, size_t table, size_t base) {
  std::vector<size_t> offsets;
  const uint32_t count = in.Seek(table).U32();
  while (offsets.size() < count && in.ok()) offsets.push_back(base + in.U32());
  return offsets;
}

CompiledModel::Control ReadControl(ByteReader& in) {
  const auto stored = in.Read<StoredControl>();
  CONTROL_RECORD control = {
      .type = static_cast<ControlType>(stored.type & kControlTypeMask),
      .flags = stored.flags,
      .page = stored.page,
      .question_id = stored.question_id,
      .key = stored.key,
      .prompt = stored.prompt,
      .help = stored.help,
      .variable = stored.variable,
      .device_path = stored.device_path,
      .destination_page = stored.destination_page,
      .destination_question = stored.destination_question,
  };
  control.manufacturing_default = ToVector(in.Bytes(stored.value_width));
  control.standard_default = ToVector(in.Bytes(stored.value_width));
  for (size_t i = 0; i < stored.default_count; ++i) {
    control.defaults.push_back({in.U16(), ToVector(in.Bytes(stored.value_width))});
  }
  return {std::move(control), stored.question_offset, stored.condition_offset};
}

CompiledModel::Page ReadPage(ByteReader& in, size_t offset, size_t control_block) {
  const auto stored = in.Seek(offset).Read<StoredPage>();
  CompiledModel::Page page = {{
      .form_set = stored.form_set,
      .form_id = stored.form_id,
      .title_bar = stored.title_bar,
      .title = stored.title,
      .index = stored.index,
      .parent = stored.parent,
      .flags = stored.flags,
  }};
  for (const size_t control : ReadIndex(in, offset + offsetof(StoredPage, control_count), control_block)) {
    page.controls.push_back(ReadControl(in.Seek(control)));
  }
  return page;
}

VARIABLE_RECORD ReadVariableRecord(ByteReader& in) {
  const auto stored = in.Read<STORED_VARIABLE_RECORD>();
  return {
      .guid = stored.guid,
      .name = ByteReader(BytesOf(stored.name)).Ucs2Field(sizeof(stored.name)),
      .attributes = stored.attributes,
      .store_id = stored.store_id,
      .flags = stored.flags,
      .size = stored.size,
  };
}

void ReadFormSets(ByteReader& in, const StoredHeader& header, CompiledModel& model) {
  // The records follow the first one without gaps, whatever the other entries of the index say.
  const std::vector<size_t> index = ReadIndex(in, header.form_set_table, header.form_set_table);
  if (!index.empty()) in.Seek(index.front());
  for (size_t i = 0; i < index.size(); ++i) model.form_sets.push_back(in.Read<FORMSET_RECORD>());

  for (size_t entry = header.form_set_lengths;
       entry + kFormSetLengthEntrySize <= header.special_control_table && in.ok();
       entry += kFormSetLengthEntrySize) {
    model.form_set_lengths.push_back(in.Seek(entry).U24());
  }
}

}  // namespace

std::optional<CompiledModel> MapSetupDataTables(ByteSpan data) {
  ByteReader in(data);
  const auto header = in.Read<StoredHeader>();
  CompiledModel model = {.own_form_set = header.own_form_set};
  model.first_control = ReadControl(in.Seek(header.control_block));

  for (const size_t page : ReadIndex(in, header.page_table, 0)) {
    model.pages.push_back(ReadPage(in, page, header.control_block));
  }
  for (const size_t variable : ReadIndex(in, header.variable_table, header.variable_table)) {
    model.variables.push_back(ReadVariableRecord(in.Seek(variable)));
  }
  for (const size_t special : ReadIndex(in, header.special_control_table, header.special_control_table)) {
    in.Seek(special);
    model.special_controls.push_back({in.Guid(), in.Ucs2Field(kSpecialPathsSize), in.U32(), in.U32()});
  }
  ReadFormSets(in, header, model);

  if (!in.ok() || model.variables.empty()) return std::nullopt;
  return model;
}

EFI_STATUS LoadSetupData(EFI_HANDLE image) {
  const auto* loaded = uefi::Get<EFI_LOADED_IMAGE_PROTOCOL>(image);
  auto* volume = loaded ? uefi::Get<EFI_FIRMWARE_VOLUME2_PROTOCOL>(loaded->DeviceHandle) : nullptr;
  if (!volume) return EFI_UNSUPPORTED;
  const auto path = uefi::DevicePath::CopyOf(loaded->FilePath);
  const auto file_node = path.Find(MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP);
  if (!file_node) return EFI_NOT_FOUND;
  const EFI_GUID file = ByteReader(file_node->data).Guid();

  for (size_t instance = 0;; ++instance) {
    uefi::Buffer section;
    const EFI_STATUS status =
        uefi::ReadSection(*volume, file, EFI_SECTION_FREEFORM_SUBTYPE_GUID, instance, section);
    if (EFI_ERROR(status)) return status;
    ByteReader in(section);
    if (in.Guid() != kSetupDataGuid) continue;

    auto model = MapSetupDataTables(in.Rest());
    if (!model) return EFI_VOLUME_CORRUPTED;
    SetCompiledModel(std::move(*model));
    return EFI_SUCCESS;
  }
}

}  // namespace engine
