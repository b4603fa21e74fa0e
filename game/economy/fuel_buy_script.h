#pragma once

#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The fuel purchase panel: a slider of litres on a 0..50 scale that starts at
// the stored level "SavedFuel" and can only go up; buying charges 5 a litre
// added and stores the new level.
class FuelBuyScript : public engine::Component {
 public:
  static constexpr float pricePerLitre = 5;
  static constexpr float scaleLitres = 50;

  engine::Object* FuelPanel = nullptr;
  engine::Text* fuelLiters = nullptr;
  engine::Text* fuelFiyat = nullptr;
  engine::Slider* fuelCountSlider = nullptr;
  engine::Image* fuelImage = nullptr;
  engine::Text* fuelPercentText = nullptr;
  engine::Object* notEnoughMoney = nullptr;
  float fuelMoney = 0;  // price of the chosen litres, refreshed while open
  bool isFuelOpen = false;
  float lastFuel = 0;   // slider value at the last refresh: the level a purchase stores
  float firstFuel = 0;  // the stored level when the panel opened: the slider's floor

  void FuelPanelAc();
  void FuelPanelKapat();
  void buyFuelButton();

 protected:
  void onFrame() override;

 private:
  void showChoice(float litres);
  void showStoredLevel();
};

}  // namespace game
