// Symbol instance display: the instance routine, the instance-structure writer with its
// nested instances, structure reuse, the instance matrix, the marker structure and the
// instance box.
#include "display/symbols/dpsym.h"

#include <cmath>
#include <vector>

#include "base/words.h"
#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/dpcolor.h"
#include "display/dpdisp.h"
#include "display/dpdrwlog.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/screen/dparea.h"
#include "display/symbols/dpsymdef.h"
#include "display/text/dptext.h"
#include "graphics/bd_graphics.h"
#include "graphics/giattr.h"
#include "graphics/gica.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "phigs/phigs.h"
#include "ui/msgarea.h"

// Level of the crdito call in progress, 1 for the outermost. It is raised and lowered around each
// nested call, and a level above DP_SYMMAX writes no matrix, names or executions.
int32_t crd_depth = 1;

namespace {

// Kind list for the walks in which crdito looks for nested instances; building a definition's
// contents uses sym_defkinds instead.
constexpr int32_t kInstKinds[2] = {4, 0};
constexpr int32_t kMarkerSlot = 13;   // the marker structure's word of the structure-id block
constexpr int32_t kRemoveNames = 54;  // element type of a remove-names element

// The colour index that is compared with an instance's colour to choose between name 8 and name 4.
int32_t csys1() {
  return dsp_areacolr[DSP_CSYS1];
}

// Closes the open structure, if any; returns its id (0 none).
int32_t close_open() {
  int32_t err = 0, st = 0, id = 0;
  gi_pqopst(err, st, id);
  if (err == 0 && st == 1) {
    gi_clsst();
    return id;
  }
  return 0;
}

void identity(GiMx3 m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

void copy(const GiMx3 a, GiMx3 b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i][j] = a[i][j];
}

// The element of type 3018 subtype 5 on e's relation list, offset 0 when none.
ELEM_REF text_owner(const ELEM_REF& e) {
  int32_t n = 0;
  el_relcount(e, n);
  // A count outside 1 to 10000 is treated as no relations, which also bounds the vector below.
  if (n <= 0 || n > 10000) return ELEM_REF{0, 0};
  std::vector<ELEM_REF> rels(static_cast<size_t>(n));
  el_getrels(e, n, 0, rels.data());
  for (ELEM_REF r : rels) {
    // A relation with handle 0 lies in e's own model.
    if (r.hdl == 0) r.hdl = e.hdl;
    if (sym_live(r) && el_gettype(r) == 3018 && el_getsubtype(r) == 5) return r;
  }
  return ELEM_REF{0, 0};
}

// True when the current view is the one an outer masked instance noted in sym_view; it means
// something only while sym_viewset is 1.
bool same_view(const DSPSTAT& d) {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  return kind == d.sym_view[0] && ref[0] == d.sym_view[1] && ref[1] == d.sym_view[2];
}

}  // namespace

// Maps symbol points to the surrounding frame as translation * rotation * scale, with points as
// columns. Mirroring negates the symbol's y before the rotation, so only the second column changes
// sign. With x 10, y 5, c 0, s 1 and k 2, the point (0, 1) goes to (8, 5), and to (12, 5) when
// mirrored.
void dp_symmatrix(const float& x, const float& y, const float& c, const float& s, const float& k,
                  const int32_t& mirror, GiMx3 m) {
  const float f = mirror != 0 ? -1.0f : 1.0f;
  m[0][0] = k * c;
  m[0][1] = -f * k * s;
  m[0][2] = x;
  m[1][0] = k * s;
  m[1][1] = f * k * c;
  m[1][2] = y;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = 1.0f;
}

// Decides whether structure id can be executed as it stands. Result 0 means reuse, and count then
// receives the explicit-element total stored when the definition was built; result 1 means the
// caller must fill the structure again, count is untouched and no structure is left open by the
// close below. Kind 1 is the definition structure, kind 2 its filled form, and kind 3 is rebuilt
// every time.
int32_t dp_symreuse(const int32_t& kind, const int32_t& id, const ELEM_REF& def, int32_t& count) {
  int32_t st = 0;
  gi_pqstst(id, st);
  bool rebuild = true;
  if (st == 2) {
    int32_t w[4] = {0, 0, 0, 0};
    sym_kind10get(def, w);
    if (kind == 3) {
      rebuild = true;
    } else if (phstat.immupd == 2) {
      rebuild = false;
    } else {
      const double b = word_toflt(kind == 1 ? w[2] : w[3]);
      // b is the scale the structure was built at. Built at 0.2 it serves up to a scale of about
      // 0.6 and is rebuilt at 0.7, since its curves would look coarse; built above 1 it serves at
      // every scale.
      rebuild = !(dspstat.sym_scale <= 3.0 * b || b > 1.0);
    }
    if (!rebuild) count = w[1];
  }
  if (!rebuild) return 0;
  close_open();
  dp_elattr(4, id);
  return 1;
}

// Hands out the id of the shared marker structure. Mode 1 stops at the id; any other mode also
// writes the structure when dp_strnew reports it as new. Status 100 with id 0 means no id could be
// had, and since the word stays 0 a later call tries again.
void dp_symmark(const int32_t& mode, int32_t& id, int32_t& status) {
  status = 0;
  int32_t& word = msgarea.strids[kMarkerSlot];
  if (word == 0) {
    // Taken at start-up with the other area ids; a session that skipped it takes one here.
    int32_t st = 0;
    VIDget(word, st);
    if (st != 0) word = 0;
  }
  id = word;
  if (id == 0) {
    status = 100;
    return;
  }
  if (mode == 1) return;
  int32_t fresh = 0;
  dp_strnew(id, fresh);
  if (fresh == 0) return;
  const int32_t noted = close_open();
  if (noted != 0) dspstat.attr_new = 1;
  gi_opnst(id);
  gi_psmk(5);
  gi_psmksc(5.85f);
  gi_pspmci(csys1());
  // The marker sits at the origin, so the matrix set before its execution decides where it
  // appears.
  const float x = 0.0f, y = 0.0f;
  gi_ppm(1, &x, &y);
  gi_clsst();
  if (noted != 0) gi_opnst(noted);
}

// Reads four corners stored relative to the placement and either clips by them or draws them as a
// frame. Status 0 means modelling clip is on and the caller must turn it off after the execution,
// 1 that the frame was drawn, 2 that nothing was done.
void dp_symclip(const ELEM_REF& elref, const float& x, const float& y, int32_t& status) {
  status = 2;
  const int32_t disp = el_getdisp(elref);
  int32_t w[8] = {}, form = 0, nread = 0, st = 0;
  el_propget(elref, 37000, 1, 8, 0, form, w, nread, st);
  if ((st != 0 || nread < 8) && (disp == 2 || disp == 3)) {
    nread = 0;
    el_propget(elref, 37000, 0, 8, 0, form, w, nread, st);
  }
  if (st != 0 || nread < 8) return;
  float cx[5], cy[5];
  // Only the position is added; the instance's rotation and scale do not touch the corners.
  for (int k = 0; k < 4; ++k) {
    cx[k] = word_toflt(w[2 * k]) + x;
    cy[k] = word_toflt(w[2 * k + 1]) + y;
  }
  cx[4] = cx[0];
  cy[4] = cy[0];
  if (disp == 1) {
    // Each half-space is a corner and the edge vector leaving it, used as the normal towards the
    // kept side. For corners (0,0), (4,0), (4,2), (0,2) this keeps x >= 0, y >= 0, x <= 4 and y <=
    // 2 in turn.
    float hs[16];
    for (int k = 0; k < 4; ++k) {
      hs[4 * k] = cx[k];
      hs[4 * k + 1] = cy[k];
      hs[4 * k + 2] = cx[k + 1] - cx[k];
      hs[4 * k + 3] = cy[k + 1] - cy[k];
    }
    gi_psmcv(1, 4, hs);
    gi_psmcli(1);
    status = 0;
    return;
  }
  // The frame is drawn inside the colour block the element pointer stands in: its colour is
  // put back after it, with the solid line type, so that what follows in the block keeps
  // its own look.
  const int32_t block = sym_blockcolour(elref);
  gi_psplci(3);
  gi_psln(-200);
  gi_ppl(5, cx, cy);
  gi_psln(1);
  gi_psplci(block);
  status = 1;
}

// Writes one instance level into the open instance structure, then calls itself for the instances
// nested in the definition. All levels go flat into the same structure, so m must already hold the
// whole chain of matrices. A nonzero names says that an outer level has set name and colour, and
// this level then leaves them alone. With walk nonzero the definition's context must be on top of
// the stack, pushed by the caller with kInstKinds.
void crdito(const int32_t& pickid, const int32_t& defstr, const int32_t& font,
            const int32_t& fillstr, const GiMx3 m, const int32_t& names, const int32_t& colour,
            const int32_t& walk) {
  DSPSTAT& d = dspstat;
  bool added4 = false;
  int32_t n = names;
  if (crd_depth <= DP_SYMMAX) {
    // Names and colours.
    if (names == 0 && d.hlhsr_on == 0) {
      // An instance in this colour leaves n at 0, so nested instances may still bring their own
      // colours; any other colour sets n to 1 and holds for everything below.
      if (colour == csys1()) {
        if (d.sym_content == 0 && d.sym_hilite == 1) {
          gi_plb(1800);
          const int32_t eight = 8;
          gi_pads(1, &eight);
          gi_pxshli(dsp_areacolr[DSP_CHILITE]);
        }
      } else {
        if (d.sym_content != 0) gi_plb(1600);
        const int32_t four = 4;
        gi_pads(1, &four);
        added4 = true;
        // The order matters because the last setting wins: own colour, then the outer instance's
        // colour, then the highlight colour.
        gi_pxshli(colour);
        if (d.sym_colour > 0) {
          gi_plb(1500);
          gi_pxshli(d.sym_colour);
        }
        if (d.sym_hilite == 1) {
          gi_plb(1800);
          gi_pxshli(dsp_areacolr[DSP_CHILITE]);
        }
        n = 1;
      }
    }
    gi_pslmt(m, 2);
    // The filled form is executed first so that the outlines are drawn over it.
    if (fillstr != 0) {
      dp_intstyle(font);
      gi_pexst(fillstr);
    }
    gi_plb(5000);
    const int32_t content = d.sym_content;
    gi_pap(1, &content, 0, nullptr, 0, nullptr, nullptr);
    gi_pspkid(pickid);
    gi_pexst(defstr);
    if (walk != 0) {
      ELEM_REF e{0, 0};
      ctx_next(ELEM_REF{0, 0}, e);
      while (e.off != 0) {
        if (sym_nestedok(e, false)) {
          int32_t* data = dp_datap(e);
          const int32_t dbl = el_isdouble(e);
          SYM_PLACE p{};
          if (sym_readplace(e, data, dbl, p)) {
            GiMx3 me, mm;
            dp_symmatrix(p.x, p.y, p.c, p.s, p.k, el_getwidthb(e), me);
            int32_t err = 0;
            // Outer matrix times the nested instance's own: a point of the nested symbol is placed
            // by me first and by m after that.
            gi_pcom(m, me, err, mm);
            SYM_DEF def;
            sym_finddef(e, data, dbl, def);
            int32_t s2 = 0, f2 = 0, fill2 = 0, w2 = 0, depth = -1;
            // A marked instance is shown by the marker structure alone, so w2 stays 0 and its
            // contents are not walked.
            if (el_getbit14(e) != 0) {
              int32_t st = 0;
              dp_symmark(1, s2, st);
            } else {
              w2 = 1;
              f2 = el_getnegfont(e);
              const bool fill = f2 != 0 && d.fill_opt == 1;
              sym_defids(def, fill ? 3 : 1, true, s2, fill2);
              if (def.found) sym_pushdef(def, kInstKinds, depth);
            }
            const int32_t c2 = dp_colidx(el_getcolor(e));
            ++d.sym_content;
            ++crd_depth;
            crdito(e.off, s2, f2, fill2, mm, n, c2, w2);
            --crd_depth;
            // The nested context has to be gone before ctx_next goes on from e, which belongs to
            // this level's context.
            if (depth >= 0) sym_popdef(depth);
          }
        }
        ELEM_REF next{0, 0};
        if (ctx_next(e, next) == 0) break;
        e = next;
      }
    }
  }
  // A nested level takes its own name off again so that its siblings do not inherit it; for the
  // outermost level dp_drwsym does this.
  if (added4 && names == 0 && d.sym_content != 0) {
    const int32_t four = 4;
    gi_pres(1, &four);
  }
  if (d.sym_content == 0 && d.sym_xstruct != 0) {
    int32_t st = 0;
    gi_pqstst(d.sym_xstruct, st);
    if (st != 0) {
      GiMx3 id;
      // The matrix is reset to identity because the last one written belongs to some instance, and
      // this structure is to be executed in the caller's coordinates.
      identity(id);
      gi_pslmt(id, 2);
      gi_pexst(d.sym_xstruct);
    }
  }
  // Balances the increment made before a nested call. The outermost call starts at 0 and so leaves
  // -1, which dp_drwsym sets back to 0.
  --d.sym_content;
}

// Shows one symbol instance. A call with sym_content 0 is the outer one; other calls come while a
// definition's contents are being shown and only bring definition structures up to date. The outer
// call then writes the instance structure through crdito and executes it in the caller's
// structure. Action 4 writes no structures and just passes the contents on under a composed
// transform. The words in dspstat are shared by all levels, hence the saving and restoring around
// the steps.
void dp_drwsym(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl) {
  dp_drwnote("dp_drwsym", elref, action);
  DSPSTAT& d = dspstat;
  drawn = 1;
  if (d.show_depth > DP_SYMMAX || data == nullptr) return;
  const ELEM_REF e{elref.hdl != 0 ? elref.hdl : md_curhdl(), elref.off};
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  SYM_PLACE p{};
  if (!sym_readplace(e, data, isdbl, p)) return;
  int32_t reuse = 1;
  // These subtypes keep only their position: rotation and scale are dropped, and reuse 3 forces a
  // rebuild at each display.
  if (type == 2002 && sub > 29) {
    p.c = 1.0f;
    p.s = 0.0f;
    p.k = 1.0f;
    reuse = 3;
  }
  // Step 3-4: the accumulated scale, the weight-class font and the mirror flag.
  const double old_scale = d.sym_scale;
  // Scales multiply down the nesting: an instance of scale 0.5 inside one of scale 2 is built for
  // scale 1. The old value must be put back on each way out from here.
  d.sym_scale *= p.k;
  const int32_t font = el_getnegfont(e);
  const int32_t own_mirror = el_getwidthb(e);
  d.sym_mirror = own_mirror;
  if (action == 4 && font != 0 && d.txt_hlbox == 0) {
    d.sym_scale = old_scale;
    return;
  }
  // Step 5: the definition.
  SYM_DEF def;
  sym_finddef(e, data, isdbl, def);
  // Step 6: the caller's structure words.
  const int32_t s_scope = d.str_scope, s_id = d.str_id, s_model = d.str_model,
                s_owner = d.str_owner, s_class = d.str_class, s_geo = d.str_geo,
                s_blk = d.blk_syminst;
  close_open();
  d.str_id = 0;
  const bool outer = d.sym_content == 0;
  // The explicit-element total runs over the whole nesting, so only the outer call clears it.
  if (outer) {
    d.sym_explicit = 0;
    d.sym_viewset = 0;
  }
  const int32_t s_aux = d.aux_count;
  d.aux_count = 0;
  d.blk_syminst = 0;
  // Step 7: the instance matrix.
  GiMx3 m, s_matrix;
  dp_symmatrix(p.x, p.y, p.c, p.s, p.k, own_mirror, m);
  copy(d.sym_matrix, s_matrix);
  if (outer) {
    copy(m, d.sym_matrix);
    dp_symq1clear();
    dp_symq2clear();
    d.sym_elem = e;
    if (d.sym_nested == 1 && d.mask_on == 1) {
      const ELEM_REF t = text_owner(e);
      if (t.off != 0) d.sym_elem = t;
    }
  } else if (d.mask_on == 1 && d.sym_viewset == 1 && same_view(d)) {
    // While the masked view is the one the outer call noted, the matrix is the instance's own and
    // not the product with the outer matrix.
    d.sym_elem2 = e;
    if (d.sym_nested == 1) {
      const ELEM_REF t = text_owner(d.sym_elem);
      if (t.off != 0) d.sym_elem = t;
    }
    copy(m, d.sym_matrix);
  } else {
    int32_t err = 0;
    GiMx3 r;
    gi_pcom(s_matrix, m, err, r);
    copy(r, d.sym_matrix);
  }
  // Step 8: the definition structure, reused when the scale allows.
  const bool marked = el_getbit14(e) != 0;
  int32_t defstr = 0, fillstr = 0;
  bool build = true;
  if (action == 4) {
    if (outer) {
      d.sym_mirror = 0;
      const double id6[6] = {0, 0, 1, 0, 0, 1};
      for (int k = 0; k < 6; ++k) d.sym_xf[k] = id6[k];
    }
    // With action 4 a marked instance contributes nothing, as its contents are not shown.
    build = !marked;
  } else if (marked) {
    int32_t st = 0;
    dp_symmark(0, defstr, st);
    build = false;
  } else {
    int32_t unused = 0;
    sym_defids(def, 1, false, defstr, unused);
    if (d.mask_on == 1) {
      if (d.show_depth > 1) dp_symq1add(def.model, def.pos, defstr);
      d.blk_syminst = 1;
    }
    int32_t count = 0;
    if (dp_symreuse(reuse, defstr, def.def, count) == 0) {
      // A reused definition is not walked, so its stored total stands in for what showing the
      // contents would have counted.
      d.sym_explicit += count;
      build = false;
    }
  }
  // Step 9: the contents.
  if (build) {
    // Showing the contents changes these words and may come back into this function, so they are
    // kept in locals.
    const int32_t s_content = d.sym_content;
    const float s_tol = d.chord_tol;
    double s_xf[6];
    for (int k = 0; k < 6; ++k) s_xf[k] = d.sym_xf[k];
    int32_t vkind = 0, vref[2] = {0, 0};
    getvdt(&vkind, vref);
    const bool noted = outer && d.mask_on == 1 && vkind == 2;
    int32_t depth = -1;
    ELEM_REF first{0, 0};
    if (def.found && sym_pushdef(def, sym_defkinds, depth)) ctx_next(ELEM_REF{0, 0}, first);
    if (first.off == 0) {
      if (action != 4) {
        // Gives the execution in crdito a structure to refer to even when the definition has no
        // elements or was not found.
        gi_opnst(defstr);  // the structure exists, empty
        gi_clsst();
      }
    } else {
      if (noted) {
        d.sym_view[0] = vkind;
        d.sym_view[1] = vref[0];
        d.sym_view[2] = vref[1];
        d.sym_viewset = 1;
      }
      d.sym_content = 1;
      if (action == 4) sym_composexf(p, d.sym_mirror);
      // The contents are drawn in symbol units and scaled later, so the tolerance is divided by
      // the scale: 0.1 at scale 4 becomes 0.025, which is 0.1 again once enlarged. Scale 0 leaves
      // it as it is.
      if (p.k != 0.0f) d.chord_tol = d.chord_tol / p.k;
      if (action != 4) {
        // The contents go into the definition structure alone: the element structures of
        // the contents' own classes are kept shut while they are drawn.
        gi_opnst(defstr);
        d.str_class = 30;
        d.str_id = defstr;
        d.attr_new = 1;
        d.blk_syminst = 1;
      }
      int32_t result = 0;
      dp_elshow(1, action, first, result);
    }
    if (depth >= 0) sym_popdef(depth);
    d.sym_content = s_content;
    d.chord_tol = s_tol;
    if (action == 4) {
      for (int k = 0; k < 6; ++k) d.sym_xf[k] = s_xf[k];
    } else {
      close_open();
      d.str_id = 0;
      d.blk_syminst = 0;
      d.sym_explicit += d.aux_count;
      int32_t w[4] = {0, 0, 0, 0};
      // The words are read first and three replaced, so that the fourth, the scale the filled form
      // is compared with, survives. The total and scale stored here are what dp_symreuse looks at
      // on the next display.
      sym_kind10get(def.def, w);
      w[0] = d.aux_count;
      w[1] = d.sym_explicit;
      w[2] = word_fromflt(static_cast<float>(d.sym_scale));
      sym_kind10put(def.def, w);
    }
  }
  if (action != 4 && !marked) {
    // Step 10: the filled form.
    if (font != 0 && d.fill_opt == 1) {
      int32_t unused = 0;
      sym_defids(def, 2, false, unused, fillstr);
      if (d.mask_on == 1) {
        if (d.show_depth > 1) dp_symq2add(def.model, def.pos, fillstr);
        d.blk_syminst = 1;
      }
      int32_t count = 0;
      // The filled form has its own scale word, so it can be rebuilt while the outline structure
      // is reused, and the other way round.
      if (dp_symreuse(2, fillstr, def.def, count) == 1)
        sym_buildfill(e, def, p, action, font, fillstr);
      d.blk_syminst = 0;
    }
  }
  if (action != 4 && outer) {
    // Step 11: the instance structure and its execution in the caller's structure.
    d.sym_xstruct = 0;
    // Nested calls have overwritten the flag with their own values.
    d.sym_mirror = own_mirror;
    int32_t disp = 0, colour = 0, f = 0, w = 0, b2 = 0, b3 = 0;
    dp_elcolor(e.off, disp, colour, f, w, b2, b3);
    if (d.sym_explicit != 0) sym_textpass(e, def, defstr, p, own_mirror, colour, s_geo);
    int32_t inst = 0;
    // With every instance id of the model live the instance gets no structure: nothing is
    // drawn (and none is shared with another instance).
    dp_strid(101, e.hdl, 0, inst);
    if (inst != 0) {
      gi_opnst(inst);
      // The id may have been used by an earlier display, so old contents are removed before
      // writing.
      gi_pemst(inst);
      const int32_t state = el_getdisp(e);
      d.sym_hilite = state == 2 || state == 4 ? 1 : 0;
      // With -1 crdito's test for a positive sym_colour fails and nested instances keep their own
      // colours.
      d.sym_colour = colour != csys1() ? colour : -1;
      d.sym_content = 0;
      int32_t depth = -1;
      if (def.found) sym_pushdef(def, kInstKinds, depth);
      // A marked instance or a missing definition has no context pushed for it to walk, so walk is
      // 0.
      crdito(e.off, defstr, font, fillstr, m, 0, colour, marked || !def.found ? 0 : 1);
      if (d.hlhsr_on == 0) {
        // Takes off the name crdito added at the outermost level: 4 for an ordinary colour, 8 only
        // if the instance was highlighted.
        const int32_t name = colour == csys1() ? 8 : 4;
        if (name == 4 || d.sym_hilite == 1) gi_pres(1, &name);
      }
      gi_clsst();
      if (depth >= 0) sym_popdef(depth);
    }
    // The caller's words return before its structure is opened again, because str_id names that
    // structure.
    d.sym_content = 0;
    d.str_scope = s_scope;
    d.str_id = s_id;
    d.str_model = s_model;
    d.str_owner = s_owner;
    d.str_class = s_class;
    d.str_geo = s_geo;
    if (d.str_id != 0 && inst == 0) {
      gi_opnst(d.str_id);
    } else if (d.str_id != 0) {
      gi_opnst(d.str_id);
      int32_t err = 0, et = 0, il = 0, rl = 0, sl = 0;
      gi_pqcets(err, et, il, rl, sl);
      // Opening a structure puts the pointer on its last element, and new elements go in behind
      // the pointer. Stepping back places them ahead of the block's closing elements, of which
      // there are three when the last one is a remove-names element and one otherwise.
      gi_posep(et == kRemoveNames ? -3 : -1);
      gi_pspkid(e.off);
      int32_t clip = 2;
      dp_symclip(e, p.x, p.y, clip);
      gi_pexst(inst);
      // Without this the clip would also cut whatever follows in the caller's structure.
      if (clip == 0) gi_psmcli(0);
    }
  }
  // Step 12-13: the words of this level back.
  d.attr_new = 1;
  d.sym_scale = old_scale;
  d.blk_syminst = s_blk;
  d.aux_count = s_aux;
  // The enclosing definition is still being written, so a nested call gives back its matrix and
  // structure words and reopens its structure for the elements that follow.
  if (!outer) {
    copy(s_matrix, d.sym_matrix);
    d.str_scope = s_scope;
    d.str_id = s_id;
    d.str_model = s_model;
    d.str_owner = s_owner;
    d.str_class = s_class;
    d.str_geo = s_geo;
    if (action != 4 && d.str_id != 0) {
      close_open();
      gi_opnst(d.str_id);
    }
  }
}
