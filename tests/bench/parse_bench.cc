// How the time to parse a form set and evaluate its conditions grows with ten times the questions.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/data/engine_state.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/parse_pass.h"
#include "engine/strings/hii_strings.h"
#include "tests/support/form_driver.h"

namespace {

constexpr EFI_GUID kGuid = "11111111-2222-3333-4444-555555555555"_guid;
constexpr int kRounds = 200;

// One form under one condition, in which each question depends on one far away: the worst case for a search.
board::FormBuilder MakeForms(uint16_t questions) {
  board::FormBuilder forms({kGuid});
  const board::Store store = forms.VariableStore(kGuid, "Values", questions, uefi::kPersistentRuntime);
  forms.Form(1, u"Form", [&] {
    forms.GreyOutIf(board::Equals(1, 1), [&] {
      for (uint16_t id = 1; id <= questions; ++id) {
        forms.SuppressIf(board::Equals(questions + 1 - id, 0), [&] {
          forms.OneOf({.id = id, .storage = store.At(id - 1), .standard = 1}, {{u"Off", 0}, {u"On", 1}});
        });
      }
    });
  });
  return forms;
}

// The best of many rounds.
double Seconds(fake::Firmware& firmware, uint16_t questions) {
  firmware.variables.Set(u"Values", kGuid, ByteVector(questions));
  const EFI_HII_HANDLE handle = firmware.hii.Add(MakeForms(questions).PackageList());
  std::chrono::duration<double> best = 1h;
  for (int round = 0; round < kRounds; ++round) {
    engine::FreeDynamicPages();
    const auto start = std::chrono::steady_clock::now();
    engine::ParseDynamicFormSets();
    const auto hidden =
        std::ranges::count_if(engine::FindPageOfFormSet(kGuid)->controls, [](const auto* control) {
          return engine::EvaluateControlConditions(*control) == engine::ConditionResult::kSuppressed;
        });
    best = std::min<decltype(best)>(best, std::chrono::steady_clock::now() - start);
    if (hidden != questions) std::abort();
  }
  firmware.hii.RemovePackageList(&firmware.hii, handle);
  return best.count();
}

}  // namespace

int main() {
  fake::Firmware firmware;
  const engine::EngineState engine_state;
  engine::DriverInstance driver_instance;
  fake::StartFormsEngine(driver_instance);
  engine::UnregisterOwnStrings();  // Exporting them is a fixed cost that would hide the growth.
  const double small = Seconds(firmware, 500);
  std::printf("parse_growth: %.1f\n", Seconds(firmware, 5000) / small);
  engine::FreeDynamicPages();
}
