// Object templates: read and checked like a scene file, named by a field,
// copied into a running scene with their own references and the usual
// callbacks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core_fixture.h"
#include "engine/core/object_template.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"

namespace coretest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Names a template, as a machine that builds parts would.
class Spawner : public Component {
 public:
  // Not owned. The scene loader fills it from the path in the "part" field; null when the field is
  // absent.
  const ObjectTemplate* part = nullptr;
};

// Notes what its fields held when each callback came.
class Witness : public Component {
 public:
  std::int32_t count = 0;
  Object* target = nullptr;
  int created = 0, enabled = 0, firstFrames = 0;
  // Starts at -1 so that a callback that never came differs from one that saw a count of 0.
  std::int32_t countAtCreated = -1;
  Object* targetAtCreated = nullptr;

 protected:
  void onCreated() override {
    ++created;
    // Copies the fields as they stand now, so a test can tell whether they were filled before this
    // callback or after it.
    countAtCreated = count;
    targetAtCreated = target;
  }
  void onEnabled() override { ++enabled; }
  void onFirstFrame() override { ++firstFrames; }
};

// A crane template: a root with a Dial and a Witness, an arm below it with
// an id, and a hook below the arm, each naming the others inside the tree.
const char* const kCraneTemplate = R"({
  "type": "ObjectTemplate",
  "object": {
    "name": "Crane", "tag": "Machine", "layer": 3, "scale": [2, 2, 2],
    "components": [
      {"type": "Dial", "fields": {"count": 7, "target": "/Crane/Arm/Hook", "partner": "#arm",
                                  "profile": "profiles/heavy.json",
                                  "onPress": [{"target": "#arm", "component": "Dial", "operation": "Add", "argument": 5}]}},
      {"type": "Witness", "fields": {"count": 3, "target": "#arm"}}
    ],
    "children": [
      {"name": "Arm", "id": "arm", "position": [0, 1, 0], "rotation": [0, 90, 0],
       "components": [{"type": "Dial", "fields": {"target": "/Crane"}}],
       "children": [{"name": "Hook", "position": [0, 0, 2], "active": false}]}
    ]
  }
})";

class ObjectTemplateTest : public SceneTest {
 protected:
  // The types have to be registered before any file naming them is loaded. Dial and Profile, which
  // the crane also uses, are already there from the SceneTest constructor.
  ObjectTemplateTest() {
    registerObjectTemplates(registry);
    registry.add<Spawner>("Spawner").field("part", &Spawner::part);
    registry.add<Witness>("Witness").field("count", &Witness::count).field("target", &Witness::target);
    content.write("profiles/heavy.json",
                  R"({"type": "Profile", "fields": {"weight": 12.5, "title": "heavy"}})");
    content.write("templates/crane.json", kCraneTemplate);
  }

  // A scene whose /Yard has a Spawner naming `path`.
  std::unique_ptr<Scene> loadSpawnerScene(const std::string& path) {
    // dump() returns the path already quoted and escaped, so the text around it adds no quotes of
    // its own. Each call overwrites the same scene file, which does no harm to scenes loaded
    // earlier.
    content.write("scenes/yard.json", R"({"objects": [{"name": "Yard", "components": [
                                         {"type": "Spawner", "fields": {"part": )" +
                                          nlohmann::json(path).dump() + "}}]}]}");
    // The loader is new on each call but `assets` is shared by the whole test, so a template read
    // for one scene can be found again for the next.
    SceneLoader loader(registry, assets, content.path());
    return loader.load("scenes/yard.json", Scene::Context{&registry, &time, &log, nullptr}, 1);
  }
  const ObjectTemplate& crane() {
    // Loaded on first use, so tests that never ask for the crane don't read it. Later calls return
    // the same template.
    if (!craneScene) craneScene = loadSpawnerScene("templates/crane.json");
    return *craneScene->findByPath("/Yard")->find<Spawner>()->part;
  }

  engine::TemporaryFolder content;
  // Declared after `content`, whose path its initialiser reads, and before `craneScene`, which is
  // therefore destroyed first while the template its Spawner points to still exists.
  Assets assets{content.path(), registry};
  std::unique_ptr<Scene> craneScene;
};

TEST_F(ObjectTemplateTest, AFieldNamesTheTemplateReadOnceWithItsTreeAsAuthored) {
  const ObjectTemplate& first = crane();
  auto second = loadSpawnerScene("templates/crane.json");
  // Compares addresses: an equal template read a second time would fail here.
  EXPECT_EQ(second->findByPath("/Yard")->find<Spawner>()->part, &first) << "read once, shared";
  EXPECT_EQ(first.path(), "templates/crane.json");
  const FieldInfo* field = registry.find<Spawner>()->findField("part");
  EXPECT_EQ(field->inspect(second->findByPath("/Yard")->find<Spawner>()).plain, "templates/crane.json");

  const Object& root = first.prototype();
  EXPECT_EQ(root.name(), "Crane");
  // The crane's root isn't authored inactive; the prototype is inactive because it is only a
  // pattern to copy and not part of a running scene.
  EXPECT_FALSE(root.activeInScene());
  ASSERT_NE(root.child("Arm"), nullptr);
  // The path "/Crane/Arm/Hook" starts at the template's own root, so it resolves without any scene
  // holding a Crane.
  EXPECT_EQ(root.find<Dial>()->target, root.child("Arm")->child("Hook"));
  EXPECT_EQ(root.find<Dial>()->profile->title, "heavy");
}

TEST_F(ObjectTemplateTest, ACopyStandsAtTheGivenWorldPoseUnderItsParentWithItsOwnReferences) {
  Object& site = scene.createObject("Site");
  // The parent is moved and turned so that a pose wrongly taken as local to it would end up
  // somewhere else and fail the checks below.
  site.setPosition({10, 0, 0});
  site.setEuler({0, 90, 0});
  scene.start();
  const Quat turn = quatFromEuler({0, 0, 30});
  Object& copy = scene.copyTemplate(crane(), &site, {1, 2, 3}, turn);

  EXPECT_EQ(copy.parent(), &site);
  EXPECT_EQ(copy.name(), "Crane");
  EXPECT_EQ(copy.tag(), "Machine");
  EXPECT_EQ(copy.layer(), 3);
  EXPECT_NEAR(glm::distance(copy.position(), Vec3(1, 2, 3)), 0, 1e-4f);
  EXPECT_LT(angleBetween(copy.rotation(), turn), 1e-3f);
  // The 2 comes from the template root's own scale; the site adds none.
  EXPECT_NEAR(glm::distance(copy.lossyScale(), Vec3(2)), 0, 1e-4f);
  Object* arm = copy.child("Arm");
  ASSERT_NE(arm, nullptr);
  Object* hook = arm->child("Hook");
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(arm->localPosition(), Vec3(0, 1, 0)) << "children keep their local pose";
  EXPECT_TRUE(arm->activeInScene());
  EXPECT_FALSE(hook->activeSelf());

  Dial* dial = copy.find<Dial>();
  EXPECT_EQ(dial->count, 7);
  EXPECT_EQ(dial->target, hook) << "paths name objects of the copy";
  EXPECT_EQ(dial->partner, arm->find<Dial>()) << "ids name objects of the copy";
  // The arm's field says "/Crane", yet this copy lies at /Site/Crane: paths are resolved from the
  // copied root, not from the scene's.
  EXPECT_EQ(arm->find<Dial>()->target, &copy);
  EXPECT_EQ(dial->profile, crane().prototype().find<Dial>()->profile) << "assets are shared";
  fireEvents(dial->onPress, nullptr);
  // The arm's Dial is authored without a count, so it starts at 0 and the event's Add with
  // argument 5 makes it 5.
  EXPECT_EQ(arm->find<Dial>()->count, 5) << "events call into the copy";
}

TEST_F(ObjectTemplateTest, ACopyHearsTheCallbacksOfAnObjectAddedToARunningScene) {
  Object& active = scene.createObject("Active");
  Object& hidden = scene.createObject("Hidden");
  hidden.setActive(false);
  scene.start();

  // Created and enabled arrive inside copyTemplate, as the scene is already running. The
  // first-frame callback waits for the next frame().
  Witness& shown = *scene.copyTemplate(crane(), &active, Vec3(0), Quat(1, 0, 0, 0)).find<Witness>();
  EXPECT_EQ(shown.created, 1);
  EXPECT_EQ(shown.enabled, 1);
  EXPECT_EQ(shown.countAtCreated, 3) << "fields are read before the first callback";
  EXPECT_EQ(shown.targetAtCreated, shown.object().child("Arm"));
  EXPECT_EQ(shown.firstFrames, 0);
  frame();
  EXPECT_EQ(shown.firstFrames, 1);

  Object& waiting = scene.copyTemplate(crane(), &hidden, Vec3(0), Quat(1, 0, 0, 0));
  Witness& held = *waiting.find<Witness>();
  // The copy's own flag is on; only its parent holds it back.
  EXPECT_TRUE(waiting.activeSelf());
  EXPECT_FALSE(waiting.activeInScene());
  frame();
  // The counters only go up from 0, so a sum of 0 means that none of the three callbacks came.
  EXPECT_EQ(held.created + held.enabled + held.firstFrames, 0) << "nothing runs under an inactive parent";
  // Activating the parent delivers the held-back created and enabled at once, before any frame
  // runs. The first-frame callback again needs a frame.
  hidden.setActive(true);
  EXPECT_EQ(held.created, 1);
  EXPECT_EQ(held.enabled, 1);
  EXPECT_EQ(held.countAtCreated, 3);
  frame();
  EXPECT_EQ(held.firstFrames, 1);
}

TEST_F(ObjectTemplateTest, TwoCopiesAreIndependent) {
  scene.start();
  Object& a = scene.copyTemplate(crane(), nullptr, {0, 0, 0}, Quat(1, 0, 0, 0));
  Object& b = scene.copyTemplate(crane(), nullptr, {5, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(&a, &b);
  EXPECT_NE(a.child("Arm"), b.child("Arm"));
  EXPECT_EQ(b.find<Dial>()->target, b.child("Arm")->child("Hook"));
  // Changes a field and a child's pose in one copy; the other copy and the prototype must both
  // keep the authored values.
  a.find<Dial>()->count = 99;
  a.child("Arm")->setLocalPosition({0, 4, 0});
  EXPECT_EQ(b.find<Dial>()->count, 7);
  EXPECT_EQ(b.child("Arm")->localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(crane().prototype().find<Dial>()->count, 7) << "the template is untouched";

  a.destroy();
  // Destroyed objects are removed by the flush at the end of a frame, so the lookup below must
  // come after one.
  frame();
  // Both copies are roots called Crane, so this path singles out `b` only once `a` is gone.
  EXPECT_EQ(scene.findByPath("/Crane"), &b);
  EXPECT_EQ(b.find<Dial>()->target, b.child("Arm")->child("Hook"));
  Object& c = scene.copyTemplate(crane(), nullptr, {9, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_EQ(c.find<Dial>()->count, 7);
}

TEST_F(ObjectTemplateTest, ARootAuthoredInactiveStaysInactive) {
  content.write("templates/off.json", R"({"type": "ObjectTemplate", "object": {"name": "Off", "active": false,
                                          "components": [{"type": "Witness"}]}})");
  // The loaded scene is a temporary that ends with this statement. `off` refers to the template
  // itself, which has to outlive that scene.
  const ObjectTemplate& off =
      *loadSpawnerScene("templates/off.json")->findByPath("/Yard")->find<Spawner>()->part;
  scene.start();
  Object& copy = scene.copyTemplate(off, nullptr, Vec3(0), Quat(1, 0, 0, 0));
  EXPECT_FALSE(copy.activeSelf());
  // An inactive root gets no created callback from copying; it comes within the setActive call
  // below.
  EXPECT_EQ(copy.find<Witness>()->created, 0);
  copy.setActive(true);
  EXPECT_EQ(copy.find<Witness>()->created, 1);
}

// One broken template each: the error names the file at fault, the JSON
// pointer in it and what was expected.
struct BrokenTemplateCase {
  // Also the last part of the test's name, so it must be unique and made of letters and digits.
  std::string name;
  std::string path;      // what the scene's field names
  // Left empty when the case is about the path itself or about a file the fixture has already
  // written.
  std::string text;      // written to templates/case.json (when not empty)
  std::string file;      // the file the error names
  // Empty means the document as a whole.
  std::string pointer;   // the JSON pointer in the error
  std::string expected;  // part of what the error says was expected
};
// GoogleTest finds this overload by argument type and prints the short name in place of the whole
// struct.
void PrintTo(const BrokenTemplateCase& c, std::ostream* os) { *os << c.name; }

const std::string kCase = "templates/case.json";
const std::string kScene = "scenes/yard.json";
// Matches the JSON built in loadSpawnerScene: the first object, its first component, the field
// "part". Changing that scene's shape means changing this pointer.
const std::string kPartField = "/objects/0/components/0/fields/part";

// Splices the text in unchecked, so a case can pass any JSON value, faulty content included, and
// the wrapper stays the same.
std::string templateOf(const std::string& object) {
  return R"({"type": "ObjectTemplate", "object": )" + object + "}";
}
std::string dialTemplate(const std::string& fields) {
  return templateOf(R"({"name": "Part", "components": [{"type": "Dial", "fields": )" + fields + "}]}");
}
// nested(2) is "[[]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class BrokenTemplateTest : public ObjectTemplateTest,
                           public ::testing::WithParamInterface<BrokenTemplateCase> {};

TEST_P(BrokenTemplateTest, TheSceneNamingItDoesNotLoad) {
  const BrokenTemplateCase& c = GetParam();
  if (!c.text.empty()) content.write(kCase, c.text);
  try {
    loadSpawnerScene(c.path);
    // Reached only when the load succeeds. An exception of another type isn't caught below and
    // fails the test too.
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    const std::string file = (content.path() / c.file).string();
    EXPECT_EQ(e.file(), file) << e.what();
    EXPECT_EQ(e.pointer(), c.pointer) << e.what();
    // Checks the whole start of the message: file, pointer, then "expected". An empty pointer is
    // shown as "/", so NotAnObject's message begins with the file and ": /: expected ".
    EXPECT_THAT(e.what(), StartsWith(file + ": " + (c.pointer.empty() ? "/" : c.pointer) + ": expected "));
    EXPECT_THAT(e.expected(), HasSubstr(c.expected)) << e.what();
  }
}

// Where dialTemplate puts its argument, so a case adds just the field's name.
const std::string kDialFields = "/object/components/0/fields";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTemplateTest,
    ::testing::Values(
        // What the field names.
        BrokenTemplateCase{"MissingFile", "templates/none.json", "", kScene, kPartField,
                           "an existing asset file, found \"templates/none.json\""},
        BrokenTemplateCase{"OutsideTheContentFolder", "../crane.json", "", kScene, kPartField,
                           "a path inside the content folder"},
        BrokenTemplateCase{"AnotherAssetType", "profiles/heavy.json", "", "profiles/heavy.json", "/type",
                           "\"ObjectTemplate\", found \"Profile\""},
        // The document.
        BrokenTemplateCase{"InvalidJson", kCase, "{\"type\": \"ObjectTemplate\",\n \"object\": {]}", kCase,
                           "", "valid JSON (error at line 2"},
        BrokenTemplateCase{"NotAnObject", kCase, "[]", kCase, "", "an object with \"type\""},
        BrokenTemplateCase{"NoObject", kCase, R"({"type": "ObjectTemplate"})", kCase, "/object",
                           "an object description, found null"},
        BrokenTemplateCase{"ObjectsArray", kCase, R"({"type": "ObjectTemplate", "objects": []})", kCase,
                           "/objects", "no such key (type, object)"},
        BrokenTemplateCase{"FieldsInsteadOfObject", kCase, R"({"type": "ObjectTemplate", "fields": {}})",
                           kCase, "/fields", "no such key (type, object)"},
        // The tree, as in a scene file.
        BrokenTemplateCase{"NoName", kCase, templateOf(R"({"tag": "Part"})"), kCase, "/object/name",
                           "a non-empty name without \"/\""},
        BrokenTemplateCase{"UnknownObjectKey", kCase, templateOf(R"({"name": "Part", "colour": "red"})"),
                           kCase, "/object/colour", "no such key (name, id"},
        BrokenTemplateCase{"UnknownComponentType", kCase,
                           templateOf(R"({"name": "Part", "components": [{"type": "Winch"}]})"), kCase,
                           "/object/components/0/type", "a registered component type, found \"Winch\""},
        BrokenTemplateCase{"WrongFieldValue", kCase, dialTemplate(R"({"count": "x"})"), kCase,
                           kDialFields + "/count", "a 32-bit integer, found \"x\""},
        BrokenTemplateCase{"NumberBeyondADouble", kCase, dialTemplate(R"({"speed": 1e400})"), kCase,
                           kDialFields + "/speed", "a number a double can hold, found 1e400"},
        BrokenTemplateCase{"NestedTooDeep", kCase, dialTemplate(R"({"steps": )" + nested(200) + "}"), kCase,
                           kDialFields + "/steps" +
                               [] {
                                 std::string p;
                                 // Five levels enclose the field's value: the document, "object",
                                 // the components array, the Dial and its "fields". The outermost
                                 // array of "steps" is thus level 6, and each "/0" goes one
                                 // deeper. 123 of them reach level 129, the first beyond 128, so
                                 // the error points there and not at the innermost of the 200
                                 // arrays.
                                 for (int i = 0; i < 123; ++i) p += "/0";
                                 return p;
                               }(),
                           "arrays and objects nested at most 128 deep"},
        BrokenTemplateCase{"DeepInTheTree", kCase,
                           templateOf(R"({"name": "Part", "children": [{"name": "A"}, {"name": "B",
                               "components": [{"type": "Dial", "fields": {"lit": 1}}]}]})"),
                           kCase, "/object/children/1/components/0/fields/lit", "true or false"},
        BrokenTemplateCase{
            "DuplicateId", kCase,
            templateOf(R"({"name": "Part", "id": "a", "children": [{"name": "B", "id": "a"}]})"), kCase,
            "/object/children/0/id", "an id used once in the file"},
        // References stay inside the template.
        BrokenTemplateCase{"PathToTheSceneOutside", kCase, dialTemplate(R"({"target": "/Yard"})"), kCase,
                           kDialFields + "/target", "nothing is named \"/Yard\""},
        BrokenTemplateCase{"DanglingId", kCase, dialTemplate(R"({"target": "#nobody"})"), kCase,
                           kDialFields + "/target", "nothing is named \"#nobody\""},
        BrokenTemplateCase{
            "EventOutsideTheTree", kCase,
            dialTemplate(R"({"onPress": [{"target": "/Yard", "component": "Spawner", "operation": "Go"}]})"),
            kCase, kDialFields + "/onPress/0/target", "nothing is named \"/Yard\""},
        // Assets it names.
        BrokenTemplateCase{"BrokenAssetInside", kCase, dialTemplate(R"({"profile": "profiles/none.json"})"),
                           kCase, kDialFields + "/profile",
                           "an existing asset file, found \"profiles/none.json\""},
        BrokenTemplateCase{"NamesItself", kCase,
                           templateOf(R"({"name": "Part", "components": [{"type": "Spawner",
                                          "fields": {"part": "templates/case.json"}}]})"),
                           kCase, "/object/components/0/fields/part",
                           "an asset file that does not name itself, directly or through others, found "
                           "\"templates/case.json\""},
        BrokenTemplateCase{
            "TemplateFieldNotAPath", kCase,
            templateOf(R"({"name": "Part", "components": [{"type": "Spawner", "fields": {"part": 3}}]})"),
            kCase, "/object/components/0/fields/part",
            "the path of an object template file, or null, found 3"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ObjectTemplateTest, TemplatesNamingEachOtherInACircleAreRefused) {
  // Here the quotes are part of the surrounding text, so `other` must need no JSON escaping.
  const auto naming = [](const std::string& other) {
    return templateOf(R"({"name": "Part", "components": [{"type": "Spawner", "fields": {"part": ")" + other +
                      R"("}}]})");
  };
  content.write("templates/a.json", naming("templates/b.json"));
  content.write("templates/b.json", naming("templates/a.json"));
  try {
    loadSpawnerScene("templates/a.json");
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    // The scene leads to a.json, which leads to b.json, and b.json names a.json while that is
    // still being read. The file that closes the circle is blamed, not the one the scene named.
    EXPECT_EQ(e.file(), (content.path() / "templates/b.json").string());
    EXPECT_THAT(e.expected(), HasSubstr("does not name itself"));
  }
}

}  // namespace
}  // namespace coretest
