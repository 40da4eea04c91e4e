/*
 * Turns an instance into what its display needs: a placement in reals, the definition element with
 * its root-list position, and the ids of the structures built from it. The SYM_DEF filled by
 * sym_finddef feeds the other steps, which name structures from its model and position and open
 * its contents as a selection context. A context opened by sym_pushdef is closed by sym_popdef
 * with the same depth. The fill step works through dspstat, the display state shared with the
 * collecting and drawing routines.
 */
#include "display/symbols/dpsymdef.h"

#include <cmath>

#include "base/words.h"
#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/symbols/dpsym.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/symbols/mfsymtab.h"
#include "phigs/phigs.h"

const int32_t sym_defkinds[5] = {5, 3, 2, 4, 0};

namespace {

constexpr int32_t kDefRecord = 10;  // property kind of a definition's reuse words
constexpr int32_t kUpdList = 300;   // positions from here on lie on the update list
constexpr int32_t kLabel = 67;      // element type of a label

}  // namespace

bool sym_live(const ELEM_REF& e) {
  // The record and the slot are tested before the type and deletion bits, because those are read
  // from the header that the offset points to.
  if (e.hdl == 0 || e.off <= 0 || md_recptr(e.hdl) == nullptr) return false;
  if (!el_slotok(md_recptr(e.hdl), e.off)) return false;
  return el_gettype(e) != 0 && el_getbits28(e) != 3;
}

bool sym_readplace(const ELEM_REF& e, const int32_t* data, const int32_t& isdbl, SYM_PLACE& p) {
  // Five reals fill one word each, or two each in a double element, so blocks shorter than 5 or 10
  // words are refused.
  if (data == nullptr || el_datlen(e) < (isdbl != 0 ? 10 : 5)) return false;
  float v[5];
  // Values start at data[1]; for k = 2 a double is read from data + 5, a single from data[3].
  for (int k = 0; k < 5; ++k)
    v[k] = isdbl != 0 ? static_cast<float>(word_getdbl(data + 1 + 2 * k)) : word_toflt(data[1 + k]);
  p = SYM_PLACE{v[0], v[1], v[2], v[3], v[4]};
  return true;
}

void sym_finddef(const ELEM_REF& inst, const int32_t* data, const int32_t& isdbl, SYM_DEF& d) {
  d = SYM_DEF{};
  // An instance without a definition still carries its own model, with position 0, so structure
  // ids can be formed for it.
  d.model = inst.hdl;
  if (el_gettype(inst) == 2002) {
    ELEM_REF def{0, 0};
    int32_t st = 0;
    mf_symdef(inst, def, st);
    if (st != 0 || !sym_live(def)) return;
    int32_t pos = 0;
    md_findmember(def, pos);
    // The definition's own handle is taken here, since it need not be the model of the instance.
    d = SYM_DEF{def, def.hdl, pos, true};
    return;
  }
  // Types 2001 and 2005 name their definition by an offset stored in the element: it is
  // taken only when it names a live element of the model's root list.
  const int32_t at = isdbl != 0 ? 11 : 6;
  if (data == nullptr || el_datlen(inst) < at) return;
  const ELEM_REF def{inst.hdl, data[at]};
  if (!sym_live(def)) return;
  int32_t pos = 0;
  md_findmember(def, pos);
  // Position 299 is accepted; 300 leaves the instance with an empty definition.
  if (pos < 1 || pos >= kUpdList) return;
  d = SYM_DEF{def, inst.hdl, pos, true};
}

void sym_defids(const SYM_DEF& def, const int32_t& which, const bool& queue, int32_t& defid,
                int32_t& fillid) {
  // An output whose bit is not set in which is left as the caller had it.
  const bool mask = dspstat.mask_on == 1;
  int32_t m = 0, p = 0, id = 0;
  if ((which & 1) != 0) {
    if (mask && queue) dp_symq1pop(m, p, id);
    // An empty queue gives id 0, which leads to the computed id. A queued model and position are
    // dropped here, so instances must take ids in the order they were queued.
    if (id == 0) dp_strid(mask ? 104 : 30, def.model, def.pos, id);
    defid = id;
  }
  if ((which & 2) != 0) {
    // With which = 3 the variable still holds the definition structure's id; without this reset
    // the fill structure would get the same one.
    id = 0;
    if (mask && queue) dp_symq2pop(m, p, id);
    if (id == 0) dp_strid(mask ? 105 : 31, def.model, def.pos, id);
    fillid = id;
  }
}

bool sym_pushdef(const SYM_DEF& def, const int32_t* kinds, int32_t& depth) {
  depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, def.def.off, def.model, -99, st);
  if (st != 0 || ctx_stack.top <= depth) {
    ctx_popto(depth, st);
    // Depth -1 tells sym_popdef to do nothing, so callers may pop without testing the result.
    depth = -1;
    return false;
  }
  return true;
}

void sym_popdef(const int32_t& depth) {
  int32_t st = 0;
  if (depth >= 0) ctx_popto(depth, st);
}

void sym_kind10get(const ELEM_REF& def, int32_t* w) {
  // Zeroed first, so a dead definition, a failed read or a short record gives zeros for the
  // missing words.
  for (int k = 0; k < 4; ++k) w[k] = 0;
  if (!sym_live(def)) return;
  int32_t form = 0, nread = 0, st = 0;
  int32_t v[4] = {0, 0, 0, 0};
  el_propget(def, kDefRecord, 0, 4, 0, form, v, nread, st);
  if (st != 0) return;
  for (int k = 0; k < 4 && k < nread; ++k) w[k] = v[k];
}

void sym_kind10put(const ELEM_REF& def, const int32_t* w) {
  if (!sym_live(def)) return;
  int32_t form = 0, nread = 0, st = 0;
  int32_t v[4] = {0, 0, 0, 0};
  // The read comes first because it shows whether four words can be overwritten in place, and it
  // supplies the form that el_subset needs.
  el_propget(def, kDefRecord, 0, 4, 0, form, v, nread, st);
  if (st == 0 && nread >= 4)
    el_subset(def, kDefRecord, 0, form, 4, w, st);
  else
    el_putsub(def, kDefRecord, 0, 3, 4, w, st);
}

bool sym_nestedok(const ELEM_REF& e, const bool& texts) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type != 2001 && type != 2005 && !(type == 2002 && sub != 2)) return false;
  if (el_getdisp(e) == 0 || el_getbits28(e) == 3) return false;
  // Subtype 3 is split by bit 14: set, it belongs to the instance structure; clear, to the texts.
  if (texts) return el_getbit14(e) == 0;
  if (type == 2002 && sub == 3 && el_getbit14(e) == 0) return false;
  if (type == 2002 && sub == 4 && el_getnegfont(e) == 0) return false;
  return true;
}

void sym_composexf(const SYM_PLACE& p, const int32_t& mirror) {
  double* f = dspstat.sym_xf;
  // The old values are copied because each result needs several of them. f holds the translation,
  // then the images of the x and y axes. Example: translation (10, 0) with unit axes, and a
  // placement at (2, 3) with direction (0, 1) and scale 2, give 12, 3, 0, 2, -2, 0; a mirror turns
  // the y axis to (2, 0).
  const double tx = f[0], ty = f[1], a = f[2], b = f[3], c = f[4], d = f[5];
  const double x = p.x, y = p.y, cs = p.c, sn = p.s, k = p.k;
  f[0] = a * x + c * y + tx;
  f[1] = b * x + d * y + ty;
  f[2] = (a * cs + c * sn) * k;
  f[3] = (b * cs + d * sn) * k;
  f[4] = (c * cs - a * sn) * k;
  f[5] = (d * cs - b * sn) * k;
  if (mirror != 0) {
    f[4] = -f[4];
    f[5] = -f[5];
  }
}

void sym_buildfill(const ELEM_REF& e, const SYM_DEF& def, const SYM_PLACE& p, const int32_t& action,
                   const int32_t& font, const int32_t& fillstr) {
  DSPSTAT& d = dspstat;
  const int32_t s_content = d.sym_content;
  const float s_tol = d.chord_tol;
  d.sym_mirror = 0;
  // The identity placement keeps the collected outline in the definition's own coordinates; the
  // instance's placement is applied when the structure is executed.
  const double id6[6] = {0, 0, 1, 0, 0, 1};
  for (int k = 0; k < 6; ++k) d.sym_xf[k] = id6[k];
  d.sym_content = 1;
  int32_t depth = -1;
  ELEM_REF first{0, 0};
  if (def.found && sym_pushdef(def, sym_defkinds, depth)) ctx_next(ELEM_REF{0, 0}, first);
  if (first.off != 0) {
    // The instance enlarges the outline by k, so the tolerance shrinks by k: 0.02 at scale 4
    // becomes 0.005. Scale 0 is left out of the division.
    if (p.k != 0.0f) d.chord_tol = d.chord_tol / p.k;
    d.str_geo = 1;
    // Loops left from an earlier element would otherwise join this outline.
    dp_collreset();
    int32_t result = 0;
    dp_elshow(1, 4, first, result);
    d.inst_scale = p.k;
    d.inst_angle = std::atan2(p.s, p.c);
    int32_t st = 0;
    dp_symfill(e, action, font, fillstr, st);
    // All four words are read back before word 3 is replaced, so that the text count in word 1
    // survives.
    int32_t w[4];
    sym_kind10get(def.def, w);
    w[3] = word_fromflt(static_cast<float>(d.sym_scale));
    sym_kind10put(def.def, w);
  }
  sym_popdef(depth);
  d.sym_content = s_content;
  d.chord_tol = s_tol;
}

int32_t sym_blockcolour(const ELEM_REF& e) {
  int32_t err = 0, ost = 0, id = 0;
  pqopst(&err, &ost, &id);
  int32_t ep = 0;
  if (err == 0 && ost == 1) pqep(&err, &ep);
  // The scan runs forward from the element pointer and ends when the inquiry fails past the last
  // element. Labels outside -255 to -1 are passed over; label -7 gives colour 7.
  for (int32_t k = ep + 1; err == 0 && ost == 1; ++k) {
    int32_t type = 0, il = 0, rl = 0, sl = 0;
    pqets(&id, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    if (type != kLabel) continue;
    int32_t ia[2] = {0, 0}, oil = 0, orl = 0, osl = 0, lstr = 0;
    float ra[1];
    char str[4];
    const int32_t iil = 1, irl = 0, isl = 0;
    pqeco(&id, &k, &iil, &irl, &isl, &err, &oil, ia, &orl, ra, &osl, &lstr, str);
    if (err == 0 && oil >= 1 && ia[0] < 0 && ia[0] >= -255) return -ia[0];
  }
  int32_t disp = 0, colour = 0, f = 0, w = 0, b2 = 0, b3 = 0;
  dp_elcolor(e.off, disp, colour, f, w, b2, b3);
  return colour;
}
