#include "engine/data/ifr_op.h"

#include <algorithm>

namespace engine {

uint64_t IfrOp::Number(size_t offset, size_t width) const {
  const ByteSpan bytes = Bytes(offset);
  return ByteReader(bytes).Unsigned(std::min(width, bytes.size()));
}

IfrOp IfrOp::AfterScope() const {
  if (!opens_scope()) return Next();
  IfrOp last = *this;
  for (const IfrOp op : Inside()) last = op;
  const IfrOp end = last.Next();
  return end.Next();
}

}  // namespace engine
