// The entry of the dimension fitting: the text box, the dispatch to the branches and the
// piece operations that every branch uses.
#include "annotation/dimfit.h"

#include <array>
#include <cmath>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/text/mftxtbox.h"
#include "tasks/geometry/edrelmem.h"
#include "tavrin.h"
#include "ui/cstab.h"

namespace {

// Positions in the second table of special text codes of the frame marks of a text.
constexpr int32_t TXC_FRAMEOPEN = 5;   // U+F704, before the first character
constexpr int32_t TXC_FRAMECLOSE = 6;  // U+F703, after the last character

bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}

// The box of the value text, adjusted once for an empty and for a framed text. The text
// is read once for its box and for what the query of a text element gives (a text
// element is its own text; the byte count is 0 and the record empty when it holds none;
// the model's rotation changes only its angle word, which is not used here).
void fit_box(DIM_FIT& f, const ELEM_REF& text) {
  double origin[2] = {0.0, 0.0};
  TXT_ATTRW attr{};
  int32_t bytes = 0, st = 0;
  std::array<TEXT16, TXT_TEXTMAX + 1> t;  // filled by the reading up to its end unit
  t[0] = TX_END;
  txt_getattr(origin, attr, bytes, t, text, st);
  double c[8] = {};
  txt_boxfrom(text, st, origin, attr.data(), bytes, t.data(), c);
  for (int k = 0; k < 4; ++k) {
    f.box[k][0] = c[2 * k];
    f.box[k][1] = c[2 * k + 1];
  }
  f.box[4][0] = f.box[0][0];
  f.box[4][1] = f.box[0][1];
  if (st != 0) {
    bytes = 0;
    attr = TXT_ATTRW{};
  }
  if (bytes < 0) bytes = 0;
  if (bytes == 0) {
    const double g = f.upi * 0.0002;
    static constexpr double sx[5] = {-1, 1, 1, -1, -1}, sy[5] = {-1, -1, 1, 1, -1};
    for (int k = 0; k < 5; ++k) {
      f.box[k][0] += sx[k] * g;
      f.box[k][1] += sy[k] * g;
    }
    return;
  }
  if (f.type != 3016) return;
  const int32_t n = std::min<int32_t>(bytes / 2, TXT_TEXTMAX);
  if (n < 1) return;
  const double h = txt_real(attr.data(), 0), w = txt_real(attr.data(), 1);
  const bool open = t[0] == TXTCODES.second[TXC_FRAMEOPEN];
  const bool close = t[static_cast<std::size_t>(n - 1)] == TXTCODES.second[TXC_FRAMECLOSE];
  if (open) {
    f.box[0][0] += w - f.upi * 0.004;
    f.box[3][0] += w - f.upi * 0.004;
  }
  if (close) {
    f.box[1][0] -= w - f.upi * 0.0035;
    f.box[2][0] -= w - f.upi * 0.0035;
  }
  if (open || close) {
    f.box[0][1] += h * 0.5;
    f.box[1][1] += h * 0.5;
    f.box[2][1] -= h * 0.5;
    f.box[3][1] -= h * 0.5;
  }
  f.box[4][0] = f.box[0][0];
  f.box[4][1] = f.box[0][1];
}

void fit_dispatch(DIM_FIT& f, int32_t& status) {
  const int32_t T = f.type, K = f.kind;
  const bool linegap = T == 3016 || T == 3022 || (T == 3021 && (K == 8 || K == 11 || K == 12));
  if (f.parts[DIMP_LEADER2].off != 0) {
    if (T == 3016 || T == 3022 || (T == 3021 && (K == 9 || K == 10)))
      dim_fitleader(f, status);
    else
      dim_fitshoulder(f, status);
    return;
  }
  if ((T == 3015 || T == 3020) && K >= 4 && K <= 6) return;
  if (linegap) {
    if (K == DIMK_SPLINE)
      dim_fitsplgap(f, status);
    else
      dim_fitgap(f, status);
    return;
  }
  if (K == DIMK_SPLINE)
    dim_fitsplext(f, status);
  else
    dim_fitext(f, status);
}

}  // namespace

void dim_fiterase(const DIM_FIT& f, const ELEM_REF& x) {
  if (!f.display || x.off == 0) return;
  int32_t r = 0;
  dp_elem(5, 1, x, r);
}

void dim_fitdraw(const DIM_FIT& f, const ELEM_REF& x) {
  if (!f.display || x.off == 0) return;
  int32_t r = 0;
  dp_elem(5, 0, x, r);
}

void dim_fitrewrite(const DIM_FIT& f, const ELEM_REF& x, const double* v) {
  dim_fiterase(f, x);
  el_putpts(x, 5, 0, v);
  dim_fitdraw(f, x);
}

void dim_fitdrop(DIM_FIT& f, const int32_t& role) {
  ELEM_REF& x = f.parts[role];
  if (x.off == 0) return;
  dim_fiterase(f, x);
  int32_t st = 0;
  el_delmember(f.dim, x, st);
  el_delete(x, st);
  x = ELEM_REF{f.dim.hdl, 0};
}

void dim_fitcreate(DIM_FIT& f, const int32_t& sub, const double* v, const int32_t& code1,
                   const int32_t& code2, const bool& draw, ELEM_REF& made, int32_t& status) {
  const ELEM_REF& line = f.parts[DIMP_LINE];
  const int32_t desc[8] = {el_gettype(line), sub,           el_getdisp(line),
                           el_fontof(line),  el_getwidthb(line), el_getcolor(line) & 255,
                           code1 & 255,      code2 & 255};
  int32_t id = 0;
  made = ELEM_REF{0, 0};
  el_newrec(desc, 5, v, id, made, status);
  if (status != 0) {
    made = ELEM_REF{0, 0};
    return;
  }
  el_insrels(f.dim, 1, 100000, &made, status);
  if (status != 0) {
    // A piece the dimension does not list would be left behind in the view.
    int32_t st = 0;
    el_delete(made, st);
    made = ELEM_REF{0, 0};
    return;
  }
  ed_delcomp(made, f.view);
  if (draw) dim_fitdraw(f, made);
}

void dim_fitput(DIM_FIT& f, const int32_t& role, const bool& needed, const int32_t& sub,
                const double* v, int32_t& status) {
  ELEM_REF& x = f.parts[role];
  if (!needed) {
    dim_fitdrop(f, role);
    return;
  }
  if (x.off != 0) {
    dim_fitrewrite(f, x, v);
    return;
  }
  ELEM_REF made{0, 0};
  dim_fitcreate(f, sub, v, 0, 0, true, made, status);
  if (status == 0) x = made;
}

void dim_fitcross(const DIM_FIT& f, const bool& arc, const double* v, double* p, double* q,
                  int32_t& count) {
  count = 0;
  p[0] = p[1] = 0.0;
  double* out[2] = {p, q};
  const LINE2N line{v[0], v[1], v[2], v[3], v[4]};
  const CIRCLE2 circle{v[0], v[1], v[2]};
  for (int k = 0; k < 4 && count < 2; ++k) {
    LINE2N edge{};
    int32_t st = 0;
    vec_line2n(f.box[k], f.box[k + 1], edge, st);
    if (st != 0) continue;  // a degenerate edge meets nothing
    const double u1 = std::fmin(edge.t1, edge.t2), u2 = std::fmax(edge.t1, edge.t2);
    auto counts = [&](const double* x) {
      const double u = edge.b * x[0] - edge.a * x[1];
      return u >= u1 && u <= u2;
    };
    if (!arc) {
      double x[2] = {0, 0};
      vec_xline2(edge, line, x, st);
      if (st == 0 && counts(x)) {
        out[count][0] = x[0];
        out[count][1] = x[1];
        ++count;
      }
      continue;
    }
    double x1[2] = {0, 0}, x2[2] = {0, 0};
    int32_t s1 = 0, s2 = 0;
    vec_xlincir2(edge, circle, f.box[k], x1, s1);
    vec_xlincir2(edge, circle, f.box[k + 1], x2, s2);
    if (s1 == 0 && counts(x1)) {
      out[count][0] = x1[0];
      out[count][1] = x1[1];
      ++count;
    }
    if (count < 2 && s2 == 0 && !(s1 == 0 && x2[0] == x1[0] && x2[1] == x1[1]) && counts(x2)) {
      out[count][0] = x2[0];
      out[count][1] = x2[1];
      ++count;
    }
  }
}

void dim_update(const int32_t& mode, const ELEM_REF& d, int32_t& status) {
  int32_t saved = 0;
  getmdl(&saved);
  status = 0;
  if (d.hdl != 0) md_select(d.hdl);
  DIM_FIT f;
  f.dim = d;
  if (d.off == 0 || !el_reflive(d) || !dim_istype(el_gettype(d))) {
    status = 103;
    md_select(saved);
    return;
  }
  f.display = mode == 1 || mode == 3;
  f.forced = mode == 2 || mode == 3;
  f.upi = curupi();
  f.view = el_getlink(d);
  el_gettypes(d, f.type, f.kind);
  int32_t st = 0;
  // The sorting takes only members that name live elements: a stale slot is no part.
  el_dimparts(d, f.parts, st);

  ELEM_REF text = f.parts[DIMP_TEXT];
  if (text.off == 0) {  // no box without a value text: nothing to fit
    md_select(saved);
    return;
  }
  if (el_getbit27(text) != 0) {
    // The note search reports into a word of its own: not finding a note is no failure of
    // the fit.
    ELEM_REF note{0, 0};
    int32_t nst = 0;
    dim_findtext(d, note, nst);
    if (nst == 0 && present(note)) {
      text = note;
      f.parts[DIMP_TEXT] = note;
    }
  }
  fit_box(f, text);
  fit_dispatch(f, status);
  md_select(saved);
}
