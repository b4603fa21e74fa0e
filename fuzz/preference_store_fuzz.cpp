// Fuzzed bytes written as prefs.sqlite3 in an empty data folder, then opened
// as the game opens its store at start, read, written and committed. A file
// that is no store is moved aside, so a commit that succeeds must read back
// after the store is reopened.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/temporary_folder.h"
#include "engine/prefs/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::TemporaryFolder folder{"heavyhaul-fuzz-prefs"};
  const std::filesystem::path dataDir = folder.path() / "data";
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  const std::filesystem::path file = dataDir / "prefs.sqlite3";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  engine::Log log;
  log.setConsoleLevel(engine::LogLevel::error);
  engine::PreferenceStore store(log);
  store.open(file);
  store.getInt("GameScore");
  store.getFloat("SavedFuelPickup");
  store.getString("PlayerName");
  store.has("fuelGetted");
  store.setInt("fuzz.int", 7);
  store.setFloat("fuzz.float", 0.5f);
  store.setString("fuzz.text", "dump truck");
  const bool committed = store.commit();
  store.close();

  store.open(file);
  if (committed && (store.getInt("fuzz.int") != 7 || store.getFloat("fuzz.float") != 0.5f ||
                    store.getString("fuzz.text") != "dump truck"))
    std::abort();
  store.abandon();
  return 0;
}
