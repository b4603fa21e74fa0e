#include "kits/minimap/minimap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/render_types.h"
#include "engine/render/top_down_view.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/image.h"
#include "kits/minimap/minimap_types.h"

#include "../../counting_allocations.h"

using allocationcount::allocations;
using allocationcount::counting;

namespace minimaptest {
namespace {

using namespace engine;
using kits::Minimap;

// A map on a HUD canvas following /Truck, marking /Beacon (kept at the edge),
// /Hidden (inactive), /Loader and a mark with no object.
constexpr const char* kScene = R"({"name": "Map", "objects": [
  {"name": "Truck", "position": [5, 1, -7]},
  {"name": "Loader", "position": [-3, 0, 4]},
  {"name": "Beacon", "position": [40, 2, 10]},
  {"name": "Hidden", "active": false, "position": [1, 0, 1]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Map", "components": [
      {"type": "RectElement", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                         "position": [-20, -20], "size": [300, 300]}},
      {"type": "Image"},
      {"type": "Minimap", "fields": {
        "target": "/Truck", "image": "/HUD/Map", "metresAcross": 100, "zoom": ZOOM, "zoomStep": 1.5,
        "pixels": 160, "redrawInterval": 0.2, "markSize": 20, "arrowSize": 30, "arrowColor": [0.9, 0.9, 0.8],
        "marks": [
          {"object": "/Beacon", "color": [1, 0.5, 0], "keepAtEdge": true},
          {"object": "/Hidden", "color": [0, 1, 0]},
          {"object": "/Loader", "color": [0, 0.4, 1], "keepAtEdge": false},
          {"object": null, "color": [1, 0, 0]}
        ]}}
    ]}
  ]}
]})";

class MinimapTest : public ::testing::Test {
 protected:
  MinimapTest() {
    registerEngineTypes(registry);
    registerRenderTypes(registry);
    kits::registerMinimapTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    writeScene("1");
  }
  ~MinimapTest() override { app.reset(); }

  void writeScene(const std::string& zoom) {
    std::string scene = kScene;
    scene.replace(scene.find("ZOOM"), 4, zoom);
    content.write("build.json", R"({"scenes": ["scenes/map.json"]})");
    content.write("scenes/map.json", scene);
  }
  // A new process over the same data folder; its first frame loads the map.
  void startApp() {
    app.reset();
    app = std::make_unique<Application>(registry, log, platform,
                                        ApplicationSettings{content.path(), data.path()});
    app->start();
    app->runFrame();
  }

  Object& object(const std::string& path) { return *app->activeScene()->findByPath(path); }
  Minimap& map() { return *object("/HUD/Map").find<Minimap>(); }
  const TopDownView& view() { return *map().view(); }

  TemporaryFolder content{"heavyhaul-minimap-content"};
  TemporaryFolder data{"heavyhaul-minimap-data"};
  Registry registry;
  Log log;
  HeadlessPlatform platform{log};
  std::unique_ptr<Application> app;
};

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_LT(glm::length(actual - expected), 1e-4f)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// The centre is the target's position on the ground and the arrow points
// where it faces over the ground, whatever its pitch; pointing straight up
// keeps the last heading.
TEST_F(MinimapTest, FollowsItsTargetOverTheGround) {
  startApp();
  struct Case {
    const char* what;
    Vec3 position;
    Vec3 euler;
    float heading;
  };
  const Case cases[] = {
      {"facing north", {5, 3, -7}, {0, 0, 0}, 0},
      {"facing east", {-20, 0, 14}, {0, 90, 0}, 90},
      {"facing south-west", {3, 1, 2}, {0, 225, 0}, 225},
      {"nose down, facing north-east", {3, 8, 2}, {35, 45, 0}, 45},
      {"rolled, facing west", {0, 0, 0}, {0, 270, 40}, 270},
      {"pointing straight up", {7, 0, 7}, {-90, 0, 0}, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object("/Truck").setPosition(c.position);
    object("/Truck").setEuler(c.euler);
    app->runFrame();
    const Vec3 ground{c.position.x, 0, c.position.z};
    expectNear(map().viewCentre(), ground);
    EXPECT_NEAR(map().heading(), c.heading, 1e-2f);
    expectNear(view().centre, ground);
    ASSERT_FALSE(view().marks.empty());
    const TopDownView::Mark& arrow = view().marks.back();
    EXPECT_EQ(arrow.shape, TopDownView::Mark::arrow);
    expectNear(arrow.position, ground);
    EXPECT_NEAR(arrow.heading, c.heading, 1e-2f);
  }
  // Scripts read the centre through the registry.
  const FieldInfo* field = registry.find("Minimap")->findField("viewCentre");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->readOnly);
  EXPECT_EQ(field->inspect(static_cast<const Component*>(&map())).plain.dump(), "[7.0,0.0,7.0]");
}

TEST_F(MinimapTest, WithoutATargetTheMapKeepsItsLastCentre) {
  startApp();
  object("/Truck").setPosition({12, 0, -30});
  app->runFrame();
  map().setTarget(nullptr);
  object("/Truck").setPosition({50, 0, 50});
  app->runFrame();
  EXPECT_EQ(map().target(), nullptr);
  expectNear(map().viewCentre(), {12, 0, -30});
  expectNear(view().centre, {12, 0, -30});
  for (const TopDownView::Mark& mark : view().marks)
    EXPECT_EQ(mark.shape, TopDownView::Mark::dot) << "no arrow without something to follow";
  // Another target is followed from the next late frame.
  map().setTarget(&object("/Loader"));
  app->runFrame();
  EXPECT_EQ(map().target(), &object("/Loader"));
  expectNear(map().viewCentre(), {-3, 0, 4});
}

// One dot a marked object that is active in the scene, in the list's order
// and colours, where the object is now; the arrow comes last, over them.
TEST_F(MinimapTest, MarksActiveObjectsInTheirColoursWithTheArrowOnTop) {
  startApp();
  object("/Loader").setPosition({-8, 0, 6});
  app->runFrame();
  const auto& marks = view().marks;
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].shape, TopDownView::Mark::dot);
  expectNear(marks[0].position, {40, 2, 10});
  EXPECT_EQ(marks[0].color, (Color{1, 0.5f, 0, 1}));
  EXPECT_TRUE(marks[0].keepAtEdge);
  EXPECT_EQ(marks[0].size, 20);
  expectNear(marks[1].position, {-8, 0, 6});
  EXPECT_EQ(marks[1].color, (Color{0, 0.4f, 1, 1}));
  EXPECT_FALSE(marks[1].keepAtEdge);
  EXPECT_EQ(marks[2].shape, TopDownView::Mark::arrow);
  EXPECT_EQ(marks[2].color, (Color{0.9f, 0.9f, 0.8f, 1}));
  EXPECT_EQ(marks[2].size, 30);

  // A hidden object loses its dot until it shows again.
  object("/Beacon").setActive(false);
  object("/Hidden").setActive(true);
  app->runFrame();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(marks[1].color, (Color{0, 0.4f, 1, 1}));

  // What the view is told to show: the image, the ground across, the picture's size and pace.
  EXPECT_EQ(view().image, object("/HUD/Map").find<Image>());
  EXPECT_FLOAT_EQ(view().metresAcross, 100);
  EXPECT_EQ(view().pixels, 160);
  EXPECT_FLOAT_EQ(view().redrawInterval, 0.2f);
}

// Each press multiplies or divides the zoom by the step within 0.5..4, and
// the view shows metresAcross / zoom; the zoom is stored and a new process
// starts from it, whatever the scene says.
TEST_F(MinimapTest, ZoomStaysWithinItsLimitsAndIsStored) {
  startApp();
  EXPECT_FALSE(app->prefs().has(Minimap::zoomKey));
  struct Press {
    bool in;
    float zoom;
  };
  const Press presses[] = {{true, 1.5f},
                           {true, 2.25f},
                           {true, 3.375f},
                           {true, 4},
                           {true, 4},
                           {false, 4 / 1.5f},
                           {false, 4 / 2.25f},
                           {false, 4 / 3.375f},
                           {false, 4 / 5.0625f},
                           {false, 4 / 7.59375f},
                           {false, 0.5f},
                           {false, 0.5f},
                           {true, 0.75f}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.zoom);
    if (press.in)
      map().ZoomIn();
    else
      map().ZoomOut();
    app->runFrame();
    EXPECT_NEAR(map().zoom, press.zoom, 1e-4f);
    EXPECT_NEAR(app->prefs().getFloat(Minimap::zoomKey), press.zoom, 1e-4f);
    EXPECT_NEAR(view().metresAcross, 100 / press.zoom, 1e-3f);
  }
  writeScene("2");
  startApp();
  EXPECT_NEAR(map().zoom, 0.75f, 1e-4f);
  EXPECT_NEAR(view().metresAcross, 100 / 0.75f, 1e-3f);
}

TEST_F(MinimapTest, WithNothingStoredTheScenesZoomCountsWithinTheLimits) {
  for (const auto& [zoom, shown] : {std::pair{"2", 50.0f}, {"10", 25.0f}, {"0.1", 200.0f}}) {
    SCOPED_TRACE(zoom);
    writeScene(zoom);
    startApp();
    EXPECT_NEAR(map().shownMetres(), shown, 1e-3f);
    EXPECT_NEAR(view().metresAcross, shown, 1e-3f);
    EXPECT_FALSE(app->prefs().has(Minimap::zoomKey)) << "only a press stores the zoom";
  }
  // A stored zoom out of range is kept within it.
  app->prefs().setFloat(Minimap::zoomKey, 9);
  app->runFrame();
  startApp();
  EXPECT_FLOAT_EQ(map().zoom, Minimap::maxZoom);
}

// A disabled map stops its view, so nothing is drawn for it.
TEST_F(MinimapTest, DisablingTheMapDisablesItsView) {
  startApp();
  EXPECT_TRUE(view().isActive());
  map().setEnabled(false);
  EXPECT_FALSE(view().isActive());
  map().setEnabled(true);
  EXPECT_TRUE(view().isActive());
}

TEST_F(MinimapTest, ASteadyMapUpdatesWithoutAllocating) {
  startApp();
  app->runFrame();
  Object& truck = object("/Truck");
  Minimap& minimap = map();
  allocations = 0;
  counting = true;
  for (int i = 0; i < 10; ++i) {
    truck.setPosition({static_cast<float>(i), 0, 2});
    ComponentEvents::lateFrame(minimap);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  expectNear(minimap.viewCentre(), {9, 0, 2});
}

}  // namespace
}  // namespace minimaptest
