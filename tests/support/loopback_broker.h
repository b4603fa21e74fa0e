#pragma once

// A mosquitto broker of the test's own on a free loopback port, started and
// stopped by the test (and stoppable and restartable within it).

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/loopback_ports.h"

extern char** environ;

namespace testsupport {

class LoopbackBroker {
 public:
  // `folder` holds the configuration and the broker's log.
  LoopbackBroker(std::filesystem::path folder, int port) : folder_(std::move(folder)), port_(port) {
    std::filesystem::create_directories(folder_);
    std::ofstream config(folder_ / "mosquitto.conf");
    config << "listener " << port_ << " 127.0.0.1\n"
           << "allow_anonymous true\npersistence false\n"
           // A test's subscriber may fall behind a burst; keep its queue.
           << "max_queued_messages 100000\n"
           << "log_dest stderr\n";
  }
  ~LoopbackBroker() { stop(); }
  LoopbackBroker(const LoopbackBroker&) = delete;
  LoopbackBroker& operator=(const LoopbackBroker&) = delete;

  static std::string program() {
    for (const char* path : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
      if (std::filesystem::exists(path)) return path;
    return {};
  }

  // Starts it and waits until it takes connections; false when it does not.
  bool start() {
    const std::string path = program();
    if (path.empty()) return false;
    const std::string configPath = (folder_ / "mosquitto.conf").string();
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("-c"),
                    const_cast<char*>(configPath.c_str()), nullptr};
    // Its output goes to a file of the test's, not to the test's own output.
    const std::string logPath = (folder_ / "mosquitto.log").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    const int spawned = posix_spawn(&pid_, path.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      pid_ = -1;
      return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (acceptsConnections(port_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  int port() const { return port_; }

 private:
  std::filesystem::path folder_;
  int port_;
  pid_t pid_ = -1;
};

}  // namespace testsupport
