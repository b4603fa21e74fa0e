// How the driving view is framed and orbited: VehicleProperties hands its
// chase distances to the camera, MobileUIDrag2 turns a finger dragging on the
// driving panel into orbiting.

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/touch.h"
#include "game/machinery/mobile_ui_drag2.h"
#include "game/machinery/vehicle_properties.h"
#include "kits/chasecam/chase_framing.h"
#include "machinery_scene.h"

namespace game::scenetest {
namespace {

using engine::Touch;
using engine::Vec2;
using engine::Vec3;

// --- VehicleProperties -----------------------------------------------------------

using VehiclePropertiesTest = YardTest;

// The camera starts at 6 and 2.5, values that differ from the machine's 10 and 4, so the test
// passes only if they are really overwritten.
TEST_F(VehiclePropertiesTest, TheFirstFrameGivesTheTruckCameraItsDistanceAndHeight) {
  buildYard();
  camera->distance = 6;
  camera->height = 2.5f;
  Machine backhoe = addMachine("Backhoe", Vec3(10, 1.6f, 6), GameVehicleSwitcher::backhoe);
  backhoe.properties->distance = 10;
  backhoe.properties->height = 4;
  saver->locationSaveObjects = {backhoe.root};
  // Without a camera of its own a machine frames nothing.
  Machine spare = addMachine("Spare", Vec3(-10, 1.6f, 6), 3);
  spare.properties->truckCam = nullptr;
  EXPECT_EQ(camera->distance, 6);

  // This call also starts the scene. Until then no component has run a frame, so the check above
  // still reads 6.
  frames(1);
  EXPECT_EQ(camera->distance, 10);
  EXPECT_EQ(camera->height, 4);
}

TEST_F(VehiclePropertiesTest, EachMachineIsFramedByItsOwnDataWhenTheCameraTakesIt) {
  buildYard();
  // The camera's target is the player, so this framing on the player's own object is what applies
  // on foot.
  auto& onFoot = player->addComponent<kits::ChaseFraming>();
  onFoot.distance = 5;
  onFoot.height = 2;
  onFoot.lookHeight = 0.8f;
  Machine backhoe = addMachine("Backhoe", Vec3(10, 1.6f, 6), GameVehicleSwitcher::backhoe);
  backhoe.properties->distance = 9;
  backhoe.properties->height = 5.5f;
  backhoe.properties->lookAhead = 4;
  Machine truck = addMachine("LogTruck", Vec3(-10, 1.6f, 6), 3);
  truck.properties->distance = 19;
  truck.properties->height = 8;
  truck.properties->lookHeight = 1.5f;
  saver->locationSaveObjects = {backhoe.root, truck.root};
  frames(1);
  // Both machines point at this same camera, yet it holds the player's 5 and 2 rather than 9 or
  // 19: the framing of the current target wins.
  EXPECT_EQ(camera->distance, 5);
  EXPECT_EQ(camera->height, 2);

  struct Expected {
    const Machine* machine;
    // The backhoe's lookHeight of 1 and the truck's lookAhead of 0 are not set above; they are
    // what VehicleProperties holds when left alone.
    float distance, height, lookHeight, lookAhead;
  } const rides[] = {{&backhoe, 9, 5.5f, 1, 4}, {&truck, 19, 8, 1.5f, 0}};
  for (const Expected& ride : rides) {
    SCOPED_TRACE(ride.machine->root->name());
    getInto(*ride.machine);
    frames(1);
    EXPECT_EQ(camera->target, ride.machine->root);
    EXPECT_EQ(camera->distance, ride.distance);
    EXPECT_EQ(camera->height, ride.height);
    EXPECT_EQ(camera->lookHeight, ride.lookHeight);
    EXPECT_EQ(camera->lookAhead, ride.lookAhead);
    // Its own collider does not pull the camera in.
    const Vec3 at = ride.machine->root->position();
    // The machines are never turned, so behind is -z. The backhoe at (10, 1.6, 6) puts the camera
    // at (10, 7.1, -3), and it must be there after a single frame.
    EXPECT_LT(glm::distance(camera->object().position(), at + Vec3(0, ride.height, -ride.distance)), 1e-3f);

    switcher->ExitCar();
    frames(1);
    EXPECT_EQ(camera->target, player);
    EXPECT_EQ(camera->distance, 5);
    // Only the backhoe's pass proves something here, as its lookAhead of 4 must not linger; the
    // truck's is 0 already.
    EXPECT_EQ(camera->lookAhead, 0);
  }
}

// --- MobileUIDrag2 ---------------------------------------------------------------

// The drag area fills a canvas of its own; touches go through the interface
// input as the application dispatches them.
class MobileUIDrag2Test : public YardTest {
 protected:
  // Stands in for buildYard, which these tests never call: of the yard's members only drag and
  // camera are set, and the switcher and player stay null.
  void buildDragArea(Vec2 referenceResolution, Vec2 screen) {
    screenSize = screen;
    engine::Object& canvas = scene->createObject("Canvas");
    canvas.addComponent<engine::Canvas>().setReferenceResolution(referenceResolution);
    engine::Object& area = scene->createObject("DragArea", &canvas);
    auto& rect = area.addComponent<engine::RectElement>();
    // Anchors at opposite corners with no extra size stretch the area over the whole canvas,
    // whatever its resolution.
    rect.setAnchors(Vec2(0), Vec2(1));
    rect.setSize(Vec2(0));
    area.addComponent<engine::Image>();
    drag = &area.addComponent<MobileUIDrag2>();
    camera = &scene->createObject("TruckCam").addComponent<kits::ChaseCamera>();
    camera->orbitSpeed = 0.2f;
    drag->dragCamera = camera;
    frames(1);
  }
  // Sends one finger, with the same leading 0 each time, so successive calls continue a single
  // drag. Call buildDragArea first, since it sets screenSize.
  void touch(Touch::Phase phase, Vec2 at) {
    const std::vector<Touch> touches{{0, phase, at}};
    input.dispatch(*scene, touches, screenSize);
  }

  // Kept for the whole test because a drag spans several dispatch calls.
  engine::InterfaceInput input;
  Vec2 screenSize{0};
};

TEST_F(MobileUIDrag2Test, DraggingOrbitsTheCameraByScreenPixels) {
  // Here 100 screen pixels cover 200 canvas units. At an orbitSpeed of 0.2 pixels give a yaw of
  // 20, while canvas units would give 40.
  buildDragArea(Vec2(1920, 1080), Vec2(960, 540));  // half the canvas in pixels
  const Vec2 start(480, 270);
  touch(Touch::Phase::began, start);
  EXPECT_TRUE(drag->isPressing);
  EXPECT_EQ(camera->orbitYaw(), 0);

  touch(Touch::Phase::moved, start + Vec2(100, 0));  // 100 px right
  EXPECT_TRUE(drag->isPressing);
  EXPECT_NEAR(camera->orbitYaw(), 20, 1e-3f);
  // Each move counts from the previous position: this one adds (0, -50), so the yaw stays at 20
  // and the pitch gains 50 * 0.2 = 10.
  touch(Touch::Phase::moved, start + Vec2(100, -50));  // 50 px up the screen
  EXPECT_NEAR(camera->orbitYaw(), 20, 1e-3f);
  EXPECT_NEAR(camera->orbitPitch(), 10, 1e-3f);

  touch(Touch::Phase::ended, start + Vec2(100, -50));
  EXPECT_FALSE(drag->isPressing);
  // Were the finger still held, these 200 px more would bring the yaw to 60.
  touch(Touch::Phase::moved, start + Vec2(300, -50));  // a finger no longer held
  EXPECT_NEAR(camera->orbitYaw(), 20, 1e-3f);
}

TEST_F(MobileUIDrag2Test, TheOrbitIsTheSameOnACanvasOfAnotherReferenceResolution) {
  // A 100 px drag is a 100 px drag wherever the drag area lies.
  buildDragArea(Vec2(1280, 720), Vec2(1280, 720));
  touch(Touch::Phase::began, Vec2(640, 360));
  touch(Touch::Phase::moved, Vec2(740, 360));
  EXPECT_NEAR(camera->orbitYaw(), 20, 1e-3f);
}

TEST_F(MobileUIDrag2Test, WithoutACameraTheDragOnlyTracksThePress) {
  buildDragArea(Vec2(1920, 1080), Vec2(1920, 1080));
  // Only the drag loses its camera; the fixture's pointer stays, so the checks at the end can
  // still read the orbit.
  drag->dragCamera = nullptr;
  touch(Touch::Phase::began, Vec2(960, 540));
  EXPECT_TRUE(drag->isPressing);
  // With a camera this move of (200, -140) would orbit by 40 and 28.
  touch(Touch::Phase::moved, Vec2(1160, 400));
  EXPECT_TRUE(drag->isPressing);
  // A cancelled touch has to release the press just as an ended one does.
  touch(Touch::Phase::cancelled, Vec2(1160, 400));
  EXPECT_FALSE(drag->isPressing);
  EXPECT_EQ(camera->orbitYaw(), 0);
  EXPECT_EQ(camera->orbitPitch(), 0);
}

}  // namespace
}  // namespace game::scenetest
