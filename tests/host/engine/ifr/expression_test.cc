#include "engine/ifr/expression.h"

#include "tests/support/form_driver.h"

namespace engine {
namespace {

using board::Always;
using board::Expression;
using board::Number;
using enum IfrOpcode;

Expression Op(IfrOpcode code, std::initializer_list<Expression> operands = {}) {
  return Expression(code, operands);
}

// With a format, flags or rule id.
Expression Op(IfrOpcode code, std::initializer_list<Expression> operands, uint8_t field) {
  return Expression(code, operands, BytesOf(field));
}

class Expressions : public FormsTest {
 protected:
  struct Case {
    Expression expression;
    std::string expected;
  };

  Expression Text(const char16_t* text) {
    return Expression(kStringRef1, {}, BytesOf(forms.strings().Add(text)));
  }

  // Question 1 holds 5 and question 2 holds 0x10005. Rule 1 adds them, rule 2 refers to itself.
  void Check(const std::vector<Case>& cases) {
    Show([&] {
      forms.Rule(1, Op(kAdd, {board::ValueOf(1), board::ValueOf(2)}));
      forms.Rule(2, Op(kAdd, {Op(kRuleRef, {}, 2), Op(kRuleRef, {}, 2)}));
      forms.Numeric({.prompt = u"One", .id = 1, .storage = store.At(0)}, {});
      forms.Numeric({.prompt = u"Two", .id = 2, .storage = store.At(4)}, {.type = IfrType::kUint32});
    });
    Edit(u"One", 5);
    Edit(u"Two", 0x10005);

    for (size_t i = 0; i < cases.size(); ++i) {
      const ByteVector opcodes =
          ByteWriter().Bytes(board::MakeOpcode(kValue, {}, true)).Bytes(cases[i].expression.Opcodes()).Take();
      IFR_VALUE value;
      const EFI_STATUS status = EvaluateExpression(Control(u"One"), IfrOp(opcodes), value);
      EXPECT_EQ(EFI_ERROR(status) ? "error" : Describe(value), cases[i].expected) << "case " << i;
    }
  }

  static std::string Describe(const IFR_VALUE& value) {
    if (value.IsBoolean()) return value.number ? "true" : "false";
    if (value.IsString()) return "'" + fake::ToUtf8(*GetValueText(value, Page(1).hii_handle)) + "'";
    return value.IsNumeric() ? std::to_string(static_cast<int64_t>(value.number)) : "none";
  }
};

TEST_F(Expressions, NumbersAndLogic) {
  Check({
      {Op(kSubtract, {Number(2), Number(3)}), "-1"},
      {Op(kMultiply, {Number(3), Number(0x1'0000'0002)}), "6"},
      {Op(kDivide, {Number(7), Number(2)}), "3"},
      {Op(kModulo, {Number(7), Number(4)}), "3"},
      {Op(kDivide, {Number(7), Number(0x1'0000'0000)}), "error"},
      {Op(kModulo, {Number(7), Op(kZero)}), "error"},
      {Op(kShiftLeft, {Op(kOne), Number(65)}), "2"},
      {Op(kShiftRight, {Op(kOnes), Number(62)}), "3"},
      {Op(kBitwiseAnd, {Op(kBitwiseNot, {Number(1)}), Op(kBitwiseOr, {Number(3), Number(4)})}), "6"},
      {Op(kAdd, {Op(kDup, {Op(kVersion)})}), "1122"},
      {Op(kOnes) < Op(kZero), "true"},
      {Op(kGreaterEqual, {Number(2), Number(2)}) && Op(kNotEqual, {Number(1), Number(2)}), "true"},
      {Op(kLessEqual, {Number(3), Number(2)}) || !Always(), "false"},
      {Op(kConditional, {Always(), Number(1), Number(2)}), "2"},
      {Op(kUndefined), "none"},
      {!Number(1), "error"},
      {Op(kAnd, {Always()}), "error"},
      {Op(kTrue, {Always()}), "error"},
      {Op(kSecurity, {Number(4)}), "4"},
  });
}

TEST_F(Expressions, QuestionsAndRules) {
  Check({
      {board::Equals(1, 5), "true"},
      {board::Equals(2, 5), "false"},
      {board::IsOneOf(2, {4, 5}), "true"},
      {Expression(kEqIdId, {}, fake::Pack(uint16_t{1}, uint16_t{2})), "false"},
      {board::Equals(3, 0), "error"},
      {Op(kThis), "5"},
      {Op(kQuestionRef2, {Number(2)}), "65541"},
      {Op(kQuestionRef2, {Number(0x10001)}), "error"},
      {Expression(kQuestionRef3, {Number(1)}, fake::Pack(uint16_t{0}, kTestFormSet)), "5"},
      {Op(kSubtract, {Number(65550), Op(kRuleRef, {}, 1)}), "4"},
      {Op(kRuleRef, {}, 2), "error"},
      {Op(kRuleRef, {}, 3), "error"},
  });
}

TEST_F(Expressions, Strings) {
  Expression doubled = Text(u"ab");
  for (int i = 0; i < 40; ++i) doubled = Op(kCatenate, {Op(kDup, {doubled})});
  Check({
      {Op(kCatenate, {Op(kToUpper, {Text(u"ab")}), Op(kToLower, {Text(u"CD")})}), "'ABcd'"},
      {Op(kEqual, {Op(kToLower, {Text(u"AB")}), Text(u"ab")}), "true"},
      {Text(u"ab") < Text(u"b"), "true"},
      {Text(u"ab") < Number(1), "error"},
      {Op(kMatch, {Text(u"a*c"), Text(u"abbc")}), "true"},
      {Op(kLength, {Text(u"abbc")}), "4"},
      {Op(kMid, {Text(u"abbc"), Number(2), Op(kOnes)}), "'bc'"},
      {Op(kMid, {Text(u"abbc"), Number(9), Number(1)}), "''"},
      {Op(kFind, {Text(u"abab"), Text(u"AB"), Number(1)}, 1), "2"},
      {Op(kFind, {Text(u"abab"), Text(u"AB"), Number(0)}, 0), "-1"},
      {Op(kToken, {Text(u"a::b::c"), Text(u"::"), Number(1)}), "'b'"},
      {Op(kToken, {Text(u"a::b::c"), Text(u"::"), Op(kOnes)}), "''"},
      {Op(kSpan, {Text(u"ab12"), Text(u"09"), Number(0)}, 0), "2"},
      {Op(kSpan, {Text(u"aB1-"), Text(u"azAZ09"), Number(0)}, 1), "3"},
      {Op(kToString, {Number(255)}, 3), "'FF'"},
      {Op(kToString, {Number(255)}, 2), "'ff'"},
      {Op(kToString, {Op(kOnes)}, 0), "'-1'"},
      {Op(kToString, {Always()}, 0), "'True'"},
      {Op(kToUint, {Text(u"0x1F")}), "31"},
      {Op(kToUint, {Text(u"31")}), "0"},
      {Op(kToBoolean, {Text(u"true")}), "true"},
      {Op(kToBoolean, {Text(u"TRUE")}), "none"},
      {Op(kStringRef2, {Number(999)}), "''"},
      {doubled, "error"},
  });
}

}  // namespace
}  // namespace engine
