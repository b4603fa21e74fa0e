#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

struct InfoTextSO;
class MainMenuManager;

// The menu's job board: one row a job of the mission asset, its name and its
// pay. Jobs up to the stored "CurrentLevelUnlocked" are open; the ones above
// it are greyed and take no clicks. Choosing an open job stores it as the
// chosen mission and description and starts the game as Continue does; rows
// the asset has no job for are hidden.
class JobBoard : public engine::Component {
 public:
  const InfoTextSO* missions = nullptr;
  MainMenuManager* menu = nullptr;
  engine::Object* panel = nullptr;
  std::vector<engine::Button*> jobButtons;  // row k shows job k
  std::vector<engine::Text*> jobNames;
  std::vector<engine::Text*> jobPays;
  engine::Color openColor{0.95f, 0.66f, 0, 1};
  engine::Color lockedColor{0.35f, 0.38f, 0.42f, 1};

  void OpenBoard();
  void CloseBoard();
  void ChooseJob(std::int32_t job);

  // The jobs every mission array of the asset has an entry for.
  std::int32_t jobCount() const;
  bool isJobOpen(std::int32_t job) const;

 private:
  void showRows();
  void showRow(std::size_t row);
  void showJob(std::size_t row, std::int32_t job);
  std::int32_t unlockedJob() const;
};

}  // namespace game
