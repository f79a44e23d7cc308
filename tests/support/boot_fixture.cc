/*
 * Builds the machine state that boot manager tests start from and reads the results back in a form
 * that is easy to compare. The constructor brings up strings, languages, board members and
 * variable records, and installs a POST manager whose message boxes answer themselves. A test then
 * stores load options and a boot order as global variables, and calls Scan to turn them into boot
 * entries and a filled cache. Variables set after Scan are not covered by that pass.
 */
#include "tests/support/boot_fixture.h"

#include "engine/core/driver_instance.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/textscreen/screen.h"
#include "engine/variables/cache.h"
#include "post/boot/boot_entries.h"
#include "post/boot/option_list.h"
#include "post/platform/board_members.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/text.h"

namespace {

// Gives the fixed place of each variable in the engine's table. Indices that these tests do not
// need still get a record, flagged as having no storage and never written, so that the known ones
// keep their positions.
engine::VARIABLE_RECORD RecordOf(uint32_t index) {
  switch (index) {
    case engine::kHddSecurityVariable:
      return {kHddSecurityGuid, u"IDESecDev"};
    case engine::kBootOrderVariable:
      return {EFI_GLOBAL_VARIABLE, u"BootOrder"};
    case engine::kLegacyDevOrderVariable:
      return {kLegacyDevOrderGuid, u"LegacyDevOrder"};
    case engine::kBootOptionCountVariable:
      return {kBootManagerGuid, u"BootManager"};
    case engine::kDriverOrderVariable:
      return {EFI_GLOBAL_VARIABLE, u"DriverOrder"};
    default:
      return {.name = u"Unused", .flags = engine::kVariableNoStorage | engine::kVariableNeverWritten};
  }
}

}  // namespace

// Follows the layout of EFI_LOAD_OPTION, where the order matters: the path list's length in bytes
// comes before the description, and the optional data has no length of its own, being whatever is
// left at the end.
ByteVector LoadOptionBytes(std::u16string_view description, ByteSpan path_list, uint32_t attributes,
                           ByteSpan optional_data) {
  ByteWriter out;
  return out.U32(attributes)
      .U16(path_list.size())
      .Ucs2String(description)
      .Bytes(path_list)
      .Bytes(optional_data)
      .Take();
}

uefi::DevicePath FilePath(std::u16string_view name) { return fake::PciPath(9).AppendFile(name); }

engine::CONTROL_RECORD EmptyOneOf() {
  // Static, so that the bytes are still there after the function returns a record made from them.
  static const ByteVector kOpcodes = {0x05, 0x80 | 17, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0x29, 2};
  return {.hii_handle = engine::Handles().own_hii_handle,
          .type = engine::ControlType::kOneOf,
          .question = engine::IfrOp(kOpcodes)};
}

// An option with the text "Disk", the value 2 and the default flag becomes "Disk=2*". A text that
// cannot be found leaves "=2*".
std::vector<std::string> ChoicesOf(const engine::CONTROL_RECORD& question) {
  std::vector<std::string> choices;
  for (const auto& option : engine::GetQuestionOptions(question).options) {
    choices.push_back(fake::ToUtf8(engine::GetHiiString(question.hii_handle, option.text).value_or(u"")) +
                      "=" + std::to_string(option.value) +
                      (option.flags & EFI_IFR_OPTION_DEFAULT ? "*" : ""));
  }
  return choices;
}

BootTest::BootTest() {
  driver_instance.Enter(image);
  driver_instance.LocateHiiProtocols();
  engine::RegisterOwnStrings();
  engine::InitLanguageList();
  post::BoardMembers::Begin();
  // The bound is inclusive, and the records go in by ascending index, with fillers in the gaps.
  for (uint32_t index = 0; index <= engine::kDeleteDriverOptionVariable; ++index) {
    engine::AddVariableRecord(RecordOf(index));
  }

  // The protocol takes plain function pointers, so these are static functions, and they can reach
  // the fixture because boxes and box_answer are static too.
  struct Boxes {
    static EFI_STATUS EFIAPI Show(const char16_t* title, const char16_t* message, uint8_t, uint8_t* answer) {
      boxes.push_back(fake::ToUtf8(title) + ": " + fake::ToUtf8(message));
      *answer = box_answer;
      return EFI_SUCCESS;
    }
    // Records the box just as Show does. The additional arguments are ignored, and the hot key
    // output is left unwritten.
    static EFI_STATUS EFIAPI ShowEx(const char16_t* title, const char16_t* message, const char16_t*, uint32_t,
                                    uint8_t kind, const EFI_STRING_ID*, uint16_t, const POST_HOT_KEY*,
                                    uint16_t, uint8_t* answer, POST_HOT_KEY*) {
      return Show(title, message, kind, answer);
    }
  };
  manager_.ShowPostMessageBox = Boxes::Show;
  manager_.ShowPostMessageBoxEx = Boxes::ShowEx;
  firmware.handles.Add<POST_MANAGER_PROTOCOL>(&manager_);
}

void BootTest::SetGlobal(std::u16string_view name, ByteVector data) {
  firmware.variables.Set(name, EFI_GLOBAL_VARIABLE, std::move(data));
}

// Number 1 is stored as "Boot0001". The option is not put into BootOrder; that takes a call to
// SetBootOrder.
void BootTest::AddOption(uint16_t number, std::u16string_view description, const uefi::DevicePath& path,
                         uint32_t attributes) {
  SetGlobal(u"Boot" + uefi::ToHex(number, 4), LoadOptionBytes(description, path.bytes(), attributes));
}

void BootTest::SetBootOrder(const Numbers& order) { SetGlobal(u"BootOrder", ToVector(ElementBytes(order))); }

// The bytes 01 00 03 00 give {1, 3}.
BootTest::Numbers BootTest::StoredNumbers(std::u16string_view name) const {
  const ByteVector bytes = firmware.Variable(name);
  Numbers numbers;
  for (ByteReader in(bytes); in.ok() && !in.AtEnd();) numbers.push_back(in.U16());
  return numbers;
}

// A failed scan returns from here before the cache is loaded, but the calling test goes on, as
// ASSERT_EQ leaves just the current function.
void BootTest::Scan() {
  ASSERT_EQ(post::ScanLoadOptions(), EFI_SUCCESS);
  ASSERT_EQ(engine::InitVariableCache(), EFI_SUCCESS);
}

std::vector<std::string> BootTest::EntryNames() const {
  std::vector<std::string> names;
  for (size_t entry = 0; entry < post::GetBootEntryCount(); ++entry) {
    names.push_back(fake::ToUtf8(post::GetBootEntryName(entry).value_or(u"-")));
  }
  return names;
}
