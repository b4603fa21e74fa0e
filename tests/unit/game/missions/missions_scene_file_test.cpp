// The mission components as a scene file names them: types, fields, records,
// the hint asset and the operations scene events call.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../machinery/machinery_scene.h"
#include "engine/core/scene_loader.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hud/info_text_control.h"
#include "game/missions/gate_control.h"
#include "game/missions/location_next_mis_info.h"
#include "game/missions/log_attechment_next_mis_info.h"
#include "game/missions/log_properties.h"
#include "game/missions/mission_sco.h"
#include "game/missions/mission_waypoint.h"
#include "game/missions/open_next_location.h"
#include "game/missions/pass_info.h"

namespace game::scenetest {
namespace {

// Builds a whole scene from JSON text and checks that its paths come out as pointers to the right
// objects and components. The fixture writes the hint asset to disk, as the document names it by
// path, and build passes the parsed text to the loader. One test compares the fields with objects
// looked up in the built scene; the other spoils a single reference and expects a ContentError.
// Both depend on the names, values and object order written here, so edit them together.
constexpr const char* kDocument = R"({"name": "Site", "objects": [
    {"name": "LoadingSite"}, {"name": "Sawmill"}, {"name": "OkSign"}, {"name": "Gate"},
    {"name": "InfoPanel", "components": [{"type": "InfoTextControl"}],
     "children": [{"name": "InfoText", "components": [{"type": "Text"}]}]},
    {"name": "Missions", "components": [
      {"type": "PassInfo", "fields": {"missionSCO": "assets/hints.json", "infoTextControl": "/InfoPanel"}},
      {"type": "OpenNextLocation", "fields": {"nextPosition": [
        {"previousPos": "/LoadingSite", "nextPos": "/Sawmill"}, {"previousPos": null, "nextPos": "/Sawmill"}]}}]},
    {"name": "SiteVolume", "components": [
      {"type": "LocationNextMisInfo", "fields": {"passInfo": "/Missions", "ok": "/OkSign"}}]},
    {"name": "Trailer", "tag": "Trailer", "components": [
      {"type": "LogAttechmentNextMisInfo", "fields": {"passInfo": "/Missions", "openNextLoc": "/Missions",
        "balers": ["/Trailer/Baler0", "/Trailer/Baler1"], "count": 1}}],
     "children": [{"name": "Baler0"}, {"name": "Baler1"}]},
    {"name": "Log", "components": [{"type": "LogProperties", "fields": {"isOnTractor": false}}]},
    {"name": "Bucket", "components": [{"type": "SetWoodChild"}]},
    {"name": "GateVolume", "components": [{"type": "GateControl", "fields": {"gate": "/Gate"}}]},
    {"name": "FinishVolume", "components": [{"type": "Finish"}]},
    {"name": "Marker", "components": [{"type": "RectElement"}, {"type": "Image"}]},
    {"name": "LogTruck", "components": [
      {"type": "MissionWaypoint", "fields": {"img": "/Marker", "target": "/Sawmill", "meter": "/InfoPanel/InfoText"}}]}
  ]})";

class MissionsSceneFileTest : public YardTest {
 protected:
  // The members below are constructed before this body runs, so the loader exists before the file
  // does; the asset has to be in place only by the time build is called. The stream is a temporary
  // and closes at the end of its statement, which flushes the text.
  MissionsSceneFileTest() {
    std::filesystem::create_directories(folder / "content" / "assets");
    std::ofstream(folder / "content" / "assets" / "hints.json")
        << R"({"type": "MissionSCO", "fields": {"missionInsfoString": ["zero", "arrived", "loaded"]}})";
  }
  // The caller owns the scene, so keep the returned pointer for as long as objects or components
  // found in it are used.
  std::unique_ptr<engine::Scene> build(const nlohmann::json& document) {
    return loader.build(document, "scenes/site.json", {&registry, &time, &log, app.get()}, 1);
  }

  // Has to stay above loader, which is constructed from it: members are initialised in the order
  // they are declared.
  engine::Assets assets{folder / "content", registry};
  engine::SceneLoader loader{registry, assets, folder / "content"};
};

TEST_F(MissionsSceneFileTest, EveryFieldReadsFromTheSceneAndTheHintsFromTheirAsset) {
  std::unique_ptr<engine::Scene> site = build(nlohmann::json::parse(kDocument));
  const auto at = [&](const char* path) { return site->findByPath(path); };
  auto* pass = at("/Missions")->find<PassInfo>();
  ASSERT_NE(pass, nullptr);
  ASSERT_NE(pass->missionSCO, nullptr);
  EXPECT_THAT(pass->missionSCO->missionInsfoString, ::testing::ElementsAre("zero", "arrived", "loaded"));
  EXPECT_EQ(pass->infoTextControl, at("/InfoPanel")->find<InfoTextControl>());

  auto* open = at("/Missions")->find<OpenNextLocation>();
  ASSERT_EQ(open->nextPosition.size(), 2u);
  EXPECT_EQ(open->nextPosition[0].previousPos, at("/LoadingSite"));
  EXPECT_EQ(open->nextPosition[0].nextPos, at("/Sawmill"));
  // A null in the document is accepted as an empty reference, unlike a path to an object that
  // lacks the component, which stops the load in the test below.
  EXPECT_EQ(open->nextPosition[1].previousPos, nullptr);

  auto* arrival = at("/SiteVolume")->find<LocationNextMisInfo>();
  EXPECT_EQ(arrival->passInfo, pass);
  EXPECT_EQ(arrival->ok, at("/OkSign"));

  auto* load = at("/Trailer")->find<LogAttechmentNextMisInfo>();
  EXPECT_EQ(load->passInfo, pass);
  // passInfo and openNextLoc both hold the path "/Missions"; the type of the field decides which
  // component of that object is taken.
  EXPECT_EQ(load->openNextLoc, open);
  EXPECT_THAT(load->balers, ::testing::ElementsAre(at("/Trailer/Baler0"), at("/Trailer/Baler1")));
  EXPECT_EQ(load->count, 1);
  EXPECT_FALSE(at("/Log")->find<LogProperties>()->isOnTractor);
  EXPECT_EQ(at("/GateVolume")->find<GateControl>()->gate, at("/Gate"));

  auto* waypoint = at("/LogTruck")->find<MissionWaypoint>();
  EXPECT_EQ(waypoint->img, at("/Marker")->find<engine::Image>());
  EXPECT_EQ(waypoint->target, at("/Sawmill"));
  EXPECT_EQ(waypoint->meter, at("/InfoPanel/InfoText")->find<engine::Text>());

  EXPECT_TRUE(registry.find("LogAttechmentNextMisInfo")->findField("isDOne")->readOnly);
  EXPECT_TRUE(registry.find("LogProperties")->findField("isenabled")->readOnly);
  // The second name is spelled with a dotless i. Operations are looked up by name, so retyping it
  // with a plain i would ask for a different one.
  for (const char* operation : {"ChangeInfo", "setınfo", "ReduceCount"})
    EXPECT_NE(registry.find("LogAttechmentNextMisInfo")->findOperation(operation), nullptr) << operation;
}

TEST_F(MissionsSceneFileTest, AReferenceToAnObjectWithoutTheComponentNamesTheComponentWanted) {
  nlohmann::json broken = nlohmann::json::parse(kDocument);
  // Counting from 0, object 6 is SiteVolume and its first component is LocationNextMisInfo. OkSign
  // exists but has no components, so the path itself resolves and just the wanted PassInfo is
  // missing.
  broken["objects"][6]["components"][0]["fields"]["passInfo"] = "/OkSign";
  try {
    build(broken);
    FAIL() << "loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("PassInfo"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("/OkSign"));
  }
}

}  // namespace
}  // namespace game::scenetest
