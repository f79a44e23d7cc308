/*
 * Translates between configuration strings and the bytes of form stores, and passes requests to
 * whoever owns the store. Extract and Route let Resolve find the device and the store from the
 * string's header. An EFI variable store is then served here, by reading the variable and running
 * FromBlock or ToBlock over its data; other requests go to the driver's Config Access protocol.
 * Export is an Extract for the stores of all package lists. The parsers take elements off the
 * front of a view, and what remains of it tells how far they have come.
 */
#include "tests/fake_firmware/config_routing.h"

#include <algorithm>

#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/pool.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"
#include "uefi/ifr.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace fake {
namespace {

constexpr unsigned kHexadecimal = 16;

// Resolve compares headers as text, so the case of the digits has to be the same wherever a header
// is made.
std::u16string LowerHex(uint64_t value, size_t digits) {
  std::u16string text = uefi::ToHex(value, digits);
  std::ranges::transform(text, text.begin(), uefi::ToLower);
  return text;
}

// Keeps the bytes in their order in memory. For a number, which is written with its most
// significant byte first, the caller reverses them beforehand.
std::u16string HexOf(ByteSpan bytes) {
  std::u16string text;
  for (const uint8_t byte : bytes) text += LowerHex(byte, 2);
  return text;
}

// The bytes of a number, least significant first.
std::optional<ByteVector> NumberBytes(std::u16string_view digits) {
  // Rounded up, so an odd number of digits works as well: "123" gives the bytes 23 01. The loop
  // goes from the last digit to the first, and an even `i` fills the low half of a byte.
  ByteVector bytes((digits.size() + 1) / 2);
  for (size_t i = 0; i < digits.size(); ++i) {
    const auto digit = uefi::HexDigitValue(digits[digits.size() - 1 - i]);
    if (!digit) return std::nullopt;
    bytes[i / 2] |= *digit << (i % 2 * 4);
  }
  return bytes;
}

// Takes "KEY=value" and the "&" behind it from the start of `text`.
std::optional<std::u16string_view> Take(std::u16string_view& text, std::u16string_view key) {
  // On a mismatch `text` stays as it was. From "WIDTH=0002&VALUE=01", the key "WIDTH=" takes
  // "0002" and leaves "VALUE=01". After the last element the view is empty but still points at the
  // end of the string, which ProgressAt needs.
  if (!text.starts_with(key)) return std::nullopt;
  const size_t end = std::min(text.find(u'&'), text.size());
  const std::u16string_view value = text.substr(key.size(), end - key.size());
  text.remove_prefix(std::min(end + 1, text.size()));
  return value;
}

// Takes a whole header and returns the digits of its path.
std::optional<std::u16string_view> TakeHeader(std::u16string_view& text) {
  // The three elements must come in this order. On failure `text` may already have lost the first
  // of them.
  return Take(text, u"GUID=") && Take(text, u"NAME=") ? Take(text, u"PATH=") : std::nullopt;
}

struct Range {
  size_t offset;
  size_t width;
};

std::optional<Range> TakeRange(std::u16string_view& text) {
  const auto number = [&](std::u16string_view key) {
    return uefi::ParseUnsigned(Take(text, key).value_or(u""), kHexadecimal);
  };
  const auto offset = number(u"OFFSET="), width = number(u"WIDTH=");
  // With both numbers held to 32 bits, the sum of offset and width cannot overflow a 64-bit size_t
  // in the callers' checks.
  if (!offset || !width || *offset > UINT32_MAX || *width > UINT32_MAX) return std::nullopt;
  return Range{*offset, *width};
}

// Where `rest` begins, counting the "&" in front of it.
const char16_t* ProgressAt(std::u16string_view rest) { return rest.empty() ? rest.data() : rest.data() - 1; }

}  // namespace

// The GUID and the path are written byte by byte as they lie in memory, but the name as one
// four-digit number for each character: "Ab" becomes "00410062".
std::u16string ConfigHeader(const EFI_GUID& guid, std::u16string_view name, EFI_HANDLE driver) {
  std::u16string header = u"GUID=" + HexOf(BytesOf(guid)) + u"&NAME=";
  for (const char16_t character : name) header += LowerHex(character, 4);
  return header + u"&PATH=" + HexOf(uefi::DevicePath::Of(driver).bytes());
}

struct ConfigRouting::Store {
  EFI_GUID guid;
  std::u16string name;
  uint16_t size;
  // Only an EFI variable store has them.
  std::optional<uint32_t> attributes;
};

// What Resolve finds out about a string. After its success there is an `access` to call or the
// store is an EFI variable; `access` may be null in the second case, so IsVariable has to be asked
// first.
struct ConfigRouting::Target {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  std::optional<Store> store;
  bool header_only = false;

  bool IsVariable() const { return store && store->attributes; }
};

ConfigRouting::ConfigRouting(HiiDatabase& database) : EFI_HII_CONFIG_ROUTING_PROTOCOL{}, database_(database) {
  ExtractConfig = kMethod<&ConfigRouting::Extract>;
  ExportConfig = kMethod<&ConfigRouting::Export>;
  RouteConfig = kMethod<&ConfigRouting::Route>;
  BlockToConfig = kMethod<&ConfigRouting::FromBlock>;
  ConfigToBlock = kMethod<&ConfigRouting::ToBlock>;
  Handles::Instance().Add<EFI_HII_CONFIG_ROUTING_PROTOCOL>(this);
}

std::vector<ConfigRouting::Store> ConfigRouting::StoresOf(const HiiDatabase::List& list) {
  std::vector<Store> stores;
  for (const ByteVector& package : list.PackagesOf(EFI_HII_PACKAGE_FORMS)) {
    ByteReader in(package);
    for (in.Skip(sizeof(EFI_HII_PACKAGE_HEADER)); in.ok() && !in.AtEnd();) {
      const IfrOpcode code{in.U8()};
      // The opcode's length counts its own header, and the mask drops the flag that shares the
      // byte with it. Sub steps over the operands as a whole, so opcodes of other kinds are
      // skipped without being understood.
      ByteReader fields = in.Sub((in.U8() & kIfrLengthMask) - kIfrHeaderSize);
      Store store{};
      if (code == IfrOpcode::kVarStore) {
        store.guid = fields.Guid();
        fields.Skip(sizeof(uint16_t));
      } else if (code == IfrOpcode::kVarStoreEfi) {
        // Here the store's number comes before the GUID, while in the plain variant above it comes
        // after. From the size on, both read alike.
        store.guid = fields.Skip(sizeof(uint16_t)).Guid();
        store.attributes = fields.U32();
      } else {
        continue;
      }
      store.size = fields.U16();
      store.name = uefi::ToUcs2(fields.AsciiString());
      // A store whose operands end too early is dropped, and the walk goes on.
      if (fields.ok()) stores.push_back(store);
    }
  }
  return stores;
}

EFI_STATUS ConfigRouting::Resolve(std::u16string_view text, Target& target) const {
  std::u16string_view elements = text;
  const auto digits = TakeHeader(elements);
  auto bytes = digits ? NumberBytes(*digits) : std::nullopt;
  if (!bytes) return EFI_INVALID_PARAMETER;
  // NumberBytes puts the last digits first, as for a number, but a path is written in memory
  // order, so the bytes are turned round again.
  std::ranges::reverse(*bytes);
  const auto path = uefi::DevicePath::Parse(*bytes);
  if (!path) return EFI_INVALID_PARAMETER;
  const auto device = uefi::LocateDevice(EFI_DEVICE_PATH_PROTOCOL::kGuid, *path);
  // The search may stop at a parent of the device that is named; only a path used up entirely is a
  // match.
  if (!device || !device->remaining.empty()) return EFI_NOT_FOUND;

  target = {uefi::Get<EFI_HII_CONFIG_ACCESS_PROTOCOL>(device->handle), {}, elements.empty()};
  for (const auto& list : database_.lists()) {
    if (list->driver != device->handle) continue;
    for (const Store& store : StoresOf(*list)) {
      // The header made from the store must open the string. Should several stores fit, the last
      // one stands.
      if (text.starts_with(ConfigHeader(store.guid, store.name, list->driver))) target.store = store;
    }
  }
  // A driver without Config Access will do if the store is a variable, as nothing has to be called
  // then.
  return target.access || target.IsVariable() ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS ConfigRouting::Extract(const char16_t* request, const char16_t** progress, char16_t** results) {
  if (!progress || !results) return EFI_INVALID_PARAMETER;
  *progress = request;
  if (!request) return EFI_INVALID_PARAMETER;
  *results = nullptr;
  std::u16string full = extracted.emplace_back(request);
  Target target;
  if (const EFI_STATUS error = Resolve(request, target)) return error;
  // A header alone asks for the whole store: a size of 0x12 adds "&OFFSET=0000&WIDTH=0012". Where
  // no store is known, the driver gets the bare header.
  if (target.header_only && target.store) full += u"&OFFSET=0000&WIDTH=" + LowerHex(target.store->size, 4);

  // Points into `full`, which is local and may be longer than the request, so it is not passed on.
  // The caller's progress is the end of its own string on success and the start of it on failure.
  const char16_t* reached = nullptr;
  EFI_STATUS status = EFI_SUCCESS;
  if (target.IsVariable()) {
    uefi::Variable variable;
    status = uefi::ReadVariable(target.store->name.c_str(), target.store->guid, variable);
    if (status != EFI_SUCCESS) return status;
    // The bounds are those of the variable as it is now, whatever size the form declares.
    status = FromBlock(full.c_str(), variable.data.data(), variable.data.size(), results, &reached);
  } else {
    const InterfaceCall through(target.access, &EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid);
    status = target.access->ExtractConfig(target.access, full.c_str(), &reached, results);
  }
  if (status == EFI_SUCCESS) *progress = request + std::u16string_view(request).size();
  return status;
}

EFI_STATUS ConfigRouting::Export(char16_t** results) {
  if (!results) return EFI_INVALID_PARAMETER;
  std::u16string all;
  for (const auto& list : database_.lists()) {
    for (const Store& store : StoresOf(*list)) {
      const std::u16string header = ConfigHeader(store.guid, store.name, list->driver);
      const char16_t* progress = nullptr;
      char16_t* answer = nullptr;
      // A store that cannot be read, such as one whose variable does not exist, is left out and
      // does not spoil the export.
      if (Extract(header.c_str(), &progress, &answer) != EFI_SUCCESS) continue;
      if (!all.empty()) all += u'&';
      all += answer;
      // The answer is pool memory that belongs to the caller of Extract.
      gBS->FreePool(answer);
    }
  }
  *results = Pool::Instance().Copy(all);
  return *results ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

// As on the stock firmware, an EFI variable store can be written only when its variable exists.
EFI_STATUS ConfigRouting::Route(const char16_t* configuration, const char16_t** progress) {
  if (!progress) return EFI_INVALID_PARAMETER;
  *progress = configuration;
  if (!configuration) return EFI_INVALID_PARAMETER;
  // Noted before anything is checked, so strings that are refused later are listed too.
  routed.push_back(configuration);
  Target target;
  if (const EFI_STATUS error = Resolve(configuration, target)) return error;
  if (!target.IsVariable()) {
    const InterfaceCall through(target.access, &EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid);
    return target.access->RouteConfig(target.access, configuration, progress);
  }

  const Store& store = *target.store;
  uefi::Variable variable;
  // The string may name only some ranges, so the change is laid over the current data and the
  // other bytes keep their values.
  if (const EFI_STATUS error = uefi::ReadVariable(store.name.c_str(), store.guid, variable)) return error;
  size_t size = variable.data.size();
  // Works on the copy just read, so an error leaves the variable itself untouched. `size` is a
  // separate number because ToBlock turns it into an index; the write below takes the full data.
  if (const EFI_STATUS error = ToBlock(configuration, variable.data.data(), &size, progress)) return error;
  return uefi::WriteVariable(store.name.c_str(), store.guid, *store.attributes, variable.data);
}

EFI_STATUS ConfigRouting::FromBlock(const char16_t* request, const uint8_t* block, size_t size,
                                    char16_t** configuration, const char16_t** progress) {
  if (!progress || !configuration) return EFI_INVALID_PARAMETER;
  *progress = request;
  if (!request || !block) return EFI_INVALID_PARAMETER;
  *configuration = nullptr;
  std::u16string_view rest = request;
  if (!TakeHeader(rest)) return EFI_INVALID_PARAMETER;

  // The answer opens with the request's own header. From here on `*progress` marks the "&" in
  // front of the first element not yet answered, which is where it stays on an error.
  std::u16string answer(request, *progress = ProgressAt(rest));
  while (!rest.empty()) {
    const auto range = TakeRange(rest);
    if (!range) return EFI_INVALID_PARAMETER;
    if (range->offset + range->width > size) return EFI_DEVICE_ERROR;
    ByteVector value(block + range->offset, block + range->offset + range->width);
    // A value is written as a number: the bytes 34 12 in the block become "&VALUE=1234".
    std::ranges::reverse(value);
    // Copies the offset and width just as the request spelled them, then adds the value.
    answer.append(*progress, ProgressAt(rest)).append(u"&VALUE=").append(HexOf(value));
    *progress = ProgressAt(rest);
  }
  *configuration = Pool::Instance().Copy(answer);
  return *configuration ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

// On success `*size` becomes the index of the last byte written, as the standard has it.
EFI_STATUS ConfigRouting::ToBlock(const char16_t* response, uint8_t* block, size_t* size,
                                  const char16_t** progress) {
  if (!progress || !size) return EFI_INVALID_PARAMETER;
  *progress = response;
  std::u16string_view rest = response ? response : u"";
  if (!TakeHeader(rest)) return EFI_INVALID_PARAMETER;

  size_t needed = 0;
  // A string may hold several configurations one after another; only the first is applied, up to
  // the next header.
  while (!rest.empty() && !rest.starts_with(u"GUID=")) {
    *progress = ProgressAt(rest);
    const auto range = TakeRange(rest);
    const auto digits = Take(rest, u"VALUE=");
    auto value = digits ? NumberBytes(*digits) : std::nullopt;
    if (!range || !value) return EFI_INVALID_PARAMETER;
    needed = std::max(needed, range->offset + range->width);
    // Goes on without writing, so that `needed` covers the whole string. Elements that fit are
    // written even if a later one does not, so a buffer that is too small may still be changed.
    if (!block || range->offset + range->width > *size) continue;
    // Makes the value as wide as its range: for a width of 4, "12" becomes 12 00 00 00, and digits
    // beyond the width are cut off at the most significant end.
    value->resize(range->width);
    std::ranges::copy(*value, block + range->offset);
  }
  *progress = rest.data() + rest.size();
  // An element with offset 4 and width 2 needs 6 bytes: a `*size` of 8 becomes 5, the last index,
  // while a `*size` of 4 becomes 6, the size to come back with.
  const bool fits = needed <= *size;
  *size = fits ? needed - 1 : needed;
  if (!block) return EFI_INVALID_PARAMETER;
  return fits ? EFI_SUCCESS : EFI_BUFFER_TOO_SMALL;
}

}  // namespace fake
