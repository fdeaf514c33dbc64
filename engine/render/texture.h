#pragma once
/// Pictures in memory (premultiplied RGBA8) and the cache that loads each file once.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

/// Side of the magenta square shown in place of a missing or broken picture.
constexpr int kPlaceholderSize = 64;

/// A picture: width x height pixels, rows from the top, each pixel R, G, B, A bytes with
/// the colour premultiplied by alpha.
class Texture : public Ref {
 public:
  /// An empty (transparent) picture.
  static RefPtr<Texture> create(int width, int height);
  /// Takes straight (not premultiplied) RGBA8 pixels and premultiplies them.
  static RefPtr<Texture> createFromStraightRGBA(int width, int height, const uint8_t* rgba);
  /// Decodes PNG or JPEG bytes; nullptr when they are not a picture.
  static RefPtr<Texture> decode(const std::string& bytes);
  /// The magenta placeholder.
  static RefPtr<Texture> placeholder();

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  /// Premultiplied RGBA8, row-major from the top row.
  const uint8_t* data() const { return pixels_.data(); }
  /// Bytes held (width x height x 4 for a usable picture).
  std::size_t byteSize() const { return pixels_.size(); }
  /// Writable pixels; asking for them marks the picture as changed.
  uint8_t* mutableData() {
    contentChanged();
    return pixels_.data();
  }
  std::vector<uint8_t>& pixels() {
    contentChanged();
    return pixels_;
  }
  /// The pixels for a writer that then says which rows it changed through rowsChanged().
  std::vector<uint8_t>& pixelsToChange() { return pixels_; }
  /// Marks the picture as changed (for writers that kept a pointer from mutableData()).
  void contentChanged() { rowsChanged(0, height_); }
  /// Marks rows [y0, y1) (from the top) as changed: only they are analysed again.
  void rowsChanged(int y0, int y1);
  /// Changes whenever the pixels may have changed; no two pictures ever share a value, so
  /// whatever is worked out from the pixels can be kept under it.
  uint64_t revision() const { return revision_; }
  /// Never shared by two pictures, whatever becomes of them.
  uint64_t id() const { return id_; }
  /// True when a row of [y0, y1) changed after the picture had revision `since` (true as
  /// well for rows whose changes it did not follow yet: rows are followed from the first
  /// time this is asked).
  bool rowsChangedAfter(uint64_t since, int y0, int y1) const;
  /// The file name it was loaded from ("" for made ones).
  const std::string& getName() const { return name_; }
  void setName(const std::string& n) { name_ = n; }
  bool isPlaceholder() const { return placeholder_; }

  /// Columns [x0, x1) of a row that hold any pixel other than (0, 0, 0, 0) (x0 == x1: none).
  struct RowSpan {
    int x0 = 0, x1 = 0;
  };
  /// Per-row visible spans, worked out when first asked after a change.
  const std::vector<RowSpan>& rowSpans() const;
  /// True when every pixel has alpha 255.
  bool isOpaque() const;

 private:
  void analyse() const;
  static uint64_t nextRevision();

  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::string name_;
  bool placeholder_ = false;
  uint64_t revision_ = nextRevision();
  uint64_t id_ = revision_;
  // Per row, the revision that last changed it (empty until rowsChangedAfter is asked).
  mutable std::vector<uint64_t> rowRevisions_;
  // Rows [dirtyY0_, dirtyY1_) have changed since they were last analysed; the spans and
  // row flags of the others hold.
  mutable int dirtyY0_ = 0, dirtyY1_ = 0;
  mutable bool analysedOnce_ = false;
  mutable int notOpaqueRows_ = 0;
  mutable std::vector<RowSpan> spans_;
  mutable std::vector<uint8_t> rowOpaque_;
};

/// The file of the asset root that lists, per screen, the pictures the screen loads (written
/// when the assets are built): a line "[key]" starts a screen, each line after it is a name.
constexpr const char* kScreenListsFile = "picture_lists.txt";

/// Loads pictures by bare name through the search folders, once per name.
class TextureCache {
 public:
  static TextureCache& get();
  /// The picture for a name; a missing or broken file gives the placeholder and one log line.
  Texture* addImage(const std::string& name);
  /// True when the name is cached (placeholder or not).
  bool contains(const std::string& name) const { return cache_.count(name) != 0; }
  /// Forgets every picture, prepared ones too: the next addImage reads the file again.
  void removeAllTextures();
  /// Forgets pictures that nothing else holds. The loop does this at the end of every frame
  /// that replaced the running scene, once the old scene is gone.
  void removeUnusedTextures();
  void removeTextureForKey(const std::string& name);
  std::size_t size() const { return cache_.size(); }
  /// Bytes of pixels that the cached pictures hold.
  std::size_t byteSize() const;

  /// Reads and decodes pictures ahead, on a background thread, so that addImage later takes each
  /// one ready (the lookup it traces and the file it reads are the same; a file changed in
  /// between is read again). Names already asked for are skipped; cached ones are kept from
  /// being released with the scene that holds them now. A picture asked
  /// for before it is ready loads at once, as without preparing. Prepared pictures that no
  /// addImage takes are dropped at the second scene change after they were asked for (the
  /// one that starts the scene they were for, when a loading screen asks).
  void prepare(const std::vector<std::string>& names);
  /// Hands over a picture the game decoded itself from the file at `name` as it is now (one
  /// it has just written), so that the next addImage of the name takes it instead of reading
  /// the file back; like a prepared one, it is not taken if the file changes meanwhile.
  void offer(const std::string& name, RefPtr<Texture> texture);
  /// True while asked-for pictures are still being read or decoded.
  bool preparing() const;
  /// Whether prepare() hands the work to a background thread. Where it cannot (a build
  /// without threads), the shell calls prepareStep() in the time a frame leaves over.
  static bool preparesInBackground();
  /// Reads and decodes the next picture asked for on the calling thread; false when none
  /// was waiting.
  bool prepareStep();
  /// Pictures prepared and not yet taken.
  std::size_t preparedCount() const;

  // --- what each screen loads, so that a loading screen can prepare the next one ----------
  /// Pictures asked for from now on (until the next call) are the screen `key`'s.
  void recordScreen(const std::string& key);
  /// Prepares the pictures of screen `key`: every one it has asked for in this run, and those
  /// the asset tree's kScreenListsFile recorded for it. They are kept untaken as long as
  /// `key` is the screen being recorded (through every scene change of a level that goes
  /// through several scenes), then dropped as prepare's are, counting from there.
  void prepareScreen(const std::string& key);
  /// The pictures known for screen `key`, in the order first asked for.
  std::vector<std::string> screenPictures(const std::string& key);
  /// Every screen's pictures in the form of kScreenListsFile.
  std::string screenListsText() const;
  /// Forgets what screens were seen to load, as at the start of a run (the file is read
  /// again when next needed).
  void forgetScreens();

 private:
  TextureCache();
  struct Preparation;
  struct ScreenList {
    std::vector<std::string> names;
    std::set<std::string> known;
    void add(const std::string& n) {
      if (known.insert(n).second) names.push_back(n);
    }
  };
  void sceneReleased();
  void prepare(const std::vector<std::string>& names, const std::string& screen);
  void readScreenLists();
  std::map<std::string, RefPtr<Texture>> cache_;
  std::map<std::string, ScreenList> screens_;
  std::string recording_;
  bool screenListsRead_ = false;
  Preparation* prep_ = nullptr;  // made on first use; lives as long as the process
};

}  // namespace engine
