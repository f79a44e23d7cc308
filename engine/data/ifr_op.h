// A view of one IFR opcode that can neither read outside the opcode nor walk outside its package.
#pragma once

#include <cstring>

#include "uefi/bytes.h"
#include "uefi/ifr.h"

namespace engine {

class IfrOp {
 public:
  // No opcode: its code is kNone and all its fields read as 0.
  IfrOp() = default;

  // The opcode at the start of `opcodes`, or none when its length is impossible.
  explicit IfrOp(ByteSpan opcodes) {
    if (opcodes.size() < kIfrHeaderSize) return;
    const size_t length = opcodes[1] & kIfrLengthMask;
    if (length >= kIfrHeaderSize && length <= opcodes.size()) rest_ = opcodes;
  }

  explicit operator bool() const { return !rest_.empty(); }
  bool operator==(const IfrOp& other) const { return rest_.data() == other.rest_.data(); }

  IfrOpcode code() const { return *this ? IfrOpcode{rest_[0]} : IfrOpcode::kNone; }
  bool Is(IfrOpcode wanted) const { return code() == wanted; }
  size_t length() const { return *this ? rest_[1] & kIfrLengthMask : 0; }
  bool opens_scope() const { return *this && (rest_[1] & kIfrScopeBit); }

  // The opcode's own bytes from `offset` on.
  ByteSpan Bytes(size_t offset = 0) const {
    return offset < length() ? rest_.subspan(offset, length() - offset) : ByteSpan();
  }

  template <typename T>
  bool Has(ifr::Field<T> field) const {
    return field.offset + sizeof(T) <= length();
  }

  // A field's value; 0 when the opcode is too short to have it.
  template <typename T>
  T operator[](ifr::Field<T> field) const {
    T value{};
    if (Has(field)) std::memcpy(&value, &rest_[field.offset], sizeof(T));
    return value;
  }

  // A little-endian number of up to 8 bytes; bytes beyond the opcode read as 0.
  uint64_t Number(size_t offset, size_t width) const;

  // The opcode that follows, which is the first one of its scope if it opens one.
  IfrOp Next() const { return IfrOp(rest_.subspan(length())); }

  // The opcode behind this one and its whole scope.
  IfrOp AfterScope() const;

  // For a walk over the opcodes directly within a scope. Both give none at the scope's END.
  IfrOp FirstChild() const { return opens_scope() ? Next().UnlessEnd() : IfrOp(); }
  IfrOp NextSibling() const { return AfterScope().UnlessEnd(); }

  // For a range-for over all opcodes within the scope, at any depth, without the END that closes it.
  class Scope;
  Scope Inside() const;

 private:
  IfrOp UnlessEnd() const { return Is(IfrOpcode::kEnd) ? IfrOp() : *this; }

  ByteSpan rest_;  // from this opcode to the end of the package
};

class IfrOp::Scope {
 public:
  struct End {};

  explicit Scope(IfrOp owner) : op_(owner.opens_scope() ? owner.Next() : IfrOp()) {}

  Scope begin() const { return *this; }
  End end() const { return {}; }
  bool operator!=(End) const { return op_ && !(depth_ == 0 && op_.Is(IfrOpcode::kEnd)); }
  IfrOp operator*() const { return op_; }
  void operator++() {
    if (op_.Is(IfrOpcode::kEnd)) {
      --depth_;
    } else if (op_.opens_scope()) {
      ++depth_;
    }
    op_ = op_.Next();
  }

 private:
  IfrOp op_;
  size_t depth_ = 0;
};

inline IfrOp::Scope IfrOp::Inside() const { return Scope(*this); }

}  // namespace engine
