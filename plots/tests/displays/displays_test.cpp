// Named displays: slots handed out in order, names unique per type, and the
// selection kept across the initialisation of another display.
#include "plots/displays/displays.hpp"

#include <gtest/gtest.h>

#include <string>

#include "plots/state/state_check.hpp"
#include "plots/views/views.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

using plotstest::PlotsTest;

// Display records are addressed as display(slot, type), with type 1 for GRAPH, 2 for 2D and 3 for
// 3D. Slot 1 of GRAPH belongs to the display "PICTOR RESERVED", so the first GRAPH display a test
// creates lands in slot 2.
class PictorDisplayTest : public PlotsTest {};

// GRAPH has six slots. The reserved display, "GRAPH COMMON" and G3 to G6 fill them, so "SEVENTH"
// is refused with status 1. A name used twice within a type gives 6, and an unknown type gives 4.
// The type is matched with its letter case, and creating displays selects none of them.
TEST_F(PictorDisplayTest, NamesAreUniquePerTypeAndSlotsRunOut) {
  ASSERT_EQ(init(), 0);
  int status = 0;
  DWNDIS("GRAPH", "GRAPH COMMON", status);
  EXPECT_EQ(status, 0);
  DWNDIS("GRAPH", "GRAPH COMMON", status);
  EXPECT_EQ(status, 6);
  EXPECT_TRUE(said("Cannot initialize new GRAPH display with name: GRAPH COMMON")) << messages();
  EXPECT_TRUE(said("There is another display with the same name."));
  status = 0;
  DWNDIS("2D", "GRAPH COMMON", status);
  EXPECT_EQ(status, 0);
  for (int k = 3; k <= 6; ++k) {
    status = 0;
    DWNDIS("GRAPH", "G" + std::to_string(k), status);
    EXPECT_EQ(status, 0) << k;
  }
  clearLines();
  status = 0;
  DWNDIS("GRAPH", "SEVENTH", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No more GRAPH displays available. Cannot initialize new display.")) << messages();
  status = 0;
  DWNDIS("graph", "X", status);
  EXPECT_EQ(status, 4);
  EXPECT_TRUE(said("ERROR: DWNDIS called with illegal display type: graph"));
  EXPECT_EQ(pictor().words.SELTYP, 0);
}

TEST_F(PictorDisplayTest, InitialisingAnotherDisplayKeepsTheSelection) {
  ASSERT_EQ(init(), 0);
  int status = 0;
  DWNDIS("GRAPH", "X", status);
  DWNDIS("3D", "Y", status);
  ASSERT_EQ(status, 0);
  // SELTYP 0 means that nothing is selected. Initialising X by name must leave it so and not
  // select X on the way.
  EXPECT_EQ(pictor().words.SELTYP, 0);
  DWIDIS("GRAPH", "X", status);
  EXPECT_EQ(pictor().words.SELTYP, 0);

  DWSDIS("3D", "Y", status);
  ASSERT_EQ(status, 0);
  // A value planted in X's record. It has to be 0 again after DWIDIS, which shows that X was
  // really initialised while Y stayed selected.
  pictor().display(2, 1).DISFNT = 4;
  DWIDIS("GRAPH", "X", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pictor().words.SELTYP, 3);
  EXPECT_EQ(pictor().words.SELSLT, 1);
  EXPECT_EQ(pictor().display(2, 1).DISFNT, 0);
  // Selected again, Y's window is widened to the aspect of the area of the
  // device below the label band (1 wide, 0.97 high): x and z grow by
  // (1 / 0.485 - 2) / 2 on each side.
  const float grow = (1.0F / 0.485F - 2.0F) * 0.5F;
  // In numbers, 1 / 0.485 is about 2.062, so grow is about 0.031: x and z run from -1.031 to
  // 1.031, and y keeps -1 to 1.
  const std::array<float, 6> widened{-1 - grow, 1 + grow, -1, 1, -1 - grow, 1 + grow};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(pictor().display(1, 3).DISWIN[k], widened[k], 1e-6) << k;

  clearLines();
  DWIDIS("2D", "NONE", status);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(said("There is no 2D display with name: NONE")) << messages();
  EXPECT_TRUE(said("Please call DWNDIS before DWIDIS."));
}

TEST_F(PictorDisplayTest, InitialisingAGraphDisplayUndoesItsRotation) {
  ASSERT_EQ(init(), 0);
  int status = 0;
  DWNDIS("GRAPH", "TURNED", status);
  DWSDIS("GRAPH", "TURNED", status);
  const std::array<float, 3> angles{30, 20, 10};
  // DWSPOS is given no display name, so TURNED has to be selected before the angles are set.
  DWSPOS(1, angles);
  DWIDIS("GRAPH", "TURNED", status);
  ASSERT_EQ(status, 0);
  // Seen from above again: the view maps every point onto itself.
  const GripMatrix& view = pictor().display(2, 1).DISMAT;
  for (std::size_t k = 0; k < view.size(); ++k) EXPECT_NEAR(view[k], GRIP_IDENTITY[k], 1e-5F) << k;
}

// The selected display is the reserved one in slot 1, and X is the other. Both calls name X, and
// both must be refused without moving the selection.
TEST_F(PictorDisplayTest, NoOtherDisplayIsInitialisedOrSelectedWhileOneIsDrawn) {
  ASSERT_EQ(init(), 0);
  int status = 0;
  DWNDIS("GRAPH", "X", status);
  DWSDIS("GRAPH", "PICTOR RESERVED", status);
  // Set by hand: 1 is the value DRWTYP has while a GRAPH display is being drawn, so no device has
  // to be opened here.
  pictor().words.DRWTYP = 1;
  clearLines();
  DWIDIS("GRAPH", "X", status);
  EXPECT_TRUE(said("Programming error using Pictor routine DWIDIS")) << messages();
  EXPECT_TRUE(said("Cannot initialize a display while it is being drawn"));
  clearLines();
  DWSDIS("GRAPH", "X", status);
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(said("Another display is currently being drawn."));
  EXPECT_EQ(pictor().words.SELSLT, 1);
}

}  // namespace
}  // namespace kestra
