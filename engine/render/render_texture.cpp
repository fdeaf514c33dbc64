/*
 * Keeps a picture in a texture's pixel buffer, draws node trees into it with a renderer of its
 * own, and shows, reads, copies or saves the result. A drawing pass lends the buffer to a frame
 * and takes it back at the end, so drawing makes no copy of the pixels. The drawing flag is only a
 * record: visiting and clearing act at once whatever it says. Rows are stored from the top while
 * callers count y from the bottom, so drawing and pixel reads both flip y. Background saves work
 * on their own copy of the pixels and are chained so that their writes happen one after another.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/threads.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"

namespace engine {
namespace {

// Turns a 0 to 1 channel into a byte, rounding to nearest: 0.5 gives 127.5, so 128. The test is
// written as !(v > 0) so that NaN also ends up as 0 and never reaches lround.
uint8_t unit(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// The name is appended to the writable folder's path, so a separator or ".." would lead out of
// that folder, and an embedded null would cut the path short where it is read as a C string.
bool isPlainFileName(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos && n.find('\0') == std::string::npos;
}

}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
  return RefPtr<RenderTexture>(new RenderTexture(width, height));
}

RenderTexture::RenderTexture(int width, int height) : renderer_(std::make_unique<Renderer>()) {
  if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    logLine("RenderTexture: size " + std::to_string(width) + "x" + std::to_string(height) +
            " limited to 0.." + std::to_string(kMaxPictureSide));
  width_ = std::clamp(width, 0, kMaxPictureSide);
  height_ = std::clamp(height, 0, kMaxPictureSide);
  texture_ = Texture::create(width_, height_);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize({static_cast<float>(width_), static_cast<float>(height_)});
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  clear(r, g, b, a);
  drawing_ = true;
}

void RenderTexture::end() { drawing_ = false; }

void RenderTexture::visit(Node* node) {
  if (!node || width_ == 0 || height_ == 0) return;
  // Draw straight into the picture's own pixels: lend them to the frame for the pass.
  frame_.width = width_;
  frame_.height = height_;
  // Between the two swaps the texture holds the frame's old buffer, not the picture, so nothing
  // may read the texture until the second swap.
  frame_.pixels.swap(texture_->pixelsToChange());
  // Maps y up to rows counted down, as height - y: in a picture 100 high, y = 30 lands at 70.
  renderer_->begin(&frame_, {1, 0, 0, -1, 0, static_cast<float>(height_)});
  renderer_->renderSubtree(node, Affine::identity());
  renderer_->end();
  frame_.pixels.swap(texture_->pixelsToChange());
  // Only the rows drawn on are worked out again when the picture is next shown.
  Renderer::Rows rows = renderer_->touchedRows();
  texture_->rowsChanged(rows.y0, rows.y1);
}

// Puts the earlier flag back instead of calling end(), so a call made inside an open pass leaves
// that pass open.
void RenderTexture::renderNode(Node* node) {
  bool was = drawing_;
  begin();
  visit(node);
  drawing_ = was;
}

// Alpha is converted first because the stored colour channels are scaled by it.
void RenderTexture::clear(float r, float g, float b, float a) {
  uint8_t A = unit(a);
  uint8_t px[4] = {premultiplyChannel(unit(r), A), premultiplyChannel(unit(g), A),
                   premultiplyChannel(unit(b), A), A};
  auto& p = texture_->pixels();
  for (std::size_t i = 0; i + 4 <= p.size(); i += 4) std::copy(px, px + 4, &p[i]);
}

RefPtr<Texture> RenderTexture::snapshot() const {
  RefPtr<Texture> t = Texture::create(width_, height_);
  std::copy(texture_->data(), texture_->data() + texture_->byteSize(), t->mutableData());
  return t;
}

uint8_t RenderTexture::alphaAt(int x, int y) const { return pixelAt(x, y).a; }

// The row is flipped before indexing: in a picture 4 wide and 10 high, (1, 0) is in row 9, at byte
// (9 * 4 + 1) * 4 = 148.
Color4B RenderTexture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p =
      texture_->data() + (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

namespace {
// Raised on the calling thread and lowered on whichever thread finishes the job, hence atomic.
std::atomic<int> savesUnderWay{0};
}  // namespace

bool RenderTexture::savingInBackground() { return savesUnderWay.load() > 0; }

std::shared_future<RenderTexture::BackgroundSave> RenderTexture::saveToFileInBackground(
    const std::string& fileName) {
  BackgroundSave refused;
  refused.path = Files::get().getWritablePath() + "/" + fileName;
  if (!isPlainFileName(fileName)) {
    refused.error = "RenderTexture: not saving to \"" + fileName + "\": not a plain file name";
    // A refusal comes back as a future that is already complete, so callers handle it like any
    // other result.
    std::promise<BackgroundSave> done;
    done.set_value(std::move(refused));
    return done.get_future().share();
  }
  std::vector<uint8_t> pixels(texture_->data(), texture_->data() + texture_->byteSize());
  // Saves follow each other in the order they were asked for: two at once would write the
  // same temporary file, and the later picture must be the one that stays. Each waits for the
  // write of the one before (not for its result, which the game may let go of long before).
  static std::shared_future<void> lastWrite;
  // The earlier signal must be taken before it is replaced below, or the job would wait for
  // itself. It is not valid for the first save. No lock guards this static, so calls must all come
  // from one thread.
  std::shared_future<void> before = lastWrite;
  auto written = std::make_shared<std::promise<void>>();
  lastWrite = written->get_future().share();
  // Counted before the job starts, so savingInBackground() is already true when this call returns.
  ++savesUnderWay;
  auto job = [w = width_, h = height_, pixels = std::move(pixels), path = refused.path, before,
              written]() mutable {
    // Signals the next save and lowers the count however the job ends, by return or by exception.
    // The set flag matters because a promise throws if it is fulfilled twice. The count falls only
    // when the job ends, so it covers the decoding as well.
    struct Done {
      std::shared_ptr<std::promise<void>> written;
      bool set = false;
      void now() {
        if (!set) written->set_value();
        set = true;
      }
      ~Done() {
        now();
        --savesUnderWay;
      }
    } done{written};
    BackgroundSave r;
    r.path = path;
    // Encoding comes before the wait, so several saves can encode at the same time and only their
    // writes queue up.
    std::string bytes = encodePng(w, h, pixels.data());
    if (before.valid()) before.wait();
    before = {};
    const bool ok = !bytes.empty() && writeFileAtomically(path, bytes);
    // Signalled as soon as the write is over, failed or not, so the next save does not wait for
    // the decoding below.
    done.now();
    if (!ok) {
      r.error = "RenderTexture: cannot write " + path;
      return r;
    }
    r.saved = true;
    // May be null even though saved is true, so users of the result must check it separately.
    r.written = Texture::decode(bytes);
    if (r.written) r.written->isOpaque();  // its analysis, off the frame too
    return r;
  };
  // Here an earlier save has already finished inside its own call, so the job's wait returns at
  // once.
  if (!kHasThreads) {
    // Without threads (the browser build) the save is made at once, as saveToFile makes it.
    std::promise<BackgroundSave> now;
    now.set_value(job());
    return now.get_future().share();
  }
  // The async policy is required: a deferred job would run only when its future is asked for, and
  // a later save could wait for it forever.
  return std::async(std::launch::async, std::move(job)).share();
}

bool RenderTexture::saveToFile(const std::string& fileName) {
  if (!isPlainFileName(fileName)) {
    logLine("RenderTexture: not saving to \"" + fileName + "\": not a plain file name");
    return false;
  }
  std::string path = Files::get().getWritablePath() + "/" + fileName;
  if (!savePng(path, width_, height_, texture_->data())) {
    logLine("RenderTexture: cannot write " + path);
    return false;
  }
  return true;
}

// The whole picture is stretched over the node's content size, tinted by the node's colour and
// opacity.
void RenderTexture::draw(Renderer& r, const Affine& world) {
  Color3B c = getColor();
  r.drawTexture(*texture_, {0, 0, static_cast<float>(width_), static_cast<float>(height_)},
                getContentSize(), world, Color4B(c.r, c.g, c.b, getOpacity()), blend_, false,
                false);
}

// Passes the same arguments as draw(), and the two must be changed together or the reported area
// will not match what is drawn.
bool RenderTexture::drawnArea(const Renderer& r, const Affine& world, Rect& pixels,
                              bool& replaces) const {
  Color3B c = getColor();
  return r.quadArea(texture_.get(), {0, 0, static_cast<float>(width_), static_cast<float>(height_)},
                    getContentSize(), world, Color4B(c.r, c.g, c.b, getOpacity()), blend_, false,
                    false, pixels, replaces);
}

std::string RenderTexture::describe() const {
  return "pixels=" + std::to_string(width_) + "x" + std::to_string(height_);
}

}  // namespace engine
