// The names scenes and scripts use for the kit's components.

#include <string>
#include <vector>

#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

// Checks that the registry offers the kit's components under fixed names, with the right fields,
// access and operations. One parameterised test looks up the names listed for each type. The
// operation tests then call through the registry on a real truck and compare the result with the
// component's own state. Renaming a registered type, field or operation listed here fails these
// tests, as it would break scenes that refer to it by name.
struct Registered {
  const char* type;
  std::vector<std::string> fields;
  std::vector<std::string> readOnly;
  std::vector<std::string> operations;
};

class RegistrationTest : public VehicleTest, public ::testing::WithParamInterface<Registered> {};

TEST_P(RegistrationTest, TypeHasItsFieldsAndOperations) {
  const Registered& r = GetParam();
  const TypeInfo* type = registry.find(r.type);
  // These lookups return null for an unknown name. ASSERT ends the test there, before the pointer
  // is used.
  ASSERT_NE(type, nullptr) << r.type;
  ASSERT_TRUE(type->create) << r.type;
  for (const std::string& name : r.fields) {
    const FieldInfo* field = type->findField(name);
    ASSERT_NE(field, nullptr) << r.type << "." << name;
    EXPECT_FALSE(field->readOnly) << r.type << "." << name;
  }
  for (const std::string& name : r.readOnly) {
    const FieldInfo* field = type->findField(name);
    ASSERT_NE(field, nullptr) << r.type << "." << name;
    EXPECT_TRUE(field->readOnly) << r.type << "." << name;
  }
  for (const std::string& name : r.operations)
    EXPECT_NE(type->findOperation(name), nullptr) << r.type << "." << name;
}

// The lists name what must exist; extra members do not fail the test. Each row runs as its own
// test named after its type, so type names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kit, RegistrationTest,
    ::testing::Values(Registered{"VehicleSwitcher",
                                 {"vehicles", "character", "entryDistance", "maxEnterExitSpeed"},
                                 {"location"},
                                 {"Enter", "Exit"}},
                      Registered{
                          "VehicleController",
                          {"throttle", "brake", "steering", "maxSteerAngle", "driveWheels", "steerWheels"},
                          {"speed"},
                          {}},
                      Registered{"VehicleEngine",
                                 {"ignition", "running", "maxTorque", "damage"},
                                 {"rpm"},
                                 {"StartEngine", "StopEngine"}},
                      Registered{"Transmission", {"gear"}, {}, {"ShiftInto", "ShiftIntoInstantly"}},
                      Registered{"DamageHandler", {"damage"}, {}, {"Repair", "SetPowerTerrainDamage"}},
                      Registered{"FuelModule", {"amount", "capacity"}, {}, {}},
                      Registered{"TouchInputProvider",
                                 {"controlled"},
                                 {},
                                 {"ThrottleDown", "ThrottleUp", "BrakeDown", "BrakeUp", "SteerLeftDown",
                                  "SteerLeftUp", "SteerRightDown", "SteerRightUp"}},
                      Registered{"FootController", {"walkSpeed", "turnSpeed"}, {}, {"SetMoveX", "SetMoveY"}}),
    [](const ::testing::TestParamInfo<Registered>& info) { return std::string(info.param.type); });

class OperationTest : public VehicleTest {
 protected:
  Vehicle v = addVehicle("Truck");
};

// The one-second wait covers the 0.3 s shift out of reverse. The argument kind is checked too,
// since a gear is passed as a whole number.
TEST_F(OperationTest, GearOperationsTakeTheGearNumber) {
  invoke(registry, *v.transmission, "ShiftIntoInstantly", integerArgument(-1));
  EXPECT_EQ(v.transmission->gear, -1);
  invoke(registry, *v.transmission, "ShiftInto", integerArgument(2));
  EXPECT_TRUE(v.transmission->shifting());
  seconds(1);
  EXPECT_EQ(v.transmission->gear, 2);
  EXPECT_EQ(registry.find("Transmission")->findOperation("ShiftInto")->argument, Argument::Kind::integer);
}

// Copying damage and repairing it both go by name here, so the 0.6 must reach the gearbox and the
// engine must end at 0.
TEST_F(OperationTest, EngineAndDamageOperations) {
  invoke(registry, *v.engine, "StartEngine");
  EXPECT_TRUE(v.engine->running);
  invoke(registry, *v.engine, "StopEngine");
  EXPECT_FALSE(v.engine->ignition);

  v.damage->setDamage(0.6f);
  invoke(registry, *v.damage, "SetPowerTerrainDamage");
  EXPECT_FLOAT_EQ(v.transmission->damage, 0.6f);
  invoke(registry, *v.damage, "Repair");
  EXPECT_EQ(v.engine->damage, 0);
}

// Inspecting a field reads the component at that moment: rpm shows the idle speed reached after 2
// s, not the 0 it had before the start.
TEST_F(OperationTest, ReadOnlyValuesReadTheLiveState) {
  // inspect() is given the address of the Component base, hence the base reference.
  const Component& engine = *v.engine;
  const FieldInfo* rpm = registry.find("VehicleEngine")->findField("rpm");
  ASSERT_TRUE(v.engine->start());
  seconds(2);
  EXPECT_NEAR(rpm->inspect(&engine).plain.get<float>(), v.engine->idleRpm, 5);
  const Component& controller = *v.controller;
  EXPECT_EQ(registry.find("VehicleController")->findField("speed")->inspect(&controller).plain.get<float>(),
            0);
}

}  // namespace
}  // namespace vehicletest
