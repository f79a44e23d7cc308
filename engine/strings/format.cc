#include "engine/strings/format.h"

#include "uefi/text.h"

namespace engine {
namespace {

// A format is outside input, and must not ask for more padding than memory holds.
constexpr size_t kMaxWidth = 1024;

// By code; the standard has none with 0, 29 or 30.
constexpr std::string_view kErrorNames[] = {"",
                                            "EFI_LOAD_ERROR",
                                            "EFI_INVALID_PARAMETER",
                                            "EFI_UNSUPPORTED",
                                            "EFI_BAD_BUFFER_SIZE",
                                            "EFI_BUFFER_TOO_SMALL",
                                            "EFI_NOT_READY",
                                            "EFI_DEVICE_ERROR",
                                            "EFI_WRITE_PROTECTED",
                                            "EFI_OUT_OF_RESOURCES",
                                            "EFI_VOLUME_CORRUPTED",
                                            "EFI_VOLUME_FULL",
                                            "EFI_NO_MEDIA",
                                            "EFI_MEDIA_CHANGED",
                                            "EFI_NOT_FOUND",
                                            "EFI_ACCESS_DENIED",
                                            "EFI_NO_RESPONSE",
                                            "EFI_NO_MAPPING",
                                            "EFI_TIMEOUT",
                                            "EFI_NOT_STARTED",
                                            "EFI_ALREADY_STARTED",
                                            "EFI_ABORTED",
                                            "EFI_ICMP_ERROR",
                                            "EFI_TFTP_ERROR",
                                            "EFI_PROTOCOL_ERROR",
                                            "EFI_INCOMPATIBLE_VERSION",
                                            "EFI_SECURITY_VIOLATION",
                                            "EFI_CRC_ERROR",
                                            "EFI_END_OF_MEDIA",
                                            "",
                                            "",
                                            "EFI_END_OF_FILE",
                                            "EFI_INVALID_LANGUAGE",
                                            "EFI_COMPROMISED_DATA"};
constexpr std::string_view kWarningNames[] = {"EFI_SUCCESS", "EFI_WARN_UNKNOWN_GLYPH",
                                              "EFI_WARN_DELETE_FAILURE", "EFI_WARN_WRITE_FAILURE",
                                              "EFI_WARN_BUFFER_TOO_SMALL"};

std::u16string StatusText(EFI_STATUS status) {
  std::span<const std::string_view> names = kWarningNames;
  if (EFI_ERROR(status)) names = kErrorNames;
  const uint64_t code = status & ~EFI_ERROR_BIT;
  if (code < names.size() && !names[code].empty()) return uefi::ToUcs2(names[code]);
  return u"Status Code(" + uefi::ToHex(static_cast<uint32_t>(status)) + u")";
}

std::u16string GuidText(const EFI_GUID& guid) {
  std::u16string text = FormatText(u"%08X-%04X-%04X-", guid.Data1, guid.Data2, guid.Data3);
  for (size_t i = 0; i < guid.Data4.size(); ++i) {
    if (i == 2) text += u'-';
    text += uefi::ToHex(guid.Data4[i], 2);
  }
  return text;
}

// Upper-case `text` in the case of the conversion letter.
std::u16string InCaseOf(char16_t letter, std::u16string text) {
  if (uefi::IsLower(letter)) {
    for (char16_t& c : text) c = uefi::ToLower(c);
  }
  return text;
}

struct Conversion {
  bool zero_padded = false;
  size_t width = 0;
  bool wide = false;
  char16_t letter = 0;
};

std::u16string NumberText(const Conversion& conversion, uint64_t value) {
  const bool decimal = conversion.letter == u'd' || conversion.letter == u'i';
  if (!conversion.wide) value = decimal ? int64_t{static_cast<int32_t>(value)} : static_cast<uint32_t>(value);
  const bool negative = decimal && static_cast<int64_t>(value) < 0;

  std::u16string text = negative ? u"-" : u"";
  text +=
      decimal ? uefi::ToDecimal(negative ? -value : value) : InCaseOf(conversion.letter, uefi::ToHex(value));
  const size_t padding = conversion.width - std::min(conversion.width, text.size());
  return conversion.zero_padded ? text.insert(negative ? 1 : 0, padding, u'0')
                                : text.insert(0, padding, u' ');
}

class Formatter {
 public:
  Formatter(std::u16string_view format, std::span<const FormatArgument> arguments)
      : format_(format), arguments_(arguments) {}

  std::u16string Run() {
    std::u16string text;
    while (!format_.empty()) {
      if (Accept(u'%')) {
        text += Convert(ReadConversion());
      } else {
        text += TakeCharacter();
      }
    }
    return text;
  }

 private:
  char16_t Peek(size_t ahead = 0) const { return ahead < format_.size() ? format_[ahead] : u'\0'; }

  char16_t TakeCharacter() {
    const char16_t c = Peek();
    if (!format_.empty()) format_.remove_prefix(1);
    return c;
  }

  bool Accept(char16_t c) { return Peek() == c && TakeCharacter(); }

  const FormatArgument* TakeArgument() {
    return next_argument_ < arguments_.size() ? &arguments_[next_argument_++] : nullptr;
  }

  template <typename T>
  static const T* As(const FormatArgument* argument) {
    return argument ? std::get_if<T>(&argument->value) : nullptr;
  }

  static bool IsNumberLetter(char16_t c) { return c == u'd' || c == u'i' || c == u'x' || c == u'X'; }

  Conversion ReadConversion() {
    Conversion conversion = {.zero_padded = Accept(u'0')};
    if (Accept(u'*')) {
      const auto* width = As<uint64_t>(TakeArgument());
      if (width) conversion.width = std::clamp<int32_t>(static_cast<int32_t>(*width), 0, kMaxWidth);
    } else {
      while (uefi::IsDigit(Peek())) {
        conversion.width = std::min(conversion.width * 10 + (TakeCharacter() - u'0'), kMaxWidth);
      }
    }
    conversion.wide = IsNumberLetter(Peek(1)) && Accept(u'l');
    conversion.letter = TakeCharacter();
    return conversion;
  }

  std::u16string Convert(const Conversion& conversion) {
    const char16_t letter = conversion.letter;
    if (letter == u's' || letter == u'S' || letter == u'a') {
      const FormatArgument* argument = TakeArgument();
      if (const auto* text = As<std::u16string_view>(argument)) return std::u16string(*text);
      if (const auto* text = As<std::string_view>(argument)) return uefi::ToUcs2(*text);
    } else if (letter == u'g' || letter == u'G') {
      if (const auto* guid = As<const EFI_GUID*>(TakeArgument())) return InCaseOf(letter, GuidText(**guid));
    } else if (letter == u'c') {
      if (const auto* c = As<uint64_t>(TakeArgument())) return {static_cast<char16_t>(*c)};
    } else if (letter == u'r') {
      if (const auto* status = As<uint64_t>(TakeArgument())) return StatusText(*status);
    } else if (IsNumberLetter(letter)) {
      if (const auto* number = As<uint64_t>(TakeArgument())) return NumberText(conversion, *number);
    } else if (letter != u'\0') {
      return {letter};
    }
    return {};
  }

  std::u16string_view format_;
  std::span<const FormatArgument> arguments_;
  size_t next_argument_ = 0;
};

}  // namespace

std::u16string FormatArguments(std::u16string_view format, std::span<const FormatArgument> arguments) {
  return Formatter(format, arguments).Run();
}

uint64_t StringToNumber(std::u16string_view text, NumberBase base) {
  const bool negative = base == NumberBase::kSignedDecimal && text.starts_with(u'-');
  const unsigned radix = base == NumberBase::kHexadecimal ? 16 : 10;
  uint64_t value = 0;
  for (const char16_t c : text.substr(negative ? 1 : 0)) {
    const auto digit = uefi::HexDigitValue(c);
    if (!digit || *digit >= radix) break;
    value = value * radix + *digit;
  }
  return negative ? -value : value;
}

std::u16string StripEscapeSequences(std::u16string_view text) {
  std::u16string plain;
  while (!text.empty()) {
    if (text.starts_with(u"\x1b[") || text.starts_with(u"\\x1b[")) {
      const size_t end = text.find(u'm');
      if (end == text.npos) break;
      text.remove_prefix(end + 1);
    } else {
      plain += text.front();
      text.remove_prefix(1);
    }
  }
  return plain;
}

}  // namespace engine
