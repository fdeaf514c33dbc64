#include "engine/render/texture.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "engine/base/log.h"
#include "engine/core/node_runtime.h"
#include "engine/core/threads.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/render/raster.h"

namespace engine {

uint64_t Texture::nextRevision() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

RefPtr<Texture> Texture::create(int width, int height) {
  RefPtr<Texture> t(new Texture());
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  t->width_ = width;
  t->height_ = height;
  t->pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return t;
}

RefPtr<Texture> Texture::createFromStraightRGBA(int width, int height, const uint8_t* rgba) {
  RefPtr<Texture> t = create(width, height);
  if (!rgba) return t;
  std::copy(rgba, rgba + t->pixels_.size(), t->pixels_.data());
  raster::kernels().premultiply(t->pixels_.data(), t->pixels_.size() / 4);
  return t;
}

RefPtr<Texture> Texture::decode(const std::string& bytes) {
  auto img = decodeImage(bytes);
  if (!img) return nullptr;
  // Premultiplied where it was decoded, and kept: no second picture-sized buffer.
  RefPtr<Texture> t(new Texture());
  t->width_ = img->width;
  t->height_ = img->height;
  t->pixels_ = std::move(img->rgba);
  raster::kernels().premultiply(t->pixels_.data(), t->pixels_.size() / 4);
  t->rowsChanged(0, t->height_);
  return t;
}

RefPtr<Texture> Texture::placeholder() {
  RefPtr<Texture> t = create(kPlaceholderSize, kPlaceholderSize);
  uint8_t* p = t->pixels_.data();
  for (std::size_t i = 0; i < t->pixels_.size(); i += 4) {
    p[i + 0] = 255;
    p[i + 1] = 0;
    p[i + 2] = 255;
    p[i + 3] = 255;
  }
  t->placeholder_ = true;
  return t;
}

void Texture::rowsChanged(int y0, int y1) {
  revision_ = nextRevision();
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_);
  if (y0 >= y1) return;
  if (!rowRevisions_.empty())
    std::fill(rowRevisions_.begin() + y0, rowRevisions_.begin() + y1, revision_);
  if (dirtyY0_ >= dirtyY1_) {
    dirtyY0_ = y0;
    dirtyY1_ = y1;
  } else {
    dirtyY0_ = std::min(dirtyY0_, y0);
    dirtyY1_ = std::max(dirtyY1_, y1);
  }
}

bool Texture::rowsChangedAfter(uint64_t since, int y0, int y1) const {
  if (since >= revision_) return false;
  if (rowRevisions_.size() != static_cast<std::size_t>(height_)) {
    // From here on rows are followed; what came before is not known.
    rowRevisions_.assign(static_cast<std::size_t>(height_), revision_);
    return true;
  }
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_);
  for (int y = y0; y < y1; ++y)
    if (rowRevisions_[static_cast<std::size_t>(y)] > since) return true;
  return false;
}

void Texture::analyse() const {
  if (!analysedOnce_ || spans_.size() != static_cast<std::size_t>(height_)) {
    spans_.assign(static_cast<std::size_t>(height_), RowSpan{});
    rowOpaque_.assign(static_cast<std::size_t>(height_), 0);
    notOpaqueRows_ = height_;
    dirtyY0_ = 0;
    dirtyY1_ = height_;
    analysedOnce_ = true;
  }
  const auto rowSpan = raster::kernels().rowSpan;
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  const bool whole = pixels_.size() == stride * static_cast<std::size_t>(height_);
  for (int y = dirtyY0_; y < dirtyY1_; ++y) {
    RowSpan span;
    bool opaque = false;
    if (whole) rowSpan(pixels_.data() + y * stride, width_, span.x0, span.x1, opaque);
    spans_[static_cast<std::size_t>(y)] = span;
    notOpaqueRows_ += int(rowOpaque_[static_cast<std::size_t>(y)]) - int(opaque);
    rowOpaque_[static_cast<std::size_t>(y)] = opaque;
  }
  dirtyY0_ = dirtyY1_ = 0;
}

const std::vector<Texture::RowSpan>& Texture::rowSpans() const {
  if (dirtyY0_ < dirtyY1_ || !analysedOnce_) analyse();
  return spans_;
}

bool Texture::isOpaque() const {
  if (dirtyY0_ < dirtyY1_ || !analysedOnce_) analyse();
  return notOpaqueRows_ == 0;
}

// --- cache -------------------------------------------------------------------------------

namespace {

// What a file was when it was read: a prepared picture is used only while the file is still
// the same one, unchanged.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeSec = 0;
  long mtimeNsec = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identify(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec};
}

}  // namespace

// One background thread reads and decodes the names asked for, one at a time, in order.
// Everything it shares with the game thread is behind the mutex; a picture it makes is
// handed over whole and only ever touched by one thread at a time.
struct TextureCache::Preparation {
  struct Job {
    std::string name;
    std::shared_ptr<const AssetLookup> where;
    uint64_t epoch;
    std::string screen;
  };
  struct Ready {
    std::string path;
    FileIdentity identity;
    RefPtr<Texture> texture;
    int changes = 0;     // scene changes since it was asked for
    std::string screen;  // the screen it was prepared for ("" none)
  };
  mutable std::mutex m;
  std::condition_variable wake;
  std::deque<Job> queue;
  std::set<std::string> asked;  // queued or being worked on
  std::string working;          // the name being worked on ("" none)
  bool abandoned = false;       // the game loaded `working` itself meanwhile
  std::map<std::string, Ready> ready;
  uint64_t epoch = 0;  // bumped when everything is forgotten
  bool started = false;

  void run() {
#if defined(__linux__)
    // Below the game thread: where both want the processor, frames come first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      wake.wait(lock, [this] { return !queue.empty(); });
      work(lock);
    }
  }

  // Reads and decodes the first queued name, with `lock` held on entry and exit (released
  // meanwhile); false when nothing was queued.
  bool work(std::unique_lock<std::mutex>& lock) {
    if (queue.empty()) return false;
    Job job = std::move(queue.front());
    queue.pop_front();
    working = job.name;
    abandoned = false;
    lock.unlock();
    Ready r;
    r.screen = job.screen;
    if (auto path = job.where->find(job.name)) {
      auto before = identify(*path);
      auto bytes = readWholeFile(*path);
      auto after = identify(*path);
      if (bytes && before && after && *before == *after) {
        r.texture = Texture::decode(*bytes);
        if (r.texture) {
          r.texture->isOpaque();  // the analysis too, off the game thread
          r.path = *path;
          r.identity = *before;
        }
      }
    }
    lock.lock();
    asked.erase(job.name);
    if (r.texture && !abandoned && job.epoch == epoch) ready.emplace(job.name, std::move(r));
    working.clear();
    abandoned = false;
    return true;
  }

  // Forgets whatever there is of `name`: queued, on its way or ready.
  void forget(const std::string& name) {
    std::lock_guard<std::mutex> lock(m);
    ready.erase(name);
    if (!asked.count(name)) return;
    asked.erase(name);
    if (working == name) abandoned = true;
    for (auto it = queue.begin(); it != queue.end(); ++it)
      if (it->name == name) {
        queue.erase(it);
        break;
      }
  }

  // The prepared picture of `name` when it came from `path` as the file is now.
  RefPtr<Texture> take(const std::string& name, const std::string& path) {
    Ready r;
    {
      std::lock_guard<std::mutex> lock(m);
      auto it = ready.find(name);
      if (it == ready.end()) return nullptr;
      r = std::move(it->second);
      ready.erase(it);
    }
    if (r.path != path || identify(path) != std::optional<FileIdentity>(r.identity)) return nullptr;
    return r.texture;
  }
};

TextureCache::TextureCache() {
  NodeRuntime::addSceneReleasedStep([] { TextureCache::get().sceneReleased(); });
#if defined(__GLIBC__)
  // Pictures are large and go when their scene goes: their memory should go back to the
  // system then. Left to itself the allocator raises the size from which it maps memory to
  // that of the largest block freed so far, and keeps later pictures of that size in its
  // heap, which it seldom gives back.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

TextureCache& TextureCache::get() {
  static TextureCache* c = new TextureCache();
  return *c;
}

Texture* TextureCache::addImage(const std::string& name) {
  if (!recording_.empty() && !name.empty() && name[0] != '/') screens_[recording_].add(name);
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second.get();
  RefPtr<Texture> tex;
  std::optional<std::string> path = Files::get().fullPath(name);
  if (prep_ && path) tex = prep_->take(name, *path);
  if (prep_) prep_->forget(name);  // loaded here now, whatever the thread was doing
  if (!tex) {
    std::optional<std::string> bytes;
    if (path) bytes = readWholeFile(*path);
    if (!bytes) {
      logOnce("picture:" + name, "missing picture: \"" + name + "\" (showing a placeholder)");
    } else {
      tex = Texture::decode(*bytes);
      if (!tex)
        logOnce("picture:" + name, "broken picture: \"" + name + "\" (showing a placeholder)");
    }
  }
  if (!tex) tex = Texture::placeholder();
  tex->setName(name);
  Texture* raw = tex.get();
  cache_[name] = tex;
  return raw;
}

void TextureCache::removeAllTextures() {
  cache_.clear();
  if (!prep_) return;
  std::lock_guard<std::mutex> lock(prep_->m);
  ++prep_->epoch;
  prep_->queue.clear();
  prep_->asked.clear();
  prep_->ready.clear();
  if (!prep_->working.empty()) prep_->abandoned = true;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second->referenceCount() <= 1) {
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& name) {
  cache_.erase(name);
  if (prep_) prep_->forget(name);
}

std::size_t TextureCache::byteSize() const {
  std::size_t n = 0;
  for (const auto& [name, tex] : cache_) n += tex->byteSize();
  return n;
}

void TextureCache::offer(const std::string& name, RefPtr<Texture> texture) {
  std::optional<std::string> path = Files::get().fullPath(name);
  std::optional<FileIdentity> identity = path ? identify(*path) : std::nullopt;
  if (!texture || !identity) return;
  cache_.erase(name);  // what it holds was read before the file was written again
  if (!prep_) prep_ = new Preparation();
  std::lock_guard<std::mutex> lock(prep_->m);
  prep_->ready[name] = Preparation::Ready{*path, *identity, std::move(texture), 0, ""};
}

void TextureCache::prepare(const std::vector<std::string>& names) { prepare(names, ""); }

void TextureCache::prepare(const std::vector<std::string>& names, const std::string& screen) {
  if (!prep_) prep_ = new Preparation();
  std::shared_ptr<const AssetLookup> where;
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(prep_->m);
    for (const std::string& name : names) {
      // Absolute names are the game's own files (a photograph), which it writes and reads
      // again at will: they are never read ahead.
      if (name.empty() || name[0] == '/' || prep_->asked.count(name)) continue;
      // Asked for again: kept as long as if it were asked for the first time now.
      if (auto it = prep_->ready.find(name); it != prep_->ready.end()) {
        it->second.changes = 0;
        it->second.screen = screen;
        continue;
      }
      // A picture the running scene holds would go with it at the scene change: it is kept
      // as if it had been read again.
      if (auto it = cache_.find(name); it != cache_.end()) {
        prep_->ready[name] = Preparation::Ready{"", {}, it->second, 0, screen};
        continue;
      }
      if (!where) where = std::make_shared<const AssetLookup>(Files::get().lookup());
      prep_->queue.push_back({name, where, prep_->epoch, screen});
      prep_->asked.insert(name);
      queued = true;
    }
    if (queued && !prep_->started && preparesInBackground()) {
      prep_->started = true;
      std::thread([p = prep_] { p->run(); }).detach();
    }
  }
  if (queued) prep_->wake.notify_one();
}

bool TextureCache::preparesInBackground() { return kHasThreads; }

bool TextureCache::prepareStep() {
  if (!prep_) return false;
  std::unique_lock<std::mutex> lock(prep_->m);
  return prep_->work(lock);
}

bool TextureCache::preparing() const {
  if (!prep_) return false;
  std::lock_guard<std::mutex> lock(prep_->m);
  return !prep_->queue.empty() || !prep_->working.empty();
}

std::size_t TextureCache::preparedCount() const {
  if (!prep_) return 0;
  std::lock_guard<std::mutex> lock(prep_->m);
  return prep_->ready.size();
}

void TextureCache::recordScreen(const std::string& key) { recording_ = key; }

void TextureCache::forgetScreens() {
  screens_.clear();
  recording_.clear();
  screenListsRead_ = false;
}

void TextureCache::readScreenLists() {
  if (screenListsRead_) return;
  screenListsRead_ = true;
  // Looked up outside the game's trace of the files it loads: the list only says what to read
  // ahead, and reading ahead changes nothing the game does.
  auto path = Files::get().lookup().find(kScreenListsFile);
  auto text = path ? readWholeFile(*path, std::size_t(1) << 20) : std::nullopt;
  if (!text) return;
  ScreenList* list = nullptr;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      list = &screens_[line.substr(1, line.size() - 2)];
    } else if (list) {
      list->add(line);
    }
  }
}

void TextureCache::prepareScreen(const std::string& key) { prepare(screenPictures(key), key); }

std::vector<std::string> TextureCache::screenPictures(const std::string& key) {
  readScreenLists();
  auto it = screens_.find(key);
  return it == screens_.end() ? std::vector<std::string>{} : it->second.names;
}

std::string TextureCache::screenListsText() const {
  std::string out;
  for (const auto& [key, list] : screens_) {
    if (list.names.empty()) continue;
    out += "[" + key + "]\n";
    for (const auto& n : list.names) out += n + "\n";
  }
  return out;
}

void TextureCache::sceneReleased() {
  removeUnusedTextures();
  if (prep_) {
    std::lock_guard<std::mutex> lock(prep_->m);
    for (auto it = prep_->ready.begin(); it != prep_->ready.end();) {
      // A level's later screens, and what a tap brings in, are as much its screen's as the
      // first: they are kept while that screen runs and count down once the game moved on.
      Preparation::Ready& r = it->second;
      if (!r.screen.empty() && r.screen == recording_) {
        r.changes = 0;
        ++it;
      } else {
        it = ++r.changes > 2 ? prep_->ready.erase(it) : std::next(it);
      }
    }
  }
#if defined(__GLIBC__)
  // The old scene's smaller pictures, labels and nodes were freed inside the heap, between
  // blocks still in use: handed back now, they do not add to the next scene's footprint.
  malloc_trim(0);
#endif
}

}  // namespace engine
