/*
 * Checks web addresses and passes accepted ones to the system's opener or, in headless runs, to a
 * list. Both platforms apply the same check first; a refusal is logged and returns false, with
 * nothing started or recorded. On the desktop, true means that the opener process started, not
 * that a page was shown.
 */
#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/printable.h"

extern char** environ;

namespace engine {

bool isWebAddress(std::string_view address) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (address.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
  // Bytes are compared as unsigned, so UTF-8 bytes from 0x80 up pass.
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

namespace {

bool refuse(Log& log, std::string_view address) {
  log.warning("refused to open \"{}\": only http and https addresses are opened", printable(address));
  return false;
}

}  // namespace

bool DesktopPlatform::openWebAddress(std::string_view address) {
  if (!isWebAddress(address)) return refuse(log_, address);
  std::string program = "xdg-open";
  std::string argument(address);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // The error number is the return value, not errno.
  const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    log_.error("cannot open \"{}\": starting xdg-open failed: {}", printable(address), std::strerror(error));
    return false;
  }
  // xdg-open hands the address to the browser and exits; reap it off the main thread.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  log_.info("opened web address {}", printable(address));
  return true;
}

bool HeadlessPlatform::openWebAddress(std::string_view address) {
  if (!isWebAddress(address)) return refuse(log_, address);
  opened_.emplace_back(address);
  log_.info("open web address {} (headless: not opened)", printable(address));
  return true;
}

}  // namespace engine
