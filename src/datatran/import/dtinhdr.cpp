#include "datatran/import/dtinhdr.h"

#include <cmath>
#include <cstring>
#include <string>

#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dtsubent.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtmark.h"
#include "datatran/common/dtread.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/root.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfnames.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"
#include "ui/txpath.h"

namespace {

enum : int32_t {
  kMsgNotConv = 800107,
  kMsgBadName = 800025,
  kMsgNameCut = 800143,
  kMsgViewRec = 800045,
  kMsgViewVal = 800043,
  kMsgPenTab = 800202,
  kMsgWidthTab = 800288,
  kMsgSetRec = 800048,
};
enum : int32_t { kSlotViewRec = 19, kSlotViewVal = 17 };

constexpr int32_t kFullName = 80;   // the comma form's room in the name result
constexpr int32_t kRawName = 20;    // bytes of the drawing name in the block header
constexpr int32_t kTitleAt = 8;     // block header word (from 0) that starts the title
constexpr int32_t kViewTab = 32;    // older form: entry i at word 32 + i
constexpr int32_t kViewTab20 = 90;  // form 20: entry i at word 90 + i
constexpr int32_t kRootPcont = 20;  // root entry of the parametric container
constexpr int32_t kPcontType = 4001;
constexpr int32_t kMaxAttVals = 240;
constexpr int32_t kSetName = 20;

// Message 800107 naming what was left out: the text of message msg.
void report_skipped(int32_t msg) {
  int32_t a = 0, b = 0, c = 0;
  char name[13], text[DT_DESCLEN];
  dt_rptnum(msg, a, b, name, text, DT_DESCLEN, c);
  dt_rptval(kMsgNotConv, DTRPT, 0, 1, text, DT_DESCLEN);
}

// Message 800107 naming the element at p.
void report_elem(int32_t p) {
  int32_t f[6];
  dt_hdrbits(p, f);
  char text[DT_DESCLEN];
  dt_elemdesc(p, f[DT_HKIND], f[DT_HSUB], f[DT_HLEN], text, DT_DESCLEN);
  dt_rptval(kMsgNotConv, DTRPT, 0, 1, text, DT_DESCLEN);
}

// Host text of bytes characters into a blank-padded field of width characters; the
// converter's status.
int32_t host_text(const int32_t* raw, int32_t bytes, char* field, int32_t width) {
  std::string out(static_cast<size_t>(width) + 1, '\0');
  int32_t st = 0;
  dt_cnvtext(2, bytes, raw, out.data(), width + 1, st);
  std::memset(field, ' ', static_cast<size_t>(width));
  for (int32_t i = 0; i < width && out[static_cast<size_t>(i)] != '\0'; ++i)
    field[i] = out[static_cast<size_t>(i)];
  return st;
}

// Values of an element of the model, at most n of them written (the store's writer does
// not bound the count by the element's block).
void put_values(const ELEM_REF& e, int32_t n, const double* v) {
  if (e.off <= 0) return;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(e, info, count);
  if (count < n) n = count;
  if (n > 0) el_putpts(e, n, 0, v);
}

// Display state 0 for an element whose value record is not visible.
void hide(const ELEM_REF& e) {
  if (e.off <= 0) return;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(e, info, count);
  info.w[2] = 0;
  el_puthdr(e, info);
}

bool visible(int32_t p) {
  int32_t f[6];
  dt_hdrbits(p, f);
  return f[DT_HVIS] != 0;
}

// The view table entry i as its two halves: view record (high) and value record (low).
void view_entry(int32_t i, int32_t& a, int32_t& b) {
  const int32_t at = (DTIMP.form20 != 0 ? kViewTab20 : kViewTab) + i;
  int32_t w = 0;
  if (at < DTRECTAB.first && at <= DT_RECWORDS) dt_getwords(at, 1, -1, &w);
  a = static_cast<int32_t>(static_cast<uint32_t>(w) >> 16);
  b = static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFFFu);
}

// A view record position and a value record position that hold their reals in the area.
bool records_ok(int32_t pa, int32_t pb) {
  if (pa != 0 && !dt_inarea(pa, 1 + DT_VIEWVALS + 1)) return false;
  return pb != 0 && dt_inarea(pb, 1 + DT_PLACEVALS);
}

// The 3006 and 2000 elements of a view set.
void view_parts(const ELEM_REF& view, ELEM_REF& xf, ELEM_REF& place) {
  el_firstof(view, xf);
  mf_find2000(view, place);
}

void make_sets() {
  int32_t n = DTRECTAB.sets;
  if (n <= 0) return;
  if (n > DT_LAYERS - 1) n = DT_LAYERS - 1;
  for (int32_t k = 0; k < n; ++k) {
    ELEM_REF ref{0, 0};
    int32_t pos = 0, st = 0;
    el_create_std(ref, pos, st);
    if (st != 0) break;
    if (pos >= 1 && pos < DT_LAYERS) DTIMP.set[pos] = ref;
  }
  md_setauxview(0, ELEM_REF{md_curhdl(), 0});
}

}  // namespace

void dt_intext(char* name, char* title) {
  std::memset(name, ' ', DT_NAMELEN);
  std::memset(title, ' ', DT_TITLELEN);
  int32_t raw[kRawName / 4];
  dt_getraw(0, kRawName / 4, 0, raw);
  char field[kFullName];
  host_text(raw, kRawName, field, kFullName);
  int32_t zero = 0;
  if (forcas(&zero) == 1) {
    char low[kFullName + 1] = {};
    int32_t n = kFullName;
    tx_lowerpath(field, n, low);
    for (int32_t i = 0; i < kFullName; ++i) field[i] = low[i] == '\0' ? ' ' : low[i];
  }
  int32_t st = 0;
  dt_grpinfo(field, name, st, kFullName, kFullName);
  int32_t words[DT_TITLELEN / 4];
  dt_getraw(0, DT_TITLELEN / 4, kTitleAt, words);
  host_text(words, DT_TITLELEN, title, DT_TITLELEN);
}

void dt_inviewrec(const int32_t& conv, const int32_t& msg, const int32_t& p, char* name,
                  double* values, int32_t& status) {
  status = 0;
  std::memset(name, ' ', 4);
  for (int32_t i = 0; i < DT_VIEWVALS; ++i) values[i] = 0.0;
  if (conv != 0) {
    dt_rptelem(msg);
    return;
  }
  if (!dt_inarea(p, 1 + DT_VIEWVALS + 1)) {
    report_skipped(msg);
    status = 100;
    return;
  }
  int32_t raw = 0;
  dt_getraw(p, 1, 0, &raw);
  if (host_text(&raw, 2, name, 4) < 0) dt_chkstat(msg, -4, status);
  dt_readelem(p, DT_VIEWVALS, 1, values);
}

void dt_inviewval(const int32_t& conv, const int32_t& msg, const int32_t& p, double* values,
                  int32_t& status) {
  status = 0;
  for (int32_t i = 0; i < DT_PLACEVALS; ++i) values[i] = 0.0;
  if (conv != 0) {
    dt_rptelem(msg);
    return;
  }
  if (!dt_inarea(p, 1 + DT_PLACEVALS)) {
    report_skipped(msg);
    status = 100;
    return;
  }
  dt_readelem(p, DT_PLACEVALS, 0, values);
}

void dt_inviewext(const int32_t& p) {
  int32_t cur = p;
  // Each step moves forward through the bounded area, so the walk ends with it.
  for (;;) {
    int32_t next = 0, k = 0, s = 0;
    dt_nextelem(2, cur, next, k, s);
    if (k != DT_KCONT || s != 5 || next <= cur) return;
    cur = next;
    int32_t high = 0, b1 = 0, b0 = 0;
    dt_wordfld(next, high, b1, b0);
    if (high != -28) continue;
    if (!dt_inarea(next, 2 + DT_EXTVALS)) {
      report_elem(next);
      return;
    }
    double v[DT_EXTVALS];
    dt_readelem(next, DT_EXTVALS, 1, v);
    ELEM_REF view{0, 0};
    md_curview(1, view);
    ELEM_INFO info{};
    int32_t count = 0;
    if (view.off > 0) el_unpack(view, info, count);
    // A view record keeps its property image in its data block, and an element without
    // room for the 28 values cannot take them: such an element keeps its own words.
    const int32_t type = view.off > 0 ? el_gettype(view) : 0;
    if (count < DT_EXTVALS || type == 20600 || type == 20601) {
      report_elem(next);
      return;
    }
    put_values(view, DT_EXTVALS, v);
    return;
  }
}

void dt_mkviewset(const char* name, const double* values12, const double* values5, ELEM_REF& set,
                  int32_t& status) {
  char nm[4];
  std::memcpy(nm, name, 4);
  int32_t xf[32] = {};
  // A view of the view table is a view of the main kind, as the export takes its view
  // records from the main views only; the sets of the set layers are made apart. The
  // placement takes the value record's five reals: origin, direction and scale.
  mf_strvset(0, nm, xf, values5, set, status);
  if (status != 0) return;
  ELEM_REF x{0, 0}, pl{0, 0};
  view_parts(set, x, pl);
  put_values(x, DT_VIEWVALS, values12);
  put_values(pl, DT_PLACEVALS, values5);
}

void dt_inlayers(int32_t& status) {
  status = 0;
  const bool fix = DTOPTS.fixup != 0;
  int32_t a = 0, b = 0;
  view_entry(1, a, b);
  int32_t pa = 0, pb = 0;
  if (a != 0) dt_refpos(a, pa);
  dt_refpos(b, pb);
  const int32_t h = md_curhdl();
  ELEM_REF first{0, 0};
  char rootname[40];
  md_nextrootnm(ELEM_REF{h, 0}, first, rootname);
  if (first.off != 0 && std::strncmp(rootname, "PV", 2) == 0) {
    ELEM_REF x{0, 0}, pl{0, 0};
    view_parts(first, x, pl);
    DTIMP.view[0] = first;
    if (b == 0) {
      // No value record: the main view keeps the values it was made with.
    } else if ((a != 0 && pa == 0) || !records_ok(pa, pb)) {
      report_skipped(kMsgViewVal);
    } else {
      int32_t v = 0;
      if (pa != 0) {
        dt_convstat(kSlotViewRec, kMsgViewRec, v, status);
        if (status != 0) return;
        char nm[4];
        double vals[DT_VIEWVALS];
        int32_t st = 0;
        dt_inviewrec(v, kMsgViewRec, pa, nm, vals, st);
        if (v == 0) put_values(x, DT_VIEWVALS, vals);
        dt_markdone(pa, x);
      }
      dt_convstat(kSlotViewVal, kMsgViewVal, v, status);
      if (status != 0) return;
      double vals[DT_PLACEVALS];
      int32_t vst = 0;
      dt_inviewval(v, kMsgViewVal, pb, vals, vst);
      if (v == 0) put_values(pl, DT_PLACEVALS, vals);
      if (!visible(pb)) hide(pl);
      dt_markdone(pb, pl);
      dt_inviewext(pb);
      int32_t est = 0;
      dt_inend(vst, pb, pl, est);
    }
  }
  // Further views: the drawing's table, or the rebuild table under ".fixup".
  const int32_t last = fix ? DT_LAYERS : DTRECTAB.views;
  if (DTRECTAB.views != 1 || fix) {
    bool over = false;
    for (int32_t i = fix ? 1 : 2; i <= last; ++i) {
      if (!fix && i > DT_LAYERS) {
        over = true;
        break;
      }
      if (fix) {
        const uint32_t e = static_cast<uint32_t>(DTIMP.rebuild[i]);
        a = static_cast<int32_t>(e >> 16);
        b = static_cast<int32_t>(e & 0xFFFFu);
      } else {
        view_entry(i, a, b);
      }
      if (b == 0) continue;
      const int32_t k = fix ? i : i - 1;
      if (fix) {
        pa = a;
        pb = b;
      } else {
        dt_refpos(a, pa);
        dt_refpos(b, pb);
      }
      if (k >= DT_LAYERS || pa == 0 || !records_ok(pa, pb)) {
        // Outside V(0..63), without a view record, or a record outside the area.
        report_skipped(kMsgViewVal);
        continue;
      }
      status = 0;
      int32_t v = 0, st = 0;
      dt_convstat(kSlotViewRec, kMsgViewRec, v, status);
      if (status != 0) return;
      char nm[4];
      double v12[DT_VIEWVALS];
      dt_inviewrec(v, kMsgViewRec, pa, nm, v12, st);
      dt_convstat(kSlotViewVal, kMsgViewVal, v, status);
      if (status != 0) return;
      double v5[DT_PLACEVALS];
      dt_inviewval(v, kMsgViewVal, pb, v5, st);
      ELEM_REF set{0, 0};
      dt_mkviewset(nm, v12, v5, set, st);
      if (st == MF_VNAMETAKEN) el_byname4(0, nm, set, st);  // the store finds by name in mode 0
      if (st != 0 || set.off == 0) {
        report_skipped(kMsgViewVal);
        continue;
      }
      DTIMP.view[k] = set;
      ELEM_REF x{0, 0}, pl{0, 0};
      view_parts(set, x, pl);
      if (!visible(pb)) hide(pl);
      dt_markdone(pa, x);
      dt_markdone(pb, pl);
    }
    if (over) report_skipped(kMsgViewVal);
  }
  md_setview(DTIMP.view[0]);
  make_sets();
}

void dt_mkpcont(const int32_t& n, ELEM_REF& ref, int32_t& status) {
  status = 0;
  const int32_t h = md_curhdl();
  ref = ELEM_REF{h, 0};
  ELEM_REF root{h, 1};
  ELEM_REF have{0, 0};
  el_getcomp(root, kRootPcont, have, status);
  if (status == 0 && have.off != 0) {
    status = 1;
    return;
  }
  status = 0;
  const int32_t words = n < 1 ? 1 : n > 10 ? 10 : n;
  const int32_t desc[8] = {kPcontType, 1, 0, 0, 0, 0, 0, 0};
  int32_t idx = 0;
  el_create(desc, words, ref, idx, status);
  if (status != 0) return;
  const int32_t zeros[10] = {};
  el_putwords(ref, words, 0, zeros);
  md_setrootent(1, kRootPcont, root, ref, 0, status);
}

void dt_inattvals(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t& len,
                  ELEM_REF& ref, int32_t& status) {
  static_cast<void>(msg);
  status = 0;
  const int32_t n = len - 2;
  if (n > kMaxAttVals || n < 1 || !dt_inarea(p, len)) return;
  // The entries keep their values in single precision: a table with a value beyond that
  // range is refused before the old table is touched.
  double v[kMaxAttVals];
  dt_readelem(p, n, 1, v);
  for (int32_t i = 0; i < n; ++i)
    if (!dt_fitsflt(v[i])) {
      const ELEM_REF none{0, 0};
      dt_inend(1, p, none, status);
      return;
    }
  if (mode == 1) {
    // The table is made anew: an old one leaves the root first.
    ELEM_REF old{0, 0};
    int32_t st = 0;
    at_gettab(2, old, st);
    if (st == 0 && old.off != 0) {
      el_delmember(ELEM_REF{md_curhdl(), 1}, old, st);
      el_delete(old, st);
    }
    at_mktab(status);
    if (status != 0) return;
  }
  at_gettab(1, ref, status);
  if (status != 0) return;
  const int32_t kind = mode == 1 ? 1 : 2;
  for (int32_t i = 0; i < n && status == 0; ++i) {
    int32_t flag = 0;
    double value = static_cast<float>(v[i]);
    at_entry(3, kind, 0, flag, value, status);
  }
}

void dt_inhdr() {
  DTIMP.parametric = 0;
  DTEXP.parametric = 0;
  DTCOM.fonttab = 0;
  DTCOM.linefonttab = 0;
  DTIMP.hdrflag = 0;
  int32_t w27 = 0;
  dt_getwords(27, 1, -1, &w27);
  bool seen_param = false, seen_drawing = (w27 & 1) == 0, seen_font = false, seen4 = false,
       seen310 = false, seen202 = false;
  int32_t p = 0;
  dt_skiprec(0, p);
  const int64_t end = static_cast<int64_t>(DTRECTAB.first) + DTRECTAB.arealen;
  while (p != 0 && p < end &&
         !(seen_param && seen_drawing && seen_font && seen4 && seen310 && seen202)) {
    int32_t f[6];
    dt_hdrbits(p, f);
    const int32_t k = f[DT_HKIND], s = f[DT_HSUB], len = f[DT_HLEN];
    if (len == 0) break;
    // The record code is read only for the kinds that are looked at by it.
    int32_t high = 0, b1 = 0, b0 = 0;
    if (len >= 2 && (k == 7 || k == 9 || k == 10)) dt_wordfld(p, high, b1, b0);
    const int32_t code = ((b1 & 0xFF) << 8) | (b0 & 0xFF);
    if (k == 7 && s == 4 && code == 32 && !seen_param) {
      seen_param = true;
      DTIMP.parametric = DTEXP.parametric = 1;
      ELEM_REF r{0, 0};
      int32_t st = 0;
      dt_mkpcont(1, r, st);
    } else if (k == 5 && s == 3 && !seen_drawing) {
      seen_drawing = true;
      double hgt = 0.0;
      if (dt_inarea(p, 11)) dt_readelem(p, 1, 9, &hgt);
      DTIMP.dflttxth = hgt == 0.0 ? DTCOM.basetxt : hgt;
      DTIMP.hdrflag = 1;
    } else if (k == 9 && code == 3 && !seen_font) {
      seen_font = true;
      DTCOM.fonttab = DTCOM.linefonttab = p;
    } else if (k == 9 && (code == 4 || code == 310) && !(seen4 && seen310)) {
      ELEM_REF r{0, 0};
      int32_t st = 0;
      if (code == 4) {
        seen4 = true;
        dt_inattvals(1, kMsgPenTab, p, len, r, st);
      } else {
        seen310 = true;
        dt_inattvals(2, kMsgWidthTab, p, len, r, st);
      }
    } else if (k == 10 && code == 202) {
      seen202 = true;
    }
    p += len;
  }
}

void dt_insetnames(int32_t& status) {
  const int32_t p = DTIMP.setnamepos;
  int32_t f[6];
  dt_hdrbits(p, f);
  const int32_t len = f[DT_HLEN];
  if (p == 0 || len < 3 || !dt_inarea(p, len)) {
    if (p != 0) report_elem(p);
    return;
  }
  // Data word j of the record, 0 beyond its length.
  auto data = [&](int32_t j) -> uint32_t {
    int32_t w = 0;
    if (j >= 1 && j < len) dt_getwords(p, 1, j - 1, &w);
    return static_cast<uint32_t>(w);
  };
  const int32_t x = static_cast<int32_t>(data(2) >> 16), z = static_cast<int32_t>(data(2) & 0xFFFFu);
  const int32_t xz = x + z;
  int32_t t = xz % 2 == 0 ? xz / 2 + 2 : xz / 2 + 3;
  int32_t bad = 0;
  // The name entry at data word t + 1: its number and length in words.
  int32_t e = 0, n = 0;
  auto read_entry = [&]() {
    const uint32_t w = t + 1 < len ? data(t + 1) : 0;
    e = static_cast<int32_t>(w >> 16);
    n = static_cast<int32_t>(w & 0xFFFFu);
    if (t + n >= len) {
      // The entry runs past the record: no further names are read.
      if (e != 0) report_elem(p);
      e = n = 0;
    }
  };
  read_entry();
  for (int32_t i = 1; i <= x; ++i) {
    const int32_t j = 3 + (i - 1) / 2;
    if (j >= len) {
      report_elem(p);
      break;
    }
    const uint32_t pair = data(j);
    const int32_t stored = static_cast<int32_t>(i % 2 == 1 ? pair >> 16 : pair & 0xFFFFu);
    int32_t pos = 0;
    dt_refpos(stored, pos);
    ELEM_REF ref{DTIMP.model, 0};
    if (pos != 0) {
      int32_t hf[6];
      dt_hdrbits(pos, hf);
      // Only a converted element carries the offset of its model element.
      if (hf[DT_HKIND] == DT_KFILLER && dt_inarea(pos, 2)) dt_elemref(pos, ref);
      if (!mf_liveref(ref) || el_gettype(ref) == 0) ref.off = 0;
    }
    const bool entry = i == e;
    if (ref.off != 0) {
      char name[kSetName + 1];
      std::memset(name, ' ', sizeof name);
      name[kSetName] = '\0';
      if (entry) {
        const int32_t words = n - 1;
        if (words > 0) {
          std::string raw(static_cast<size_t>(4 * words), '\0');
          dt_getraw(p, words, t + 1, reinterpret_cast<int32_t*>(raw.data()));
          std::string out(static_cast<size_t>(4 * words) + 1, ' ');
          if (host_text(reinterpret_cast<const int32_t*>(raw.data()), 4 * words, out.data(),
                        4 * words) < 0) {
            int32_t cst = 0;
            dt_chkstat(kMsgSetRec, -4, cst);
            if (bad == 0) bad = cst;
          }
          std::memcpy(name, out.data(), kSetName < 4 * words ? kSetName : 4 * words);
          if (4 * words > kSetName) {
            char two[2 * kSetName];
            std::memcpy(two, name, kSetName);
            std::memcpy(two + kSetName, name, kSetName);
            dt_rptval(kMsgNameCut, DTRPT, 0, 2, two, kSetName);
          }
        }
      } else {
        const std::string made = "@MF SET #" + std::to_string(i);
        std::memcpy(name, made.data(), made.size());
        ++DTRPT.setnames;
      }
      int32_t st = 0;
      mf_openel6(ref, name, st);
      status = st;
    }
    if (entry) {
      t += n;
      read_entry();
    }
  }
  if (bad != 0 && status == 0) status = bad;
}
