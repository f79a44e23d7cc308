// Our own copy of a forms package, checked once so that everything after may rely on its shape.
#pragma once

#include <optional>

#include "engine/data/ifr_op.h"

namespace engine {

class FormsPackage {
 public:
  static constexpr size_t kHeaderSize = 4;
  static constexpr size_t kMaxForms = 4096;

  // Copies a package, header and all. None unless it is a forms package that starts with FORM_SET, every
  // opcode is long enough for its kind, every scope is closed, and it is of a size and depth that we can
  // hold.
  static std::optional<FormsPackage> From(ByteSpan package);

  // The same for the first forms package of an exported package list.
  static std::optional<FormsPackage> FirstOf(ByteSpan package_list);

  // Opcodes stay valid when the package is moved.
  IfrOp form_set() const { return At(kHeaderSize); }
  IfrOp At(size_t offset) const;
  size_t size() const { return bytes_.size(); }

 private:
  explicit FormsPackage(ByteSpan bytes) : bytes_(bytes.begin(), bytes.end()) {}

  ByteVector bytes_;
};

}  // namespace engine
