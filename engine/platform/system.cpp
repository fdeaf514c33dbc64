#include "engine/platform/system.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace engine {
namespace {
// Until a shell installs its own, nothing is shown or started.
class NoSystem final : public System {
 public:
  void openUrl(const std::string&) override {}
  void openFile(const std::string&) override {}
  void messageBox(const std::string&, const std::string&) override {}
};

std::unique_ptr<System>& slot() {
  static std::unique_ptr<System>* s = new std::unique_ptr<System>(new NoSystem());
  return *s;
}
}  // namespace

System& System::get() { return *slot(); }

void System::install(std::unique_ptr<System> s) {
  if (s) slot() = std::move(s);
}

bool spawnDetached(const std::string& program, const std::string& arg) {
  // Argument vector, no shell: the argument can never become a command.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()),
                          nullptr};
  static std::vector<pid_t> children;
  // Reap the ones that have finished, so no zombies pile up.
  for (auto it = children.begin(); it != children.end();) {
    int status = 0;
    if (waitpid(*it, &status, WNOHANG) != 0)
      it = children.erase(it);
    else
      ++it;
  }
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  children.push_back(pid);
  return true;
}

}  // namespace engine
