// The mission chain: the locations of the current mission, the hints in the
// mission info panel and the site volume the trailer drives into.

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/missions/location_next_mis_info.h"
#include "game/save/preference_keys.h"
#include "missions_scene.h"

namespace game::scenetest {
namespace {

// Drives three mission components on the shared mission scene and compares what ends up shown. The
// location tests store a mission index, let the first frame apply that mission's record, then open
// the next location and read back the active objects. The hint tests call NextMission with an
// index, and the arrival test moves kinematic bodies in and out of a trigger volume. Scene,
// preferences and log carry over inside a test, so its loops either reset them or count on from
// the round before.
engine::Argument integerArgument(std::int32_t value) {
  engine::Argument argument;
  argument.kind = engine::Argument::Kind::integer;
  argument.integer = value;
  return argument;
}

class OpenNextLocationTest : public MissionsTest {
 protected:
  // The locations of two missions; each starts in the state opposite to the
  // one its mission's first frame gives it.
  void addMissionLocations() {
    for (const char* name : {"A", "B", "C", "D"}) locations.push_back(&object(name));
    locations[0]->setActive(false);
    locations[2]->setActive(false);
    // The scene already gave the component one record, LoadingSite to Sawmill. Left in place,
    // index 0 would pick that pair and not the test's own.
    openNextLoc->nextPosition.clear();
  }
  engine::Object* location(char name) { return name == '-' ? nullptr : locations[name - 'A']; }
  std::string shown() const {
    std::string names;
    for (const engine::Object* o : locations)
      if (o->activeSelf()) names += o->name();
    return names;
  }

  std::vector<engine::Object*> locations;
};

TEST_F(OpenNextLocationTest, TheMissionIndexPicksTheRecordTheFirstFrameAndTheOpeningSwitch) {
  struct Case {
    const char* what;
    std::optional<std::int32_t> stored;  // nothing: a fresh store
    std::vector<const char*> records;    // "previousPos nextPos" by name, '-' for absent
    const char* afterFirstFrame;         // the shown locations; "BD" at the start
    const char* afterOpening;
    std::size_t errors;
  };
  // The first row traced: BD at the start, AD once the first frame shows A and hides B, BD again
  // once the opening hides A and shows B. An absent half is passed over, so "-B" runs BD, D, BD.
  const std::vector<Case> cases = {
      {"a fresh store plays mission 0", std::nullopt, {"AB", "CD"}, "AD", "BD", 0},
      {"mission 1", 1, {"AB", "CD"}, "BC", "BD", 0},
      {"only nextPos", std::nullopt, {"-B"}, "D", "BD", 0},
      {"only previousPos", std::nullopt, {"A-"}, "ABD", "BD", 0},
      {"a negative index", -1, {"AB"}, "BD", "BD", 3},
      {"an index past the records", 1, {"AB"}, "BD", "BD", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshScene();
    log.clear();
    // A row that stores nothing has to read as mission 0, not as the 1 stored by the row before
    // it.
    prefs().deleteAll();
    if (c.stored) prefs().setInt(keys::SelectedMission, *c.stored);
    // These pointers belong to the scene just unloaded, and as new ones are appended, location()
    // would still find the old ones first.
    locations.clear();
    addMissionLocations();
    for (const char* record : c.records)
      openNextLoc->nextPosition.push_back({location(record[0]), location(record[1])});

    frames(1);
    EXPECT_EQ(shown(), c.afterFirstFrame);
    invoke(*openNextLoc, "SetNextPOsition");
    EXPECT_EQ(shown(), c.afterOpening);
    invoke(*openNextLoc, "SetNextPOsition");
    EXPECT_EQ(shown(), c.afterOpening) << "opening twice changes nothing more";
    EXPECT_EQ(logged("selects no record of nextPosition"), c.errors)
        << "one error for each of the two openings "
           "and the first frame, or none";
  }
}

TEST_F(OpenNextLocationTest, TheIndexIsReadAgainAtEachOpening) {
  addMissionLocations();
  openNextLoc->nextPosition = {{location('A'), location('B')}, {location('C'), location('D')}};
  frames(1);
  ASSERT_EQ(shown(), "AD");
  // C hidden and D shown is already how mission 1 looks once opened, so both are flipped first,
  // giving AC. Opening mission 1 then gives AD, while a remembered index 0 would give BC.
  location('C')->setActive(true);
  location('D')->setActive(false);
  prefs().setInt(keys::SelectedMission, 1);
  openNextLoc->SetNextPOsition();
  EXPECT_EQ(shown(), "AD") << "mission 1 opened: C hidden, D shown; mission 0 left as it was";
}

class PassInfoTest : public MissionsTest {};

TEST_F(PassInfoTest, AHintNumberShowsThatHintAndOpensThePanelAnyOtherChangesNothing) {
  frames(1);
  struct Case {
    std::int32_t index;
    const char* shown;  // empty: nothing shown, the panel stays closed
  };
  // The scene has three hints, so 0 to 2 are valid, whatever the text of hint 0 says, and 3 is the
  // first index past the end.
  const std::vector<Case> cases = {{1, "At the loading site"},
                                   {2, "The load is complete"},
                                   {0, "unused hint"},
                                   {3, ""},
                                   {-1, ""},
                                   {INT_MAX, ""},
                                   {INT_MIN, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    closeInfoPanel();
    invoke(*passInfo, "NextMission", integerArgument(c.index));
    EXPECT_EQ(infoShown(), c.shown);
    const bool opens = *c.shown != '\0';
    EXPECT_EQ(infoPanelOpen(), opens);
    EXPECT_EQ(info->closeButton->activeSelf(), opens);
    EXPECT_EQ(info->openButton->activeSelf(), !opens);
  }
}

class LocationNextMisInfoTest : public MissionsTest {
 protected:
  LocationNextMisInfoTest() {
    // 8 x 4 x 14 about (0, 1, 40) covers z 33 to 47. The trailer's chassis, 9 long, lies wholly
    // inside at z 40 (35.5 to 44.5) and well clear of it at z 0.
    engine::Object& site = volume("LoadingSiteVolume", siteAt, engine::Vec3(8, 4, 14), "Untagged");
    arrival = &site.addComponent<LocationNextMisInfo>();
    arrival->passInfo = passInfo;
    arrival->ok = &object("OkSign");
  }

  const engine::Vec3 siteAt{0, 1, 40};
  LocationNextMisInfo* arrival = nullptr;
};

// The trailer's load volume rides along with it and is not a body of its
// own: only the chassis enters.
TEST_F(LocationNextMisInfoTest, EveryArrivalOfTheTrailerShowsHintOneAgainAndHidesOkWhileItIsInside) {
  Trailer trailer = addTrailer();
  engine::Object& truck = mover("LogTruck", engine::Vec3(20, 1, 0), "Vehicle");
  frames(1);
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE(visit);
    closeInfoPanel();
    trailer.root->setPosition(siteAt + engine::Vec3(0, -0.5f, 0));
    frames(2);
    EXPECT_EQ(infoShown(), "At the loading site");
    EXPECT_TRUE(infoPanelOpen());
    EXPECT_FALSE(arrival->ok->activeSelf());
    // The log is not cleared between visits, so the count runs 1, 2, 3 and the truck below brings
    // it to 4.
    EXPECT_EQ(loggedLines("LOCATION NEXT MISSION INFO"), static_cast<std::size_t>(visit));
    trailer.root->setPosition(engine::Vec3(0, 0.5f, 0));
    frames(2);
    EXPECT_TRUE(arrival->ok->activeSelf());
  }
  closeInfoPanel();
  truck.setPosition(siteAt);
  frames(2);
  EXPECT_EQ(loggedLines("LOCATION NEXT MISSION INFO"), 4u) << "every entering body is logged";
  EXPECT_EQ(infoShown(), "") << "only the trailer shows the hint";
  EXPECT_FALSE(infoPanelOpen());
  EXPECT_TRUE(arrival->ok->activeSelf());
  truck.setPosition(engine::Vec3(20, 1, 0));
  frames(2);
  EXPECT_TRUE(arrival->ok->activeSelf());
}

}  // namespace
}  // namespace game::scenetest
