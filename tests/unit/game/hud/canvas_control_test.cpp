// CanvasControl: the money display, the play clock and the pause panel, the
// finish step with its unlock rule, gear shifts, the backhoe's engine
// hand-over and the attachment station dialogue.

#include "game/hud/canvas_control.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/machinery/game_backhoe.h"
#include "hud_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// --- Money and the play clock ------------------------------------------------------

TEST_F(HudTest, BothMoneyTextsShowTheStoredBalanceFollowedByTheDollarSign) {
  struct Case {
    std::int32_t balance;
    const char* shown;
  };
  // One HUD serves all rows, so each row also proves that both texts are rewritten from the
  // previous row's value. The two limits show that the whole 32-bit range prints without wrapping,
  // and a debt keeps its minus sign.
  for (const Case& c : std::vector<Case>{{25000, "25000$"},
                                         {0, "0$"},
                                         {-40, "-40$"},
                                         {INT_MAX, "2147483647$"},
                                         {INT_MIN, "-2147483648$"}}) {
    SCOPED_TRACE(c.balance);
    prefs().setInt(keys::GameScore, c.balance);
    frames(1);
    EXPECT_EQ(hud->TotalDolar->text(), c.shown);
    EXPECT_EQ(hud->charecterMoney->text(), c.shown);
  }
}

TEST_F(HudTest, AMissingBalanceShowsZeroAndAnyWriteShowsOnTheNextFrame) {
  // The fixture already fills the text with 0$, so another text goes in first. Otherwise the check
  // for a missing balance would pass even if nothing were written.
  hud->TotalDolar->setText("scene text");
  frames(1);
  EXPECT_EQ(hud->TotalDolar->text(), "0$");
  prefs().setInt(keys::GameScore, 700);  // as a purchase or a reward writes it
  // Writing the preference does not touch the text by itself. The HUD reads the balance during a
  // frame, so the old amount stays until the next one.
  EXPECT_EQ(hud->TotalDolar->text(), "0$");
  frames(1);
  EXPECT_EQ(hud->TotalDolar->text(), "700$");
  EXPECT_EQ(hud->charecterMoney->text(), "700$");
}

TEST_F(HudTest, TheClockRunsFromTheSceneValueInGameTime) {
  hud->startTime = 12;
  // Fifty frames make one second of game time, 0.02 s each, so the clock goes from 12 to 13. It
  // counts on from the value it was given instead of from zero, and the tolerance absorbs the
  // rounding of fifty float additions.
  frames(50);
  EXPECT_NEAR(hud->startTime, 13, 1e-4f);
  EXPECT_TRUE(hud->clockRunning());
}

TEST_F(HudTest, StopHaltsTheClockAndOpensThePauseAndResumeUndoesBoth) {
  frames(25);
  hud->StopButton();
  EXPECT_TRUE(hud->StopPanel->activeInScene());
  const float stoppedAt = hud->startTime;
  frames(50);
  // An exact comparison is right here: a halted clock adds nothing, so not even a rounding error
  // may appear.
  EXPECT_EQ(hud->startTime, stoppedAt);

  hud->ResumeButton();
  EXPECT_FALSE(hud->StopPanel->activeInScene());
  frames(50);
  // The second spent in the pause is not made up for. Counting goes on from stoppedAt, so the next
  // fifty frames add just one second.
  EXPECT_NEAR(hud->startTime, stoppedAt + 1, 1e-4f);
}

TEST_F(HudTest, StopTwiceWithoutResumeLeavesThePanelOpenWithTheClockRunning) {
  hud->StopButton();
  // Each press flips the running flag. The first press stops the clock and the second starts it
  // again while the panel stays open, so the following fifty frames take startTime from 0 to 1.
  // Resume is then the third flip, and the clock stays at 1.
  hud->StopButton();
  EXPECT_TRUE(hud->StopPanel->activeInScene());
  frames(50);
  EXPECT_NEAR(hud->startTime, 1, 1e-4f);
  // Resume now stops the clock: the flag follows the presses, not the panel.
  hud->ResumeButton();
  EXPECT_FALSE(hud->StopPanel->activeInScene());
  frames(50);
  EXPECT_NEAR(hud->startTime, 1, 1e-4f);
}

TEST_F(HudTest, StopSavesTheActiveVehicleAndThePositions) {
  Machine truck = addMachine("Dumper", Vec3(10, 1, 0), GameVehicleSwitcher::dumpTruck);
  // Two separate saves are set up. Listing the root in locationSaveObjects gets its position
  // stored, while getting in makes the truck the active vehicle, whose fuel and damage are stored.
  // The values are changed after that, so the checks can only pass if StopButton itself saves.
  saver->locationSaveObjects = {truck.root};
  getInto(truck);
  truck.fuel->setAmount(17);
  truck.damage->setDamage(0.25f);
  truck.root->setPosition(Vec3(30, 1, 4));
  hud->StopButton();
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::savedFuel("Dumper")), 17);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::savedDamage("Dumper")), 0.25f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::positionX("Dumper")), 30);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::positionZ("Dumper")), 4);
}

TEST_F(HudTest, StopWithoutAPositionSaveStillPauses) {
  // With no saver to call, the save is skipped but the panel and the clock still change. The
  // missing position key of the player shows that nothing was stored by another route.
  hud->saveObjectLocationData = nullptr;
  invoke(*hud, "StopButton");
  EXPECT_TRUE(hud->StopPanel->activeInScene());
  EXPECT_FALSE(hud->clockRunning());
  EXPECT_FALSE(prefs().has(keys::positionX("Player")));
}

// --- The finish step -----------------------------------------------------------------

TEST_F(HudTest, FinishMutesTheScenePaysAndOpensTheFinishPanel) {
  engine::Object& radio = object("Radio");
  muter->a_source = {&radio.addComponent<engine::AudioSource>()};
  prefs().setInt(keys::GameScore, 1000);
  prefs().setInt(keys::SelectedMission, 2);
  // Mission 2 is the third price of the fixture's list, 400, so the balance goes from 1000 to
  // 1400. Muting switches off the whole object that carries the listed source, which is why the
  // radio is checked for being active and not for playing.
  invoke(*hud, "FillFinishValues");
  EXPECT_FALSE(radio.activeInScene());
  EXPECT_TRUE(hud->FinishPanel->activeInScene());
  EXPECT_EQ(finish->moneyText->text(), "400");
  EXPECT_EQ(money(), 1400);
}

TEST_F(HudTest, FinishWithoutTheMutingComponentLogsItAndStillFinishes) {
  muter->destroy();
  muter = nullptr;
  // One frame passes before the lookup confirms that the component is gone. The fixture's own
  // pointer is cleared as well, because it would otherwise point at a destroyed component.
  frames(1);
  ASSERT_EQ(hudObject->find<ClsoeStopAudio>(), nullptr);
  hud->FillFinishValues();
  EXPECT_EQ(logged("FillFinishValues needs a ClsoeStopAudio on the HUD's object"), 1u);
  EXPECT_TRUE(hud->FinishPanel->activeInScene());
  // No mission is stored, so index 0 applies: its price of 100 is paid and the unlocked level goes
  // from 0 to 1.
  EXPECT_EQ(money(), 100);
  EXPECT_EQ(prefs().getInt(keys::CurrentLevelUnlocked), 1);
}

TEST_F(HudTest, FinishingAReachedMissionUnlocksTheNextButNeverLowersProgress) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> unlocked;
    std::optional<std::int32_t> mission;
    std::int32_t after;
  };
  // Six prices cover all the non-negative missions in the table, so those rows differ in the
  // unlock rule alone. That rule raises the stored level by one only when the finished mission
  // equals it: 3 with 3 unlocked gives 4, while 2 with 5 unlocked and 4 with 1 unlocked leave it
  // as it was.
  missions.missionPrice = {10, 10, 10, 10, 10, 10};
  for (const Case& c : std::vector<Case>{{"nothing stored", std::nullopt, std::nullopt, 1},
                                         {"no mission, 3 unlocked", 3, std::nullopt, 3},
                                         {"an earlier mission again", 5, 2, 5},
                                         {"the first mission", 0, 0, 1},
                                         {"the last unlocked mission", 3, 3, 4},
                                         {"a mission ahead of the unlocked one", 1, 4, 1},
                                         {"a mission never reached", 0, 3, 0},
                                         {"the mission just past the unlocked one", 2, 3, 2},
                                         {"a negative mission", 0, -1, 0},
                                         {"the mission before the unlocked one", 4, 3, 4}}) {
    SCOPED_TRACE(c.name);
    // Each row starts from empty preferences, so an absent optional really means a missing key and
    // not the value of the row before. A missing key reads as 0.
    prefs().deleteAll();
    if (c.unlocked) prefs().setInt(keys::CurrentLevelUnlocked, *c.unlocked);
    if (c.mission) prefs().setInt(keys::SelectedMission, *c.mission);
    hud->FillFinishValues();
    EXPECT_EQ(prefs().getInt(keys::CurrentLevelUnlocked), c.after);
    // The second finish uses the same stored mission. If the first one raised the level from 3 to
    // 4, mission 3 now lies below it and counts as an earlier mission.
    hud->FillFinishValues();
    EXPECT_EQ(prefs().getInt(keys::CurrentLevelUnlocked), c.after) << "a second finish changes nothing";
  }
}

TEST_F(HudTest, AMissionIndexWithNoPriceStillFinishesWithoutPay) {
  prefs().setInt(keys::GameScore, 500);
  // INT_MAX is out of the price list and also has no successor, since adding one would overflow.
  // The level must therefore stay at 0, while the time of 61 seconds is still written as 01:01 and
  // the money text keeps the fixture's value.
  prefs().setInt(keys::SelectedMission, INT_MAX);
  hud->startTime = 61;
  hud->FillFinishValues();
  EXPECT_EQ(logged("is not a mission of InfoTextSO"), 1u);
  EXPECT_EQ(money(), 500);
  EXPECT_EQ(finish->moneyText->text(), "pay");
  EXPECT_EQ(finish->secondTimeText->text(), "01:01");
  EXPECT_TRUE(hud->FinishPanel->activeInScene());
  EXPECT_EQ(prefs().getInt(keys::CurrentLevelUnlocked), 0) << "no mission after the last index";
}

// --- Gears and the backhoe -------------------------------------------------------------

TEST_F(HudTest, ManualGearShiftsTheNearestVehicleThroughNeutral) {
  Machine near = addMachine("Pickup", Vec3(0, 1, 0), GameVehicleSwitcher::pickUp);
  Machine far = addMachine("Dumper", Vec3(40, 1, 0), GameVehicleSwitcher::dumpTruck);
  standAt(near.entry());
  // This confirms the choice before any shift, so a later failure points at the gears and not at
  // the search for the nearest vehicle. The far truck keeps its starting gear 1 throughout.
  ASSERT_EQ(switcher->nearestVehicle(), near.controller);

  invoke(*hud, "ManualGear", integerArgument(3));
  EXPECT_EQ(near.transmission->gear, 0) << "a normal shift passes through neutral";
  EXPECT_TRUE(near.transmission->shifting());
  // Twenty frames are 0.4 s, enough for the shift to complete.
  frames(20);  // the shift takes 0.3 s
  EXPECT_EQ(near.transmission->gear, 3);
  EXPECT_EQ(far.transmission->gear, 1);

  hud->ManualGear(-1);
  frames(20);
  EXPECT_EQ(near.transmission->gear, -1);
}

TEST_F(HudTest, ManualGearWithNoVehicleNearbyChangesNothing) {
  Machine truck = addMachine("Dumper", Vec3(40, 1, 0), GameVehicleSwitcher::dumpTruck);
  // The player stands about 44.7 units from the truck, too far for the switcher to report a
  // nearest vehicle. The frames after the call leave time for a wrongly started shift to show.
  standAt(Vec3(0, 1, -20));
  ASSERT_EQ(switcher->nearestVehicle(), nullptr);
  hud->ManualGear(2);
  frames(20);
  EXPECT_EQ(truck.transmission->gear, 1);
}

TEST_F(HudTest, TheEngineHandOverCopiesTheBackhoesIgnition) {
  Machine backhoe = addMachine("Backhoe", Vec3(0, 1.6f, 0), GameVehicleSwitcher::backhoe);
  auto& arm = backhoe.root->addComponent<GameBackhoeController>();
  arm.vehicle = backhoe.controller;
  hud->backhoeController = &arm;
  // The hand-over copies the ignition state at the moment of the call. The test calls it once
  // after starting and once after stopping, so a version that could only switch the arm on would
  // fail.
  backhoe.engine->start();
  invoke(*hud, "startbackhoeControllerEngine");
  EXPECT_TRUE(arm.engineOn);
  backhoe.engine->stop();
  hud->startbackhoeControllerEngine();
  EXPECT_FALSE(arm.engineOn);
}

// --- The attachment station --------------------------------------------------------------

TEST_F(HudTest, TheStationQuestionFollowsTheFittedAttachment) {
  struct Case {
    const char* name;
    DetechMode mode;
    bool hummerFitted;
    bool forkliftFitted;
    bool armShown;
    const char* question;
  };
  // In the visible-arm rows for the two tools, the other tool is in the opposite state. Asking
  // about the wrong one would therefore give the wrong question.
  for (const Case& c : std::vector<Case>{
           {"hammer fitted", hummer, true, false, true, "Would you like to uninstall the Hummer ?"},
           {"hammer off", hummer, false, true, true, "Would you like to install the Hummer ?"},
           {"forklift fitted", forklift, false, true, true, "Would you like to uninstall the forklift ?"},
           {"forklift off", forklift, true, false, true, "Would you like to install the forklift ?"},
           // Fitted but on a hidden arm: not active in the scene.
           {"hammer on a hidden arm", hummer, true, false, false, "Would you like to install the Hummer ?"},
           {"fuel station", fuel, true, true, true, "question"},
           {"repair station", repairCenter, true, true, true, "question"},
           {"garage", gotogarage, true, true, true, "question"},
           {"fatal fall", death, true, true, true, "question"}}) {
    SCOPED_TRACE(c.name);
    // Resetting the text lets the last four rows tell an untouched question from one left by an
    // earlier row.
    hud->forkliftText->setText("question");
    hud->HummerGameObj->setActive(c.hummerFitted);
    hud->forkliftObj->setActive(c.forkliftFitted);
    // Both tools hang on the same arm, so hiding it makes them inactive in the scene while their
    // own active flags stay set.
    hud->HummerGameObj->parent()->setActive(c.armShown);
    hud->detechMode = c.mode;
    invoke(*hud, "SetforkliftandHummerText");
    EXPECT_EQ(hud->forkliftText->text(), c.question);
  }
}

// The zone detector's part of the dialogue: set the kind, open the dialogue, ask.
void arriveAt(CanvasControl& hud, DetechMode mode) {
  // The kind must be set before the question is asked, because the question is chosen from
  // detechMode.
  hud.detechMode = mode;
  hud.forkliftGetButton->setActive(true);
  hud.SetforkliftandHummerText();
}

TEST_F(HudTest, AtAHammerStationConfirmingFitsThenRemovesTheHammer) {
  arriveAt(*hud, hummer);
  EXPECT_EQ(hud->forkliftText->text(), "Would you like to install the Hummer ?");
  // The bucket starts out fitted, and confirming swaps it for the hammer. Its collider and teeth
  // are switched off as objects, but the bucket itself only loses its mesh renderer.
  invoke(*hud, "forklifGet");
  EXPECT_TRUE(hud->HummerGameObj->activeInScene());
  EXPECT_FALSE(hud->BucketCollider->activeInScene());
  EXPECT_FALSE(bucketMesh->enabled());
  EXPECT_FALSE(hud->BucketTeeth->activeInScene());
  EXPECT_TRUE(hud->BucketGameObj->activeInScene()) << "only the bucket's mesh is hidden";
  EXPECT_FALSE(hud->forkliftGetButton->activeInScene());
  EXPECT_EQ(sound->clip(), &forkliftClip);
  EXPECT_TRUE(sound->isPlaying());

  // The clip lasts 1.5 s and no frame has passed, so it would still be playing. Stopping it makes
  // the last check depend on the second confirmation.
  sound->stop();
  arriveAt(*hud, hummer);
  EXPECT_EQ(hud->forkliftText->text(), "Would you like to uninstall the Hummer ?");
  // The same call removes the hammer this time, because the choice depends on whether the tool is
  // fitted now. All three bucket parts must come back with it.
  hud->forklifGet();
  EXPECT_FALSE(hud->HummerGameObj->activeInScene());
  EXPECT_TRUE(hud->BucketCollider->activeInScene());
  EXPECT_TRUE(bucketMesh->enabled());
  EXPECT_TRUE(hud->BucketTeeth->activeInScene());
  EXPECT_FALSE(hud->forkliftGetButton->activeInScene());
  EXPECT_TRUE(sound->isPlaying());
}

TEST_F(HudTest, AtAForkliftStationConfirmingFitsThenRemovesTheForklift) {
  arriveAt(*hud, forklift);
  EXPECT_EQ(hud->forkliftText->text(), "Would you like to install the forklift ?");
  // The forklift is toggled like the hammer, by its present state, but on its own object. The
  // bucket checks at the end would catch a removal that ran the hammer's steps too.
  hud->forklifGet();
  EXPECT_TRUE(hud->forkliftObj->activeInScene());
  EXPECT_FALSE(hud->forkliftGetButton->activeInScene());
  EXPECT_TRUE(sound->isPlaying());

  sound->stop();
  arriveAt(*hud, forklift);
  EXPECT_EQ(hud->forkliftText->text(), "Would you like to uninstall the forklift ?");
  hud->forklifGet();
  EXPECT_FALSE(hud->forkliftObj->activeInScene());
  EXPECT_FALSE(hud->forkliftGetButton->activeInScene());
  EXPECT_TRUE(sound->isPlaying());
  // The bucket's parts belong to the hammer's exchange only.
  EXPECT_TRUE(bucketMesh->enabled());
  EXPECT_TRUE(hud->BucketTeeth->activeInScene());
  EXPECT_TRUE(hud->BucketCollider->activeInScene());
}

TEST_F(HudTest, ConfirmingAtAnyOtherStationDoesNothing) {
  // All four kinds share one scene without a reset. That works only because a confirmation changes
  // nothing here, so a leftover from one kind would also fail the next.
  for (const DetechMode mode : {fuel, repairCenter, gotogarage, death}) {
    SCOPED_TRACE(static_cast<int>(mode));
    arriveAt(*hud, mode);
    hud->forklifGet();
    EXPECT_TRUE(hud->forkliftGetButton->activeInScene()) << "the dialogue stays open";
    EXPECT_FALSE(hud->HummerGameObj->activeInScene());
    EXPECT_FALSE(hud->forkliftObj->activeInScene());
    EXPECT_TRUE(bucketMesh->enabled());
    EXPECT_TRUE(hud->BucketTeeth->activeInScene());
    EXPECT_TRUE(hud->BucketCollider->activeInScene());
    // The fixture assigns no clip to the source, so a null clip shows that no sound was even
    // chosen.
    EXPECT_EQ(sound->clip(), nullptr);
    EXPECT_FALSE(sound->isPlaying());
  }
  // The balance is still at 0 after the fuel and repair kinds too: confirming this dialogue
  // charges nothing.
  EXPECT_EQ(money(), 0);
}

}  // namespace
}  // namespace game::scenetest
