/*
 * Fits graphics cards, opens the Setup page that lists the slots, and reads a slot's line back
 * from the labels on the screen. The advice on placement is reached once with the arrow keys and
 * once with the pointer. The probe test does without Setup: it answers PCI configuration reads
 * from one 256-byte array, which it changes between two probes.
 */
#include <gmock/gmock.h>

#include "board/chipset/pcie_slots.h"
#include "setupapp/fans/pcie_slots.h"
#include "tests/support/setup_fixture.h"

namespace {

using board::Slot;
using testing::HasSubstr;
using testing::Not;
using namespace uefi::pci;

class SlotPage : public SetupTest {
 protected:
  void OpenWith(std::vector<board::GraphicsCard> cards) {
    fitted_cards = std::move(cards);
    EnterAdvancedSetup();
    OpenTab("Tool");
    Open("Graphics Card Information");
  }
  // What is written at the height of the slot's name.
  std::string Row(const std::string& slot) {
    const int y = FindText("Slot: " + slot).value().area.centre().y;
    std::string row;
    for (const VisibleText& label : VisibleTexts()) {
      // Takes labels centred less than 24 pixels from the name's height. The limits on x leave out
      // the name itself, so a slot with nothing beside it gives an empty string.
      if (label.area.x > 400 && label.area.x < 800 && std::abs(label.area.centre().y - y) < 24)
        row += label.text + ";";
    }
    return row;
  }
};

TEST_F(SlotPage, ACardInAPoorSlotGetsTheAdvice) {
  // The x1 slot holds a card too, yet its line stays empty and the advice speaks of a single card.
  OpenWith({{Slot::kX4, kNvidia, 4}, {Slot::kX1First, kAmd, 1}});
  EXPECT_EQ(Row("PCIEX4_3"), "Card: NVIDIA GPU;Type: running at x4 Native;");
  EXPECT_EQ(Row("PCIEX16/X8_1"), "NO VGA Card;");
  EXPECT_EQ(Row("PCIEX1_1"), "");
  Press(Key::Down);
  EXPECT_THAT(ScreenText(), HasSubstr("Install the graphics card in PCIEX16/X8_1 or PCIEX8_2 slot."));
  Press(Key::Up);
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Install the graphics card in")));
}

TEST_F(SlotPage, OfTwoCardsOnlyTheOneOutsideTheRecommendedSlotsIsMisplaced) {
  OpenWith({{Slot::kX8, kAmd, 8}, {Slot::kX4, 0x1234, 2}});
  EXPECT_EQ(Row("PCIEX8_2"), "Card: AMD GPU;Type: running at x8 Native;");
  EXPECT_EQ(Row("PCIEX4_3"), "Card: Other GPU;Type: running at x2 Native;");
  EXPECT_EQ(setupapp::BuildSlotReport().slots[3].state, setupapp::SlotState::kCard);
  MovePointer({780, FindText("Slot: PCIEX4_3")->area.centre().y});
  EXPECT_THAT(ScreenText(), HasSubstr("Install the graphics cards in PCIEX16/X8_1 and PCIEX8_2 slots."));
}

using SlotProbe = FirmwareTest;

TEST_F(SlotProbe, ACapabilityListThatRunsInACircleEnds) {
  // Every function is a bridge to bus 1 and a display at once, and its one capability points to itself.
  std::array<uint8_t, 256> space = {0x02, 0x10};
  space[kStatus] = kHasCapabilities;
  space[kBaseClass] = kDisplayClass;
  space[kSecondaryBus] = space[kSubordinateBus] = 1;
  // A capability's second byte is the offset of the next one, so the one at 0x40 leads back to
  // itself. Its ID stays 0, so no link width is found.
  space[kFirstCapability] = space[0x41] = 0x40;
  auto& ports = firmware.hardware.ports;
  ports.on_read = [&](uint64_t port) -> std::optional<uint32_t> {
    if (port < uefi::kPciDataPort) return std::nullopt;
    // The address port's low byte is the register, and the distance from the data port is added:
    // register 0x18 read at data port + 2 gives byte 0x1A. Bus and device are ignored.
    return ByteReader(space).Seek(ports.Read(uefi::kPciAddressPort, 1) + port - uefi::kPciDataPort).U16();
  };
  const auto card = setupapp::ProbeSlot({0, 1, 0});
  ASSERT_TRUE(card);
  EXPECT_EQ(card->link_width, 0);

  // A root port without buses must not claim the processor's graphics on bus 0.
  space[kSecondaryBus] = space[kSubordinateBus] = 0;
  EXPECT_FALSE(setupapp::ProbeSlot({0, 1, 0}));
}

}  // namespace
