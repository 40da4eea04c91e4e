#include "sample_transfer.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "annotation/txtmake.h"
#include "base/arena.h"
#include "base/fileunit.h"
#include "base/memory.h"
#include "base/words.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/dttranslate.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/io/mfumrec.h"
#include "tavrin.h"
#include "ui/text16.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kArrow = 1;  // the end mark of an arrowhead

// The elements of the drawing, in inches; the dimension's members collected while `members`
// is on.
struct Part {
  int32_t status = 0;
  bool collecting = false;
  std::vector<ELEM_REF> members;

  // An element of the current view; marks: the end marks of a line's start and end.
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t colour,
                int32_t font = 0, int32_t width = 0, int32_t marks = 0) {
    ELEM_REF r{0, 0};
    if (status != 0) return r;
    int32_t d[8] = {type, sub, 1, font, width, colour, marks, marks};
    int32_t id = 0;
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, status);
    if (status == 0 && collecting) members.push_back(r);
    return r;
  }
  // A line from (x0, y0) to (x1, y1): its unit normal (a, b), distance c and the parameters of
  // its ends along (b, -a).
  ELEM_REF segment(double x0, double y0, double x1, double y1, int32_t colour, int32_t role = 0,
                   int32_t width = 0, int32_t marks = 0) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const double a = -(y1 - y0) / len, b = (x1 - x0) / len;
    return make(2, role, {a, b, a * x0 + b * y0, b * x0 - a * y0, b * x1 - a * y1}, colour, 0,
                width, marks);
  }
  void outline(const std::vector<double>& xy, int32_t colour) {
    const std::size_t n = xy.size() / 2;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t j = (k + 1) % n;
      segment(xy[2 * k], xy[2 * k + 1], xy[2 * j], xy[2 * j + 1], colour, 0, 2);
    }
  }
  // A single-line text of character height h with its lower left corner at (x, y), made by
  // the engine's text generator from the default text parameters scaled to the height.
  ELEM_REF text(const std::u16string& s, double x, double y, double h, int32_t colour,
                int32_t sub = 0) {
    ELEM_REF e{0, 0};
    if (status != 0) return e;
    int32_t block[DT_PARMWORDS] = {};
    dt_parmblk(1, block);
    const float k = static_cast<float>(h) / word_toflt(block[0]);
    for (int32_t i = 0; i < 4; ++i) block[i] = word_fromflt(word_toflt(block[i]) * k);
    std::vector<TEXT16> t;
    for (const char16_t c : s) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    t.push_back(TX_END);
    const int32_t types[2] = {1002, sub};
    const double at[6] = {x, y, 0.0, 0.0, 0.0, 0.0};
    maktxt(0, types, at, block, t.data(), e, status);
    if (status != 0) return e;
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    info.w[5] = colour;
    el_puthdr(e, info);
    if (collecting) members.push_back(e);
    return e;
  }
  // A composite of the type over the collected members.
  ELEM_REF composite(int32_t type, int32_t sub, int32_t colour) {
    collecting = false;
    ELEM_REF c = make(type, sub, {}, colour);
    if (status == 0 && !members.empty())
      el_insrels(c, static_cast<int32_t>(members.size()), -1, members.data(), status);
    members.clear();
    return c;
  }
  // A linear dimension of kind 1 (horizontal, measured along x) or 2 (vertical, along y)
  // between the points p and q, its dimension line at offset off from them: the dimension
  // line (role 1) with an arrowhead (end mark 1) at each end, the extension lines (roles 2
  // and 3) and the value's text.
  void dimension(int32_t kind, double px, double py, double qx, double qy, double off,
                 int32_t colour, const std::u16string& value) {
    collecting = true;
    const double gap = 0.06, over = 0.08, h = 0.12;
    if (kind == 1) {
      const double y = py + off;
      segment(px, y, qx, y, colour, 1, 0, kArrow);
      segment(px, py + gap, px, y + over, colour, 2);
      segment(qx, qy + gap, qx, y + over, colour, 3);
      text(value, 0.5 * (px + qx) - 0.35 * h * static_cast<double>(value.size()), y + 0.04, h,
           colour, 10);
    } else {
      const double x = px + off;
      segment(x, py, x, qy, colour, 1, 0, kArrow);
      segment(px - gap, py, x - over, py, colour, 2);
      segment(qx - gap, qy, x - over, qy, colour, 3);
      text(value, x - 0.1 - 0.7 * h * static_cast<double>(value.size()), 0.5 * (py + qy), h, colour,
           10);
    }
    composite(3015, kind, colour);
  }
};

// A hatched section of the bracket: an area fill of the hatched form (subtype 1) over a
// square, hatched with pattern 1 of the hatch table at scale 0.6 and 45 degrees, with a
// pattern part of its own (one line across a unit tile) for the engine's display. The host
// takes the pattern number; its import makes the hatch lines again from it.
void section(Part& p) {
  p.collecting = true;
  const std::vector<double> loop = {0.5, 0.5, 1.5, 0.5, 1.5, 1.5, 0.5, 1.5, 0.5, 0.5};
  std::vector<double> v(10, 0.0);
  v[5] = 0.5;
  v[6] = 0.5;
  v[7] = kPi / 4;
  v[8] = 0.6;
  v[9] = 1.0;
  const int32_t head = static_cast<int32_t>(v.size());
  v.push_back(0.0);
  v.insert(v.end(), loop.begin(), loop.end());
  ELEM_REF f = p.make(2010, 0, v, 4);
  if (p.status != 0) return;
  // Values 5 to 9: the pattern's origin, angle, scale and aspect. Word 2: interior 0
  // (hollow), one loop; word 3: pattern 1.
  const int32_t packed = 1, pattern = 1 << 16;
  el_putwords(f, 1, 2, &packed);
  el_putwords(f, 1, 3, &pattern);
  const int32_t loophdr = 1 + static_cast<int32_t>(loop.size());
  el_putwords(f, 1, head, &loophdr);
  // The pattern part: the tile's width and height (a unit square), then its entries, each a
  // type, seven words and the values as doubles; one line across the tile's middle.
  std::vector<int32_t> pw;
  auto real = [&pw](double x) {
    int32_t w[2];
    word_putdbl(w, x);
    pw.insert(pw.end(), {w[0], w[1]});
  };
  real(1.0);
  real(1.0);
  pw.insert(pw.end(), {2, 0, 0, 5, 0, 0, 0, 0});
  for (const double x : {0.0, 1.0, 0.5, 0.0, 1.0}) real(x);
  pw.push_back(0);
  ELEM_REF pat = p.make(2012, 0, std::vector<double>(pw.size(), 0.0), 4);
  if (p.status == 0) el_putwords(pat, static_cast<int32_t>(pw.size()), 0, pw.data());
  p.composite(3025, 1, 4);
}

}  // namespace

void sample_xfer_build(const char* name, int32_t& status) {
  status = 0;
  strtdr(name, &status);
  if (status != 0) return;
  md_select(1);
  mf_curview("PV  ", status);
  if (status != 0) return;
  Part p;
  // The bracket: a plate of 4 by 2.5 inches with a cut corner and a hole.
  p.outline({0.0, 0.0, 4.0, 0.0, 4.0, 1.75, 3.25, 2.5, 0.0, 2.5}, 1);
  p.make(3, 0, {2.75, 1.25, 0.5, 0.0, 2.0 * kPi}, 1, 0, 2);
  // Centre lines of the hole.
  p.segment(2.1, 1.25, 3.4, 1.25, 6);
  p.segment(2.75, 0.6, 2.75, 1.9, 6);
  section(p);
  p.text(u"BRACKET", 0.0, 3.3, 0.25, 2);
  p.text(u"Plate 6 mm, hole 1.00 through", 0.0, -0.7, 0.12, 3);
  p.dimension(1, 0.0, 2.5, 4.0, 2.5, 0.4, 5, u"4.00");
  p.dimension(2, 4.0, 0.0, 4.0, 1.75, 0.5, 5, u"1.75");
  status = p.status;
}

std::vector<uint8_t> sample_xfer_record(int32_t report, int32_t& status) {
  std::vector<uint8_t> out;
  // The file-system entry words the host-record conversion passes on: release 3300 (word
  // 38), the long-real switch 0, English (word 40), a buffer of 67,000 words, no by-name
  // code sets.
  int32_t host[44] = {};
  host[37] = 3300;
  host[39] = 1;
  host[40] = DT_RECWORDS;
  int32_t words = 0, start = 0;
  char name[20];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, SAMPLE_XFER_NAME, std::strlen(SAMPLE_XFER_NAME));
  dt_translate(1, report, host[37], host[39], host[38], host, host[40], host[41], 0, 1, words,
               start, name, status);
  if ((status != 0 && status != 103 && status != 104) || words <= 0) return out;
  const int32_t translated = status;
  int32_t record = 0, length = 0;
  mf_cvtout(words, record, length, status, start);
  if (status != 0 || record == 0) return out;
  const auto* bytes = arena_as<uint8_t>(static_cast<addr32>(record));
  out.assign(bytes, bytes + (length & ~3));
  int32_t zone = 0;
  rlvmem(&zone, record);
  status = translated;
  return out;
}
