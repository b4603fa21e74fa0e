// Scene fields of an enumeration type over a 32-bit integer: written in
// scene files as the integer, shown to scripts as the integer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both enumerations fix std::int32_t as their underlying type, one unscoped and one scoped, so the
// codec has to handle both forms. The values include a negative one, -1, and one that does not
// follow on from the last, 7.
enum Gear : std::int32_t { reverse = -1, neutral = 0, first = 1, second = 2 };
enum class Mode : std::int32_t { idle = 0, digging = 7 };

class Gearbox : public Component {
 public:
  // The defaults are 0 while the loading test writes -1 and 7, so a field the loader left
  // untouched would fail the checks.
  Gear gear = neutral;
  Mode mode = Mode::idle;
  std::vector<Gear> sequence;
};

class EnumCodecTest : public SceneTest {
 protected:
  // The type must be registered before load() runs, because the scene file names it only by the
  // text "Gearbox". The vector field reads its elements as the same enumeration.
  EnumCodecTest() {
    registry.add<Gearbox>("Gearbox")
        .field("gear", &Gearbox::gear)
        .field("mode", &Gearbox::mode)
        .field("sequence", &Gearbox::sequence);
  }

  // Loads one object with a Gearbox holding `fields`.
  std::unique_ptr<Scene> load(const std::string& fields) {
    // The argument is pasted in as it stands, so it must be a whole JSON object. The text after it
    // closes the component, the component array, the object, the object array and the document.
    content.write(
        "scenes/box.json",
        R"({"objects": [{"name": "Box", "components": [{"type": "Gearbox", "fields": )" + fields + "}]}]}");
    Assets assets(content.path(), registry);
    SceneLoader loader(registry, assets, content.path());
    return loader.load("scenes/box.json", {&registry, &time, &log, nullptr}, 0);
  }
  FieldValue inspect(const Gearbox& box, const std::string& field) {
    return registry.find("Gearbox")->findField(field)->inspect(static_cast<const Component*>(&box));
  }

  engine::TemporaryFolder content;
};

TEST_F(EnumCodecTest, ReadsAndShowsTheIntegerValue) {
  auto scene = load(R"({"gear": -1, "mode": 7, "sequence": [1, 2, 0]})");
  const Gearbox& box = *scene->findByPath("/Box")->find<Gearbox>();
  EXPECT_EQ(box.gear, reverse);
  EXPECT_EQ(box.mode, Mode::digging);
  EXPECT_THAT(box.sequence, ElementsAre(first, second, neutral));
  EXPECT_EQ(inspect(box, "gear").plain, -1);
  EXPECT_EQ(inspect(box, "mode").plain, 7);
  EXPECT_EQ(inspect(box, "sequence").items.at(1).plain, 2);
}

TEST_F(EnumCodecTest, ANameOrAValueOutsideTheIntegerIsRejectedWhereItStands) {
  struct Case {
    const char* fields;
    const char* pointer;
    const char* found;
  };
  // "first" is the name of an enumerator and is still refused, since only integers are read.
  // 2147483648 is 2^31, one above the largest 32-bit integer. In the array the pointer goes on to
  // the element, so the true at index 1 gives /sequence/1.
  for (const Case& c : std::vector<Case>{{R"({"gear": "first"})", "/gear", "found \"first\""},
                                         {R"({"gear": 1.5})", "/gear", "found 1.5"},
                                         {R"({"mode": 2147483648})", "/mode", "found 2147483648"},
                                         {R"({"sequence": [1, true]})", "/sequence/1", "found true"}}) {
    SCOPED_TRACE(c.fields);
    try {
      load(c.fields);
      FAIL() << "no ContentError";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.pointer(), std::string("/objects/0/components/0/fields") + c.pointer);
      EXPECT_THAT(e.expected(), HasSubstr(std::string("a 32-bit integer, ") + c.found));
    }
  }
}

}  // namespace
}  // namespace coretest
