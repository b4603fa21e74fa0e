#include "game/save/preference_keys.h"

#include <gtest/gtest.h>

namespace game::keys {
namespace {

struct KeyCase {
  std::string built;
  std::string expected;
};

TEST(PreferenceKeys, CompositeKeysAreConcatenationsWithoutSeparator) {
  const KeyCase cases[] = {
      {savedFuel("DumpTruck"), "SavedFuelDumpTruck"},
      {savedDamage("Backhoe Loader"), "SavedDamageBackhoe Loader"},
      {positionX("Player"), "Playerx"},
      {positionY("Player"), "Playery"},
      {positionZ("Player"), "Playerz"},
      {rotationX("LogTruck"), "LogTruckrx"},
      {rotationY("LogTruck"), "LogTruckry"},
      {rotationZ("LogTruck"), "LogTruckrz"},
      {savedFuel(""), "SavedFuel"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(PreferenceKeys, SocialRewardKeysUseOneDigitAndDotlessI) {
  EXPECT_EQ(socialRewardTaken(0), "0al\xC4\xB1nd\xC4\xB1");
  EXPECT_EQ(socialRewardTaken(2), "2alındı");
  // Each link has its own flag.
  EXPECT_NE(socialRewardTaken(0), socialRewardTaken(1));
}

TEST(PreferenceKeys, TheFuelPanelKeyIsThePrefixOfTheTankRecords) {
  // "SavedFuel" alone is the fuel panel's level; with a vehicle name it is that tank's record.
  EXPECT_EQ(std::string(PanelFuel), "SavedFuel");
  EXPECT_NE(savedFuel("Pickup"), std::string(PanelFuel));
}

}  // namespace
}  // namespace game::keys
