/*
 * Packs rows of pixels into runs, unpacks them and expects the same pixels in the same order.
 * Packed builds the runs from a table of rows, and Unpacked reads them back in chunks that may
 * cross the ends of rows. The size after packing is checked too.
 */
#include "engine/images/pixel_runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/firmware_test.h"

namespace engine {
namespace {

using Rows = std::vector<std::vector<uint32_t>>;

class PixelRunsTest : public FirmwareTest {};

PixelRuns Packed(const Rows& rows) {
  std::optional<PixelRuns> runs =
      PixelRuns::Pack(rows.size(), [&rows](size_t row) -> PixelRuns::Pixels { return rows[row]; });
  EXPECT_TRUE(runs);
  return std::move(runs).value();
}

// Unpacked `chunk` pixels at a time, which need not be the rows' lengths, and then some pixels more.
std::vector<uint32_t> Unpacked(PixelRuns& runs, size_t total, size_t chunk) {
  // Three pixels more than were packed, prefilled with a value the test does not expect, so an
  // Unpack that leaves them unwritten is noticed. They must come back as 0.
  std::vector<uint32_t> pixels(total + 3, 0xDEAD);
  for (size_t done = 0; done < pixels.size(); done += chunk) {
    runs.Unpack(std::span(pixels).subspan(done, std::min(chunk, pixels.size() - done)));
  }
  return pixels;
}

TEST_F(PixelRunsTest, GiveBackThePixelsInOrderAndTakeRoomForWhatDiffers) {
  std::vector<uint32_t> noise(1000);
  // An odd multiplier gives a different 32-bit value for every index, so no two neighbours form a
  // run.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint32_t>(i * 2654435761u);
  // The bounds count four bytes for a run's head and four for a pixel. A flat row of 1024 pixels
  // may take 8 bytes, and a noisy row of 1000 may take 4 + 4000.
  const struct {
    const char* name;
    Rows rows;
    size_t most_bytes;
  } cases[] = {
      {"flat", Rows(4, std::vector<uint32_t>(1024, 0xFF161718)), 4 * 8},
      {"noise", {noise, noise}, 2 * (4 + 4000)},
      {"short repeats", {{1, 1, 2, 3, 3, 3, 4, 4, 4, 4, 5}, {5, 5, 5}}, 4 * 15},
      {"an empty row", {{7, 7, 7}, {}, {8}}, 4 * 4},
  };
  for (const auto& each : cases) {
    std::vector<uint32_t> all;
    for (const auto& row : each.rows) all.insert(all.end(), row.begin(), row.end());
    all.insert(all.end(), 3, 0);  // Beyond the last.
    for (const size_t chunk : {size_t{1}, size_t{7}, all.size()}) {
      // Unpacking moves on through the runs, so each chunk size starts with a fresh object.
      PixelRuns runs = Packed(each.rows);
      EXPECT_LE(runs.packed_bytes(), each.most_bytes) << each.name;
      EXPECT_EQ(Unpacked(runs, all.size() - 3, chunk), all) << each.name << ", " << chunk << " at a time";
    }
  }
}

}  // namespace
}  // namespace engine
