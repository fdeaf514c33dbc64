#pragma once
/// Asset lookup through search folders, the writable folder, and whole-file reading.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Where assets are looked for, copied out of Files so that another thread can look names
/// up while the game goes on (it traces nothing).
struct AssetLookup {
  std::string root;
  std::vector<std::string> folders;
  /// Full path of an asset, or nothing; as Files::fullPath.
  std::optional<std::string> find(const std::string& name) const;
};

/// Finds assets by bare name: the asset root first, then each search folder in order.
class Files {
 public:
  static Files& get();
  void setAssetRoot(const std::string& dir);
  const std::string& getAssetRoot() const { return root_; }
  void addSearchPath(const std::string& folder);
  const std::vector<std::string>& getSearchPaths() const { return search_; }
  void clearSearchPaths();
  /// The root and search folders as they are now.
  AssetLookup lookup() const { return {root_, search_}; }
  /// Full path of an asset, or nothing when no folder has it. Absolute paths pass through.
  std::optional<std::string> fullPath(const std::string& name) const;
  /// The asset's bytes, or nothing when it is missing or unreadable.
  std::optional<std::string> readAsset(const std::string& name) const;
  /// Called with every bare name looked up and whether it was found (for traces of what a
  /// run loads); unset by default.
  std::function<void(const std::string& name, bool found)> onLookup;

  /// The folder the game may write to (created when missing). By default XDG_DATA_HOME's
  /// spotlight-salon, else ~/.local/share/spotlight-salon.
  std::string getWritablePath();
  void setWritablePath(const std::string& dir);
  /// The folder in use ("" while the default has not been looked up), creating nothing.
  const std::string& getWritablePathSetting() const { return writable_; }

 private:
  std::string root_ = ".";
  std::vector<std::string> search_;
  std::string writable_;
};

/// The largest file readWholeFile reads unless told otherwise.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;
/// The largest script or user-defaults file: far above any real one, small enough to read
/// at once.
constexpr std::size_t kMaxTextFileBytes = std::size_t(16) << 20;

/// Reads a whole regular file of at most `maxBytes`, or nothing. Folders, pipes, devices and
/// larger files are refused without waiting on them; `why` (when given) then says which.
std::optional<std::string> readWholeFile(const std::string& path,
                                         std::size_t maxBytes = kMaxFileBytes,
                                         std::string* why = nullptr);
/// Writes a file through a temporary name (the path + ".tmp" + the process id) and a rename,
/// so readers never see half a file.
bool writeFileAtomically(const std::string& path, const std::string& bytes);
/// Called with the path of every file writeFileAtomically has written (a browser copies its
/// writable folder to the page's lasting storage then); none by default.
void setFileWrittenHook(std::function<void(const std::string& path)> hook);
/// Removes the temporary files that writeFileAtomically left in `dir` when its process was
/// killed mid-write (those of processes still running are kept). Returns how many went.
int removeStaleTemporaries(const std::string& dir);

}  // namespace engine
