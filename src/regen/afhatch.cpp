// Hatch lines of an area fill: the pattern table, the crossing of each region's loops with
// the lines of every family, and the writing of the hatch part.
#include "regen/afhatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "base/units.h"
#include "base/words.h"
#include "display/fills/dpredrawm.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/hatch.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"

namespace {

constexpr int32_t kWorkWords = 6000;  // first size of the output words
constexpr int32_t kHatchPart = 2011;

// ---- work memory ------------------------------------------------------------------------

// The output words: a block of the word-array pool, doubled when it runs short, given back
// on every path.
class HatchWords {
 public:
  HatchWords() {
    int32_t st = 1;
    ut_getarr(0, kWorkWords, base(), index_, st);
    if (st != 0) index_ = 0;
    cap_ = index_ != 0 ? kWorkWords : 0;
  }
  HatchWords(const HatchWords&) = delete;
  HatchWords& operator=(const HatchWords&) = delete;
  ~HatchWords() {
    if (index_ != 0) ut_freearr(0, base(), index_);
  }
  bool ok() const { return index_ != 0; }
  // Room for k more words after used; false when the block cannot grow.
  bool room(int64_t used, int64_t k) {
    if (cap_ - used >= k) return true;
    int64_t want = cap_;
    while (want - used < k) want *= 2;
    if (want > INT32_MAX / 4) return false;
    int32_t moved = 0, st = 0;
    dp_lstgrow(0, static_cast<int32_t>(want), base(), index_, moved, st);
    if (st != 0 || moved == 0) return false;
    index_ = moved;
    cap_ = want;
    return true;
  }
  int32_t* at(int32_t k) const { return ut_wordat(base(), index_) + k; }

 private:
  static const int32_t* base() {
    return static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  }
  int32_t index_ = 0;
  int64_t cap_ = 0;
};

// ---- the loops --------------------------------------------------------------------------

struct LoopSpan {
  int32_t depth;
  int32_t first, n;  // first point (index into the point array) and point count
};

struct Entry {
  double across, along;
};

struct Place {
  double x0, y0, theta, sp, aspect;  // origin, angle, scale times units per inch, aspect
};

// One line definition after its transformation.
struct LineDef {
  double u, v, g, h, f, c0, spacing;
};

// The vertex rules at a line through a vertex of the edge from vertex i to i + 1.
struct EdgeView {
  const double* a;
  const double* b;
  int32_t n;  // points of the loop
  int32_t i;  // start vertex of the edge
  double tau;
  int32_t idx(int32_t k) const { return ((k % n) + n) % n; }
  double A(int32_t k) const { return a[idx(k)]; }
  double B(int32_t k) const { return b[idx(k)]; }
  // The crossing at the edge's end vertex is dropped.
  bool drop_end(double c) const {
    const double a0 = A(i), a1 = A(i + 1), a2 = A(i + 2);
    if (std::fabs(a2 - a1) >= tau) return (a2 - c) * (a0 - c) > 0.0;
    return (a0 - a1) * (B(i + 2) - B(i + 1)) <= 0.0;
  }
  // The crossing at the edge's start vertex is dropped.
  bool drop_start(double c) const {
    const double am = A(i - 1), a0 = A(i), a1 = A(i + 1);
    if (std::fabs(a0 - am) >= tau) return (a1 - c) * (am - c) > 0.0;
    return (a1 - a0) * (B(i) - B(i - 1)) <= 0.0;
  }
};

}  // namespace

void af_hatch(const ELEM_REF& afill, const AF_INFO& info, const double* patvals,
              const int32_t* loops, const int32_t* points, int32_t& status) {
  if (info.pattern < 1) {
    status = 3;
    return;
  }
  HatchWords out;
  if (!out.ok()) {
    status = 4;
    return;
  }
  const int32_t entry = hatch_find(info.pattern);
  const int32_t first = entry < 0 ? -1 : hatch_firstfamily(entry);
  if (first < 0) {
    status = 3;
    return;
  }
  const double tau = drwunits.pttol / 100.0;
  const double taug = std::clamp(tau / 10.0, 2e-7, 1e-5);
  const Place pl{patvals[1], patvals[2], patvals[3], patvals[4] * drwunits.upi, patvals[5]};

  // The loops, read within their units only.
  std::vector<LoopSpan> lp;
  std::vector<double> xy;
  const int64_t units = info.slots > 0 ? info.slots : 0;
  for (int64_t u = 0; u < units;) {
    const int32_t depth = loops[2 * u], cnt = loops[2 * u + 1];
    if (cnt < 1 || u + cnt > units) {
      status = 2;
      return;
    }
    const int32_t np = (cnt - 1) / 2;
    LoopSpan s{depth, static_cast<int32_t>(xy.size() / 2), np};
    for (int32_t k = 0; k < 2 * np; ++k) xy.push_back(word_getdbl(points + 2 * (u + 1 + k)));
    lp.push_back(s);
    u += cnt;
  }

  int32_t used = 0;  // words written
  std::vector<Entry> ent;
  std::vector<double> av, bv, along, offs;
  ent.reserve(AF_MAXCROSS);
  for (std::size_t r0 = 0; r0 < lp.size();) {
    std::size_t r1 = r0 + 1;
    while (r1 < lp.size() && lp[r1].depth != 0) ++r1;
    for (int32_t fam = first; fam >= 0; fam = hatch_nextfamily(entry, fam)) {
      const double sx = word_toflt(hatchtab.w[fam + 3]), sy = word_toflt(hatchtab.w[fam + 4]);
      for (int32_t d = hatch_nextitem(fam, 0); d >= 0; d = hatch_nextitem(fam, d)) {
        const int32_t ntrip = hatch_linecount(d);
        HATCH_LINE hl{};
        if (ntrip < 1 || !hatch_line(d, 0, hl)) continue;
        const int32_t kind = hl.kind;
        const int32_t ncodes = kind == 2 ? hatchtab.w[d + 2] : 0, codes = (ncodes + 1) / 2;
        const double u = hl.nx, v = hl.ny;
        const double g = kind == 2 ? hl.phase : 0.0, h = kind == 2 ? hl.unit : 1.0;
        const int32_t fixed = kind == 2 ? 7 + codes : 3;
        offs.clear();
        for (int32_t t = 0; t < ntrip; ++t) {
          HATCH_LINE lt{};
          if (hatch_line(d, t, lt)) offs.push_back(lt.offset);
        }
        LineDef L{u, v, g, h, 1.0, 0.0, 0.0};
        L.spacing = std::fabs(v * sy * pl.aspect + u * sx) * pl.sp;
        if (!(L.spacing > tau) || !std::isfinite(L.spacing)) {
          status = 3;
          return;
        }
        if (pl.aspect != 1.0) {
          const double len = std::sqrt((pl.aspect * L.u) * (pl.aspect * L.u) + L.v * L.v);
          L.f = pl.aspect / len;
          L.u = L.f * L.u;
          L.v = L.v / len;
          L.g *= len;
          L.h *= len;
        }
        if (pl.sp != 1.0) {
          L.f *= pl.sp;
          L.g *= pl.sp;
          L.h *= pl.sp;
        }
        if (pl.theta != 0.0) {
          const double c = std::cos(pl.theta), s = std::sin(pl.theta);
          const double nu = c * L.u - s * L.v, nv = s * L.u + c * L.v;
          L.u = nu;
          L.v = nv;
        }
        L.c0 = pl.x0 * L.u + pl.y0 * L.v;
        L.g += pl.x0 * L.v - pl.y0 * L.u;

        // The record's fixed words.
        if (!out.room(used, fixed)) {
          status = 4;
          return;
        }
        const int32_t rec = used;
        int32_t* w = out.at(rec);
        w[0] = static_cast<int32_t>(static_cast<uint32_t>(kind) << 16);
        int32_t k = 1;
        if (kind == 2) {
          w[k++] = hatchtab.w[d + 1];
          w[k++] = ncodes;
          for (int32_t c = 0; c < codes; ++c) w[k++] = hatchtab.w[d + 3 + c];
          word_putflt(&w[k++], static_cast<float>(L.g));
          word_putflt(&w[k++], static_cast<float>(L.h));
        }
        word_putflt(&w[k++], static_cast<float>(L.u));
        word_putflt(&w[k++], static_cast<float>(L.v));
        int32_t wpos = rec + k;

        // The crossings of the region's edges with the definition's lines.
        ent.clear();
        const double S = L.spacing;
        for (std::size_t li = r0; li < r1; ++li) {
          const LoopSpan& s = lp[li];
          if (s.n < 1) continue;
          av.resize(static_cast<std::size_t>(s.n));
          bv.resize(static_cast<std::size_t>(s.n));
          for (int32_t q = 0; q < s.n; ++q) {
            const double x = xy[2 * static_cast<std::size_t>(s.first + q)];
            const double y = xy[2 * static_cast<std::size_t>(s.first + q) + 1];
            av[static_cast<std::size_t>(q)] = x * L.u + y * L.v;
            bv[static_cast<std::size_t>(q)] = x * L.v - y * L.u;
          }
          EdgeView ev{av.data(), bv.data(), s.n, 0, tau};
          for (int32_t i = 0; i < s.n; ++i) {
            ev.i = i;
            // The edge's own vertices without the wrap-around of the vertex rules.
            const int32_t i1 = i + 1 == s.n ? 0 : i + 1;
            const double a0 = av[static_cast<std::size_t>(i)],
                         a1 = av[static_cast<std::size_t>(i1)];
            if (!(std::fabs(a0 - a1) >= tau)) continue;
            const double b0 = bv[static_cast<std::size_t>(i)],
                         b1 = bv[static_cast<std::size_t>(i1)];
            const double m = (b1 - b0) / (a1 - a0), q = b0 - m * a0;
            const double lo = std::min(a0, a1), hi = std::max(a0, a1);
            for (std::size_t t = 0; t < offs.size(); ++t) {
              const double c = offs[t] * L.f + L.c0;
              double c1 = c + std::ceil((lo - c) / S) * S;
              const double span = hi - c1;
              if (!(span >= 0.0)) continue;
              const double nd = std::floor(span / S) + 1.0;
              if (static_cast<double>(ent.size()) + nd > AF_MAXCROSS) {
                status = 2;
                return;
              }
              int32_t N = static_cast<int32_t>(nd);
              if (std::fabs(c1 - a0) < tau) {
                if (ev.drop_start(c1)) {
                  c1 += S;
                  --N;
                }
              } else if (std::fabs(c1 - a1) < tau) {
                if (ev.drop_end(c1)) {
                  c1 += S;
                  --N;
                }
              }
              if (N > 0) {
                const double cn = c1 + (N - 1) * S;
                if (std::fabs(cn - a1) < tau) {
                  if (ev.drop_end(cn)) --N;
                } else if (std::fabs(cn - a0) < tau) {
                  if (ev.drop_start(cn)) --N;
                }
              }
              for (int32_t j = 0; j < N; ++j) {
                const double cj = c1 + j * S;
                ent.push_back(Entry{cj, m * cj + q});
              }
            }
          }
        }

        // Lines of entries within taug of each other, their along values paired.
        if (ent.size() >= 2) {
          const int32_t ne = static_cast<int32_t>(ent.size());
          // By across, ascending. A plain comparison: the key-table sort of the base services
          // took a third of the hatching time through its generic comparator.
          std::sort(ent.begin(), ent.end(),
                    [](const Entry& x, const Entry& y) { return x.across < y.across; });
          if (!out.room(wpos, 3 * int64_t{ne})) {
            status = 4;
            return;
          }
          // The block has room for every segment: it does not move while they are written.
          int32_t* t = out.at(wpos);
          for (std::size_t i = 0; i < ent.size();) {
            std::size_t j = i;
            while (j + 1 < ent.size() && ent[j + 1].across - ent[j].across <= taug) ++j;
            if (j > i) {
              along.clear();
              for (std::size_t e = i; e <= j; ++e) along.push_back(ent[e].along);
              std::sort(along.begin(), along.end());
              const float across = static_cast<float>(ent[j].across);
              bool open = true;
              double start = along[0];
              for (std::size_t e = 1; e < along.size(); ++e) {
                if (along[e] - along[e - 1] <= tau) continue;
                if (open) {
                  word_putflt(&t[0], across);
                  word_putflt(&t[1], static_cast<float>(start));
                  word_putflt(&t[2], static_cast<float>(along[e]));
                  t += 3;
                  wpos += 3;
                  open = false;
                } else {
                  start = along[e];
                  open = true;
                }
              }
            }
            i = j + 1;
          }
        }
        if (wpos > rec + k) {
          int32_t* hp = out.at(rec);
          hp[0] = static_cast<int32_t>((static_cast<uint32_t>(hp[0]) & 0xFFFF0000u) |
                                       (static_cast<uint32_t>(wpos - rec) & 0xFFFFu));
          used = wpos;
        }
      }
    }
    r0 = r1;
  }

  // The hatch part, made when missing, takes the words whole, in the area fill's model.
  struct ModelBack {
    int32_t saved = (md_ctl.curpage << 8) | (md_ctl.curmdl & 255);
    ~ModelBack() { md_select(saved); }
  } back;
  md_select(afill.hdl);
  ELEM_REF fe{0, 0}, part{0, 0};
  el_fillparts(afill, fe, part, status);
  if (status != 0) return;
  bool made = false;
  if (part.off == 0) {
    dp_sortlst(afill, 0, 0, nullptr, status);
    if (status != 0) return;
    el_fillparts(afill, fe, part, status);
    if (status == 0 && part.off == 0) status = 1;
    if (status != 0) return;
    made = true;
  }
  const int32_t have = el_datlen(part);
  if (used > have) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      const int32_t pinfo[10] = {kHatchPart, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      md_addsize(pinfo, used - have, nullptr, status);
    }
  }
  if (status == 0) el_datresize(1, part, used, status);
  if (status == 0) el_putwords(part, used, 0, out.at(0));
  if (status != 0 && made) {
    int32_t ds = 0;
    el_delmember(afill, part, ds);
    el_delete(part, ds);
  }
}
