/*
 * Sends touches through InterfaceInput::dispatch and checks which Probe hears them, in what order
 * and with what positions. A press picks a target and ties it to the finger; later moves and the
 * release go to that target wherever the finger is, and a click follows a release that ends over
 * it. That tie lives in the fixture's input between dispatch calls, so the order of touches
 * matters and a finger must begin before its moves count. Several tests break the tie midway by
 * hiding or destroying the target. Probes write to the fixture's heard list, which outlives them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "interface_fixture.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using Phase = Touch::Phase;
using PointerRouting = InterfaceTest;

TEST_F(PointerRouting, CapturedTargetHearsMovesAndReleaseWhereverTheFingerGoes) {
  makeProbe("P", canvas, {100, 100}, {100, 100});
  makeProbe("Other", canvas, {400, 100}, {100, 100});

  touch(0, Phase::began, {150, 150});
  touch(0, Phase::moved, {170, 140});
  touch(0, Phase::moved, {450, 150});  // over the other probe now
  touch(0, Phase::ended, {450, 150});

  EXPECT_THAT(heardNames(), ElementsAre("P down", "P move", "P move", "P up"));
  EXPECT_EQ(input.targetOf(0), nullptr);
  // Stops here if a call is missing, since the lines below index the list up to 3.
  ASSERT_EQ(heard.size(), 4u);
  const PointerEvent& down = heard[0].event;
  EXPECT_EQ(down.canvasPosition, Vec2(150, 150));
  // Screen y runs down from the top: 1080 - 150 = 930.
  EXPECT_EQ(down.screenPosition, Vec2(150, 930));
  EXPECT_EQ(down.delta, Vec2(0));
  EXPECT_TRUE(down.over);
  EXPECT_EQ(heard[1].event.delta, Vec2(20, -10));
  EXPECT_TRUE(heard[1].event.over);
  // Deltas are taken from the previous touch and not from the press: (450, 150) - (170, 140).
  EXPECT_EQ(heard[2].event.delta, Vec2(280, 10));
  EXPECT_FALSE(heard[2].event.over);
  EXPECT_FALSE(heard[3].event.over);
}

TEST_F(PointerRouting, ReleaseOverTheTargetIsAClick) {
  makeProbe("P", canvas, {100, 100}, {100, 100});
  touch(0, Phase::began, {150, 150});
  touch(0, Phase::moved, {400, 400});
  touch(0, Phase::moved, {190, 110});  // back over it
  // Only the place of release counts. Having left the rect on the way does not spoil the click.
  touch(0, Phase::ended, {190, 110});
  EXPECT_THAT(heardNames(), ElementsAre("P down", "P move", "P move", "P up", "P click"));
}

TEST_F(PointerRouting, CancelledTouchIsReleasedWithoutClick) {
  makeProbe("P", canvas, {100, 100}, {100, 100});
  touch(0, Phase::began, {150, 150});
  touch(0, Phase::cancelled, {150, 150});
  EXPECT_THAT(heardNames(), ElementsAre("P down", "P up"));
  // The finger is still inside the rect, yet a cancelled touch reports over as false.
  EXPECT_FALSE(heard.back().event.over);
}

TEST_F(PointerRouting, PressGoesToTheNearestTargetOnTheElementOrItsParents) {
  Probe& parent = makeProbe("Parent", canvas, {0, 0}, {400, 400});
  // The icon has an image but no pointer target, so it is what the touch hits, and the search then
  // climbs to its parent.
  Object& icon = makeImage("Icon", parent.object(), {10, 10}, {50, 50});
  touch(0, Phase::began, {20, 20});
  EXPECT_EQ(input.targetOf(0), &parent);
  touch(0, Phase::ended, {20, 20});
  EXPECT_THAT(heardNames(), ElementsAre("Parent down", "Parent up", "Parent click"));

  // A disabled target is passed over.
  heard.clear();
  Probe& inner = makeProbe("Inner", icon, {0, 0}, {50, 50});
  // Only the probe is disabled. Inner's image is still hit, and the climb goes past Inner and Icon
  // to Parent.
  inner.setEnabled(false);
  tap(0, {20, 20});
  EXPECT_THAT(heardNames(), ElementsAre("Parent down", "Parent up", "Parent click"));
}

TEST_F(PointerRouting, TouchesWithoutTargetOrMissingEverythingDoNothing) {
  makeImage("Decor", canvas, {0, 0}, {100, 100});
  touch(0, Phase::began, {50, 50});
  EXPECT_EQ(input.targetOf(0), nullptr);
  touch(0, Phase::moved, {60, 60});
  touch(0, Phase::ended, {60, 60});
  touch(1, Phase::moved, {60, 60});  // never began
  touch(1, Phase::ended, {60, 60});
  EXPECT_TRUE(heard.empty());
}

TEST_F(PointerRouting, FingersKeepTheirOwnTargetsWithinOneBatch) {
  makeProbe("A", canvas, {0, 0}, {100, 100});
  makeProbe("B", canvas, {200, 0}, {100, 100});
  // Touches are handled in array order. The fingers swap places while held, then 7 returns to B
  // and clicks, and 3 ends over nothing. The ids are sparse, so they can't serve as positions in a
  // list.
  const Touch batch[] = {
      {3, Phase::began, toScreen({50, 50})},  {7, Phase::began, toScreen({250, 50})},
      {3, Phase::moved, toScreen({260, 50})}, {7, Phase::moved, toScreen({60, 50})},
      {7, Phase::ended, toScreen({250, 50})}, {3, Phase::ended, toScreen({500, 500})},
  };
  input.dispatch(scene, batch, kScreen);
  ASSERT_THAT(heardNames(), ElementsAre("A down", "B down", "A move", "B move", "B up", "B click", "A up"));
  EXPECT_EQ(heard[0].event.finger, 3);
  EXPECT_EQ(heard[1].event.finger, 7);
}

TEST_F(PointerRouting, FingerBeganAgainWithoutEndingCancelsItsOldPress) {
  makeProbe("A", canvas, {0, 0}, {100, 100});
  makeProbe("B", canvas, {200, 0}, {100, 100});
  touch(0, Phase::began, {50, 50});
  // The old target gets its up before the new one gets its down, and no click.
  touch(0, Phase::began, {250, 50});
  touch(0, Phase::ended, {250, 50});
  EXPECT_THAT(heardNames(), ElementsAre("A down", "A up", "B down", "B up", "B click"));
}

TEST_F(PointerRouting, DeactivatedTargetHearsNothingMore) {
  Probe& probe = makeProbe("P", canvas, {0, 0}, {100, 100});
  touch(0, Phase::began, {50, 50});
  probe.object().setActive(false);
  touch(0, Phase::moved, {60, 60});
  probe.object().setActive(true);  // back, but the finger was let go
  touch(0, Phase::moved, {60, 60});
  touch(0, Phase::ended, {60, 60});
  // Being active again does not restore the tie, so the last move and the release go unheard.
  EXPECT_THAT(heardNames(), ElementsAre("P down"));
  EXPECT_EQ(input.targetOf(0), nullptr);
}

TEST_F(PointerRouting, DeactivatingAParentAlsoLetsGo) {
  Object& group = makeElement("Group", canvas, {0, 0}, {400, 400});
  makeProbe("P", group, {0, 0}, {100, 100});
  touch(0, Phase::began, {50, 50});
  // The probe's own object is still set active here, so the check has to take its ancestors into
  // account.
  group.setActive(false);
  touch(0, Phase::ended, {50, 50});
  EXPECT_THAT(heardNames(), ElementsAre("P down"));
}

TEST_F(PointerRouting, DestroyedTargetIsNeverCalled) {
  Probe& probe = makeProbe("P", canvas, {0, 0}, {100, 100});
  touch(0, Phase::began, {50, 50});
  // Covers both stages of destruction: first the object is marked but still exists, then
  // flushDestroys frees it. The finger must reach the probe in neither.
  probe.object().destroy();
  touch(0, Phase::moved, {60, 60});  // same frame: destruction pending
  scene.flushDestroys();             // end of frame: the probe is freed
  touch(0, Phase::moved, {70, 70});
  touch(0, Phase::ended, {70, 70});
  EXPECT_THAT(heardNames(), ElementsAre("P down"));
}

TEST_F(PointerRouting, DestroyedWhileHeldAcrossFramesIsForgotten) {
  Probe& probe = makeProbe("P", canvas, {0, 0}, {100, 100});
  touch(0, Phase::began, {50, 50});
  probe.object().destroy();
  // No touch arrives between destroy and flush, so the input gets no dispatch in which to notice
  // the pending object before it is gone.
  scene.flushDestroys();
  EXPECT_EQ(input.targetOf(0), nullptr);
  touch(0, Phase::ended, {50, 50});
  EXPECT_THAT(heardNames(), ElementsAre("P down"));
}

TEST_F(PointerRouting, TargetHiddenByItsReleaseGetsNoClick) {
  Probe& probe = makeProbe("P", canvas, {0, 0}, {100, 100});
  // The probe hides itself inside onPointerUp, so whether it may still be clicked has to be
  // decided after that call returns.
  probe.whenUp = [](Probe& self) { self.object().setActive(false); };
  tap(0, {50, 50});
  EXPECT_THAT(heardNames(), ElementsAre("P down", "P up"));
}

TEST_F(PointerRouting, EventsUseTheTargetCanvasSpace) {
  Object& other = scene.createObject("Small");
  other.addComponent<Canvas>().setReferenceResolution({960, 540});  // half-size units
  makeProbe("P", other, {0, 0}, {100, 100});
  // 100 px from the left and 80 px above the bottom, then 50 px right.
  const Touch batch[] = {
      {0, Phase::began, {100, 1000}}, {0, Phase::moved, {150, 1000}}, {0, Phase::ended, {150, 1000}}};
  input.dispatch(scene, batch, kScreen);
  ASSERT_THAT(heardNames(), ElementsAre("P down", "P move", "P up", "P click"));
  // 1080 / 540 gives 2 px per unit, so 100 px across and 80 px up become (50, 40), and the 50 px
  // move below becomes 25 units.
  EXPECT_EQ(heard[0].event.canvasPosition, Vec2(50, 40));
  EXPECT_EQ(heard[0].event.screenSize, kScreen);
  EXPECT_EQ(heard[1].event.canvasPosition, Vec2(75, 40));
  EXPECT_EQ(heard[1].event.delta, Vec2(25, 0));
  EXPECT_TRUE(heard[1].event.over);
}

}  // namespace
}  // namespace uitest
