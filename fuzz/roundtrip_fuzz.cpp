// The round trip of a drawing through the host form: the input's bytes choose the host
// release, short or long reals, and a few elements of the kinds the export writes (points,
// lines, arcs and circles, conics, polylines and rectangles, symbol marks, texts, area fills
// with holes, dimensions, layers) with finite values and attributes. The drawing is put to
// the host through the host-record conversion and fetched back into another slot. The
// fetched model must pass the model checker with every real finite, and its plain elements
// (those outside dimensions) must come back in the same number by type and subtype, with no
// relation element that the drawing did not hold.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtattr.h"
#include "base/memory.h"
#include "base/units.h"
#include "datamgmt/dmfstab.h"
#include "fuzz_import.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/views/mfnewdrw.h"
#include "regen/afrec.h"
#include "ui/ldlist.h"

namespace {

constexpr int32_t kSource = 2, kFetched = 3;

// The host entry of the current file system: release and the long-real switch.
void host(int32_t release, bool longreal) {
  static int32_t current = -1;
  const int32_t key = release * 2 + (longreal ? 1 : 0);
  if (key == current) return;
  current = key;
  std::string e = fstable_entry("HOST", 1, release, 1, DT_RECWORDS);
  fstable_put32(e, 156, longreal ? 1 : 0);
  std::ofstream(fuzz_import::root + "/PROFILE/FSTABLE", std::ios::binary | std::ios::trunc)
      << fstable_file({e});
  rdm_fsfree();
  std::strcpy(kfs_sessdef.fsname, "HOST");
}

// A finite value from two bytes: a sixteenth-step grid of +-2048, or, when asked, a wide
// value of either sign up to 1e30.
double value(FuzzInput& in, bool wide) {
  const int16_t w = static_cast<int16_t>(in.byte() << 8 | in.byte());
  if (!wide) return w / 16.0;
  return std::ldexp(static_cast<double>(w), (in.byte() % 200) - 100);
}

ELEM_REF element(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font,
                 int32_t width, int32_t colour) {
  const int32_t desc[8] = {type, sub, 1, font, width, colour, 0, 0};
  ELEM_REF e{0, 0};
  int32_t st = 0, id = 0;
  el_newrec(desc, static_cast<int32_t>(v.size()), v.data(), id, e, st);
  return st == 0 ? e : ELEM_REF{0, 0};
}

void text(FuzzInput& in, double x, double y) {
  const size_t n = in.byte() % 4 == 0 ? 300 + in.byte() : 1 + in.byte() % 40;
  std::vector<TEXT16> t;
  for (size_t k = 0; k < n; ++k) {
    const uint8_t b = in.byte();
    // Letters, digits and blanks; now and then a line break.
    const uint16_t u = b == 0xFF ? 0xF700 : static_cast<uint16_t>(0x20 + b % 0x5F);
    t.push_back(TEXT16::of(u));
  }
  t.push_back(TX_END);
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 0.25f + (in.byte() % 16) / 8.0f);
  txt_setreal(a.data(), 1, 0.2f);
  txt_setreal(a.data(), 2, 0.25f);
  txt_setreal(a.data(), 3, 0.4f);
  a[5] = (in.byte() % 36) * 100;
  const double o[2] = {x, y};
  ELEM_REF e{0, 0};
  int32_t st = 0;
  txt_mkrecord(1, o, a, static_cast<int32_t>(2 * n), t.data(), e, st);
}

void fill(FuzzInput& in, double x, double y) {
  AF_INFO info{};
  info.colour = in.byte() % 16;
  info.pattern = 1 + in.byte() % 8;
  info.field = 3;
  const double pv[6] = {0.5, 1.5, 0.0, 2.0, 1.0, 0.25};
  ELEM_REF f{0, 0};
  int32_t st = 0;
  af_newfill(0, 0, info, pv, f, st);
  if (st != 0) return;
  const double s = 1.0 + in.byte() % 32;
  const std::vector<double> outer = {x, y, x + 4 * s, y, x + 4 * s, y + 4 * s, x, y + 4 * s},
                            hole = {x + s, y + s, x + 2 * s, y + s, x + s, y + 2 * s};
  af_updrecs(f, 1, static_cast<int32_t>(outer.size()), outer.data(), st);
  if (st == 0 && (in.byte() & 1) != 0)
    af_updrecs(f, 2, static_cast<int32_t>(hole.size()), hole.data(), st);
}

void dimension(FuzzInput& in, double x, double y) {
  static const int32_t kinds[][2] = {{3015, 1}, {3016, 3}, {3016, 9},
                                     {3020, 1}, {3021, 3}, {3022, 3}};
  const auto& k = kinds[in.byte() % 6];
  const double len = 1.0 + in.byte() % 64;
  std::vector<double> desc = {x + 3, y + len / 2, len, x, y, x, y + len, -1, 0};
  if (k[1] == 1) desc = {x + len / 2, y + 3, len, x, y, x + len, y, 0, 1};
  if (k[1] == 9) desc = {x + 5, y + 3, len / 8, x, y, x, y - len / 8, 0, 1};
  desc.resize(DIM_DESCLEN, 0.0);
  dimca.dtype = k[0], dimca.kind = k[1];
  dim_initca();
  dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
  if (k[1] <= 7) dimca.dir[0] = desc[7], dimca.dir[1] = desc[8];
  dimca.regen = 1;
  ELEM_REF d{0, 0};
  int32_t st = 0;
  dim_recompute(1, k[0], k[1], desc.data(), d, st);
  dimca.regen = 0;
}

// The drawing the input describes.
bool build(FuzzInput& in, bool dp) {
  int32_t st = 0;
  mf_readdrw(kSource, dp ? 1 : 0, "FUZZ", st);
  if (st != 0) return false;
  md_select(kSource);
  static const int32_t fonts[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 20, 21, 24, 30};
  std::vector<ELEM_REF> layer;
  const int32_t count = 1 + in.byte() % 8;
  for (int32_t n = 0; n < count && in.n > 0; ++n) {
    const uint8_t what = in.byte();
    const bool wide = (what & 0x80) != 0 && dp;
    const int32_t font = fonts[in.byte() % 13], width = in.byte() % 8, colour = in.byte() % 16;
    const double x = value(in, wide), y = value(in, wide);
    ELEM_REF e{0, 0};
    switch (what % 12) {
      case 0:
        e = element(1, 0, {x, y}, 0, 0, colour);
        break;
      case 1: {
        const double a = value(in, false) / 128.0;
        const double nx = std::cos(a), ny = std::sin(a);
        e = element(2, 0, {nx, ny, x, y, y + 1.0 + std::fabs(value(in, false))},
                    font < 0 ? 0 : font, width, colour);
        break;
      }
      case 2:
        e = element(3, 0, {x, y, 0.5 + std::fabs(value(in, false)), 0.0, 6.283185307179586}, font,
                    width, colour);
        break;
      case 3: {
        const double a1 = std::fabs(value(in, false)) / 512.0;
        e = element(3, 0, {x, y, 0.5 + std::fabs(value(in, false)), a1, a1 + 1.5},
                    font < 0 ? 0 : font, width, colour);
        break;
      }
      case 4:
        e = element(3, 2, {x, y, 0.5 + in.byte() % 16, 0.0, 6.283185307179586}, 0, 0, colour);
        break;
      case 5:
        e = element(12, 3, {x, y, value(in, false), value(in, false)}, font < 0 ? 0 : font, 0,
                    colour);
        break;
      case 6: {
        std::vector<double> v = {0.0};
        const int32_t m = 2 + in.byte() % 6;
        for (int32_t k = 0; k < m; ++k)
          v.push_back(x + value(in, false)), v.push_back(y + value(in, false));
        e = element(21, 0, v, font, 0, colour);
        break;
      }
      case 7: {
        const double w = 1.0 + in.byte() % 16, h = 1.0 + in.byte() % 16;
        e = element(21, 1, {0.0, x, y, x + w, y, x + w, y + h, x, y + h}, font < 0 ? 0 : font, 0,
                    colour);
        break;
      }
      case 8: {
        e = element(2002, 4, {x, y, 0.0, 0.0, 1.0 + in.byte() % 8, 0.0}, (font & 1), 0, colour);
        if (e.off != 0) {
          const int32_t three = 3;
          el_putints(e, 1, 5, &three);
        }
        break;
      }
      case 9:
        text(in, x, y);
        break;
      case 10:
        fill(in, x, y);
        break;
      default:
        dimension(in, x, y);
        break;
    }
    if (e.off != 0 && (in.byte() & 1) != 0) layer.push_back(e);
  }
  if (!layer.empty()) {
    ELEM_REF g = element(3012, 0, {0.0}, 0, 0, 0);
    char name[72];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, "LAYER", 5);
    mf_openel6(g, name, st);
    el_insrels(g, static_cast<int32_t>(layer.size()), 0, layer.data(), st);
  }
  return true;
}

// Plain elements by type and subtype (those that no dimension lists), and the relation
// elements, of model h.
using Counts = std::map<std::pair<int32_t, int32_t>, int32_t>;
Counts plain(int32_t h, int32_t& relations) {
  Counts out;
  relations = 0;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return out;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e)) continue;
    const int32_t t = el_gettype(e), s = el_getsubtype(e);
    if (t == 3008) ++relations;
    const bool kind = t == 1 || t == 2 || t == 3 || t == 12 || t == 21 || t == 2002 || t == 1002;
    if (!kind) continue;
    ELEM_REF owner{0, 0};
    el_relfind(e, owner);
    if (owner.off != 0 && el_gettype(owner) != 3012) continue;
    // The circle record holds no fill: a filled full circle goes out as the host's disc and
    // comes back as the disc element.
    int32_t sub = s;
    if (t == 3 && s == 0) {
      ELEM_INFO info{};
      int32_t count = 0;
      el_unpack(e, info, count);
      double v[5] = {};
      if (count >= 5) el_getpts(e, 5, 0, v);
      if (info.w[3] == -1 && count >= 5 && std::fabs((v[4] - v[3]) - 6.283185307179586) < 0.001)
        sub = 2;
    }
    ++out[{t, sub}];
  }
  return out;
}

void report_gone() {
  const char* path = nullptr;
  int32_t st = 0;
  ms_icfname(path, st);
  if (st == 0 && path != nullptr) ::unlink(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_import::start("roundtrip_fuzz");
  mf_storestart();
  drwunits.upi = 1.0;
  drwunits.pttol = 0.0001;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  FuzzInput in{data, size};
  const uint8_t opts = in.byte();
  static const int32_t releases[] = {2010, 2100, 3300};
  const bool longreal = (opts & 4) != 0;
  host(releases[opts % 3], longreal);
  if (!build(in, longreal)) return 0;
  int32_t drawn_rel = 0;
  const Counts drawn = plain(kSource, drawn_rel);
  // Put.
  int32_t record = 0, len = 0, st = 0;
  mf_cvtrec(1, kSource, record, len, "fuzz", st);
  report_gone();
  if (record == 0 || len <= 0) return 0;
  // Fetch, into a model of the source's precision.
  int32_t dp = longreal ? 1 : 0;
  set_dpflag(&dp);
  int32_t r = record, n = len;
  mf_cvtrec(0, kFetched, r, n, "fuzz", st);
  dp = 0;
  set_dpflag(&dp);
  report_gone();
  int32_t z = 0;
  rlvmem(&z, record);
  if (md_recaddr(kFetched) == 0) return 0;
  CheckOptions opt;
  std::string err = md_check(kFetched, opt);
  if (err.empty()) err = md_checkreals(kFetched);
  int32_t back_rel = 0;
  const Counts back = plain(kFetched, back_rel);
  if (err.empty() && back != drawn) {
    err = "plain elements:";
    for (const auto& [k, c] : drawn)
      err +=
          " " + std::to_string(k.first) + "/" + std::to_string(k.second) + "=" + std::to_string(c);
    err += " ->";
    for (const auto& [k, c] : back)
      err +=
          " " + std::to_string(k.first) + "/" + std::to_string(k.second) + "=" + std::to_string(c);
  }
  if (err.empty() && back_rel > drawn_rel)
    err = "relation elements the drawing did not hold";
  if (err.empty()) return 0;
  std::fprintf(stderr, "round trip: %s\n", err.c_str());
  std::abort();
}
