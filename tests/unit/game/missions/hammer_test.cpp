// The hydraulic hammer wearing down stones and breaking them into their
// pieces.

#include <string>
#include <vector>

#include "digging_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// Puts the hammer on a stone at `stoneAt` and lets the tests count contact one frame at a time, a
// frame standing for one step. Scene, stone, hammer and log come from `DiggingTest`; the tests
// place the hammer or the pieces, run frames, then read health, sound, effect and the stored
// stone.
class HammerTest : public DiggingTest {
 protected:
  const Vec3 stoneAt{0, 0.5f, 0};

  // Hammers until the stone breaks; the step of contact it broke on, or 0.
  int stepsUntilBroken(const Stone& stone, int limit) {
    // Needs the stone and the hammer already in the scene. The hammer is placed once and stays, so
    // each frame of the loop is one step of contact.
    putHammerAt(stone.root->position());
    // Counting starts at 1, which leaves 0 free to mean that the stone outlasted `limit`.
    for (int step = 1; step <= limit; ++step) {
      frames(1);
      if (stone.control->isBroken()) return step;
    }
    return 0;
  }
  engine::Object* breakSound() const { return scene->findByPath("/Clip At Point"); }
};

TEST_F(HammerTest, AStoneWithHealth5BreaksOnTheSixthStepOfContactAndTheHammeringStopsAtOnce) {
  Stone stone = addStone("Stone", stoneAt, 5);
  addHammer();
  std::vector<Vec3> piecesAt;
  // World positions are taken while the pieces still hang under the stone, because breaking
  // detaches them and they must not shift.
  for (engine::Object* piece : stone.pieces) piecesAt.push_back(piece->position());
  frames(1);

  putHammerAt(stoneAt);
  // Health goes 4, 3, 2, 1, 0 over these five steps. At 0 the stone is still whole, since only a
  // value below 0 breaks it.
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    frames(1);
    EXPECT_FLOAT_EQ(stone.control->healt, 5.0f - static_cast<float>(step));
    EXPECT_TRUE(hammering());
    EXPECT_EQ(hammerSound->clip(), &hammerClip);
    EXPECT_EQ(hammer->stoneControl(), stone.control);
    EXPECT_TRUE(stone.root->activeSelf());
    for (engine::Object* piece : stone.pieces) EXPECT_FALSE(piece->activeSelf());
  }
  frames(1);
  EXPECT_FLOAT_EQ(stone.control->healt, -1);
  // The logged text ends in the health left over, so the minus sign belongs to the number -1.
  EXPECT_EQ(loggedErrors("OLACAK-1"), 1u);
  EXPECT_TRUE(hammerQuiet()) << "sound off and effect hidden in the breaking step";
  EXPECT_EQ(hammer->stoneControl(), nullptr);
  EXPECT_FALSE(stone.root->activeSelf());
  for (std::size_t i = 0; i < stone.pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(stone.pieces[i]->activeInScene());
    EXPECT_EQ(stone.pieces[i]->parent(), nullptr) << "set free in the scene";
    EXPECT_LT(glm::distance(stone.pieces[i]->position(), piecesAt[i]), 1e-4f) << "where it lay";
  }
  // The stone's own source goes with the hidden stone; its clip plays on.
  ASSERT_NE(breakSound(), nullptr);
  const auto* sound = breakSound()->find<engine::AudioSource>();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_EQ(sound->clip(), &breakClip);
  EXPECT_LT(glm::distance(sound->position(), stoneAt), 1e-4f);

  // The hammer has not moved, so ten more frames would show any further wear, sound or second
  // break.
  frames(10);
  EXPECT_EQ(log.countContaining("OLACAK"), 1u) << "broken once, for good";
  EXPECT_TRUE(hammerQuiet());
  EXPECT_FLOAT_EQ(stone.control->healt, -1);
}

// Breaking is health falling below 0, one `healtReduce` a step of contact.
TEST_F(HammerTest, TheStoneBreaksOnTheStepItsHealthFallsBelowZero) {
  struct Case {
    float healt;
    float reduce;
    int step;
    const char* line;
  };
  // Health 100 less 1 is exactly 0 after 100 steps and breaks on step 101. Health 1 less 0.5 goes
  // 0.5, 0, -0.5 and breaks on step 3. Health 2 less 2.5 is -0.5 at once.
  const std::vector<Case> cases = {{100, 1.0f, 101, "OLACAK-1"},
                                   {0, 1.0f, 1, "OLACAK-1"},
                                   {1, 0.5f, 3, "OLACAK-0.5"},
                                   {2, 2.5f, 1, "OLACAK-0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.healt << " less " << c.reduce);
    freshScene();
    // Neighbouring cases expect the same text, so a line left from the case before would make the
    // count 2.
    log.clear();
    Stone stone = addStone("Stone", stoneAt, c.healt);
    addHammer().healtReduce = c.reduce;
    frames(1);
    // The limit of 200 leaves room for the longest case, 101 steps; a stone that never broke would
    // give 0 and fail here.
    EXPECT_EQ(stepsUntilBroken(stone, 200), c.step);
    EXPECT_EQ(loggedErrors(c.line), 1u);
  }
}

// Each "wood" body inside takes from the one stone a step, whichever came
// first; a body counts once however many colliders it has.
TEST_F(HammerTest, EachWoodBodyInContactWearsTheStoneOnceAStep) {
  struct Case {
    const char* what;
    bool woodFirst;
    int woodColliders;
  };
  for (const Case& c : {Case{"stone first", false, 1}, Case{"wood first", true, 1},
                        Case{"wood of two colliders", false, 2}}) {
    SCOPED_TRACE(c.what);
    freshScene();
    Stone stone = addStone("Stone", stoneAt, 20);
    engine::Object& wood = addWood("Wood", away + Vec3(5, 0, 0));
    // The second tagged collider belongs to the same body. Counted per collider, the stone would
    // lose 3 a step and 9 in all, not 6.
    if (c.woodColliders == 2) {
      engine::Object& knot = object("Knot", Vec3(0), &wood);
      knot.setLocalPosition(Vec3(0, 0.2f, 0));
      knot.setTag("wood");
      box(knot, Vec3(0.5f, 0.5f, 0.5f));
    }
    addHammer();
    stone.root->setPosition(away + Vec3(-5, 0, 0));
    frames(1);
    // The hammer sits between where the two come in.
    putHammerAt(stoneAt);
    engine::Object& first = c.woodFirst ? wood : *stone.root;
    engine::Object& second = c.woodFirst ? *stone.root : wood;
    first.setPosition(stoneAt);
    frames(1);
    second.setPosition(stoneAt);
    // Read after the first piece's step alone, so that step stays out of the sum. With the stone
    // first health is 19 here and ends at 13; with the wood first it is still 20 and ends at 14.
    const float before = stone.control->healt;
    frames(3);
    EXPECT_FLOAT_EQ(stone.control->healt, before - 6) << "two bodies, three steps";
    EXPECT_EQ(hammer->stoneControl(), stone.control);
  }
}

TEST_F(HammerTest, WoodThatIsNoStoneIsHammeredWithSoundAndEffectButTakesNoHealth) {
  engine::Object& wood = addWood("Wood", stoneAt);
  addHammer();
  frames(1);
  putHammerAt(wood.position());
  frames(3);
  EXPECT_TRUE(hammering());
  EXPECT_EQ(hammer->stoneControl(), nullptr);
  EXPECT_EQ(log.countContaining("OLACAK"), 0u);
  putHammerAt(away);
  frames(1);
  EXPECT_TRUE(hammerQuiet());
}

TEST_F(HammerTest, LiftingTheHammerStopsItAndForgetsTheStoneWhichKeepsItsHealth) {
  Stone stone = addStone("Stone", stoneAt, 10);
  engine::Object& other = addWood("OtherWood", Vec3(0));  // something else tagged "wood", away
  other.setPosition(Vec3(30, 0.5f, 0));
  addHammer();
  frames(1);
  putHammerAt(stoneAt);
  frames(3);
  ASSERT_FLOAT_EQ(stone.control->healt, 7);
  putHammerAt(away);
  frames(1);
  EXPECT_TRUE(hammerQuiet());
  EXPECT_EQ(hammer->stoneControl(), nullptr);
  EXPECT_FLOAT_EQ(stone.control->healt, 7);
  putHammerAt(other.position());
  frames(2);
  // Plain wood wears whichever stone is stored, so a stone not forgotten on lifting would drop
  // below 7 here.
  EXPECT_FLOAT_EQ(stone.control->healt, 7) << "another piece finds no stone stored";
  putHammerAt(stoneAt);
  frames(2);
  EXPECT_FLOAT_EQ(stone.control->healt, 5) << "coming back to it goes on";
}

// With two pieces inside, the one that goes takes only what is its own:
// the stone with it, the hammering when it was the last.
TEST_F(HammerTest, APieceLeavingWhileAnotherStaysStopsOnlyWhatWasItsOwn) {
  struct Case {
    const char* what;
    bool stoneLeaves;
  };
  for (const Case& c : {Case{"the plain wood leaves", false}, Case{"the stone leaves", true}}) {
    SCOPED_TRACE(c.what);
    freshScene();
    Stone stone = addStone("Stone", stoneAt, 20);
    engine::Object& wood = addWood("Wood", stoneAt);
    addHammer();
    frames(1);
    putHammerAt(stoneAt);
    frames(2);
    // Two bodies for two steps take 4 from 20.
    ASSERT_FLOAT_EQ(stone.control->healt, 16);
    (c.stoneLeaves ? *stone.root : wood).setPosition(Vec3(-30, 0.5f, 0));
    frames(1);
    EXPECT_TRUE(hammering()) << "still on a piece";
    EXPECT_EQ(hammer->stoneControl(), c.stoneLeaves ? nullptr : stone.control);
    frames(2);
    // If the wood left, the stone wears alone in the leaving step and the two after it: 16 - 3 =
    // 13. If the stone left, the wood has nothing stored to wear.
    EXPECT_FLOAT_EQ(stone.control->healt, c.stoneLeaves ? 16.0f : 13.0f) << "the stone alone, once a step";
  }
}

TEST_F(HammerTest, AStoneDestroyedWhileStoredIsNoStone) {
  Stone stone = addStone("Stone", stoneAt, 0.5f);
  // Health is 0.25 after the first step, so one more step before the component goes reaches 0
  // without breaking. Wear going on over the five frames would pass 0 and log a break.
  addHammer().healtReduce = 0.25f;
  frames(1);
  putHammerAt(stoneAt);
  frames(1);
  ASSERT_EQ(hammer->stoneControl(), stone.control);
  stone.control->destroy();  // gone at the end of the next frame
  frames(5);
  EXPECT_EQ(hammer->stoneControl(), nullptr);
  EXPECT_EQ(log.countContaining("OLACAK"), 0u);
  // Only the stone's component was destroyed; its object stays in the scene with its tag and
  // collider.
  EXPECT_TRUE(stone.root->activeSelf());
  EXPECT_TRUE(hammering()) << "the piece is still wood under the hammer";
}

TEST_F(HammerTest, TakingTheHammerOffTheMachineStopsTheHammering) {
  // Health 50 is far from spent after two steps, so the quiet below comes from switching the
  // hammer off and not from a break.
  addStone("Stone", stoneAt, 50);
  addHammer();
  frames(1);
  putHammerAt(stoneAt);
  frames(2);
  ASSERT_TRUE(hammering());
  hammer->object().setActive(false);
  // No frame runs in between: the hammering has to end within `setActive(false)` itself.
  EXPECT_TRUE(hammerQuiet());
  EXPECT_EQ(hammer->stoneControl(), nullptr);
}

// Breaks the stone by invoking its method directly, with no hammer in the scene.
class StoneBreakTest : public DiggingTest {};

// The breaking sound is heard wherever its source sits; a second break
// does nothing.
TEST_F(StoneBreakTest, BreakingPlaysTheSoundFromASourceElsewhereAndHappensOnce) {
  Stone stone = addStone("Stone", Vec3(0, 0.5f, 0), 5);
  engine::Object& speaker = object("Speaker", Vec3(4, 0, 0));
  auto& source = speaker.addComponent<engine::AudioSource>();
  source.setClip(&breakClip);
  // This source is not on the stone, so hiding the stone leaves it playing and no separate clip
  // object is made.
  stone.control->audioSource = &source;
  frames(1);
  invoke(*stone.control, "InstantiatedStone");
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(scene->findByPath("/Clip At Point"), nullptr);
  EXPECT_FALSE(stone.root->activeSelf());
  for (engine::Object* piece : stone.pieces) EXPECT_TRUE(piece->activeSelf());

  // Sound and one piece are put back to off, so a second break that did anything would turn them
  // on again.
  source.stop();
  stone.pieces[0]->setActive(false);  // picked up and put away
  invoke(*stone.control, "InstantiatedStone");
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(stone.pieces[0]->activeSelf());
}

}  // namespace
}  // namespace game::scenetest
