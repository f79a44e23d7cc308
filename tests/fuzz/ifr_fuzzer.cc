// The input is the opcodes of a form set. It is parsed, everything in it is evaluated, and then it is
// updated.
#include "engine/data/engine_state.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/expression.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/question.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "tests/support/form_driver.h"

namespace {

ByteVector PackageListOf(ByteSpan opcodes) {
  board::StringTable strings;
  for (const char16_t* text : {u"", u"a", u"one, two", u"true", u"0x1F", u"a*", u"az09"}) strings.Add(text);
  ByteWriter packages;
  packages.Bytes(board::MakePackage(EFI_HII_PACKAGE_FORMS, opcodes)).Bytes(strings.Packages());
  return board::MakePackageList({}, packages.bytes());
}

void Evaluate(const engine::CONTROL_RECORD& control) {
  engine::EvaluateControlConditions(control);
  engine::GetConditionValue(control);
  engine::GetQuestionOptions(control);
  engine::GetQuestionStep(control.question);
  for (const engine::IfrOp op : control.question.Inside()) {
    engine::IFR_VALUE value;
    engine::EvaluateExpression(control, op, value);
    engine::CopyTypedValue(value, control);
  }
}

void EvaluateAll() {
  for (const auto& page : engine::Pages()) {
    for (const engine::CONTROL_RECORD* control : page->controls) Evaluate(*control);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fake::Firmware& firmware = *new fake::Firmware;
  // The engine's instance, as the driver's entry point makes it, serves every input.
  [[maybe_unused]] static const engine::EngineState& engine_state = *new engine::EngineState;
  static engine::DriverInstance& driver_instance = *new engine::DriverInstance;
  if (engine::Variables().empty()) {
    fake::StartFormsEngine(driver_instance);
    // The log of writes would grow with every input, and the fuzzer would spend its time on a search for
    // leaks.
    firmware.variables.FailWrites(u"DynamicPageCount");
  }

  const ByteVector list = PackageListOf({data, size});
  const EFI_HII_HANDLE handle = firmware.hii.Add(list);
  engine::ParseDynamicFormSets();
  engine::BuildDefaultCaches();
  engine::InitVariableCache(engine::StandardDefaults());
  EvaluateAll();

  firmware.hii.UpdatePackageList(&firmware.hii, handle, list.data());
  engine::ProcessHiiNotifyQueue();
  EvaluateAll();

  firmware.hii.RemovePackageList(&firmware.hii, handle);
  engine::ProcessHiiNotifyQueue();
  EvaluateAll();

  // An input that ends with more allocations than it began with is run again and followed by a search of the
  // whole heap for leaks, which costs far more than the input.
  fake::ReleaseFormsModel();
  return 0;
}
