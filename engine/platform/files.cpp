/*
 * Resolves asset names to paths, picks the writable folder, and reads and writes whole files.
 * Files::fullPath and AssetLookup::find share findAsset, one over the live root and folders and
 * the other over a copy, so both follow the same search order. readAsset passes what fullPath
 * finds to readWholeFile. writeFileAtomically and removeStaleTemporaries both rely on the same
 * form of temporary name, so a change to it in one has to be made in the other.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::optional<std::string> findAsset(const std::string& root,
                                     const std::vector<std::string>& folders,
                                     const std::string& name) {
  if (name.empty()) return std::nullopt;
  // With an error code passed in, a path that is missing or cannot be examined counts as not found
  // instead of throwing.
  std::error_code ec;
  if (name[0] == '/') {
    if (fs::is_regular_file(name, ec)) return name;
    return std::nullopt;
  }
  // Bare names only: a name may not climb out of the asset root.
  if (name.find("..") != std::string::npos) return std::nullopt;
  fs::path direct = fs::path(root) / name;
  if (fs::is_regular_file(direct, ec)) return direct.string();
  for (auto& folder : folders) {
    fs::path p = fs::path(root) / folder / name;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

}  // namespace

Files& Files::get() {
  // Never deleted, so destructors that run at exit can still use it.
  static Files* f = new Files();
  return *f;
}

void Files::setAssetRoot(const std::string& dir) { root_ = dir; }

void Files::addSearchPath(const std::string& folder) { search_.push_back(folder); }

void Files::clearSearchPaths() { search_.clear(); }

std::optional<std::string> Files::fullPath(const std::string& name) const {
  std::optional<std::string> found = findAsset(root_, search_, name);
  // Empty and absolute names are not reported, as no folder search took place for them.
  if (onLookup && !name.empty() && name[0] != '/') onLookup(name, found.has_value());
  return found;
}

std::optional<std::string> AssetLookup::find(const std::string& name) const {
  return findAsset(root, folders, name);
}

std::optional<std::string> Files::readAsset(const std::string& name) const {
  auto p = fullPath(name);
  if (!p) return std::nullopt;
  return readWholeFile(*p);
}

std::string Files::getWritablePath() {
  if (writable_.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is invalid and ignored, else the folder would follow the
    // current directory.
    if (xdg && xdg[0] == '/') {
      writable_ = (fs::path(xdg) / "spotlight-salon").string();
    } else if (home && *home) {
      writable_ = (fs::path(home) / ".local/share/spotlight-salon").string();
    } else {
      writable_ = (fs::temp_directory_path() / "spotlight-salon").string();
    }
  }
  // Creation is tried on each call, not just the first, so a folder deleted during the run comes
  // back. A failure is only logged and the path is still returned; callers notice when their own
  // write fails.
  std::error_code ec;
  fs::create_directories(writable_, ec);
  if (ec)
    logOnce("writable:" + writable_,
            "cannot create writable folder " + writable_ + ": " + ec.message());
  return writable_;
}

void Files::setWritablePath(const std::string& dir) { writable_ = dir; }

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes,
                                         std::string* why) {
  auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Opened without blocking, so a named pipe cannot hold the game up; only a regular file
  // is read, and no more of it than the limit (it may grow while being read).
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  // Zeroed so that a failed fstat leaves mode 0, which is no folder, and the reason below reads
  // "not a regular file".
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return refuse("larger than " + std::to_string(maxBytes >> 20) + " MB");
  }
  std::string bytes;
  // The size is only a hint for the allocation; the loop reads until read returns 0.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the call before it read anything, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return refuse(std::strerror(errno));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // Checked after each chunk, so a growing file can exceed the limit by at most one buffer
    // before it is refused.
    if (bytes.size() > maxBytes) {
      ::close(fd);
      return refuse("larger than " + std::to_string(maxBytes >> 20) + " MB");
    }
  }
  ::close(fd);
  return bytes;
}

namespace {
std::function<void(const std::string&)>& fileWrittenHook() {
  static auto* hook = new std::function<void(const std::string&)>();
  return *hook;
}
}  // namespace

void setFileWrittenHook(std::function<void(const std::string& path)> hook) {
  fileWrittenHook() = std::move(hook);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
  // The temporary file sits in the target's own folder, because a rename replaces the target in
  // one step only within one file system. Process 4711 writes "save.txt" as "save.txt.tmp4711".
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes out buffered bytes so that a full disk shows in the check below, before the old file
    // is replaced. The end of the block then closes the stream ahead of the rename.
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  if (auto& hook = fileWrittenHook()) hook(path);
  return true;
}

int removeStaleTemporaries(const std::string& dir) {
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Searches from the end, so the last ".tmp" counts: "save.txt.tmp4711" gives position 8 and
    // digits "4711". Names with nothing before or after the mark are left alone.
    std::size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0 || at + 4 == name.size()) continue;
    const std::string digits = name.substr(at + 4);
    // At most nine digits keeps the number at 999999999 or below, so stol cannot throw and the
    // value fits pid_t.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does,
    // under another user. Zero is kept away from kill, where it would mean the caller's own
    // process group.
    pid_t pid = static_cast<pid_t>(std::stol(digits));
    // A process that still runs may be writing it right now.
    if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
    std::error_code rm;
    if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) ++removed;
  }
  if (removed > 0)
    logLine("removed " + std::to_string(removed) + " unfinished file(s) of an earlier run in " +
            dir);
  return removed;
}

}  // namespace engine
