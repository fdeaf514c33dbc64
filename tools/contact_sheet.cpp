// salon-contact-sheet: one PNG showing every picture of a folder on a grid, each with its
// name and pixel size, over a checkerboard so that transparency shows. For review only.
//
//   salon-contact-sheet --title NAME --out SHEET.png [--columns N] [--cell PX] DIR
#include <cairo.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Collects the .png and .jpg files lying directly in one folder, sorts them with naturalLess,
// decodes each through load into a Picture, and draws them with cairo into a single image that is
// written at the end. The sheet's size follows from the number of pictures, so all are decoded and
// held in memory before drawing starts. A Picture does not free its surface; main does that after
// the sheet is written. A file that cannot be decoded still takes its cell, in magenta, and does
// not change the exit status.
struct Picture {
  std::string name;
  int w = 0, h = 0;
  cairo_surface_t* surf = nullptr;  // premultiplied ARGB32, or null when unreadable
};

// Compares names with runs of digits taken as numbers.
bool naturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      std::string na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
      // Without leading zeros a longer run is a larger number, so the digits need no converting,
      // however many there are: 007 and 12 leave 7 and 12, and the shorter is less. A run of zeros
      // only becomes empty, since min turns npos into the run's length.
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = i2, j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i, ++j;
    }
  }
  // One of the names has run out here. The plain comparison below separates names that differ only
  // in zeros, such as a1 and a01, so two different names never count as equal and the sort order
  // is fixed.
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;
}

// Returns a surface the caller must destroy, or null when stb_image cannot decode the bytes.
// Asking for 4 channels gives RGBA even for a JPEG, whose alpha is then 255.
cairo_surface_t* load(const fs::path& p, int& w, int& h) {
  std::ifstream f(p, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  int n = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!px) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* d = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* q = px + (static_cast<std::size_t>(y) * w + x) * 4;
      unsigned a = q[3];
      // Cairo's ARGB32 wants colour already multiplied by alpha, in one native-endian word: a red
      // of 200 with alpha 128 is stored as 200 * 128 / 255 = 100.
      uint32_t v =
          (a << 24) | ((q[0] * a / 255) << 16) | ((q[1] * a / 255) << 8) | (q[2] * a / 255);
      reinterpret_cast<uint32_t*>(d + static_cast<std::size_t>(y) * stride)[x] = v;
    }
  cairo_surface_mark_dirty(s);
  stbi_image_free(px);
  return s;
}

void text(cairo_t* cr, double x, double y, double maxW, const std::string& s, double size) {
  cairo_set_font_size(cr, size);
  std::string t = s;
  cairo_text_extents_t ext;
  cairo_text_extents(cr, t.c_str(), &ext);
  // Each pass drops four characters and adds three dots, so the text gets one shorter: abcdefgh
  // becomes abcd... and then abc... and so on. It stops at four characters, even if they are still
  // too wide.
  while (ext.x_advance > maxW && t.size() > 4) {
    t = t.substr(0, t.size() - 4) + "...";
    cairo_text_extents(cr, t.c_str(), &ext);
  }
  cairo_move_to(cr, x + (maxW - ext.x_advance) / 2, y);
  cairo_show_text(cr, t.c_str());
}

}  // namespace

// Exits with 2 without --out and with 1 when the PNG cannot be written. The lower bounds of 1
// column and 64 pixels keep the divisions by columns valid and the picture box, cell - 16,
// positive.
int main(int argc, char** argv) {
  std::string title = "pictures", out, dir;
  int columns = 6, cell = 220;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--title" && i + 1 < argc)
      title = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--columns" && i + 1 < argc)
      columns = std::max(1, std::atoi(argv[++i]));
    else if (a == "--cell" && i + 1 < argc)
      cell = std::max(64, std::atoi(argv[++i]));
    else
      dir = a;
  }
  if (out.empty()) {
    std::cerr << "usage: salon-contact-sheet --title NAME --out SHEET.png DIR\n";
    return 2;
  }
  std::vector<Picture> pics;
  if (fs::is_directory(dir)) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir)) {
      auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".png" || ext == ".jpg")) files.push_back(e.path());
    }
    // Numbered families read in their own order: Level2 before Level10.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
      return naturalLess(a.filename().string(), b.filename().string());
    });
    for (auto& p : files) {
      Picture pic;
      pic.name = p.filename().string();
      pic.surf = load(p, pic.w, pic.h);
      pics.push_back(pic);
    }
  }
  // Rounds up: 13 pictures in 6 columns give (13 + 5) / 6 = 3 rows. At least one row is kept, so
  // an empty or absent folder still gives a sheet.
  int rows = std::max(1, static_cast<int>((pics.size() + columns - 1) / columns));
  int labelH = 40, header = 60;
  int W = columns * cell, H = header + rows * (cell + labelH);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.2);
  cairo_paint(cr);
  cairo_select_font_face(cr, "Open Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_source_rgb(cr, 1, 1, 1);
  std::ostringstream t;
  t << title << "  (" << pics.size() << " pictures)";
  text(cr, 0, 40, W, t.str(), 28);
  for (std::size_t i = 0; i < pics.size(); ++i) {
    const Picture& p = pics[i];
    double x0 = (i % columns) * cell, y0 = header + (i / columns) * (cell + labelH);
    double box = cell - 16;
    // Checkerboard.
    for (int cy = 0; cy < box; cy += 12)
      for (int cx = 0; cx < box; cx += 12) {
        bool dark = ((cx / 12) + (cy / 12)) % 2;
        cairo_set_source_rgb(cr, dark ? 0.72 : 0.86, dark ? 0.72 : 0.86, dark ? 0.72 : 0.86);
        cairo_rectangle(cr, x0 + 8 + cx, y0 + 8 + cy, std::min(12.0, box - cx),
                        std::min(12.0, box - cy));
        cairo_fill(cr);
      }
    if (p.surf) {
      // Fits the picture into the box but enlarges it at most twice. With the default cell the box
      // is 204, so a 100 x 50 picture is drawn at 200 x 100, 2 pixels from the box's left and 52
      // from its top.
      double s = std::min({box / p.w, box / p.h, 2.0});
      cairo_save(cr);
      cairo_translate(cr, x0 + 8 + (box - p.w * s) / 2, y0 + 8 + (box - p.h * s) / 2);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, p.surf, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      cairo_set_source_rgb(cr, 1, 0, 1);
      cairo_rectangle(cr, x0 + 8, y0 + 8, box, box);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    text(cr, x0 + 4, y0 + cell + 6, cell - 8, p.name, 14);
    std::ostringstream sz;
    if (p.surf)
      sz << p.w << " x " << p.h;
    else
      sz << "UNREADABLE";
    cairo_set_source_rgb(cr, 0.75, 0.85, 1);
    text(cr, x0 + 4, y0 + cell + 26, cell - 8, sz.str(), 13);
  }
  cairo_destroy(cr);
  fs::create_directories(fs::path(out).parent_path());
  cairo_status_t st = cairo_surface_write_to_png(sheet, out.c_str());
  cairo_surface_destroy(sheet);
  for (auto& p : pics)
    if (p.surf) cairo_surface_destroy(p.surf);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::cerr << "salon-contact-sheet: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
