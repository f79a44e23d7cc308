#include "engine/ifr/forms_package.h"

#include <algorithm>

#include "engine/ifr/question.h"
#include "uefi/protocols/hii_database.h"

namespace engine {
namespace {

using enum IfrOpcode;

// Far beyond any real form set. They bound the stack that the walks use and the memory that the records take.
constexpr size_t kMaxPackageSize = 2 << 20;
constexpr size_t kMaxValueBytes = 16 << 20;
constexpr size_t kMaxDepth = 64;

// The length that an opcode has in the oldest version of the standard that knows it.
size_t ShortestLength(IfrOp op) {
  switch (op.code()) {
    case kRule:
    case kRuleRef:
    case kRefresh:
    case kUint8:
      return 3;
    case kNoSubmitIf:
    case kInconsistentIf:
    case kQuestionRef1:
    case kStringRef1:
    case kVarStoreDevice:
    case kUint16:
      return 4;
    case kDefault:
      return ifr::kDefaultValueOffset;
    case kForm:
    case kSubtitle:
    case kText:
    case kEqIdVal:
    case kEqIdId:
    case kUint32:
      return 6;
    case kOneOfOption:
      return ifr::kOptionValueOffset + 1;
    case kEqIdValList:
      return ifr::kListValuesOffset + op[ifr::kListLength] * sizeof(uint16_t);
    case kResetButton:
      return 8;
    case kUint64:
      return 10;
    case kRef:
    case kAction:
      return ifr::kQuestionHeaderSize;
    case kOneOf:
    case kCheckBox:
    case kDate:
    case kTime:
    case kOrderedList:
      return ifr::kQuestionHeaderSize + 1;
    case kString:
      return ifr::kQuestionHeaderSize + 2;
    case kPassword:
      return ifr::kQuestionHeaderSize + 4;
    case kNumeric:
      return ifr::kRangeOffset + 3 * GetQuestionWidth(op);
    case kGuid:
    case kRefreshId:
      return kIfrHeaderSize + sizeof(EFI_GUID);
    case kVarStoreNameValue:
      return 20;
    case kFormSet:
    case kVarStore:
      return 22;
    case kFormMap:
      return ifr::kFormMapMethodsOffset + ifr::kFormMapMethodSize;
    case kVarStoreEfi:
      return 24;
    default:
      return kIfrHeaderSize;
  }
}

bool IsWellFormed(IfrOp form_set) {
  if (!form_set.Is(kFormSet) || !form_set.opens_scope()) return false;

  size_t depth = 0;
  size_t forms = 0;
  size_t widest_question = 0;
  size_t value_bytes = 0;
  for (IfrOp op = form_set; op; op = op.Next()) {
    if (op.length() < ShortestLength(op)) return false;
    if (op.Is(kEnd) && op.opens_scope()) return false;
    if (op.Is(kEnd) && --depth == 0) return true;
    if (op.opens_scope() && ++depth > kMaxDepth) return false;
    if ((op.Is(kForm) || op.Is(kFormMap)) && ++forms > FormsPackage::kMaxForms) return false;

    // A question's record holds a value of its full width for each of its defaults.
    widest_question = std::max(widest_question, GetQuestionWidth(op));
    value_bytes += op.Is(kDefault) ? widest_question : GetQuestionWidth(op);
    if (value_bytes > kMaxValueBytes) return false;
  }
  return false;
}

// Some compilers set the scope bit of an option and never close that scope.
void ClearOptionScopes(MutableByteSpan opcodes) {
  size_t offset = 0;
  for (IfrOp op(opcodes); op; offset += op.length(), op = op.Next()) {
    if (op.Is(kOneOfOption)) opcodes[offset + 1] &= kIfrLengthMask;
  }
}

}  // namespace

std::optional<FormsPackage> FormsPackage::From(ByteSpan package) {
  ByteReader in(package);
  const auto header = in.Read<EFI_HII_PACKAGE_HEADER>();
  const ByteSpan bytes = in.Seek(0).Bytes(header.Length);
  if (!in.ok() || header.Type != EFI_HII_PACKAGE_FORMS) return std::nullopt;
  if (bytes.size() < kHeaderSize || bytes.size() > kMaxPackageSize) return std::nullopt;

  FormsPackage copy(bytes);
  if (IsWellFormed(copy.form_set())) return copy;
  ClearOptionScopes(MutableByteSpan(copy.bytes_).subspan(kHeaderSize));
  if (IsWellFormed(copy.form_set())) return copy;
  return std::nullopt;
}

std::optional<FormsPackage> FormsPackage::FirstOf(ByteSpan package_list) {
  ByteReader list(package_list);
  const auto list_header = list.Read<EFI_HII_PACKAGE_LIST_HEADER>();
  // Some HII databases count a list's device path twice, and so state more bytes than they export.
  ByteReader in = list.Seek(0).Sub(std::min<size_t>(list_header.PackageLength, package_list.size()));
  in.Skip(sizeof(list_header));

  while (in.ok()) {
    const size_t start = in.position();
    const auto header = in.Read<EFI_HII_PACKAGE_HEADER>();
    if (header.Length < kHeaderSize || header.Type == EFI_HII_PACKAGE_END) break;
    const ByteSpan package = in.Seek(start).Bytes(header.Length);
    if (header.Type == EFI_HII_PACKAGE_FORMS) return From(package);
  }
  return std::nullopt;
}

IfrOp FormsPackage::At(size_t offset) const {
  return offset < bytes_.size() ? IfrOp(ByteSpan(bytes_).subspan(offset)) : IfrOp();
}

}  // namespace engine
