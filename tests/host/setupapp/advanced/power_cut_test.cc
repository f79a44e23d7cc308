// A confirmed save that a power cut stops after any of its writes: the next start shows it whole or not at
// all, in every store that it writes and in the change log.
#include <gmock/gmock.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>

#include "board/forms/fields.h"
#include "engine/variables/cache.h"
#include "engine/variables/save_record.h"
#include "post/boot/load_option.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/setup_fixture.h"

namespace {

using testing::IsEmpty;
using Nvram = std::vector<fake::Variables::Variable>;

// What a start leaves: the NVRAM, what each of its writes left on the way, and the names that its save
// wrote.
struct Left {
  Nvram nvram;
  std::vector<Nvram> after_each;
  std::vector<std::u16string> saved;
};

// One start of the sample board in Advanced Mode, on what the last one left in NVRAM.
class Start : public SetupTest {
 public:
  explicit Start(const Nvram& nvram) {
    for (const auto& variable : nvram)
      firmware.variables.Set(variable.name, variable.guid, variable.data, variable.attributes);
  }
  void TestBody() override {}

  // The board as it leaves the factory, with three boot options.
  static Left New() {
    Start board({});
    board.StoreSetup(setup_field::kStartInKyMode, 0);
    for (const auto& [variable, name] :
         {std::pair{u"Boot0010", u"Alpha"}, {u"Boot0011", u"Beta"}, {u"Boot0012", u"Gamma"}}) {
      board.firmware.variables.Set(variable, EFI_GLOBAL_VARIABLE,
                                   LoadOptionBytes(name, FilePath(name).bytes(), post::LOAD_OPTION_ACTIVE));
    }
    board.firmware.variables.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {0x10, 0, 0x11, 0, 0x12, 0});
    ByteVector usb(kUsbSupportSize);
    usb[usb_support_field::kSwitch] = 1;
    board.firmware.variables.Set(kUsbSupportName, kSetupGuid, usb);
    return {board.Kept()};
  }

  // A store of each kind changes: the board's Setup, its overclocking store, the network driver's store
  // and the boot order with its options. Then the review's "Ok".
  Left SaveEdits() {
    EnterSetup();
    Choose("Boot", "Fast Boot", "Disabled");
    Choose("Boot", "Boot Option #1", "Gamma");
    Choose("Tuning", "System Tuning", "Fast Tuning");
    OpenTab("Advanced");
    Open("Network Stack Configuration");
    Choose("Network Stack", "Enabled");
    return Confirm();
  }

  // The USB switch, a question of the board's USB driver whose store setup keeps by name, goes off beside a
  // setting of the board's own.
  Left SaveUsbOff() {
    EnterSetup();
    Choose("Boot", "Fast Boot", "Disabled");
    const uint32_t usb = engine::AddVariableRecord({.guid = kSetupGuid,
                                                    .name = kUsbSupportName,
                                                    .attributes = uefi::kPersistentRuntime,
                                                    .flags = engine::kVariableByName,
                                                    .size = kUsbSupportSize});
    engine::ResizeVariableCaches();
    engine::CurrentCache()[usb][usb_support_field::kSwitch] = 0;
    return Confirm();
  }

  // From power-on until the wait for a hot key, or a reset.
  Left PowerOnAndWait() {
    Left left{Kept()};
    InstallBoard();
    firmware.variables.KeepWhatEachWriteLeaves();
    PowerOn();
    Wait(3s);
    left.nvram = Kept();
    left.after_each = firmware.variables.left_by_writes();
    return left;
  }

 private:
  // The review's "Ok".
  Left Confirm() {
    Press(Key::F10);
    Left left{Kept()};
    const size_t first = firmware.variables.writes().size();
    firmware.variables.KeepWhatEachWriteLeaves();
    Press(Key::Enter);
    RunUntilFinished(5s);
    EXPECT_TRUE(firmware.WasReset());

    // The board's members that follow a save write after it is whole.
    const auto& writes = firmware.variables.writes();
    const auto last = std::find(writes.rbegin(), writes.rend() - first, engine::kSaveRecordName);
    left.saved.assign(writes.begin() + first, last == writes.rend() - first ? writes.end() : last.base());
    left.after_each = firmware.variables.left_by_writes();
    return left;
  }

  Nvram Kept() const {
    Nvram kept;
    std::ranges::copy_if(firmware.variables.all(), std::back_inserter(kept), [](const auto& variable) {
      return variable.attributes & EFI_VARIABLE_NON_VOLATILE;
    });
    return kept;
  }
};

void Put(ByteWriter& out, std::u16string_view text) {
  out.U32(static_cast<uint32_t>(text.size())).Bytes(ElementBytes(text));
}

void Put(ByteWriter& out, const Nvram& nvram) {
  out.U32(static_cast<uint32_t>(nvram.size()));
  for (const auto& variable : nvram) {
    Put(out, variable.name);
    out.Guid(variable.guid).U32(variable.attributes).U32(static_cast<uint32_t>(variable.data.size()));
    out.Bytes(variable.data);
  }
}

std::u16string TakeText(ByteReader& in) {
  const ByteSpan text = in.Bytes(in.U32() * sizeof(char16_t));
  return {reinterpret_cast<const char16_t*>(text.data()), text.size() / sizeof(char16_t)};
}

Nvram TakeNvram(ByteReader& in) {
  Nvram nvram;
  for (uint32_t count = in.U32(); count > 0 && in.ok(); --count) {
    auto& variable = nvram.emplace_back();
    variable.name = TakeText(in);
    variable.guid = in.Guid();
    variable.attributes = in.U32();
    variable.data = ToVector(in.Bytes(in.U32()));
  }
  return nvram;
}

ByteVector Encode(const Left& left) {
  ByteWriter out;
  Put(out, left.nvram);
  out.U32(static_cast<uint32_t>(left.after_each.size()));
  for (const Nvram& nvram : left.after_each) Put(out, nvram);
  out.U32(static_cast<uint32_t>(left.saved.size()));
  for (const auto& name : left.saved) Put(out, name);
  return out.Take();
}

Left Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  Left left{TakeNvram(in)};
  for (uint32_t count = in.U32(); count > 0 && in.ok(); --count) left.after_each.push_back(TakeNvram(in));
  for (uint32_t count = in.U32(); count > 0 && in.ok(); --count) left.saved.push_back(TakeText(in));
  EXPECT_TRUE(in.ok() && in.AtEnd());
  return left;
}

// The board's services stay installed for the process, as for the driver's life, so each start gets a
// process of its own, which hands back what it left. A few run at once.
std::vector<Left> InNewProcesses(const std::vector<std::function<Left()>>& starts) {
  constexpr size_t kAtOnce = 4;
  struct Child {
    pid_t pid;
    int output;
  };
  std::vector<Child> children;
  std::vector<Left> left;
  const auto collect = [&](const Child& child) {
    int status = -1;
    waitpid(child.pid, &status, 0);
    EXPECT_EQ(status, 0) << "a start failed";
    ByteVector bytes(lseek(child.output, 0, SEEK_END));
    std::ignore = pread(child.output, bytes.data(), bytes.size(), 0);
    close(child.output);
    left.push_back(Decode(bytes));
  };
  for (const auto& start : starts) {
    if (children.size() - left.size() == kAtOnce) collect(children[left.size()]);
    const int output = memfd_create("nvram", 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const ByteVector bytes = Encode(start());
      std::ignore = write(output, bytes.data(), bytes.size());
      std::fflush(nullptr);
      _exit(testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    }
    children.push_back({pid, output});
  }
  while (left.size() < children.size()) collect(children[left.size()]);
  return left;
}

std::function<Left()> PowerOnWith(const Nvram& nvram) {
  return [&nvram] { return Start(nvram).PowerOnAndWait(); };
}

// The starts on what the power left after each write of `start`, and before the first.
std::vector<Left> StartsAfterEachCut(const Left& start, const Nvram& before_first) {
  std::vector<std::function<Left()>> starts = {PowerOnWith(before_first)};
  for (const Nvram& nvram : start.after_each) starts.push_back(PowerOnWith(nvram));
  return InNewProcesses(starts);
}

// By name and GUID, what a start shows.
using Contents = std::map<std::pair<std::u16string, std::string>, ByteVector>;

Contents Shown(const Nvram& nvram) {
  Contents shown;
  for (const auto& variable : nvram) {
    shown[{variable.name, std::string(reinterpret_cast<const char*>(&variable.guid), sizeof(EFI_GUID))}] =
        variable.data;
  }
  return shown;
}

struct Reference {
  Left save;
  Nvram before_save;
  Contents before;  // what a start shows without the save
  Contents after;   // and after it
};

Reference MakeReference(Left (Start::*save)() = &Start::SaveEdits) {
  Reference made;
  const Left board = InNewProcesses({Start::New}).front();
  made.save = InNewProcesses({[&] { return (Start(board.nvram).*save)(); }}).front();
  made.before_save = made.save.nvram;
  Nvram saved = made.save.after_each.back();
  const auto starts = InNewProcesses({PowerOnWith(made.before_save), PowerOnWith(saved)});
  made.before = Shown(starts[0].nvram);
  made.after = Shown(starts[1].nvram);
  return made;
}

// The names that the save writes whose content is not that of `reference`.
std::vector<std::string> Differences(const Reference& made, const Contents& shown,
                                     const Contents& reference) {
  Contents keys = made.before;
  keys.insert(made.after.begin(), made.after.end());
  keys.insert(shown.begin(), shown.end());
  std::vector<std::string> differ;
  for (const auto& [key, ignored] : keys) {
    if (std::ranges::find(made.save.saved, key.first) == made.save.saved.end()) continue;
    const auto value = [&key](const Contents& contents) {
      const auto found = contents.find(key);
      return found == contents.end() ? std::optional<ByteVector>() : found->second;
    };
    if (value(shown) != value(reference)) differ.push_back(fake::ToUtf8(key.first));
  }
  return differ;
}

std::string Outcome(const Reference& made, const Contents& shown) {
  const auto old_ones = Differences(made, shown, made.before);
  const auto new_ones = Differences(made, shown, made.after);
  if (old_ones.empty() || new_ones.empty()) return "whole";
  return "not as before in " + testing::PrintToString(old_ones) + ", not as after in " +
         testing::PrintToString(new_ones);
}

TEST(PowerCut, AfterAnyWriteOfASaveTheNextStartShowsItWholeOrNotAtAll) {
  const Reference made = MakeReference();
  ASSERT_GT(made.save.after_each.size(), 4u);
  const std::vector<Left> next = StartsAfterEachCut(made.save, made.before_save);
  for (size_t cut = 0; cut < next.size(); ++cut)
    EXPECT_EQ(Outcome(made, Shown(next[cut].nvram)), "whole")
        << "with the power cut after " << cut << " writes";
}

// The USB code reads the switch's inverse, which the board's member sets before the save: both bytes are
// those of one save.
TEST(PowerCut, AfterAnyWriteOfASaveThatTurnsUsbOffTheNextStartShowsItsSwitchAndInverseOfOneSave) {
  const Reference made = MakeReference(&Start::SaveUsbOff);
  ASSERT_GT(made.save.after_each.size(), 4u);
  const std::vector<Left> next = StartsAfterEachCut(made.save, made.before_save);
  const auto usb_support = [](const Nvram& nvram) {
    const auto found =
        std::ranges::find(nvram, std::u16string_view(kUsbSupportName), &fake::Variables::Variable::name);
    if (found == nvram.end() || found->data.size() < kUsbSupportSize) return std::pair(-1, -1);
    return std::pair<int, int>(found->data[usb_support_field::kSwitch],
                               found->data[usb_support_field::kInverse]);
  };
  EXPECT_EQ(usb_support(next.back().nvram), std::pair(0, 1));
  for (size_t cut = 0; cut < next.size(); ++cut) {
    EXPECT_THAT(usb_support(next[cut].nvram), testing::AnyOf(std::pair(1, 0), std::pair(0, 1)))
        << "switch and inverse with the power cut after " << cut << " writes";
  }
}

// The save's first write is its record, and the power goes right after it; then again during the start that
// carries the save out.
TEST(PowerCut, AfterAnyWriteOfTheStartThatFinishesASaveTheStartAfterThatFinishesIt) {
  const Reference made = MakeReference();
  const Nvram& recorded = made.save.after_each.front();
  const Left finishing = InNewProcesses({PowerOnWith(recorded)}).front();
  ASSERT_GT(finishing.after_each.size(), 4u);
  const std::vector<Left> next = StartsAfterEachCut(finishing, recorded);
  for (size_t cut = 0; cut < next.size(); ++cut) {
    EXPECT_THAT(Differences(made, Shown(next[cut].nvram), made.after), IsEmpty())
        << "with the power cut after " << cut << " writes";
  }
}

}  // namespace
