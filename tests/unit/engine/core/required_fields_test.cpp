// References a type declares required: a scene that leaves one empty does
// not load, and the error names the file, the field's place, the object and
// the rule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core_fixture.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"

namespace coretest {
namespace {

using ::testing::HasSubstr;

class Hitch : public Component {
 public:
  // Null is what an unfilled reference looks like after loading, so a field left out and a field
  // set to null end up the same.
  Object* truck = nullptr;
  Dial* partner = nullptr;
  const Profile* profile = nullptr;
  std::int32_t mode = 0;
};
// Has no fields of its own, so a rule that fails for it can only have come from the base type.
class LongHitch : public Hitch {};
class Spare : public Component {};

class RequiredFieldsTest : public SceneTest {
 protected:
  RequiredFieldsTest() {
    // Two references are required in all states, the partner only when the condition holds for the
    // component being loaded. A rule names a field by text, so the field must be registered before
    // it.
    registry.add<Hitch>("Hitch")
        .field("truck", &Hitch::truck)
        .field("partner", &Hitch::partner)
        .field("profile", &Hitch::profile)
        .field("mode", &Hitch::mode)
        .required("truck")
        .required("profile")
        .required("partner", "while mode is 2", [](const Hitch& h) { return h.mode == 2; });
    registry.add<LongHitch>("LongHitch").base<Hitch>();
    content.write("profiles/heavy.json", R"({"type": "Profile", "fields": {"weight": 3}})");
  }

  // A scene of /Crane (a Dial) and /Yard/Hook carrying `component`.
  void loadWith(const std::string& component) {
    // The component is pasted in as a whole JSON object. It ends up on the hook, the first child
    // of the second root object, and the crane gives references a Dial to point to.
    content.write("scenes/x.json", R"({"objects": [{"name": "Crane", "components": [{"type": "Dial"}]},
      {"name": "Yard", "children": [{"name": "Hook", "components": [)" +
                                       component + "]}]}]}");
    Assets assets(content.path(), registry);
    // Only whether loading throws matters here. The returned scene is destroyed at the end of this
    // statement, before the assets its profile pointers refer to.
    SceneLoader(registry, assets, content.path()).load("scenes/x.json", {&registry, &time, &log, nullptr}, 0);
  }

  TemporaryFolder content;
};

// Index 1 is the yard, children/0 the hook and components/0 the component under test, so this must
// change along with the text in loadWith().
const std::string kHitchFields = "/objects/1/children/0/components/0/fields";

TEST_F(RequiredFieldsTest, AComponentWithItsRequiredReferencesFilledLoads) {
  EXPECT_NO_THROW(
      loadWith(R"({"type": "Hitch", "fields": {"truck": "/Crane", "profile": "profiles/heavy.json"}})"));
}

struct MissingCase {
  std::string name;
  std::string component;
  std::string field;
  std::string says;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingReferenceTest : public RequiredFieldsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingReferenceTest, FailsNamingTheFieldTheObjectAndTheRule) {
  const MissingCase& c = GetParam();
  try {
    loadWith(c.component);
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), (content.path() / "scenes/x.json").string());
    // The pointer gives the place where the field would stand, even when the file leaves out the
    // field or the whole "fields" object.
    EXPECT_EQ(e.pointer(), kHitchFields + "/" + c.field) << e.what();
    EXPECT_THAT(e.expected(), HasSubstr(c.field + " to be filled")) << e.what();
    EXPECT_THAT(e.expected(), HasSubstr("/Yard/Hook")) << e.what();
    EXPECT_THAT(e.expected(), HasSubstr(c.says)) << e.what();
  }
}

// With no fields at all both truck and profile are empty, and the error names the truck, whose
// rule was declared first. For the derived type the message names LongHitch, the type in the scene
// file, and not Hitch, which declares the rule.
INSTANTIATE_TEST_SUITE_P(
    Scenes, MissingReferenceTest,
    ::testing::Values(
        MissingCase{"ObjectLeftOut", R"({"type": "Hitch", "fields": {"profile": "profiles/heavy.json"}})",
                    "truck", "Hitch needs it"},
        MissingCase{"ObjectSetToNull",
                    R"({"type": "Hitch", "fields": {"truck": null, "profile": "profiles/heavy.json"}})",
                    "truck", "Hitch needs it"},
        MissingCase{"NoFieldsAtAll", R"({"type": "Hitch"})", "truck", "Hitch needs it"},
        MissingCase{"AssetLeftOut", R"({"type": "Hitch", "fields": {"truck": "/Crane"}})", "profile",
                    "Hitch needs it"},
        MissingCase{"NeededInThisState",
                    R"({"type": "Hitch", "fields": {"truck": "/Crane", "profile": "profiles/heavy.json",
                        "mode": 2}})",
                    "partner", "while mode is 2"},
        MissingCase{"InheritedByADerivedType",
                    R"({"type": "LongHitch", "fields": {"profile": "profiles/heavy.json"}})", "truck",
                    "LongHitch needs it"}),
    [](const auto& info) { return info.param.name; });

TEST_F(RequiredFieldsTest, AReferenceNeededOnlyInAnotherStateMayStayEmpty) {
  EXPECT_NO_THROW(loadWith(
      R"({"type": "Hitch", "fields": {"truck": "/Crane", "profile": "profiles/heavy.json", "mode": 1}})"));
  // In mode 2 the partner is needed, and the path of the crane fills it with the Dial found on
  // that object.
  EXPECT_NO_THROW(
      loadWith(R"({"type": "Hitch", "fields": {"truck": "/Crane", "profile": "profiles/heavy.json",
                               "mode": 2, "partner": "/Crane"}})"));
}

TEST_F(RequiredFieldsTest, RequiringAFieldTheTypeDoesNotHaveIsAProgrammingError) {
  // The type has no fields, so the name cannot match. The mistake lies in code and not in content,
  // so it is a std::logic_error at registration and not a ContentError at load.
  auto spare = registry.add<Spare>("Spare");
  EXPECT_THROW(spare.required("nothing"), std::logic_error);
}

}  // namespace
}  // namespace coretest
