// Builds IFR expressions: `Equals(kFastBoot, 0) || !Equals(kAccess, 1)`.
#pragma once

#include <initializer_list>

#include "uefi/bytes.h"
#include "uefi/ifr.h"

namespace board {

// One opcode with its fields.
ByteVector MakeOpcode(IfrOpcode code, ByteSpan fields = {}, bool opens_scope = false);

class Expression {
 public:
  // An opcode that works on `operands`.
  explicit Expression(IfrOpcode code, std::initializer_list<Expression> operands = {}, ByteSpan fields = {});

  // The opcodes in postfix order. If there are several, the first opens a scope around the others.
  ByteVector Opcodes() const;

 private:
  ByteVector opcodes_;
};

Expression Always();
Expression Number(uint64_t value);
Expression ValueOf(uint16_t question_id);
Expression Equals(uint16_t question_id, uint16_t value);
Expression IsOneOf(uint16_t question_id, std::initializer_list<uint16_t> values);

Expression operator!(const Expression& operand);
Expression operator&&(const Expression& left, const Expression& right);
Expression operator||(const Expression& left, const Expression& right);
Expression operator<(const Expression& left, const Expression& right);
Expression operator>(const Expression& left, const Expression& right);

}  // namespace board
