// The prompts with an id are those that setup offers as first favourites, or shows a present value beside.
#include "board/forms/tabs/tabs.h"
#include "uefi/platform/board_forms.h"
#include "uefi/text.h"

namespace board {
namespace {

using namespace oc_field;

struct Steps {
  uint32_t first;
  uint32_t last;
  uint32_t step = 1;
};

std::u16string Plain(uint32_t value) { return uefi::ToDecimal(value); }
std::u16string Speed(uint32_t megahertz) { return u"DDR4-" + Plain(megahertz) + u" MHz"; }
std::u16string Volts(uint32_t mv) { return Plain(mv / 1000) + u"." + uefi::ToDecimal(mv % 1000, 3) + u" V"; }
std::u16string Clock(uint32_t units) {
  return Plain(units / 10'000) + u"." + Plain(units / 1000 % 10) + u" MHz";
}

uint16_t AutoOr(Menu& menu, const Setting& setting, Steps steps, std::u16string (*text)(uint32_t) = Plain,
                IfrType type = IfrType::kUint8) {
  std::vector<Option> options = {{u"Auto", kAuto}};
  for (uint32_t value = steps.first; value <= steps.last; value += steps.step) {
    options.push_back({text(value), value});
  }
  return menu.OneOf(setting, options, type);
}

// A row of a table whose values lie one behind the other, a u16 each.
struct Row {
  Words prompt;
  Steps steps;
  const char16_t* help;
};

// Returns the offset behind the last row's.
size_t Rows(Menu& menu, std::span<const Row> rows, size_t offset, std::u16string (*text)(uint32_t) = Plain) {
  for (const Row& row : rows) {
    AutoOr(menu, {row.prompt, Oc(offset), kAuto, row.help}, row.steps, text, IfrType::kUint16);
    offset += sizeof(uint16_t);
  }
  return offset;
}

// clang-format off
constexpr Row kPrimaryTimings[] = {
    {{6721, u"DRAM CAS# Latency"},       {9, 24},       u"Clocks from a read command to the first data (tCL)."},
    {{6725, u"DRAM RAS# to CAS# Delay"}, {9, 24},       u"Clocks from opening a row to reading or writing it (tRCD)."},
    {{6757, u"DRAM RAS# ACT Time"},      {28, 52},      u"The fewest clocks for which a row stays open (tRAS)."},
};
constexpr Row kSecondaryTimings[] = {
    {{6731, u"DRAM RAS# to RAS# Delay"}, {4, 12},       u"Clocks between opening rows in different banks (tRRD)."},
    {{6739, u"DRAM REF Cycle Time"},     {260, 560, 20}, u"Clocks that one refresh takes (tRFC)."},
    {{6741, u"DRAM WRITE Recovery Time"}, {10, 24, 2},  u"Clocks from the end of a write to closing the row (tWR)."},
    {{6745, u"DRAM READ to PRE Time"},   {4, 12},       u"Clocks from a read to closing the row (tRTP)."},
    {{6747, u"DRAM FOUR ACT WIN Time"},  {16, 48, 4},   u"The window in which at most four rows may be opened (tFAW)."},
    {{6755, u"DRAM Write Latency"},      {9, 20},       u"Clocks from a write command to its first data (tCWL)."},
};
constexpr Row kThirdTimings[] = {
    {{7440, u"tRDRD_sg"}, {4, 12}, u"Clocks between two reads in the same bank group."},
    {{7442, u"tRDRD_dg"}, {4, 12}, u"Clocks between two reads in different bank groups."},
    {{7412, u"tWRWR_sg"}, {4, 12}, u"Clocks between two writes in the same bank group."},
    {{7414, u"tWRWR_dg"}, {4, 12}, u"Clocks between two writes in different bank groups."},
};

constexpr char16_t kRoundTripHelp[] = u"Clocks from a read request until this rank's data is back at the controller.";
constexpr char16_t kIoLatencyHelp[] = u"Extra clocks that the controller waits for this rank's data.";
constexpr Row kLatencyRows[] = {
    {{7480, u"DRAM RTL (CHA Rank 0)"}, {48, 72}, kRoundTripHelp},
    {{7481, u"DRAM RTL (CHA Rank 1)"}, {48, 72}, kRoundTripHelp},
    {{7484, u"DRAM RTL (CHB Rank 0)"}, {48, 72}, kRoundTripHelp},
    {{7485, u"DRAM RTL (CHB Rank 1)"}, {48, 72}, kRoundTripHelp},
    {{7496, u"DRAM IOL (CHA Rank 0)"}, {1, 15},  kIoLatencyHelp},
    {{7497, u"DRAM IOL (CHA Rank 1)"}, {1, 15},  kIoLatencyHelp},
    {{7500, u"DRAM IOL (CHB Rank 0)"}, {1, 15},  kIoLatencyHelp},
    {{7501, u"DRAM IOL (CHB Rank 1)"}, {1, 15},  kIoLatencyHelp},
};

constexpr Row kCoreVoltage[] = {
    {{board_prompt::kCoreVoltageOverride, u"  CPU Core Voltage Override"}, {1000, 1500, 25},
     u"A fixed voltage for the cores and the cache. More than 1.400 V needs very good cooling."},
};
constexpr Row kOtherVoltages[] = {
    {{board_prompt::kDramVoltage, u"DRAM Voltage"}, {1200, 1600, 25},
     u"The memory's supply: 1.200 V as standard, 1.350 V for most X.M.P. kits."},
    {{6905, u"CPU VCCIO Voltage"},        {950, 1350, 25},  u"Supplies the memory controller's I/O. A little more helps fast memory."},
    {{6901, u"CPU System Agent Voltage"}, {1000, 1400, 25}, u"Supplies the memory controller and the processor's PCIe lanes."},
    {{6917, u"PCH Core Voltage"},         {1000, 1200, 25}, u"Supplies the chipset. It seldom needs changing."},
};

constexpr Words kRatioLimits[kCoreCount] = {
    {board_prompt::kCoreRatioLimits[0], u"  1-Core Ratio Limit"},
    {board_prompt::kCoreRatioLimits[1], u"  2-Core Ratio Limit"},
    {board_prompt::kCoreRatioLimits[2], u"  3-Core Ratio Limit"},
    {board_prompt::kCoreRatioLimits[3], u"  4-Core Ratio Limit"},
    {board_prompt::kCoreRatioLimits[4], u"  5-Core Ratio Limit"},
    {board_prompt::kCoreRatioLimits[5], u"  6-Core Ratio Limit"},
};
// clang-format on

void MemoryTimings(Menu& menu) {
  menu.Heading(u"Primary Timings");
  size_t offset = Rows(menu, kPrimaryTimings, kTimings);
  menu.OneOf({u"DRAM Command Rate", Oc(kCommandRate), kAuto, u"Clocks for which each command is held."},
             {{u"Auto", kAuto}, {u"1N", 1}, {u"2N", 2}});
  menu.Separator();
  menu.Heading(u"Secondary Timings");
  offset = Rows(menu, kSecondaryTimings, offset);
  menu.Separator();
  menu.Heading(u"Third Timings");
  Rows(menu, kThirdTimings, offset);
  menu.Separator();
  menu.SubMenu(board_form::kMemoryLatencies, u"RTL IOL Control", u"The latencies found by memory training.",
               [](Menu& menu) { Rows(menu, kLatencyRows, kLatencies); });
}

void PowerDelivery(Menu& menu) {
  constexpr Range kWatts = {.minimum = 35, .maximum = 400, .type = IfrType::kUint16};
  AutoOr(menu,
         {u"CPU Load-line Calibration", Oc(kLoadLine), kAuto,
          u"A higher level lets the core voltage sag less under load, and makes more heat."},
         {1, 7}, [](uint32_t level) { return u"Level " + Plain(level); });
  const uint16_t long_limit = menu.Number(
      {u"Long Duration Power Limit (W)", Oc(kLongPowerLimit), 95, u"What the processor may draw for good."},
      kWatts);
  menu.Number({u"Short Duration Power Limit (W)", Oc(kShortPowerLimit), 120,
               u"What the processor may draw for a few seconds. Not below the long duration limit."},
              kWatts, [&] {
                menu.forms().NoSubmitIf(Expression(IfrOpcode::kThis) < ValueOf(long_limit),
                                        u"The short duration power limit is below the long duration limit.");
              });
}

void Clocks(Menu& menu) {
  enum : uint16_t { kManual = 1, kSyncAllCores = 1, kPerCore = 2 };
  const uint16_t tuner =
      menu.OneOf({{board_prompt::kOverclockTuner, u"Overclock Tuner"},
                  Oc(kTuner),
                  kAuto,
                  u"Manual unlocks the base clock. X.M.P. also takes the memory's speed, timings and voltage "
                  u"from the profile stored in its modules."},
                 {{u"Auto", kAuto}, {u"Manual", kManual}, {u"X.M.P.", kXmp}});
  menu.ShowIf(IsOneOf(tuner, {kManual, kXmp}), [&] {
    AutoOr(menu,
           {u"  BCLK Frequency", Oc(kBaseClock), kAuto,
            u"The base clock, of which the processor's and the memory's speeds are multiples."},
           {980'000, 1'100'000, 5000}, Clock, IfrType::kUint32);
  });
  menu.OneOf({u"System Tuning", Oc(kTuning), 0, u"Has the board raise ratios and voltages by itself."},
             {{u"Normal", 0}, {u"Fast Tuning", 1}, {u"Extreme Tuning", 2}});

  const uint16_t mode =
      menu.OneOf({u"CPU Core Ratio", Oc(kCoreRatioMode), kAuto,
                  u"One turbo ratio for all cores, or one for each number of busy cores."},
                 {{u"Auto", kAuto}, {u"Sync All Cores", kSyncAllCores}, {u"Per Core", kPerCore}});
  for (size_t core = 0; core < kCoreCount; ++core) {
    menu.ShowIf(core == 0 ? !Equals(mode, kAuto) : Equals(mode, kPerCore), [&] {
      AutoOr(menu,
             {kRatioLimits[core], Oc(kCoreRatios + core), kAuto,
              u"The highest ratio with this many cores busy. With Sync All Cores, the first holds for all."},
             {37, 55});
    });
  }
  AutoOr(menu, {u"CPU Cache Ratio", Oc(kCacheRatio), kAuto, u"Best kept a few steps below the core ratio."},
         {34, 50});
  AutoOr(menu,
         {{board_prompt::kDramFrequency, u"DRAM Frequency"},
          Oc(kMemoryFrequency),
          kAuto,
          u"The memory's speed. One that is too high keeps the computer from starting."},
         {11, 21}, [](uint32_t ratio) { return Speed(ratio * 200); });
}

void Voltages(Menu& menu) {
  enum : uint16_t { kManual = 1, kOffset = 2 };
  const uint16_t mode = menu.OneOf({{board_prompt::kCoreVoltage, u"CPU Core/Cache Voltage"},
                                    Oc(kVoltageMode),
                                    kAuto,
                                    u"Fix the voltage, or shift the one that the processor asks for."},
                                   {{u"Auto", kAuto}, {u"Manual Mode", kManual}, {u"Offset Mode", kOffset}});
  size_t offset = kVoltages;
  menu.ShowIf(Equals(mode, kManual), [&] { offset = Rows(menu, kCoreVoltage, offset, Volts); });
  menu.ShowIf(Equals(mode, kOffset), [&] {
    menu.OneOf({{board_prompt::kCoreVoltageOffsetSign, u"  Offset Mode Sign"},
                Oc(kVoltageOffsetSign),
                0,
                u"Add the offset, or take it away."},
               {{u"+", 0}, {u"-", 1}});
    menu.Number({{board_prompt::kCoreVoltageOffset, u"  CPU Core Voltage Offset (mV)"},
                 Oc(kVoltageOffset),
                 0,
                 u"0 to 300, in steps of 5."},
                {.maximum = 300, .step = 5, .type = IfrType::kUint16});
  });
  Rows(menu, kOtherVoltages, offset, Volts);
}

}  // namespace

void TuningTab(Menu& menu) {
  Clocks(menu);
  menu.SubMenu(board_form::kMemoryTimings, u"DRAM Timing Control",
               u"The memory's timings, with the present value of each channel.", MemoryTimings);
  menu.SubMenu(kPowerDeliveryForm, u"Power Delivery", u"The voltage regulator and the power limits.",
               PowerDelivery);
  menu.Separator();
  Voltages(menu);
  menu.Separator();
  menu.Switch({u"Overclock Notice", Oc(kPostNotice), kOff, u"Shows the gain in speed below the boot logo."});
}

}  // namespace board
