/*
 * Exercises loading scenes and the build list from JSON on disk, for content that loads and for
 * content that must be refused. The scene tests share a fixture that registers extra component
 * types and runs a SceneLoader next to an Assets store rooted at the same content folder. Broken
 * content is described in tables: each row is written to a temporary folder, loaded, and the
 * resulting ContentError is matched by file, JSON pointer and wording. BuildList::read takes just
 * a folder, so its tests need no registry or scene. Rewording an error or changing how pointers
 * are built fails rows here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <ostream>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "core_fixture.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"

namespace coretest {
namespace {

namespace fs = std::filesystem;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Serves both as the source of yard.json and as the content root that asset paths are resolved
// against.
const fs::path kLoaderFixtures = fs::path(HH_TEST_FIXTURES) / "core" / "loader";

// Component is not the first base: its fields live at an offset from the
// Component part of the object.
struct Badge {
  virtual ~Badge() = default;
  // Stays 0 in the test; a write that landed too low in the object could show up here.
  std::int64_t number = 0;
};
// The order of the bases is the point of this type: with Badge first, a Component pointer and a
// Tagged pointer to the same object hold different addresses, so setting count has to convert
// between them. Swapping the bases would make the test pass without checking that.
class Tagged : public Badge, public Component {
 public:
  std::int32_t count = 0;
  // Zeroed space behind count. A write that misses count by up to 64 bytes upwards lands here,
  // where the test looks for it.
  std::array<std::int32_t, 16> after{};
};

// A value whose codec reads it without checking it first.
struct Gauge {
  // Filled by the codec below, which lets exceptions of the JSON library escape.
  int reading = 0;
};

}  // namespace
}  // namespace coretest

// A specialization has to be declared in a namespace that encloses engine::Codec, which is why the
// test namespaces are closed above and reopened below. It must also come before Meter's field is
// registered, the first use that needs it.
template <>
struct engine::Codec<coretest::Gauge> {
  static std::string expected(const Registry&) { return "a gauge"; }
  static void decode(const nlohmann::json& j, DecodeContext&, coretest::Gauge& out) {
    // A missing key makes at() throw, and a string makes get<int>() throw; both are exceptions of
    // the JSON library, which know nothing of the content file or the field being read.
    out.reading = j.at("reading").get<int>();
  }
  static FieldValue inspect(const coretest::Gauge& v) { return FieldValue::of(v.reading); }
};

namespace coretest {
namespace {

// Holds the gauges in a vector, so a bad value sits one element deeper than the field itself.
class Meter : public Component {
 public:
  std::vector<Gauge> gauges;
};

// Adds the two local component types to the registry the base fixture provides; the other
// component types used in the scenes are looked up in that same registry.
class SceneLoaderTest : public SceneTest {
 protected:
  // Runs before each test body, so the type names are known by the time a file mentions them. A
  // type name that is not registered is a content error, as the UnknownType row shows. Only count
  // is registered for Tagged; number and after are not fields a file can set.
  SceneLoaderTest() {
    registry.add<Tagged>("Tagged").field("count", &Tagged::count);
    registry.add<Meter>("Meter").field("gauges", &Meter::gauges);
  }

  // The context carries pointers to members of the fixture, which outlive any scene held in a test
  // body.
  Scene::Context context() { return {&registry, &time, &log, nullptr}; }
  // Pass the folder that assets was built on as contentDir too, as the callers here do, so scene
  // and asset paths share one root. The loader is gone when this returns, while the scene lives
  // on.
  std::unique_ptr<Scene> load(Assets& assets, const fs::path& contentDir, const std::string& file) {
    SceneLoader loader(registry, assets, contentDir);
    // The 4 is an arbitrary build index; the first test checks that it reaches the scene.
    return loader.load(file, context(), 4);
  }
};

// Loads one scene that uses the kinds of field, reference and event, checks the values while the
// scene is still detached, then fires the events and finally starts it. The order matters: firing
// changes count, label and partner, so the loaded values have to be checked first.
TEST_F(SceneLoaderTest, BuildsEveryKindOfFieldAndReference) {
  Assets assets(kLoaderFixtures, registry);
  auto yard = load(assets, kLoaderFixtures, "yard.json");
  EXPECT_EQ(yard->name(), "Yard");
  EXPECT_EQ(yard->buildIndex(), 4);
  // Nested objects count as well: Crane, Depot and the Gate below Depot.
  EXPECT_EQ(yard->objectCount(), 3u);

  Object* crane = yard->findByPath("/Crane");
  Object* gate = yard->findByPath("/Depot/Gate");
  ASSERT_NE(crane, nullptr);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(crane->tag(), "Machine");
  EXPECT_EQ(crane->layer(), 3);
  EXPECT_EQ(crane->localPosition(), Vec3(1, 2, 3));
  // Compared by angle, since a rotation computed from 90 degrees carries rounding error that exact
  // equality would trip over.
  EXPECT_LT(angleBetween(crane->localRotation(), quatFromEuler({0, 90, 0})), 1e-3f);
  EXPECT_EQ(crane->localScale(), Vec3(2));
  EXPECT_FALSE(yard->findByPath("/Depot")->activeSelf());
  // Gate keeps its own flag although its parent is inactive; the last check of this test relies on
  // that difference.
  EXPECT_TRUE(gate->activeSelf());

  Dial* dial = crane->find<Dial>();
  ASSERT_NE(dial, nullptr);
  EXPECT_EQ(dial->type(), registry.find("Dial"));
  EXPECT_EQ(dial->count, 7);
  EXPECT_FLOAT_EQ(dial->speed, 2.5f);
  EXPECT_EQ(dial->label, "boom");
  EXPECT_TRUE(dial->lit);
  EXPECT_EQ(dial->offset, Vec3(0, 1.5f, -2));
  EXPECT_EQ(dial->tint, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(dial->target, gate);
  // The field wants a Dial and is satisfied by the derived SpecialDial found on Gate.
  EXPECT_EQ(dial->partner, gate->find<SpecialDial>());
  EXPECT_THAT(dial->steps, ElementsAre(1, 2, 3));
  ASSERT_NE(dial->profile, nullptr);
  EXPECT_FLOAT_EQ(dial->profile->weight, 12.5f);
  EXPECT_EQ(dial->profile->title, "heavy");

  auto* special = gate->find<SpecialDial>();
  ASSERT_NE(special, nullptr);
  EXPECT_EQ(special->type(), registry.find("SpecialDial"));
  EXPECT_FALSE(special->enabled());
  EXPECT_EQ(special->count, -2) << "fields of the base type are set through the derived one";
  EXPECT_EQ(special->tint, (Color{0, 0.5f, 1, 1}));
  EXPECT_EQ(special->profile, dial->profile) << "an asset file is read once";
  EXPECT_NE(gate->find<Probe>(), nullptr);

  // Detached: nothing has run yet.
  EXPECT_FALSE(yard->live());
  // Setting fields must not run component callbacks; those wait for start().
  EXPECT_EQ(dial->callbacks, 0);
  EXPECT_FALSE(crane->activeInScene());

  // The events call their operations with their arguments, in order.
  ASSERT_EQ(dial->onPress.size(), 4u);
  std::vector<std::string> errors;
  // Failures arrive through the callback rather than as exceptions, so they are collected and must
  // come to none.
  fireEvents(dial->onPress, [&](const std::string& e) { errors.push_back(e); });
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  // Was -2 after loading, so the events raised it by 5.
  EXPECT_EQ(special->count, 3);
  EXPECT_EQ(dial->bumps, 1);
  EXPECT_EQ(special->label, "open");
  // Pointed at the SpecialDial on Gate until the events ran; one of them relinked it to the dial
  // itself.
  EXPECT_EQ(dial->partner, dial);

  yard->start();
  EXPECT_EQ(dial->callbacks, 2) << "created and enabled once live";
  EXPECT_EQ(special->callbacks, 0) << "its parent is inactive";
}

// Two loads through one Assets store give separate objects that point to the same profile. The
// store is declared first and so is destroyed after both scenes.
TEST_F(SceneLoaderTest, AssetsAreSharedAcrossScenes) {
  Assets assets(kLoaderFixtures, registry);
  auto first = load(assets, kLoaderFixtures, "yard.json");
  auto second = load(assets, kLoaderFixtures, "yard.json");
  EXPECT_EQ(first->findByPath("/Crane")->find<Dial>()->profile,
            second->findByPath("/Crane")->find<Dial>()->profile);
  EXPECT_NE(first->findByPath("/Crane"), second->findByPath("/Crane"));
}

// Sets one registered field and then checks the memory on both sides of it, which catches a write
// made through an unadjusted base pointer.
TEST_F(SceneLoaderTest, FieldsAreSetOnComponentsWhoseComponentBaseIsNotTheFirst) {
  engine::TemporaryFolder content;
  content.write(
      "scenes/tagged.json",
      R"({"objects": [{"name": "A", "components": [{"type": "Tagged", "fields": {"count": 7}}]}]})");
  Assets assets(content.path(), registry);
  auto scene = load(assets, content.path(), "scenes/tagged.json");
  auto* tagged = scene->findByPath("/A")->find<Tagged>();
  ASSERT_NE(tagged, nullptr);
  EXPECT_EQ(tagged->count, 7);
  EXPECT_THAT(tagged->after, Each(0)) << "nothing else in the component is written";
  EXPECT_EQ(tagged->number, 0);
}

// Pins the whole message, where the table below checks its parts: file, colon, pointer, colon,
// then what was expected and what was found.
TEST_F(SceneLoaderTest, ErrorNamesFilePointerAndWhatWasExpected) {
  engine::TemporaryFolder content;
  // write() hands back the path of the new file, which is the text the message has to start with.
  const fs::path file = content.write(
      "scenes/x.json",
      R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields": {"count": "x"}}]}]})");
  Assets assets(content.path(), registry);
  try {
    load(assets, content.path(), "scenes/x.json");
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), (file.string() +
                            ": /objects/0/components/0/fields/count: expected a 32-bit integer, found \"x\"")
                               .c_str());
  }
}

// The second gauge holds a string, so get<int>() throws in the middle of the vector. Callers
// should still see a ContentError and not the library's own type.
TEST_F(SceneLoaderTest, AJsonLibraryErrorWhileDecodingIsAContentError) {
  engine::TemporaryFolder content;
  content.write("scenes/x.json", R"({"objects": [{"name": "A", "components": [{"type": "Meter",
                                     "fields": {"gauges": [{"reading": 3}, {"reading": "high"}]}}]}]})");
  Assets assets(content.path(), registry);
  try {
    load(assets, content.path(), "scenes/x.json");
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    // The pointer stops at the field and does not go on to /1/reading, because the library
    // exception brings no place that the loader could add.
    EXPECT_EQ(e.pointer(), "/objects/0/components/0/fields/gauges");
    // Error 302 is the JSON library's type mismatch; its text is carried along inside the
    // expectation.
    EXPECT_THAT(e.expected(), StartsWith("a value the field can read ([json.exception.type_error.302]"));
  }
}

// One broken content file each: where the error points and what it says.
struct BrokenCase {
  std::string name;
  std::string text;                       // written to scenes/case.json
  std::string pointer;                    // the JSON pointer in the error
  std::string expected;                   // part of what the error says was expected
  std::string file = "scenes/case.json";  // the file the error names
};
// GoogleTest finds this by argument type and prints the case name instead of the bytes of the
// struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// A scene whose Crane has a Dial with these fields; /Plain has no component.
std::string dialScene(const std::string& fields) {
  // The text is pasted in as it stands, so it may be any JSON value: one row passes 3 to get
  // fields that are no object. Crane has to stay the first object and Dial its first component, or
  // kFields no longer matches.
  return R"({"objects": [{"name": "Crane", "components": [{"type": "Dial", "fields": )" + fields +
         R"(}]}, {"name": "Plain"}]})";
}
// Takes the members without the outer braces, for example "name": "A", "layer": 40.
std::string oneObject(const std::string& members) { return R"({"objects": [{)" + members + "}]}"; }

// Where dialScene() puts its fields; rows append the field name, as in
// /objects/0/components/0/fields/count.
const std::string kFields = "/objects/0/components/0/fields";

// Builds long inputs and the matching expectations. A shown value is cut after 80 characters: "[0"
// and 39 times ",0" make 2 + 78, followed by the ellipsis. The spaces of the input are gone
// because the value is printed compactly.
std::string repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}
// Depth 3 gives [[[]]]. The rows use 100,000 levels, where code that recursed once per level would
// risk running out of stack.
std::string nestedArrays(std::size_t depth) { return repeat("[", depth) + repeat("]", depth); }
// The error points at the first container past the limit. The root is level 1 and each pointer
// step adds one, so level 129 has 128 steps: /objects/0/components/0/fields/steps is 6 and needs
// 122 more, /fields/title is 2 and needs 126, /scenes is 1 and needs 127.
const std::string kTooDeep = "arrays and objects nested at most 128 deep";

// Uses WithParamInterface because the fixture already brings in testing::Test; TestWithParam would
// add that base a second time.
class BrokenSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, ThrowsContentErrorPointingAtTheFault) {
  const BrokenCase& c = GetParam();
  engine::TemporaryFolder content;
  // Rows that refer to assets need the profiles next to the scene; the other rows ignore them.
  fs::copy(kLoaderFixtures / "profiles", content.path() / "profiles", fs::copy_options::recursive);
  content.write("scenes/case.json", c.text);
  Assets assets(content.path(), registry);
  try {
    load(assets, content.path(), "scenes/case.json");
    FAIL() << "no ContentError for " << c.text;
  } catch (const ContentError& e) {
    // Rows with a broken asset name the asset file here, and their pointer then counts from the
    // root of that file, not from the scene.
    const std::string file = (content.path() / c.file).string();
    EXPECT_EQ(e.file(), file);
    EXPECT_EQ(e.pointer(), c.pointer) << e.what();
    // An error at the root has an empty pointer, which the message shows as "/".
    EXPECT_THAT(e.what(), StartsWith(file + ": " + (c.pointer.empty() ? "/" : c.pointer) + ": expected "));
    EXPECT_THAT(e.expected(), HasSubstr(c.expected)) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSceneTest,
    ::testing::Values(
        // Field values.
        BrokenCase{"WrongValueType", dialScene(R"({"count": "x"})"), kFields + "/count",
                   "a 32-bit integer, found \"x\""},
        BrokenCase{"FractionForInteger", dialScene(R"({"count": 1.5})"), kFields + "/count",
                   "a 32-bit integer"},
        BrokenCase{"IntegerOutOfRange", dialScene(R"({"count": 2147483648})"), kFields + "/count",
                   "a 32-bit integer, found 2147483648"},
        BrokenCase{"NumberOutOfFloatRange", dialScene(R"({"speed": 1e39})"), kFields + "/speed", "a number"},
        BrokenCase{"NumberOutOfDoubleRange", dialScene(R"({"speed": 1e400})"), kFields + "/speed",
                   "a number a double can hold, found 1e400"},
        BrokenCase{"NestedTooDeep", dialScene(R"({"steps": )" + nestedArrays(100'000) + "}"),
                   kFields + "/steps" + repeat("/0", 122), kTooDeep},
        BrokenCase{"LongValueShownCut", dialScene(R"({"label": [0)" + repeat(", 0", 10'000) + "]}"),
                   kFields + "/label", "a string, found [0" + repeat(",0", 39) + "…"},
        BrokenCase{"StringForBool", dialScene(R"({"lit": "yes"})"), kFields + "/lit", "true or false"},
        BrokenCase{"NumberForString", dialScene(R"({"label": 3})"), kFields + "/label", "a string, found 3"},
        BrokenCase{"ShortVector", dialScene(R"({"offset": [1, 2]})"), kFields + "/offset",
                   "an array of 3 numbers"},
        BrokenCase{"BadColourText", dialScene(R"({"tint": "#12345"})"), kFields + "/tint", "a colour"},
        BrokenCase{"ColourOutOfRange", dialScene(R"({"tint": [2, 0, 0]})"), kFields + "/tint", "a colour"},
        BrokenCase{"ArrayElement", dialScene(R"({"steps": [1, "two"]})"), kFields + "/steps/1",
                   "a 32-bit integer, found \"two\""},
        BrokenCase{"UnknownField", dialScene(R"({"cuont": 1})"), kFields + "/cuont",
                   "a known field (count, speed"},
        BrokenCase{"ReadOnlyField", dialScene(R"({"bumps": 3})"), kFields + "/bumps", "a known field"},
        BrokenCase{"UnknownFieldNameIsEscaped", dialScene(R"({"a/b~c": 1})"), kFields + "/a~1b~0c",
                   "a known field"},
        BrokenCase{"FieldsNotAnObject", dialScene("3"), kFields, "an object of Dial fields, found 3"},
        // References.
        BrokenCase{"DanglingPath", dialScene(R"({"target": "/Nobody"})"), kFields + "/target",
                   "nothing is named \"/Nobody\""},
        BrokenCase{"DanglingId", dialScene(R"({"target": "#nobody"})"), kFields + "/target",
                   "nothing is named \"#nobody\""},
        BrokenCase{"ReferenceNotAString", dialScene(R"({"target": 5})"), kFields + "/target",
                   "an object reference"},
        BrokenCase{"ReferenceWithoutTheComponent", dialScene(R"({"partner": "/Plain"})"),
                   kFields + "/partner",
                   "a reference to an object with a Dial component, or null; /Plain has none"},
        // Events.
        BrokenCase{
            "EventUnknownOperation",
            dialScene(R"({"onPress": [{"target": "/Crane", "component": "Dial", "operation": "Explode"}]})"),
            kFields + "/onPress/0/operation", "an operation of Dial, found \"Explode\""},
        BrokenCase{
            "EventWrongArgumentKind",
            dialScene(
                R"({"onPress": [{"target": "/Crane", "component": "Dial", "operation": "Add", "argument": "five"}]})"),
            kFields + "/onPress/0/argument", "a 32-bit integer, found \"five\""},
        BrokenCase{
            "EventMissingArgument",
            dialScene(R"({"onPress": [{"target": "/Crane", "component": "Dial", "operation": "Add"}]})"),
            kFields + "/onPress/0", "Add takes a 32-bit integer"},
        BrokenCase{
            "EventArgumentNotTaken",
            dialScene(
                R"({"onPress": [{"target": "/Crane", "component": "Dial", "operation": "Bump", "argument": 1}]})"),
            kFields + "/onPress/0/argument", "no argument: Bump takes none"},
        BrokenCase{"EventComponentArgumentWithoutComponent",
                   dialScene(R"({"onPress": [{"target": "/Crane", "component": "Dial", "operation": "Bump"},
                                {"target": "/Crane", "component": "Dial", "operation": "Link", "argument": "/Plain"}]})"),
                   kFields + "/onPress/1/argument",
                   "a reference to an object with a Dial component; /Plain has none"},
        BrokenCase{
            "EventComponentNotOnTarget",
            dialScene(R"({"onPress": [{"target": "/Plain", "component": "Dial", "operation": "Bump"}]})"),
            kFields + "/onPress/0/component", "a component on /Plain, found \"Dial\""},
        BrokenCase{
            "EventUnknownComponentType",
            dialScene(R"({"onPress": [{"target": "/Crane", "component": "Winch", "operation": "Bump"}]})"),
            kFields + "/onPress/0/component", "a registered component type, found \"Winch\""},
        BrokenCase{
            "EventDanglingTarget",
            dialScene(R"({"onPress": [{"target": "/Nobody", "component": "Dial", "operation": "Bump"}]})"),
            kFields + "/onPress/0/target", "nothing is named \"/Nobody\""},
        BrokenCase{"EventNullTarget",
                   dialScene(R"({"onPress": [{"target": null, "component": "Dial", "operation": "Bump"}]})"),
                   kFields + "/onPress/0/target", "found null"},
        BrokenCase{
            "EventUnknownKey",
            dialScene(R"({"onPress": [{"targte": "/Crane", "component": "Dial", "operation": "Bump"}]})"),
            kFields + "/onPress/0/targte", "no such key in an event"},
        // Components and objects.
        BrokenCase{"UnknownType", oneObject(R"("name": "A", "components": [{"type": "Winch"}])"),
                   "/objects/0/components/0/type", "a registered component type, found \"Winch\""},
        BrokenCase{"MissingType", oneObject(R"("name": "A", "components": [{"fields": {}}])"),
                   "/objects/0/components/0/type", "a registered component type, found null"},
        BrokenCase{"UnknownComponentKey",
                   oneObject(R"("name": "A", "components": [{"type": "Dial", "feilds": {}}])"),
                   "/objects/0/components/0/feilds", "no such key (type, enabled, fields)"},
        BrokenCase{"EnabledNotABool",
                   oneObject(R"("name": "A", "components": [{"type": "Dial", "enabled": 1}])"),
                   "/objects/0/components/0/enabled", "true or false, found 1"},
        BrokenCase{"UnknownObjectKey", oneObject(R"("name": "A", "colour": "red")"), "/objects/0/colour",
                   "no such key (name, id"},
        BrokenCase{"MissingName", oneObject(R"("tag": "A")"), "/objects/0/name", "a non-empty name"},
        BrokenCase{"NameWithSlash", oneObject(R"("name": "A/B")"), "/objects/0/name", "without \"/\""},
        BrokenCase{"LayerOutOfRange", oneObject(R"("name": "A", "layer": 40)"), "/objects/0/layer",
                   "a layer from 0 to 31, found 40"},
        BrokenCase{"ShortPosition", oneObject(R"("name": "A", "position": [1, 2])"), "/objects/0/position",
                   "an array of 3 numbers"},
        BrokenCase{"ActiveNotABool", oneObject(R"("name": "A", "active": "yes")"), "/objects/0/active",
                   "true or false"},
        BrokenCase{"DuplicateId", R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "a"}]})",
                   "/objects/1/id", "an id used once in the file"},
        BrokenCase{"DeepInTheHierarchy",
                   oneObject(R"("name": "A", "children": [{"name": "B"}, {"name": "C", "children": [
                       {"name": "D", "components": [{"type": "Probe"}, {"type": "Dial", "fields": {"count": "x"}}]}]}])"),
                   "/objects/0/children/1/children/0/components/1/fields/count", "a 32-bit integer"},
        BrokenCase{"ChildrenNotAnArray", oneObject(R"("name": "A", "children": {})"), "/objects/0/children",
                   "an array of objects"},
        // The document.
        BrokenCase{"ObjectsNotAnArray", R"({"objects": {}})", "/objects", "an array of objects"},
        BrokenCase{"NotAnObject", "[]", "", "an object with an \"objects\" array"},
        BrokenCase{"UnknownTopLevelKey", R"({"objects": [], "version": 2})", "/version",
                   "no such key (objects, name)"},
        BrokenCase{"InvalidJson", "{\n  \"objects\": [\n    {\"name\": \"A\"},\n  ]\n}", "",
                   "valid JSON (error at line 4"},
        BrokenCase{"UnterminatedComment", "{\"objects\": []} /* never closed", "", "valid JSON"},
        // Assets.
        BrokenCase{"MissingAsset", dialScene(R"({"profile": "profiles/none.json"})"), kFields + "/profile",
                   "an existing asset file, found \"profiles/none.json\""},
        BrokenCase{"AssetOutsideTheContentFolder", dialScene(R"({"profile": "../profiles/heavy.json"})"),
                   kFields + "/profile", "a path inside the content folder"},
        BrokenCase{"BrokenAssetFile", dialScene(R"({"profile": "profiles/broken.json"})"), "/fields/weight",
                   "a number, found \"lots\"", "profiles/broken.json"},
        BrokenCase{"AssetNumberOutOfDoubleRange", dialScene(R"({"profile": "profiles/overflowing.json"})"),
                   "/fields/weight", "a number a double can hold, found 1e400", "profiles/overflowing.json"},
        BrokenCase{"AssetNestedTooDeep", dialScene(R"({"profile": "profiles/deep.json"})"),
                   "/fields/title" + repeat("/0", 126), kTooDeep, "profiles/deep.json"}),
    [](const auto& info) { return info.param.name; });

// The build list ---------------------------------------------------------------

TEST(BuildListTest, ReadsTheScenesInOrder) {
  engine::TemporaryFolder content;
  // Comments are accepted between entries. Neither scene file exists in the folder, so reading the
  // list does not depend on them being there.
  content.write("build.json", R"({"scenes": ["scenes/menu.json", /* the yard */ "scenes/yard.json"]})");
  EXPECT_THAT(BuildList::read(content.path()).scenes, ElementsAre("scenes/menu.json", "scenes/yard.json"));
}

// Checks both sides of the limit: a full list is read, and one entry more is refused.
TEST(BuildListTest, HoldsUpToMaxScenesEntries) {
  engine::TemporaryFolder content;
  std::string scenes = R"("scenes/menu.json")";
  // Starts at 1 because the first entry is already in the string. The repeated path shows that
  // duplicates are allowed.
  for (std::size_t i = 1; i < BuildList::maxScenes; ++i) scenes += R"(, "scenes/yard.json")";
  content.write("build.json", R"({"scenes": [)" + scenes + "]}");
  EXPECT_EQ(BuildList::read(content.path()).scenes.size(), BuildList::maxScenes);
  // Replaces the full list by the same one with a single extra entry.
  content.write("build.json", R"({"scenes": [)" + scenes + R"(, "scenes/one_more.json"]})");
  try {
    BuildList::read(content.path());
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.pointer(), "/scenes");
    // The numbers are spelled out, so a change of maxScenes has to be made here too.
    EXPECT_EQ(e.expected(), "at most 1024 scenes, found 1025");
  }
}

struct BrokenBuildCase {
  std::string name;
  std::optional<std::string> text;  // none: no build.json at all
  std::string pointer;
  // A part of the expected text is enough; the whole text is not compared.
  std::string expected;
};
void PrintTo(const BrokenBuildCase& c, std::ostream* os) { *os << c.name; }

class BrokenBuildTest : public ::testing::TestWithParam<BrokenBuildCase> {};

// The error names build.json in every row, including the one where the file was not written at
// all.
TEST_P(BrokenBuildTest, ThrowsContentErrorNamingBuildJson) {
  const BrokenBuildCase& c = GetParam();
  engine::TemporaryFolder content;
  if (c.text) content.write("build.json", *c.text);
  try {
    BuildList::read(content.path());
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), (content.path() / "build.json").string());
    EXPECT_EQ(e.pointer(), c.pointer) << e.what();
    EXPECT_THAT(e.expected(), HasSubstr(c.expected)) << e.what();
  }
}

// A missing "scenes" key is reported at the root, an empty array at /scenes, and a bad entry at
// its index. Entries that leave the content folder are refused by their text, whether through ".."
// or an absolute path. The long entry is an array of 10,001 ones, shown up to the fortieth.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenBuildTest,
    ::testing::Values(BrokenBuildCase{"Missing", std::nullopt, "", "a readable file"},
                      BrokenBuildCase{"NoScenesArray", R"({"scene": ["a.json"]})", "", "a \"scenes\" array"},
                      BrokenBuildCase{"Empty", R"({"scenes": []})", "/scenes", "at least one scene"},
                      BrokenBuildCase{"NotAString", R"({"scenes": ["a.json", 3]})", "/scenes/1",
                                      "a scene file path inside the content folder, found 3"},
                      BrokenBuildCase{"ParentStep", R"({"scenes": ["../a.json"]})", "/scenes/0",
                                      "inside the content folder"},
                      BrokenBuildCase{"AbsolutePath", R"({"scenes": ["/tmp/a.json"]})", "/scenes/0",
                                      "inside the content folder"},
                      BrokenBuildCase{"NumberOutOfDoubleRange", R"({"scenes": ["a.json", 1e400]})",
                                      "/scenes/1", "a number a double can hold, found 1e400"},
                      BrokenBuildCase{"NestedTooDeep", R"({"scenes": )" + nestedArrays(100'000) + "}",
                                      "/scenes" + repeat("/0", 127), kTooDeep},
                      BrokenBuildCase{"LongEntryShownCut", R"({"scenes": [[)" + repeat("1,", 10'000) + "1]]}",
                                      "/scenes/0", "found [1" + repeat(",1", 39) + "…"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace coretest
