// salon-svg: renders one art source (a single SVG, or a template with its table of rows) to
// PNG or JPEG pictures, in one process through librsvg's C API.
//
//   salon-svg --lib DIR --out DIR [--list] [--depfile FILE] SOURCE.svg [TABLE.tsv]
//
// A single source "Name.svg" makes "Name.png"; "Name.jpg.svg" makes "Name.jpg". With a
// table, each row makes the picture named in its first column, with the row's values as
// template parameters. `--list` prints the output names instead of rendering (the build uses
// it to learn a family's outputs). `--depfile` writes the library files the source included, in
// make's syntax, so that the build remakes a picture only when its own includes change. Every
// picture is rendered at the pixel size the SVG root states; PNGs are always RGBA with no time or
// text chunks, so runs are byte-identical.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tools/svg/template.h"

namespace fs = std::filesystem;
using salon_art::Scope;

namespace {

struct Row {
  std::string output;
  Scope params;
  int line = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw salon_art::TemplateError{"cannot read " + path, true};
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// "key = value" lines; '#' starts a comment line.
Scope readPalette(const std::string& path) {
  Scope s;
  if (!fs::exists(path)) return s;
  std::istringstream in(readFile(path));
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == '#') continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos)
      throw salon_art::TemplateError{path + ":" + std::to_string(n) + ": expected key = value",
                                     true};
    auto trim = [](std::string t) {
      t.erase(0, t.find_first_not_of(" \t"));
      t.erase(t.find_last_not_of(" \t\r") + 1);
      return t;
    };
    s[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return s;
}

// Header row: names of the columns (the first is the output name). Blank and '#' lines skip.
std::vector<Row> readTable(const std::string& path) {
  std::istringstream in(readFile(path));
  std::vector<std::string> header;
  std::vector<Row> rows;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
    auto cells = splitTabs(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    if (cells.size() != header.size())
      throw salon_art::TemplateError{path + ":" + std::to_string(n) + ": " +
                                         std::to_string(cells.size()) + " cells, header has " +
                                         std::to_string(header.size()),
                                     true};
    Row r;
    r.output = cells[0];
    r.line = n;
    for (std::size_t i = 1; i < cells.size(); ++i) r.params[header[i]] = cells[i];
    rows.push_back(r);
  }
  return rows;
}

bool writeAll(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

void pngWrite(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), len);
}
void pngFlush(png_structp) {}

// Straight RGBA rows, top first.
std::string encodePng(int w, int h, const std::vector<unsigned char>& rgba) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_compression_level(png, 9);
  png_set_filter(png, 0, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * w * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void jpgWrite(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
}

// rsvg draws text only with fonts fontconfig knows and silently falls back otherwise, so a
// source with text checks that the game's bold face is what "Open Sans" bold resolves to.
void checkFont() {
  static bool done = false;
  if (done) return;
  done = true;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("Open Sans:bold"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  std::string file;
  FcChar8* f = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch)
    file = reinterpret_cast<const char*>(f);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  if (fs::path(file).filename() != "OpenSans-Bold.ttf")
    throw salon_art::TemplateError{
        "the text font 'Open Sans' bold resolves to '" + file +
            "', not OpenSans-Bold.ttf: install fonts-open-sans (scripts/install-deps.sh)",
        true};
}

// `size` (when not 0 x 0) renders the picture scaled to that many pixels instead of the size
// its root states: the desktop icons are the game's icon at the sizes desktops look for.
void renderOne(const std::string& svg, const std::string& outPath, const std::string& what,
               std::pair<int, int> size) {
  if (svg.find("<text") != std::string::npos) checkFont();
  GError* err = nullptr;
  RsvgHandle* h =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  if (!h) {
    std::string m = err ? err->message : "unknown error";
    if (err) g_error_free(err);
    throw salon_art::TemplateError{what + ": not a valid SVG: " + m, true};
  }
  rsvg_handle_set_dpi(h, 96);
  gdouble wd = 0, hd = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &wd, &hd) || wd < 1 || hd < 1) {
    g_object_unref(h);
    throw salon_art::TemplateError{what + ": the <svg> root needs width and height in px", true};
  }
  int w = static_cast<int>(std::lround(wd)), hh = static_cast<int>(std::lround(hd));
  if (size.first > 0) std::tie(w, hh) = size;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, hh);
  cairo_t* cr = cairo_create(surf);
  RsvgRectangle vp{0, 0, static_cast<double>(w), static_cast<double>(hh)};
  bool ok = rsvg_handle_render_document(h, cr, &vp, &err);
  cairo_destroy(cr);
  g_object_unref(h);
  if (!ok) {
    std::string m = err ? err->message : "unknown error";
    if (err) g_error_free(err);
    cairo_surface_destroy(surf);
    throw salon_art::TemplateError{what + ": rendering failed: " + m, true};
  }
  cairo_surface_flush(surf);
  const unsigned char* src = cairo_image_surface_get_data(surf);
  int stride = cairo_image_surface_get_stride(surf);
  bool jpg = outPath.size() > 4 && outPath.compare(outPath.size() - 4, 4, ".jpg") == 0;
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * hh * 4);
  for (int y = 0; y < hh; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(src + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      unsigned char* d = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      if (jpg) {
        // A JPEG has no alpha: what is transparent shows white, as on a page.
        d[0] = static_cast<unsigned char>(r + (255 - a));
        d[1] = static_cast<unsigned char>(g + (255 - a));
        d[2] = static_cast<unsigned char>(b + (255 - a));
        d[3] = 255;
      } else if (a == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
      } else {
        d[0] = static_cast<unsigned char>((r * 255 + a / 2) / a);
        d[1] = static_cast<unsigned char>((g * 255 + a / 2) / a);
        d[2] = static_cast<unsigned char>((b * 255 + a / 2) / a);
        d[3] = static_cast<unsigned char>(a);
      }
    }
  }
  cairo_surface_destroy(surf);
  std::string bytes;
  if (jpg) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * hh * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * hh; i < n; ++i)
      std::memcpy(&rgb[i * 3], &px[i * 4], 3);
    stbi_write_jpg_to_func(jpgWrite, &bytes, w, hh, 3, rgb.data(), 92);
  } else {
    bytes = encodePng(w, hh, px);
  }
  if (bytes.empty() || !writeAll(outPath, bytes))
    throw salon_art::TemplateError{what + ": cannot write " + outPath, true};
}

std::string defaultOutput(const std::string& source) {
  std::string stem = fs::path(source).filename().string();
  stem = stem.substr(0, stem.size() - 4);  // ".svg"
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".jpg") == 0) return stem;
  return stem + ".png";
}

// make's escaping: spaces and '#' get a backslash, '$' is doubled.
std::string depEscape(const std::string& path) {
  std::string r;
  for (char c : path) {
    if (c == ' ' || c == '#') r += '\\';
    if (c == '$') r += '$';
    r += c;
  }
  return r;
}

void writeDepfile(const std::string& file, const std::string& outDir, const std::vector<Row>& rows,
                  const std::set<std::string>& deps, const std::string& what) {
  std::string text;
  for (const Row& r : rows) text += depEscape(fs::absolute(outDir + "/" + r.output).string()) + " ";
  text += ":";
  for (const std::string& d : deps) text += " \\\n  " + depEscape(fs::absolute(d).string());
  text += "\n";
  if (!writeAll(file, text)) throw salon_art::TemplateError{what + ": cannot write " + file, true};
}

int usage() {
  std::cerr << "usage: salon-svg --lib DIR --out DIR [--list] [--depfile FILE] [--size WxH] "
               "SOURCE.svg [TABLE.tsv]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lib, out, source, table, depfile;
  bool list = false;
  std::pair<int, int> size{0, 0};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--lib" && i + 1 < argc)
      lib = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--list")
      list = true;
    else if (a == "--depfile" && i + 1 < argc)
      depfile = argv[++i];
    else if (a == "--size" && i + 1 < argc) {
      int w = 0, h = 0;
      char tail = 0;
      if (std::sscanf(argv[++i], "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 8192 ||
          h > 8192) {
        std::cerr << "salon-svg: bad --size '" << argv[i] << "' (expected WxH)\n";
        return usage();
      }
      size = {w, h};
    } else if (a.size() > 4 && a.compare(a.size() - 4, 4, ".svg") == 0 && source.empty())
      source = a;
    else if (a.size() > 4 && a.compare(a.size() - 4, 4, ".tsv") == 0 && table.empty())
      table = a;
    else {
      std::cerr << "salon-svg: unknown argument '" << a << "'\n";
      return usage();
    }
  }
  if (source.empty() || (!list && (lib.empty() || out.empty()))) return usage();
  try {
    std::vector<Row> rows;
    if (table.empty())
      rows.push_back(Row{defaultOutput(source), {}, 0});
    else
      rows = readTable(table);
    if (list) {
      for (auto& r : rows) std::cout << r.output << "\n";
      return 0;
    }
    fs::create_directories(out);
    Scope palette = readPalette(lib + "/palette.txt");
    std::string text = readFile(source);
    salon_art::TemplateExpander ex(lib);
    for (const Row& r : rows) {
      Scope scope = palette;
      for (auto& [k, v] : r.params) scope[k] = v;
      scope["name"] = r.output;
      std::string what =
          source + (table.empty() ? "" : " (" + table + " row " + std::to_string(r.line) + ")");
      std::string svg;
      try {
        svg = ex.expand(text, source, scope);
      } catch (salon_art::TemplateError& e) {
        throw salon_art::TemplateError{what + ": " + e.message, true};
      }
      renderOne(svg, out + "/" + r.output, what, size);
    }
    if (!depfile.empty()) writeDepfile(depfile, out, rows, ex.includedFiles(), source);
  } catch (salon_art::TemplateError& e) {
    std::cerr << "salon-svg: " << e.message << "\n";
    return 1;
  } catch (std::exception& e) {
    std::cerr << "salon-svg: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
