// heavyhaul: the game. Runs the frame loop until the game quits, or runs
// scenario scripts against it and exits with their result.

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/game_paths.h"
#include "app/online_services.h"
#include "app/server_settings.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/scenario/scenario_runner.h"
#include "engine/window/window.h"
#include "engine/window/window_presenter.h"
#include "game/game_types.h"

namespace {

constexpr int exitFailed = 1;    // a script failed or broke
constexpr int exitBadInput = 2;  // bad command line or broken content

// Written by the signal handler and polled by runGame's loop once per frame. A handler may do
// little more than such a store, so logging and shutdown are left to the loop's end.
std::atomic<bool> stopSignal{false};

extern "C" void onStopSignal(int) { stopSignal = true; }

// Filled in by the option parser in main. `window` is read only for script runs and `headless`
// only for game runs. The optional fields keep "not given" apart from any value, so the settings
// file or a default can step in.
struct Options {
  bool headless = false;
  bool window = false;
  std::vector<std::string> scripts;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> contentDir;
  std::optional<long> frames;
  float renderScale = 1;
  int windowWidth = 1280, windowHeight = 720;
  bool fullScreen = false;
  // Given on the command line; they win over the settings file.
  std::optional<std::string> webServer, broker, adServer;
};

// The server settings: the data folder's settings file (when there is a data
// folder to read), then the command line. False, with a message on stderr,
// when the file is bad.
bool readServerSettings(const Options& options, const std::optional<std::filesystem::path>& dataDir,
                        engine::ServerAddresses& servers) {
  if (dataDir) {
    const std::filesystem::path file = *dataDir / app::kSettingsFileName;
    // A missing file reports no problem, and a bad one leaves `servers` as it was.
    if (const std::string problem = app::readSettingsFile(file, servers); !problem.empty()) {
      std::cerr << "heavyhaul: the settings file " << file.string() << " " << problem << '\n';
      return false;
    }
  }
  if (options.webServer) servers.webServer = *options.webServer;
  if (options.adServer) servers.adServer = *options.adServer;
  // The returned message can be dropped: the option's check in main has already run this function
  // on the same text, so a bad address never gets here.
  if (options.broker) app::readBrokerAddress(*options.broker, servers.brokerHost, servers.brokerPort);
  return true;
}

using engine::kSmallestWindowSide;
constexpr int kLargestWindowSide = 7680;

// "WxH" in whole pixels, each side within the limits; false otherwise.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  // For "1280x720" the split is at index 4, giving "1280" and "720". A second 'x' lands in the
  // height and fails the digit test there.
  const auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  const auto side = [](const std::string& digits, int& out) {
    // Five digits at most keep std::stoi within int, and the digit test shuts out signs and
    // spaces. Neither side can be empty, as the split above refuses that.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(digits);
    return out >= kSmallestWindowSide && out <= kLargestWindowSide;
  };
  // The outputs may already be written when this returns false, so a caller must not use them
  // then; main throws instead.
  return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

// A window when one can be shown: a display, or a video driver named in the
// environment (SDL's offscreen driver renders without one).
std::unique_ptr<engine::WindowPresenter> openWindow(engine::Log& log, const std::filesystem::path& content,
                                                    bool sound, const Options& options) {
  const bool display =
      std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
  if (!display) {
    log.info("no display found; running headless");
    return nullptr;
  }
  // A failed construction becomes a null pointer, the same answer as having no display, so callers
  // have a single case to handle.
  try {
    return std::make_unique<engine::WindowPresenter>(
        log, engine::WindowPresenter::Settings{.width = options.windowWidth,
                                               .height = options.windowHeight,
                                               .renderScale = options.renderScale,
                                               .sound = sound,
                                               .contentDir = content});
  } catch (const std::exception& e) {
    log.warning("no window: {}; running headless", e.what());
    return nullptr;
  }
}

// Sleeps until the next frame is due at `framesPerSecond`; a frame that ran
// late starts the count again rather than rushing to catch up.
void waitForNextFrame(std::chrono::steady_clock::time_point& next, int framesPerSecond) {
  const auto now = std::chrono::steady_clock::now();
  // Counts from the previous due time, not from now, so small oversleeps do not add up. At 60
  // frames a second the step is 16,666,666 ns. The rate must be above zero, which runGame checks
  // before calling.
  next += std::chrono::nanoseconds(1'000'000'000 / framesPerSecond);
  // Up to 100 ms behind, the due time stays in the past and the sleep returns at once, so the next
  // frames make up the delay. Beyond that the debt is dropped.
  if (next < now - std::chrono::milliseconds(100)) next = now;
  std::this_thread::sleep_until(next);
}

int runScripts(const Options& options, const engine::Registry& registry, const std::filesystem::path& content,
               const engine::ServerAddresses& servers) {
  engine::Log windowLog;
  // Warning lies above openWindow's info line about a missing display, so the stderr message below
  // reports that case for script runs.
  windowLog.setConsoleLevel(engine::LogLevel::warning);
  std::unique_ptr<engine::WindowPresenter> window;
  if (options.window) {
    window = openWindow(windowLog, content, /*sound=*/false, options);
    if (!window) std::cerr << "heavyhaul: no window can be opened; scripts run headless\n";
  }
  // The runner borrows the presenter, which is null for a headless run. The window is declared
  // earlier and so is destroyed after the runner.
  engine::scenario::ScenarioRunner runner({.registry = &registry,
                                           .contentDir = content,
                                           .dataDir = options.dataDir,
                                           .presenter = window.get(),
                                           .servers = servers,
                                           .fullScreen = options.fullScreen,
                                           .addServices = app::addOnlineServices},
                                          std::cout);
  // A failing script does not end the loop; the totals over all of them decide the exit code.
  for (const auto& script : options.scripts) runner.runFile(script);
  std::cout << runner.summary() << std::endl;
  const auto& totals = runner.totals();
  return totals.failed > 0 || totals.broken > 0 ? exitFailed : 0;
}

int runGame(const Options& options, const engine::Registry& registry, const std::filesystem::path& content,
            const engine::ServerAddresses& servers) {
  engine::Log log;
  std::unique_ptr<engine::WindowPresenter> window;
  if (!options.headless) window = openWindow(log, content, /*sound=*/true, options);
  // Both platforms are built, but the --headless flag alone picks the one used. A run that merely
  // failed to open a window still gets the desktop platform.
  engine::HeadlessPlatform headless(log);
  engine::DesktopPlatform desktop(log);
  engine::Platform& platform = options.headless ? static_cast<engine::Platform&>(headless) : desktop;
  // Counted runs go flat out; otherwise the display's vertical sync paces a
  // window, and the target frame rate paces the rest.
  const bool paced = !options.frames && !(window && window->vsync());
  engine::ApplicationSettings settings{
      .contentDir = content, .dataDir = app::findDataDir(options.dataDir), .servers = servers};
  // A window runs on the real clock; headless frames advance 1/60 s each.
  if (window) settings.fixedFrameTime = 0;
  // Declared after the log, the window and the platforms, so the game is destroyed before the
  // things it refers to.
  std::unique_ptr<engine::Application> game;
  try {
    game = std::make_unique<engine::Application>(registry, log, platform, settings);
  } catch (const engine::ContentError& e) {
    log.error("the game cannot start: {}", e.what());
    return exitBadInput;
  }
  // Until here a signal ends the process in the default way. From now on it only sets the flag, so
  // the current frame finishes and quit and detach still run.
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  // The services are adopted before start(), so they are in place when the game begins.
  app::addOnlineServices(*game);
  platform.setFullScreen(options.fullScreen);
  if (window) window->attach(*game);
  game->start();
  // Taken after loading and start-up, so that their time does not count as lateness for the first
  // frame.
  auto next = std::chrono::steady_clock::now();
  for (long frame = 0; game->running() && !stopSignal; ++frame) {
    // Tested before the frame runs: --frames 3 runs frames 0, 1 and 2, and --frames 0 runs none.
    if (options.frames && frame >= *options.frames) break;
    if (window) window->beginFrame(*game);
    game->runFrame();
    if (window) window->endFrame(*game);
    // The target rate is read again after each frame, so a change takes effect at once; zero or
    // less means no wait.
    if (paced && game->targetFrameRate() > 0) waitForNextFrame(next, game->targetFrameRate());
  }
  // Reached whichever way the loop ended: the game stopped, a signal came or the frame count ran
  // out. The window is detached only after the game has quit.
  game->quit();
  if (window) window->detach(*game);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Heavy Haul: construction machinery and heavy trucks"};
  Options options;
  cli.add_flag("--headless", options.headless, "run without window or audio device");
  cli.add_flag("--window", options.window, "render every frame of --script runs in a window");
  cli.add_option("--script", options.scripts, "run scenario scripts and exit with their result")
      ->expected(1, -1);
  cli.add_option("--data-dir", options.dataDir, "folder of the store and the log");
  cli.add_option("--content", options.contentDir, "another content folder");
  cli.add_option("--frames", options.frames, "run this many frames, then quit")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--render-scale", options.renderScale,
                 "draw the scene at this fraction of the window's resolution (weak devices)")
      ->check(CLI::Range(0.25f, 1.0f));
  // The ValidationError thrown here is a kind of ParseError, so a bad size ends in the handler
  // below with exitBadInput.
  cli.add_option_function<std::string>(
         "--window-size",
         [&options](const std::string& size) {
           if (!parseWindowSize(size, options.windowWidth, options.windowHeight))
             throw CLI::ValidationError(
                 "--window-size", "give WxH in pixels, each side " + std::to_string(kSmallestWindowSide) +
                                      " to " + std::to_string(kLargestWindowSide) + ", not " + size);
         },
         "the window's size in pixels as WxH (1280x720 unless given), e.g. 2340x1080 for a 19.5:9 phone")
      ->type_name("WxH");
  cli.add_flag("--fullscreen", options.fullScreen, "open the window full screen");
  cli.add_option(
         "--web-server", options.webServer,
         "the notification web server's address (settings.json's webServer, else http://127.0.0.1:8080)")
      ->check([](const std::string& v) { return app::webAddressProblem(v, false); })
      ->type_name("URL");
  cli.add_option("--broker", options.broker,
                 "the push broker as HOST:PORT (settings.json's broker, else 127.0.0.1:1883)")
      ->check([](const std::string& v) {
        // Scratch outputs: only the message matters to the check. The text itself is kept and
        // parsed again in readServerSettings, once the settings file has been read, so that it
        // wins.
        std::string host;
        int port = 0;
        return app::readBrokerAddress(v, host, port);
      })
      ->type_name("HOST:PORT");
  cli.add_option("--ad-server", options.adServer,
                 "the ad server's address; empty: the built-in test ad network (settings.json's adServer)")
      ->check([](const std::string& v) { return app::webAddressProblem(v, true); })
      ->type_name("URL");
  // CallForHelp also derives from ParseError, so it must be caught first; otherwise asking for
  // help would return exitBadInput.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    return exitBadInput;
  }

  const std::filesystem::path content = app::findContentDir(options.contentDir, argv[0]);
  if (content.empty() || !std::filesystem::exists(content / "build.json")) {
    std::cerr << "heavyhaul: no content folder with a build.json found"
              << (options.contentDir ? " at " + options.contentDir->string() : std::string()) << '\n';
    return exitBadInput;
  }

  // Both runs take the registry by reference, so it lives here in main and is filled before either
  // starts.
  engine::Registry registry;
  engine::registerEngineTypes(registry);
  game::registerGameTypes(registry);

  engine::ServerAddresses servers;
  // A script run without --data-dir gets no folder here, so the player's own settings file cannot
  // change its result. A game run falls back to the usual data folder.
  const auto dataDir =
      options.scripts.empty() ? std::optional(app::findDataDir(options.dataDir)) : options.dataDir;
  if (!readServerSettings(options, dataDir, servers)) return exitBadInput;

  if (!options.scripts.empty()) return runScripts(options, registry, content, servers);
  return runGame(options, registry, content, servers);
}
