#pragma once
// The gallery: screenshots of every scene at its telling moments, taken while the whole
// game plays itself on each surface, and one contact sheet per level that puts them side
// by side.
#include <map>
#include <string>
#include <vector>

class Gallery {
 public:
  /// Pictures go into `folder`: <surface>/<group>/<step>.png and one <group>.png a group.
  explicit Gallery(std::string folder);

  /// The surface the next screenshots are of, as "WxH".
  void startSurface(const std::string& surface);
  /// Writes the running scene as <folder>/<surface>/<name>, `name` being "<group>/<step>.png"
  /// as the whole-game scripts name their shots. False (and nothing written) for a name that
  /// is not such a plain relative name, or when the file cannot be written.
  bool shot(const std::string& name);
  /// Writes one contact sheet per group: every step of the group in the order it was taken,
  /// each with the surfaces side by side. Returns how many sheets were written.
  int writeSheets();

  int shots() const { return shots_; }
  const std::string& folder() const { return folder_; }

 private:
  struct Group {
    std::vector<std::string> steps;  // in the order of their first shot
  };
  bool writeSheet(const std::string& group, const Group& g);

  std::string folder_;
  std::string surface_;
  std::vector<std::string> surfaces_;
  std::vector<std::string> order_;  // groups in the order of their first shot
  std::map<std::string, Group> groups_;
  int shots_ = 0;
};
