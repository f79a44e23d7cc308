// What a typical save costs in NVRAM: a store of each kind changes (the board's Setup, its overclocking
// store, the network driver's store and the boot order), and the review's "Ok" saves them with the change
// log. The figures without the save's record are those of the same writes less the record's own.

#include "board/forms/fields.h"
#include "engine/variables/save_record.h"
#include "post/boot/load_option.h"
#include "tests/bench/pass.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/setup_fixture.h"

namespace {

constexpr double kKiB = 1024;

class SaveCost : public SetupTest {
 protected:
  SaveCost() {
    StoreSetup(setup_field::kStartInKyMode, 0);
    for (const auto& [variable, name] : {std::pair{u"Boot0010", u"Alpha"}, {u"Boot0011", u"Gamma"}}) {
      firmware.variables.Set(variable, EFI_GLOBAL_VARIABLE,
                             LoadOptionBytes(name, FilePath(name).bytes(), post::LOAD_OPTION_ACTIVE));
    }
    firmware.variables.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {0x10, 0, 0x11, 0});
  }
};

TEST_F(SaveCost, Bench) {
  EnterSetup();
  Choose("Boot", "Fast Boot", "Disabled");
  Choose("Boot", "Boot Option #1", "Gamma");
  Choose("Tuning", "System Tuning", "Fast Tuning");
  OpenTab("Advanced");
  Open("Network Stack Configuration");
  Choose("Network Stack", "Enabled");
  Press(Key::F10);

  const size_t first = firmware.variables.writes().size();
  Press(Key::Enter);
  ASSERT_TRUE(firmware.WasReset());
  double writes = 0;
  double record_writes = 0;
  double bytes = 0;
  double record_bytes = 0;
  for (size_t at = first; at < firmware.variables.writes().size(); ++at) {
    const bool of_record = firmware.variables.writes()[at].starts_with(engine::kSaveRecordName);
    const auto size = static_cast<double>(firmware.variables.write_sizes()[at]);
    writes += 1;
    bytes += size;
    if (of_record) {
      record_writes += 1;
      record_bytes += size;
    }
  }
  bench::Report("save_writes_without_record", writes - record_writes);
  bench::Report("save_writes", writes);
  bench::Report("save_nvram_kib_without_record", (bytes - record_bytes) / kKiB);
  bench::Report("save_nvram_kib", bytes / kKiB);
  EXPECT_LE(bench::Report("save_record_kib", record_bytes / kKiB), engine::kSaveRecordLimit / kKiB);
}

}  // namespace
