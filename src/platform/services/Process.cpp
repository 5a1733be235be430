/*
 * Starts helper programs and collects them later through one process-wide list of child pids. A
 * successful start adds its pid, and each start first sweeps out children that have ended. The
 * list has no lock, so calls that start or reap must not overlap. The PATH check leaves it alone.
 */
#include "platform/services/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace aegis {

namespace {

std::vector<pid_t>& Children() {
  static auto* c = new std::vector<pid_t>;
  return *c;
}

}  // namespace

bool Process::Spawn(const std::vector<std::string>& argv, std::string& error) {
  Reap();
  if (argv.empty() || argv[0].empty()) {
    error = "no program given";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow from argv, and the list must end with a null.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself.
  if (rc != 0) {
    error = std::strerror(rc);
    return false;
  }
  Children().push_back(pid);
  return true;
}

void Process::Reap() {
  auto& kids = Children();
  std::erase_if(kids, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // waitpid gives 0 while the child runs, which keeps it listed; an error means nothing is left
    // to wait for.
    return r == pid || r < 0;
  });
}

bool Process::OnPath(std::string_view program) {
  if (program.empty()) return false;
  const std::string name(program);
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    // An empty entry means the current directory: "a::b" checks a, then ., then b.
    if (dir.empty()) dir = ".";
    const std::string full = dir + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace aegis
