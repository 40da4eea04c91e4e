// A drawing of 10^4, 10^5 and 10^6 elements in the proportions of the sample drawing's
// families (lines, arcs, texts, fills, dimensions, symbols) taken through the steps a user
// waits for: open (read the file, draw it in the window, render the picture), fit, pan,
// zoom (each with the picture rendered), a pick at a device point, one change of an element
// with its redraw and the end-of-command update pass, the first change of elements far
// from the last change, a move of an element and its undo, save and reopen. Every step is
// one benchmark of its own per size, run in size order on one drawing per size, so the
// times of a step give its growth with the drawing. The counters give the model's arrays
// (element and data words allocated), the resident memory the first drawing of the model
// added (the display structures) and the process's peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "base/blkall.h"
#include "base/words.h"
#include "bench_session.h"
#include "bench_store.h"
#include "datamgmt/dmca.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/screen/dpgen.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "phigs/phigs.h"
#include "regen/elxform.h"
#include "session/profile.h"
#include "tavrin.h"
#include "ui/text16.h"

namespace {

constexpr double kPi = std::numbers::pi;
// One tile of the drawing: 33 lines, 5 arcs, 6 texts, 3 fills, a dimension of 7 elements
// (three lines, two arrows, its text and the dimension element) and 6 symbol instances:
// 60 elements, the sample drawing's families in its proportions.
constexpr int32_t kTile = 60;
constexpr double kTileW = 12.0, kTileH = 7.2;
constexpr int32_t kMaxInstances = 60000;
// Lines changed once each by the far-change step, and so its iterations at every size.
constexpr int32_t kFarLines = 20;

struct Scene {
  int32_t n = 0;             // elements asked for
  int32_t made = 0;          // elements made
  int32_t wdo = 0, key = 0;  // the window and the model's key in it
  std::string file, saved;
  std::vector<ELEM_REF> lines;  // lines of the middle tiles, for the change and the move
  std::vector<ELEM_REF> far;    // lines of one colour from the start, for the far change
  double ext[4] = {0, 0, 0, 0};
  double model_words = 0, display_bytes = 0;
  int32_t width = 0, height = 0;  // of the workstation's picture
  int32_t instances = 0;
};
Scene g;

long rss_kb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peak_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

std::string scratch(const char* what) {
  return std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/tavrin-scale-" +
         what + "-" + std::to_string(getpid()) + ".rvd";
}

void start_session() {
  static bool started = false;
  if (started) return;
  started = true;
  bench_langstart(bench_install_root(), true);
  phigs_log_enable(0);
  bench_openwk();
  phstat.openwk = 1;
  int32_t st = 0;
  GIINIT(1, st);
  // The pick filter of the session's workstation: elements of name set 1 are pickable.
  const int32_t pick[1] = {1}, none[1] = {0};
  gi_pspkft(1, 1, 1, pick, 0, none);
  DPINIT();
  md_micainit(md_anchor(), st);
  mf_storestart();
  bench_catinit();
  dmca_start();
  pf_stddirs();
  dm_inienv(st);
  std::atexit([] {
    unlink(scratch("open").c_str());
    unlink(scratch("saved").c_str());
  });
}

struct Maker {
  int32_t status = 0, count = 0, instances = 0;
  ELEM_REF add(int32_t type, int32_t sub, const std::vector<double>& v, int32_t colour = 1) {
    if (status != 0) return ELEM_REF{0, 0};
    const int32_t d[8] = {type, sub, 1, 0, 0, colour, 0, 0};
    int32_t id = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, status);
    if (status == 0) ++count;
    return r;
  }
  ELEM_REF add_words(int32_t type, int32_t sub, const std::vector<int32_t>& w, int32_t colour) {
    ELEM_REF e = add(type, sub, std::vector<double>(w.size(), 0.0), colour);
    if (status == 0) el_putwords(e, static_cast<int32_t>(w.size()), 0, w.data());
    return e;
  }
  ELEM_REF line(double x0, double y0, double x1, double y1, int32_t colour = 1) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const double a = -(y1 - y0) / len, b = (x1 - x0) / len;
    return add(2, 0, {a, b, a * x0 + b * y0, b * x0 - a * y0, b * x1 - a * y1}, colour);
  }
  ELEM_REF text(const char* s, double x, double y, double h, int32_t sub = 0) {
    const int32_t units = static_cast<int32_t>(std::strlen(s));
    const int32_t n = 9 + (2 * units + 3) / 4;
    std::vector<int32_t> v(static_cast<std::size_t>(n), 0);
    const float ch = static_cast<float>(h);
    v[0] = word_fromflt(ch);
    int32_t a = 0, vd = 0, f1 = 0, f2 = 0, j = 0, ha = 0, va = 0, slant = 0, last = 0, font = 0;
    txt_unpkattr(0, v[1], a, vd, f1, f2, j, ha, va);
    v[2] = word_fromflt(static_cast<float>(x));
    v[3] = word_fromflt(static_cast<float>(y));
    v[4] = word_fromflt(ch * 0.7f);
    txt_unpkfont(0, v[5], slant, last, font);
    v[6] = word_fromflt(ch * 0.85f);
    v[7] = word_fromflt(ch * 1.5f);
    std::vector<TEXT16> u(static_cast<std::size_t>(2 * (n - 9)), TX_END);
    for (int32_t k = 0; k < units; ++k)
      u[static_cast<std::size_t>(k)] = TEXT16::of(static_cast<uint8_t>(s[k]));
    std::memcpy(v.data() + 9, u.data(), 4u * static_cast<std::size_t>(n - 9));
    return add_words(1002, sub, v, 2);
  }
  // A fill of square loops about (x, y): the outer one of half side r and, with a hole, an
  // inner one of half side r / 2.
  ELEM_REF fill(double x, double y, double r, bool hole) {
    std::vector<std::vector<double>> loops = {
        {x - r, y - r, x + r, y - r, x + r, y + r, x - r, y + r}};
    if (hole) {
      const double q = r / 2;
      loops.push_back({x - q, y - q, x + q, y - q, x + q, y + q, x - q, y + q});
    }
    std::vector<double> v(10, 0.0);
    std::vector<int32_t> hdrs, lens;
    for (const auto& l : loops) {
      hdrs.push_back(static_cast<int32_t>(v.size()));
      lens.push_back(1 + static_cast<int32_t>(l.size()));
      v.push_back(0.0);
      v.insert(v.end(), l.begin(), l.end());
    }
    ELEM_REF e = add(2010, 0, v, 3);
    if (status != 0) return e;
    const int32_t packed = static_cast<int32_t>((3u << 16) | (1u << 8) | loops.size());
    el_putwords(e, 1, 2, &packed);
    for (std::size_t k = 0; k < loops.size(); ++k) {
      const int32_t h = static_cast<int32_t>((k > 0 ? 1u << 16 : 0u) |
                                             (static_cast<uint32_t>(lens[k]) & 0xFFFFu));
      el_putwords(e, 1, hdrs[k], &h);
    }
    return e;
  }
};

// The symbol definition of the instances: a flag of four lines and a text.
ELEM_REF make_definition(Maker& m) {
  ELEM_REF d{0, 0};
  int32_t pos = 0;
  el_createfull(1, 0, d, pos, m.status);
  if (m.status != 0) return d;
  m.line(0.0, 0.0, 0.0, 0.42);
  m.line(0.0, 0.42, 0.3, 0.33);
  m.line(0.3, 0.33, 0.0, 0.24);
  m.line(-0.09, 0.0, 0.09, 0.0);
  m.text("F", 0.06, 0.03, 0.12);
  md_setauxview(0, d);
  return d;
}

void make_tile(Maker& m, const ELEM_REF& def, double ox, double oy) {
  // Lines: 24 in rows and columns, 9 in a star.
  for (int32_t k = 0; k < 12; ++k) {
    const double y = oy + 0.3 + 0.25 * k;
    m.line(ox + 0.3, y, ox + 3.6, y, 1 + k % 6);
    m.line(ox + 0.3 + 0.28 * k, oy + 3.6, ox + 0.3 + 0.28 * k, oy + 6.9, 1 + k % 6);
  }
  for (int32_t k = 0; k < 9; ++k) {
    const double a = kPi * k / 9;
    m.line(ox + 6 - 1.4 * std::cos(a), oy + 5.3 - 1.4 * std::sin(a), ox + 6 + 1.4 * std::cos(a),
           oy + 5.3 + 1.4 * std::sin(a), 4);
  }
  for (int32_t k = 0; k < 5; ++k)
    m.add(3, 0, {ox + 4.6 + 0.7 * k, oy + 1.6, 0.3, 0.0, k % 2 == 0 ? 2 * kPi : kPi}, 5);
  const char* words[6] = {"Sample", "row one", "rotated", "small print", "note 12", "title"};
  for (int32_t k = 0; k < 6; ++k) m.text(words[k], ox + 8.2, oy + 0.4 + 1.1 * k, 0.15);
  m.fill(ox + 9.0, oy + 3.0, 0.6, true);
  m.fill(ox + 10.6, oy + 3.0, 0.5, false);
  m.fill(ox + 9.8, oy + 4.6, 0.4, false);
  // A linear dimension: extension lines, dimension line, two arrows and the text, the
  // dimension element holding them as components.
  std::vector<ELEM_REF> parts;
  parts.push_back(m.line(ox + 4.2, oy + 2.6, ox + 4.2, oy + 3.4, 3));
  parts.push_back(m.line(ox + 7.2, oy + 2.6, ox + 7.2, oy + 3.4, 3));
  parts.push_back(m.line(ox + 4.2, oy + 3.2, ox + 7.2, oy + 3.2, 3));
  for (const double tip : {4.2, 7.2}) {
    const double back = tip + (tip < 5.0 ? 0.18 : -0.18);
    parts.push_back(
        m.add(21, 0, {0.0, ox + tip, oy + 3.2, ox + back, oy + 3.26, ox + back, oy + 3.14}, 3));
  }
  parts.push_back(m.text("3.00", ox + 5.5, oy + 3.28, 0.12, 10));
  ELEM_REF dim = m.add(3015, 0, {}, 3);
  if (m.status == 0)
    el_insrels(dim, static_cast<int32_t>(parts.size()), -1, parts.data(), m.status);
  // Six instances of the flag. Each instance is drawn into a structure of its own, whose id
  // takes one of the 65000 values of the model's instance counter: past that many the
  // display finds no free id, so beyond kMaxInstances a line stands in for an instance.
  for (int32_t k = 0; k < 6; ++k) {
    const double a = k * kPi / 12, x = ox + 0.6 + 1.8 * k, y = oy + 7.0;
    if (m.instances >= kMaxInstances) {
      m.line(x, y, x + 0.3, y + 0.4, 6);
      continue;
    }
    ELEM_REF e = m.add(2001, 0, {x, y, std::cos(a), std::sin(a), 1.0, 0.0}, 6);
    if (m.status == 0) el_putwords(e, 1, el_isdouble(e) != 0 ? 10 : 5, &def.off);
    ++m.instances;
  }
}

// The lines the one-element steps work on: a few of model 1 about the middle of its element
// array, looked up again after each read.
void find_lines() {
  g.lines.clear();
  const int32_t* rec = md_recptr(1);
  if (rec == nullptr) return;
  const int32_t end = rec[MR_ELEMEND];
  int32_t off = 1 + ((end - 1) / EL_HDRWORDS / 2) * EL_HDRWORDS;
  for (; off + EL_HDRWORDS <= end && g.lines.size() < 8; off += EL_HDRWORDS) {
    const ELEM_REF e{1, off};
    if (el_reflive(e) && el_gettype(e) == 2 && el_getdisp(e) != 0) g.lines.push_back(e);
  }
  // Lines of one colour from the start of the array (the symbol definition's lines left
  // out): their structure elements lie at the start of the colour's block, and a redraw puts
  // them at its end.
  g.far.clear();
  off = 1;
  for (int32_t skipped = 0; off + EL_HDRWORDS <= end && skipped < 8; off += EL_HDRWORDS)
    if (el_reflive(ELEM_REF{1, off}) && el_gettype(ELEM_REF{1, off}) == 2) ++skipped;
  int32_t colour = -1;
  for (; off + EL_HDRWORDS <= end && g.far.size() < kFarLines; off += EL_HDRWORDS) {
    const ELEM_REF e{1, off};
    if (!el_reflive(e) || el_gettype(e) != 2 || el_getdisp(e) == 0) continue;
    if (colour < 0) colour = el_getcolor(e);
    if (el_getcolor(e) == colour) g.far.push_back(e);
  }
}

ELEM_REF a_line(int32_t k) {
  return g.lines.empty() ? ELEM_REF{1, 0} : g.lines[static_cast<std::size_t>(k) % g.lines.size()];
}

// The window showing model 1 through the element display, with its key.
void show_model(int32_t& status) {
  md_select(1);
  find_lines();
  el_scopekey(a_line(0), g.key, status);
  if (status != 0) return;
  WMADDMDL(g.wdo, g.key, dp_elcb, dp_txtcbword(), status);
  if (status != 0) return;
  int32_t wdo = g.wdo, key = g.key, code = 1, st = 0;
  wmdprq(&wdo, &key, nullptr, &code, &st);
  wmupd(&st);
}

void hide_model() {
  int32_t st = 0;
  WMRMVMDL(g.wdo, g.key, dp_elcb, st);
  for (;;) {
    int32_t sid = 0, tag = 0, c = 0;
    DPGETLST(g.key, 1, 1, &sid, &tag, c, st);
    if (c == 0) break;
    gi_rstst(sid, 0);
    DPDELLST(g.key, sid, st);
  }
  wm_droppending();
}

// The workstation brought up to date and its picture drawn again, as the host does after
// each event that changed what it shows.
void picture() {
  const int32_t wk = 1, regenerate = 1;
  puwk(&wk, &regenerate);
  phigs_pixel(1, 0, 0);
}

// Reads the file into slot 1 and draws it in the window.
bool open_file(const std::string& path) {
  char name[257];
  std::memset(name, ' ', 256);
  name[256] = '\0';
  int32_t flags = 6, h = 1, st = 0;
  rdmfil(&flags, &h, name, path.c_str(), &st);
  if (st != 0) return false;
  show_model(st);
  picture();
  return st == 0;
}

void close_model() {
  hide_model();
  int32_t st = 0;
  md_close(1, st);
}

// The scene of n elements: built, written to its file, closed and opened again from it.
bool scene(int32_t n) {
  if (g.n == n) return g.made > 0;
  start_session();
  if (g.n != 0) close_model();
  g = Scene{};
  g.n = n;
  int32_t st = 0;
  strtdr("Scale", &st);
  md_select(1);
  mf_curview("PV  ", st);
  if (st != 0) return false;
  Maker m;
  const ELEM_REF def = make_definition(m);
  const int32_t tiles = (n + kTile - 1) / kTile;
  const int32_t cols = static_cast<int32_t>(std::ceil(std::sqrt(tiles * kTileH / kTileW)));
  for (int32_t t = 0; t < tiles && m.status == 0; ++t) {
    const int32_t r = t / cols, c = t % cols;
    make_tile(m, def, c * kTileW, r * kTileH);
  }
  if (m.status != 0) return false;
  g.made = m.count;
  g.instances = m.instances;
  g.lines.clear();
  const int32_t rows = (tiles + cols - 1) / cols;
  g.ext[2] = cols * kTileW;
  g.ext[3] = rows * kTileH;
  g.file = scratch("open");
  g.saved = scratch("saved");
  int32_t flags = 2, h = 1, mode = 1;
  wrmfil(&flags, &h, &mode, g.file.c_str(), &st);
  if (st != 0) return false;
  md_close(1, st);
  if (g.wdo == 0) {
    const float ll[3] = {0, 0, 0}, ur[3] = {1, 1, 1};
    WMCRTWDO(g.wdo, ll, ur, 1, st);
    const float view[6] = {1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 7.5f};
    const int32_t parms[2] = {0, 0x3F800000};
    WMSETVW2(g.wdo, view, 2, parms, st);
    WMACTWDO(g.wdo, st);
    phstat.ses_curwdo = g.wdo;
  }
  char name[257];
  std::memset(name, ' ', 256);
  name[256] = '\0';
  int32_t rf = 6;
  h = 1;
  rdmfil(&rf, &h, name, g.file.c_str(), &st);
  if (st != 0) return false;
  const long before = rss_kb();
  show_model(st);
  picture();
  g.display_bytes = 1024.0 * static_cast<double>(rss_kb() - before);
  std::vector<uint32_t> pixels;
  phigs_snapshot(1, pixels, g.width, g.height);
  const int32_t* rec = md_recptr(1);
  g.model_words = rec == nullptr ? 0 : static_cast<double>(rec[MR_ELEMALLOC]) + rec[MR_DATAALLOC];
  return st == 0;
}

void counters(benchmark::State& s) {
  s.counters["elements"] = g.made;
  s.counters["instances"] = g.instances;
  s.counters["model_MB"] = 4.0 * g.model_words / 1048576.0;
  s.counters["display_MB"] = g.display_bytes / 1048576.0;
  s.counters["peak_MB"] = static_cast<double>(peak_kb()) / 1024.0;
}

void redraw(const ELEM_REF& e) {
  int32_t r = 0;
  dp_elem(5, 1, e, r);
  dp_elem(5, 0, e, r);
}

void BM_Open(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  for (auto _ : s) {
    s.PauseTiming();
    close_model();
    s.ResumeTiming();
    if (!open_file(g.file)) s.SkipWithError("the file could not be opened");
  }
  counters(s);
}

void BM_Fit(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  for (auto _ : s) {
    wm_fitall(3);
    int32_t st = 0;
    wmupd(&st);
    picture();
  }
}

void BM_Pan(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  int32_t k = 0;
  for (auto _ : s) {
    const float c[2] = {static_cast<float>(g.ext[2] * (k % 2 == 0 ? 0.4 : 0.6)),
                        static_cast<float>(g.ext[3] * 0.5)};
    ++k;
    int32_t st = 0;
    wm_refitvw(g.wdo, 4, 0.0f, 0.0f, c, st);
    wmupd(&st);
    picture();
  }
}

void BM_Zoom(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  int32_t k = 0;
  for (auto _ : s) {
    float view[6];
    int32_t parms[2] = {0, 0}, count = 0, st = 0;
    WMQVW2D(g.wdo, 2, view, count, parms, st);
    const float scale = view[0] * (k++ % 2 == 0 ? 0.5f : 2.0f);
    wm_refitvw(g.wdo, 1, scale, 0.0f, nullptr, st);
    wmupd(&st);
    picture();
  }
}

// A pick at a device point; the element found decoded from its structure and pick id. The
// point is the first of a grid over the fitted picture where the pick finds an element.
bool pick_at(const float dpt[2], ELEM_REF& found) {
  const int32_t wk = 1, dev = 1, maxd = 8;
  int32_t status = 0, depth = 0, viewi = 0, path[24] = {};
  float pt[3] = {0, 0, 0};
  pxpick_loc(&wk, &dev, &maxd, dpt, &status, &depth, path, &viewi, pt);
  found = ELEM_REF{0, 0};
  if (status != 1 || depth < 1) return false;
  int32_t cls = 0, handle = 0, flag = 0;
  char code[4];
  dp_attrtbl(path[3 * (depth - 1)], cls, handle, code, flag);
  found = ELEM_REF{handle, path[3 * (depth - 1) + 1]};
  return found.off != 0;
}

// The picture fitted and drawn, and the first point of a grid over it where the pick finds
// an element.
bool pick_point(float at[2]) {
  wm_fitall(3);
  int32_t st = 0;
  wmupd(&st);
  picture();
  ELEM_REF e{0, 0};
  for (int32_t i = 1; i < 40; ++i)
    for (int32_t j = 1; j < 40; ++j) {
      at[0] = static_cast<float>(g.width) * static_cast<float>(i) / 40.0f;
      at[1] = static_cast<float>(g.height) * static_cast<float>(j) / 40.0f;
      if (pick_at(at, e)) return true;
    }
  return false;
}

void BM_Pick(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  float at[2] = {0, 0};
  ELEM_REF e{0, 0};
  const bool hit = pick_point(at);
  for (auto _ : s) {
    pick_at(at, e);
    benchmark::DoNotOptimize(e);
  }
  s.counters["found"] = hit ? 1 : 0;
}

// A pick after each change: one line's end moved on, redrawn and the update pass run, then
// the pick of BM_Pick (what the change touched is walked again, the rest passed over).
void BM_ChangeThenPick(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  float at[2] = {0, 0};
  ELEM_REF e{0, 0};
  const bool hit = pick_point(at);
  int32_t k = 0;
  for (auto _ : s) {
    const ELEM_REF line = a_line(k);
    double v[5];
    el_getpts(line, 5, 0, v);
    v[4] += (k++ % 2 == 0) ? 0.1 : -0.1;
    el_putpts(line, 5, 0, v);
    redraw(line);
    int32_t two = 2;
    update(&two);
    pick_at(at, e);
    benchmark::DoNotOptimize(e);
  }
  s.counters["found"] = hit ? 1 : 0;
}

// The picture drawn again from the structures, as after any step that changed it.
void BM_Render(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  for (auto _ : s) picture();
}

// One line's end moved on, the line redrawn and the end-of-command update pass run.
void BM_ChangeAndUpdate(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  int32_t k = 0;
  for (auto _ : s) {
    const ELEM_REF e = a_line(k);
    double v[5];
    el_getpts(e, 5, 0, v);
    v[4] += (k++ % 2 == 0) ? 0.1 : -0.1;
    el_putpts(e, 5, 0, v);
    redraw(e);
    int32_t two = 2;
    update(&two);
  }
}

// The first change of an element far from the last change: each iteration changes another
// line from the start of one colour's block, redraws it (which puts it at the block's end)
// and runs the update pass.
void BM_FarChangeAndUpdate(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  if (g.far.size() < static_cast<std::size_t>(kFarLines))
    return s.SkipWithError("too few lines of one colour");
  std::size_t k = 0;
  for (auto _ : s) {
    const ELEM_REF e = g.far[k++ % g.far.size()];
    double v[5];
    el_getpts(e, 5, 0, v);
    v[4] += 0.1;
    el_putpts(e, 5, 0, v);
    redraw(e);
    int32_t two = 2;
    update(&two);
  }
}

// One line moved by a placement pair and redrawn, then moved back (the undo) and redrawn,
// with the update pass after each.
void BM_MoveAndUndo(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  const double a[5] = {0.0, 0.0, 1.0, 0.0, 1.0}, b[5] = {0.5, 0.25, 1.0, 0.0, 1.0};
  int32_t k = 0;
  for (auto _ : s) {
    const ELEM_REF e = a_line(k++);
    el_xform(a, b, e);
    redraw(e);
    int32_t two = 2;
    update(&two);
    el_xform(b, a, e);
    redraw(e);
    update(&two);
  }
}

void BM_Save(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  for (auto _ : s) {
    int32_t flags = 2, h = 1, mode = 1, st = 0;
    wrmfil(&flags, &h, &mode, g.saved.c_str(), &st);
    if (st != 0) s.SkipWithError("the drawing could not be saved");
  }
}

void BM_Reopen(benchmark::State& s, int32_t n) {
  if (!scene(n)) return s.SkipWithError("the drawing could not be made");
  for (auto _ : s) {
    s.PauseTiming();
    close_model();
    s.ResumeTiming();
    if (!open_file(g.saved)) s.SkipWithError("the saved file could not be opened");
  }
  counters(s);
}

// The steps of each size in turn, the sizes in increasing order.
const bool registered = [] {
  using Step = void (*)(benchmark::State&, int32_t);
  const struct {
    const char* name;
    Step step;
  } steps[] = {{"Open", BM_Open},
               {"Fit", BM_Fit},
               {"Pan", BM_Pan},
               {"Zoom", BM_Zoom},
               {"Render", BM_Render},
               {"Pick", BM_Pick},
               {"ChangeAndUpdate", BM_ChangeAndUpdate},
               {"FarChangeAndUpdate", BM_FarChangeAndUpdate},
               {"ChangeThenPick", BM_ChangeThenPick},
               {"MoveAndUndo", BM_MoveAndUndo},
               {"Save", BM_Save},
               {"Reopen", BM_Reopen}};
  for (const int32_t n : {10000, 100000, 1000000}) {
    for (const auto& st : steps) {
      const std::string name = std::string("BM_Scale") + st.name + "/" + std::to_string(n);
      const Step step = st.step;
      auto* b = benchmark::RegisterBenchmark(name.c_str(),
                                             [step, n](benchmark::State& s) { step(s, n); });
      b->Unit(benchmark::kMillisecond);
      if (st.step == BM_FarChangeAndUpdate)
        b->Iterations(kFarLines);
      else if (n >= 1000000)
        b->Iterations(st.step == BM_ChangeAndUpdate || st.step == BM_MoveAndUndo ||
                              st.step == BM_ChangeThenPick
                          ? 20
                          : 2);
    }
  }
  return true;
}();

}  // namespace
