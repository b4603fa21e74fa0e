/*
 * Construction registers the types, then creates the application, starts it and runs one frame, so
 * a benchmark receives a game already running. Call enterGameplay() to move on to scene 1.
 */
#pragma once

// The real game over the real content, started headless in a fresh data
// folder, for benchmarks of whole frames.

#include <memory>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"

struct RealGame {
  RealGame() {
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    app = std::make_unique<engine::Application>(registry, log, platform,
                                                engine::ApplicationSettings{HH_SOURCE_CONTENT, data.path()});
    app->start();
    app->runFrame();
  }
  void enterGameplay() {
    app->loadScene(1);
    app->runFrame();
  }
  void wakeEveryBody() {
    // The scene is looked up on each call, so this still works after a scene change.
    for (auto* body : app->activeScene()->findAll<engine::RigidBody>()) body->wakeUp();
  }

  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  // Declared last so that it is destroyed first, while the platform, log, registry and data folder
  // it was given still exist.
  std::unique_ptr<engine::Application> app;
};
