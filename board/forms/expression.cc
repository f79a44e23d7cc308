#include "board/forms/expression.h"

namespace board {

using enum IfrOpcode;

ByteVector MakeOpcode(IfrOpcode code, ByteSpan fields, bool opens_scope) {
  const uint8_t length = kIfrHeaderSize + fields.size();
  return ByteWriter().Write(code).U8(opens_scope ? length | kIfrScopeBit : length).Bytes(fields).Take();
}

Expression::Expression(IfrOpcode code, std::initializer_list<Expression> operands, ByteSpan fields) {
  ByteWriter out;
  for (const Expression& operand : operands) out.Bytes(operand.opcodes_);
  opcodes_ = out.Bytes(MakeOpcode(code, fields)).Take();
}

ByteVector Expression::Opcodes() const {
  if (opcodes_[1] == opcodes_.size()) return opcodes_;
  ByteVector scoped = ByteWriter().Bytes(opcodes_).Bytes(MakeOpcode(kEnd)).Take();
  scoped[1] |= kIfrScopeBit;
  return scoped;
}

Expression Always() { return Expression(kTrue); }

Expression Number(uint64_t value) { return Expression(kUint64, {}, BytesOf(value)); }

Expression ValueOf(uint16_t question_id) { return Expression(kQuestionRef1, {}, BytesOf(question_id)); }

Expression Equals(uint16_t question_id, uint16_t value) {
  return Expression(kEqIdVal, {}, ByteWriter().U16(question_id).U16(value).bytes());
}

Expression IsOneOf(uint16_t question_id, std::initializer_list<uint16_t> values) {
  ByteWriter fields;
  fields.U16(question_id).U16(values.size());
  for (const uint16_t value : values) fields.U16(value);
  return Expression(kEqIdValList, {}, fields.bytes());
}

Expression operator!(const Expression& operand) { return Expression(kNot, {operand}); }
Expression operator&&(const Expression& left, const Expression& right) {
  return Expression(kAnd, {left, right});
}
Expression operator||(const Expression& left, const Expression& right) {
  return Expression(kOr, {left, right});
}
Expression operator<(const Expression& left, const Expression& right) {
  return Expression(kLessThan, {left, right});
}
Expression operator>(const Expression& left, const Expression& right) {
  return Expression(kGreaterThan, {left, right});
}

}  // namespace board
