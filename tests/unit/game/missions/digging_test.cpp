// The bucket digging from mud piles and unloading onto them, the piles'
// heights, and loose wood riding in the bucket.

#include <string>
#include <vector>

#include "digging_scene.h"
#include "engine/core/math.h"
#include "game/missions/set_kepce_parent.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

class BucketDiggingTest : public DiggingTest {
 protected:
  // A drop pile at its cap: unloading there only empties the bucket.
  void tipOut() {
    if (!spoil.root) spoil = addPile("Spoil", "landdrop", Vec3(-20, 0.5f, 0), 1, 0.25f, 0);
    visit(spoil);
  }
  Pile spoil;
};

// The worked numbers: each dig writes the height before the step, and the
// visit after the last one hides the pile and still fills the bucket.
TEST_F(BucketDiggingTest, APileDugFiveTimesShowsEachHeightBeforeItsStepThenHides) {
  Pile pile = addPile("Pile", "dirt", Vec3(0, 0.5f, 0), 1.0f, 0.25f);
  pile.mud->currentScale = 7;  // the visual's height wins on the first frame
  addBucket(true);
  frames(1);
  ASSERT_FLOAT_EQ(pile.mud->currentScale, 1.0f);

  const std::vector<float> shown = {1.0f, 0.75f, 0.5f, 0.25f};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    putBucketAt(pile);
    EXPECT_FLOAT_EQ(pile.height(), shown[i]);
    EXPECT_FLOAT_EQ(pile.mud->currentScale, shown[i] - 0.25f);
    EXPECT_EQ(pile.visual->localScale(), Vec3(3, shown[i], 4)) << "only the height changes";
    EXPECT_TRUE(pile.sound->isPlaying());
    EXPECT_TRUE(bucketFull());
    EXPECT_EQ(bucket->mudScaleControl, pile.mud);
    EXPECT_EQ(pile.mud->bucketControl, bucket);
    pile.sound->stop();
    takeBucketAway();
    EXPECT_EQ(bucket->mudScaleControl, nullptr);
    tipOut();
    ASSERT_TRUE(bucketEmpty());
  }

  putBucketAt(pile);
  EXPECT_FALSE(pile.root->activeSelf()) << "the spent pile disappears";
  EXPECT_FLOAT_EQ(pile.height(), 0.25f);
  EXPECT_FALSE(pile.sound->isPlaying());
  EXPECT_TRUE(bucketFull()) << "the bucket fills all the same";
  takeBucketAway();
  EXPECT_FALSE(pile.root->activeSelf()) << "for the rest of the run";
  EXPECT_EQ(bucket->mudScaleControl, nullptr);
  EXPECT_TRUE(bucketFull());
}

TEST_F(BucketDiggingTest, UnloadingWritesTheHeightBeforeTheStepAndStopsAtTheCapYetEmptiesTheBucket) {
  Pile drop = addPile("DropPile", "landdrop", Vec3(0, 0.5f, 0), 0.5f, 0.25f, 1.0f);
  Pile dig = addPile("DigPile", "dirt", Vec3(20, 0.5f, 0), 5, 0.25f);
  addBucket(false);
  bucket->effect->setActive(true);

  struct Visit {
    float shown;
    float next;
    bool played;
  };
  // 0.5 and 0.75 are written; at 1.0 the pile is at its cap.
  const std::vector<Visit> visits = {
      {0.5f, 0.75f, true}, {0.75f, 1.0f, true}, {0.75f, 1.0f, false}, {0.75f, 1.0f, false}};
  for (std::size_t i = 0; i < visits.size(); ++i) {
    SCOPED_TRACE(i);
    putBucketAt(drop);
    EXPECT_FLOAT_EQ(drop.height(), visits[i].shown);
    EXPECT_FLOAT_EQ(drop.mud->currentScale, visits[i].next);
    EXPECT_EQ(drop.sound->isPlaying(), visits[i].played);
    EXPECT_TRUE(bucketEmpty());
    drop.sound->stop();
    takeBucketAway();
    EXPECT_TRUE(bucketEmpty());
    visit(dig);
    ASSERT_TRUE(bucketFull());
  }
  EXPECT_TRUE(drop.root->activeSelf()) << "a drop pile never hides";
}

// One visit to each kind of pile with the bucket empty or full, and the
// bucket's state once it has left again.
TEST_F(BucketDiggingTest, TheBucketEndsFullAtADirtPileAndEmptyAtADropPileWhateverThePileGave) {
  struct Case {
    const char* what;
    const char* tag;
    bool emptyBefore;
    float start;  // currentScale before the visit; the visual starts at 0.6
    float maxScale;
    float after;  // currentScale after it
    float shown;  // the visual's height after it
    bool fullInside;
    bool fullAfter;
  };
  const std::vector<Case> cases = {
      {"empty bucket digs", "dirt", true, 0.6f, 0, 0.4f, 0.6f, true, true},
      {"full bucket digs nothing", "dirt", false, 0.6f, 0, 0.6f, 0.6f, true, true},
      {"full bucket unloads below the cap", "landdrop", false, 0.6f, 1, 0.8f, 0.6f, false, false},
      {"full bucket at the cap", "landdrop", false, 1.0f, 1, 1.0f, 0.6f, false, false},
      {"full bucket above the cap", "landdrop", false, 1.2f, 1, 1.2f, 0.6f, false, false},
      {"empty bucket unloads nothing", "landdrop", true, 0.6f, 1, 0.6f, 0.6f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshScene();
    Pile pile = addPile("Pile", c.tag, Vec3(0, 0.5f, 0), 0.6f, 0.2f, c.maxScale);
    addBucket(c.emptyBefore);
    frames(1);
    pile.mud->currentScale = c.start;
    putBucketAt(pile);
    EXPECT_NEAR(pile.mud->currentScale, c.after, 1e-6f);
    EXPECT_FLOAT_EQ(pile.height(), c.shown);
    EXPECT_EQ(pile.sound->isPlaying(), c.after != c.start) << "a sound for each step taken";
    EXPECT_EQ(bucketFull(), c.fullInside);
    EXPECT_EQ(bucketEmpty(), !c.fullInside);
    takeBucketAway();
    EXPECT_EQ(bucketFull(), c.fullAfter);
    EXPECT_EQ(bucketEmpty(), !c.fullAfter);
    EXPECT_TRUE(pile.root->activeSelf());
  }
}

// Leaving sets the state again: a bucket emptied by the scene while at a
// dirt pile leaves it full, and one filled at a drop pile leaves it empty.
TEST_F(BucketDiggingTest, LeavingAPileSetsTheBucketsStateAgain) {
  for (const char* tag : {"dirt", "landdrop"}) {
    SCOPED_TRACE(tag);
    freshScene();
    const bool dirt = std::string(tag) == "dirt";
    Pile pile = addPile("Pile", tag, Vec3(0, 0.5f, 0), 0.6f, 0.2f, 1);
    addBucket(false);
    putBucketAt(pile);
    bucket->isEmtyValue = dirt;
    bucket->effect->setActive(!dirt);
    takeBucketAway();
    EXPECT_EQ(bucketFull(), dirt);
    EXPECT_EQ(bucketEmpty(), !dirt);
    EXPECT_EQ(bucket->mudScaleControl, nullptr);
  }
}

// The height test comes before the bucket test.
TEST_F(BucketDiggingTest, ASpentPileDisappearsAtTheNextVisitWithTheBucketEmptyOrFull) {
  struct Case {
    bool empty;
    float currentScale;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 0}, Case{true, -0.25f}, Case{false, -0.25f}}) {
    SCOPED_TRACE(testing::Message() << "empty " << c.empty << ", scale " << c.currentScale);
    freshScene();
    Pile pile = addPile("Pile", "dirt", Vec3(0, 0.5f, 0), 0.25f, 0.25f);
    addBucket(c.empty);
    frames(1);
    pile.mud->currentScale = c.currentScale;
    putBucketAt(pile);
    EXPECT_FALSE(pile.root->activeSelf());
    EXPECT_FLOAT_EQ(pile.height(), 0.25f);
    EXPECT_FALSE(pile.sound->isPlaying());
    EXPECT_TRUE(bucketFull());
    takeBucketAway();
    EXPECT_TRUE(bucketFull());
  }
}

TEST_F(BucketDiggingTest, ATaggedBodyThatIsNoPileLeavesTheBucketAsItWas) {
  struct Case {
    const char* tag;
    bool empty;
  };
  for (const Case& c : {Case{"dirt", true}, Case{"landdrop", false}}) {
    SCOPED_TRACE(c.tag);
    freshScene();
    engine::Object& rock = mover("Rock", Vec3(0, 0.5f, 0), c.tag, Vec3(2, 1, 2));
    addBucket(c.empty);
    bucket->object().setPosition(rock.position());
    frames(1);
    EXPECT_EQ(bucketEmpty(), c.empty);
    EXPECT_EQ(bucketFull(), !c.empty);
    EXPECT_EQ(bucket->mudScaleControl, nullptr);
    takeBucketAway();
    EXPECT_EQ(bucketEmpty(), c.empty);
  }
}

// A pile counts once however many of its colliders the bucket touches.
TEST_F(BucketDiggingTest, APileWithTwoCollidersIsDugOncePerVisit) {
  Pile pile = addPile("Pile", "dirt", Vec3(0, 0.5f, 0), 1.0f, 0.25f);
  engine::Object& lump = object("Lump", Vec3(0, 0.5f, 0.6f), pile.root);
  lump.setTag("dirt");
  box(lump, Vec3(2, 1, 1));
  addBucket(true);
  frames(1);
  putBucketAt(pile);
  EXPECT_FLOAT_EQ(pile.mud->currentScale, 0.75f);
  bucket->isEmtyValue = true;
  frames(3);
  EXPECT_FLOAT_EQ(pile.mud->currentScale, 0.75f) << "staying digs nothing more";
  takeBucketAway();
  EXPECT_FLOAT_EQ(pile.mud->currentScale, 0.75f);
}

// Called with no bucket that has visited (as a scene event could), a step
// only hides a spent pile.
TEST_F(BucketDiggingTest, AStepWithoutAVisitingBucketMovesNoMud) {
  Pile dig = addPile("DigPile", "dirt", Vec3(0, 0.5f, 0), 1.0f, 0.25f);
  Pile drop = addPile("DropPile", "landdrop", Vec3(10, 0.5f, 0), 0.5f, 0.25f, 1);
  frames(1);
  invoke(*dig.mud, "ReduceScale");
  invoke(*drop.mud, "IncreaseScale");
  EXPECT_FLOAT_EQ(dig.mud->currentScale, 1.0f);
  EXPECT_FLOAT_EQ(drop.mud->currentScale, 0.5f);
  EXPECT_FALSE(dig.sound->isPlaying());
  EXPECT_FALSE(drop.sound->isPlaying());
  dig.mud->currentScale = 0;
  invoke(*dig.mud, "ReduceScale");
  EXPECT_FALSE(dig.root->activeSelf());
}

class KepceParentTest : public DiggingTest {
 protected:
  // The bucket's carrying volume on a loader turned 30 degrees.
  engine::Object& addCarrier() {
    loader = &mover("Loader", Vec3(0, 1, 0), "Vehicle");
    loader->setEuler(Vec3(0, 30, 0));
    engine::Object& carrier = object("Carrier", Vec3(0), loader);
    carrier.setLocalPosition(Vec3(0, 0.5f, 3));
    box(carrier, Vec3(3, 2, 3), true);
    carrier.addComponent<SetKepceParent>();
    return carrier;
  }
  // A floating body; its colliders are children at `offsets`, tagged `tag`.
  engine::Object& addPiece(const std::string& name, Vec3 at, const std::string& tag,
                           const std::vector<Vec3>& offsets = {Vec3(0)}) {
    engine::Object& o = object(name, at);
    o.setEuler(Vec3(10, 70, 5));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      engine::Object& part = object(name + "Part" + std::to_string(i), Vec3(0), &o);
      part.setLocalPosition(offsets[i]);
      part.setTag(tag);
      box(part, Vec3(0.3f, 0.3f, 0.3f));
    }
    o.addComponent<engine::RigidBody>().useGravity = false;
    return o;
  }
  engine::Object* loader = nullptr;
};

TEST_F(KepceParentTest, WoodRidesFromItsFirstStayStepAndIsLeftWhereItIsOnceItsLastColliderHasGone) {
  engine::Object& carrier = addCarrier();
  engine::Object& wood = addPiece("Wood", carrier.transformPoint(Vec3(0.4f, 0, 0)), "wood",
                                  {Vec3(-0.5f, 0, 0), Vec3(0.5f, 0, 0)});
  engine::Object& dirt = addPiece("Dirt", carrier.transformPoint(Vec3(-0.8f, 0, 0)), "dirt");
  const Vec3 woodAt = wood.position();
  const engine::Quat woodTurned = wood.rotation();

  frames(1);
  EXPECT_EQ(wood.parent(), nullptr) << "coming in attaches nothing yet";
  frames(1);
  ASSERT_EQ(wood.parent(), &carrier);
  EXPECT_EQ(dirt.parent(), nullptr);
  EXPECT_LT(glm::distance(wood.position(), woodAt), 1e-4f);
  EXPECT_LT(engine::angleBetween(wood.rotation(), woodTurned), 0.01f);

  loader->setPosition(Vec3(2, 1, 0));
  frames(2);
  EXPECT_LT(glm::distance(wood.position(), woodAt + Vec3(2, 0, 0)), 1e-3f) << "carried along";

  // Half out over the volume's side: one collider still inside.
  wood.setPosition(carrier.transformPoint(Vec3(1.7f, 0, 0)));
  frames(2);
  EXPECT_EQ(wood.parent(), &carrier) << "still in by one collider";

  const Vec3 dropped(10, 1, 10);
  wood.setPosition(dropped);
  wood.setEuler(Vec3(0, 45, 0));
  frames(2);
  ASSERT_EQ(wood.parent(), nullptr);
  EXPECT_LT(glm::distance(wood.position(), dropped), 1e-3f);
  EXPECT_LT(engine::angleBetween(wood.rotation(), engine::quatFromEuler(Vec3(0, 45, 0))), 0.01f);
  loader->setPosition(Vec3(5, 1, 0));
  frames(2);
  EXPECT_LT(glm::distance(wood.position(), dropped), 1e-3f) << "no longer follows the bucket";
}

}  // namespace
}  // namespace game::scenetest
