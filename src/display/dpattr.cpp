// Element display attributes: attribute headers of element structures and the colour, line
// font and width of each element.
#include "display/dpattr.h"

#include <cmath>
#include <cstring>

#include "base/packword.h"
#include "datatran/common/dtcom.h"
#include "display/dpcolor.h"
#include "display/dpshade.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giattr.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mflayer.h"
#include "phigs/phigs.h"
#include "session/setupfile.h"
#include "tavrin.h"
#include "ui/cstab.h"

// The switches (sws) and priority ranks (pri) by which dp_elcolor chooses between the element,
// model, view, category and text colours.
GI_PCC gi_pcc;

namespace {

constexpr int32_t kViewOwner = 20600;
constexpr int32_t kSlotHidden = 217;  // the model the window-list task opens for hidden lines
constexpr int32_t kUserSlots = 200;
constexpr int32_t kEnd = 99999;      // element pointer: the end of the structure
constexpr int32_t kMarkHidden = 56;  // workstation marker values of hidden-line structures
constexpr int32_t kMarkOther = 7;
constexpr int32_t kCatWord = 1;         // category colours: value words 2 and 3 (position 1)
// A view scale of 200 gives a deviation of 1.0.
constexpr float kApproxShare = 0.005f;  // curve deviation as a share of the view scale

bool in(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (v == s) return true;
  return false;
}

bool is3d(int32_t cls) {
  return in(cls, {71, 72, 75, 81, 82, 85});
}

// The low byte of a handle is its slot, and 0 there means the current model: 0x0103 gives slot 3.
int32_t slot_of(int32_t handle) {
  const int32_t s = handle & 0xFF;
  return s != 0 ? s : md_ctl.curmdl;
}

int32_t structure_class(int32_t id, int32_t& handle) {
  int32_t cls = 0, flag = 0;
  char code[4];
  handle = 0;
  dp_attrtbl(id, cls, handle, code, flag);
  return cls;
}

// ---- attribute header sections -----------------------------------------------------

// Names; returns the workstation marker value chosen (0 none).
int32_t names(int32_t group, int32_t cls, int32_t handle) {
  const DSPSTAT& d = dspstat;
  const int32_t one[1] = {1}, nine[1] = {9}, both[2] = {9, 1};
  // With hlhsr_on not 1, name 1 alone is added and the result 0 makes dp_elattr skip the marker
  // call.
  if (d.hlhsr_on != 1) {
    gi_pads(1, one);
    return 0;
  }
  // Tested before slot and page, so a class with either property gets no name and no hidden-line
  // index from here.
  if (dp_clsprop(14, cls) != 0 || dp_clsprop(6, cls) != 0) return 0;
  if (slot_of(handle) == kSlotHidden) {
    gi_pads(2, both);
    gi_pxshli(d.hl_index[0]);
    return kMarkHidden;
  }
  if (md_ctl.curpage == d.hl_page) {
    if (group != 12) gi_pads(1, nine);
    gi_pxshli(d.hl_index[1]);
    return kMarkHidden;
  }
  if (group != 12) gi_pads(1, nine);
  gi_pxshli(d.hl_index[2]);
  gi_pads(1, one);
  return kMarkOther;
}

// A scale of 0 writes no scale element, so the preceding step's scale stays in force. The
// attributes go in ahead of the label because elements inserted behind a label are drawn with what
// was set before it.
void marker_step(float scale, int32_t hi, int32_t label) {
  if (scale > 0.0f) gi_psmksc(scale);
  gi_pspmci(hi);
  gi_plb(label);
}

// Labels 1740 and 1730 share the scale 2.6, 1720 and 1710 share 3.25; only the colour changes
// within a pair.
void markers_a() {
  const DSPSTAT& d = dspstat;
  gi_psmk(-4);
  marker_step(2.6f, d.dc_hilite, 1740);
  marker_step(0.0f, d.dc_point, 1730);
  marker_step(3.25f, d.dc_hilite, 1720);
  marker_step(0.0f, d.dc_point, 1710);
  gi_psmk(-5);
  marker_step(0.4875f, d.dc_hilite, 1705);
}

void markers_b() {
  const DSPSTAT& d = dspstat;
  gi_psmk(-3);
  marker_step(0.65f, d.dc_hilite, 1705);
  marker_step(0.0f, d.dc_point, 1700);
  gi_psmk(-4);
  marker_step(2.925f, d.dc_hilite, 1740);
  marker_step(0.0f, d.dc_point, 1730);
  marker_step(5.2f, d.dc_hilite, 1720);
  gi_pspmci(d.dc_point);
}

void text_settings(bool hardcopy) {
  gi_psln(1);
  gi_pslwsc(hardcopy ? dspstat.lw_scale[1] : dspstat.lw_scale[0]);
  gi_pstxp(0);
  int32_t font = 0, cset = 0;
  cs_langcset(font, cset);
  gi_pstxfn(phstat.wkid, font);
  gi_pstxpr(1);
  gi_pstxal(1, 3);
}

// The view element's five-value property sub-record 10/0 is read with the structure's model
// current. Writing a header never changes the model, so nothing is written back.
void view_section(int32_t id, int32_t cls, int32_t handle) {
  if (cls == 30 || cls == 104) {
    const int32_t prev = md_curhdl();
    ELEM_REF e{0, 0};
    int32_t st = 1;
    if (cls == 30) {
      if (handle != 0) md_select(handle);
      // An id of 0x0003000A gives the number 10.
      int32_t number = id & 0xFFFF;  // the number field of the structure id
      md_mdlbyno(number, e, st);
      // A reference returned without a handle belongs to the model just selected, so the current
      // handle completes it.
      if (st == 0 && e.hdl == 0) e.hdl = md_curhdl();
    } else {
      e = ELEM_REF{dspstat.vw_hdl, dspstat.vw_off};
      if (e.hdl != 0) md_select(e.hdl);
      st = e.off != 0 ? 0 : 1;
    }
    if (st == 0 && e.off != 0) {
      int32_t vals[5] = {0, 0, 0, 0, 0}, form = 0, nread = 0, ps = 0;
      el_propget(e, 10, 0, 5, 0, form, vals, nread, ps);
    }
    // Runs whether or not another model was selected above, so the caller finds its own model
    // current again.
    md_select(prev);
  }
  gi_plb(1100);
}

// Writes the attributes of one colour and closes them with the label -c. That label is the place
// where elements of colour c belong, so it must follow all the attributes; mono_marking finds the
// highlight section by it. The text form adds the text colour and character values and ends with a
// second label, -99999.
void colour_section(int32_t c, int32_t interior, bool text, int32_t mid_label, const float* tm) {
  gi_psplci(c);
  if (text) gi_pstxci(c);
  gi_psici(interior);
  gi_psedci(c);
  if (text) {
    gi_pschh(tm[0]);
    gi_pschxp(tm[1]);
    gi_pschsp(tm[2]);
    gi_pschup(0.0f, 1.0f);
  }
  if (mid_label != 0) gi_plb(mid_label);
  gi_plb(-c);
  if (text) gi_plb(-kEnd);
}

enum class Form { point, shortf, shortsecond, text };

void colour_sections(Form form, int32_t group) {
  const DSPSTAT& d = dspstat;
  gi_plb(1300);
  if (form == Form::point) {
    gi_pspmci(d.dc_point);
    gi_plb(-d.dc_point);
    return;
  }
  const bool text = form == Form::text;
  float tm[3] = {0.0f, 0.0f, 0.0f};
  if (text) dp_txtblk(tm[0], tm[1], tm[2]);
  // Only group 7 with shading method 3 fills interiors with dc_fill; lines and edges keep the
  // section's own colour.
  const bool fill = group == 7 && d.sh_method == 3;
  auto inner = [&](int32_t c) { return fill ? d.dc_fill : c; };
  // The sections are written in a fixed order, with the highlight colour last of the four,
  // followed by the default interior between labels 1000 and -1000.
  if (form == Form::shortsecond) colour_section(d.dc_second, inner(d.dc_second), text, 0, tm);
  colour_section(d.dc_default, inner(d.dc_default), text, 3120, tm);
  colour_section(d.dc_point, inner(d.dc_point), text, 0, tm);
  colour_section(d.dc_hilite, inner(d.dc_hilite), text, 0, tm);
  gi_plb(1000);
  gi_psici(inner(d.dc_default));
  gi_plb(-1000);
}

// Highlighted elements of a workstation without colours are drawn dashed.
void mono_marking() {
  // The label search runs forward from the element pointer, so the pointer starts at 0. Stepping
  // back by one puts line type 3 just before the highlight label, and stepping forward by one puts
  // line type 1 just after it. Elements later inserted directly behind the label therefore fall
  // between the two and are dashed, while what follows is solid again.
  gi_psep(0);
  gi_pseplb(-dspstat.dc_hilite);
  gi_posep(-1);
  gi_psln(3);
  gi_posep(1);
  gi_psln(1);
  // Back to the end, so that anything added next is appended and not inserted into the highlight
  // section.
  gi_psep(kEnd);
}

void section_3d(int32_t id, int32_t shade_mode) {
  // The two labels frame the depth-cue element. dp_depthcue inserts behind 4000 and deletes
  // between the pair, so both must exist before it is called.
  gi_plb(4000);
  gi_plb(4001);
  int32_t st = 0;
  dp_depthcue(1, id, dspstat.dcue_state, st);
  // dp_depthcue moves the element pointer; it returns to 4001 so that shading and approximation
  // land outside the frame and survive a later deletion.
  gi_pseplb(4001);
  dp_shading(shade_mode, id, st);
  int32_t ct = 0, stype = 0;
  float cv = 0, s1 = 0, s2 = 0;
  dp_approx(ct, cv, stype, s1, s2);
  gi_pscac(ct, cv);
  if (shade_mode == 1)
    gi_pssac(stype, 2, s1, s2);
  else
    gi_psatal(2, 3);
}

// ---- colour choice -------------------------------------------------------------------

bool sw(int32_t k) {
  return gi_pcc.sws[k] == 1;
}

struct Source {
  int32_t pri;
  bool on;
  int32_t colour;
};

// Ranks from..5: the first source (in the order given) at the rank, switched on, whose
// colour is not the default colour gives the colour; the element's own source at the rank
// ends the search with the colour unchanged. True when the search ended.
bool search(const Source (&src)[4], int32_t elem_pri, bool elem_on, int32_t from, int32_t& colour) {
  const int32_t dflt = dspstat.dc_default;
  // Rank 1 is the strongest. With the model at rank 2 and the category at rank 3, a model colour
  // wins, but a model whose colour is the default is passed over and the category decides.
  for (int32_t r = from; r <= 5; ++r) {
    for (const Source& s : src)
      if (s.pri == r && s.on && s.colour != dflt) {
        colour = s.colour;
        return true;
      }
    // Checked after the sources of the same rank, so on a tie another source's colour beats the
    // element's own.
    if (elem_on && elem_pri == r) return true;
  }
  return false;
}

}  // namespace

// ---- colour index and sources ----------------------------------------------------------

int32_t dp_colidx(const int32_t& colour) {
  // Three ranges: a negative value is a table index with its sign turned (-5 gives 5), 0 is the
  // default colour, and a positive one counts from dc_first (with dc_first 16, colour 3 gives 18).
  if (colour < 0) return -colour;
  if (colour == 0) return dspstat.dc_default;
  return dspstat.dc_first + colour - 1;
}

void dp_attrset(const int32_t& operation, const int32_t& entry, int32_t& value, int32_t& status) {
  status = 0;
  if (operation != 1 && operation != 2) {
    status = 1;
    return;
  }
  if (entry < 1 || entry > 7) {
    status = 2;
    return;
  }
  // The range applies to writing alone; when reading, value is output and its incoming content
  // does not matter.
  if (operation == 2 && (value < 0 || value > dspstat.dc_last)) {
    status = 3;
    return;
  }
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  // Two words are read from position 1, so the control element needs at least three data words.
  if (ctl.off == 0 || el_datlen(ctl) < kCatWord + 2) {
    status = 1;
    return;
  }
  int32_t w[2] = {0, 0};
  el_getwords(ctl, 2, kCatWord, w);
  int32_t b[8];
  // Each word holds four entries, so entry 5 is the first one of the second word. All eight are
  // unpacked although only seven can be addressed: the eighth must be written back unchanged.
  upacki(&w[0], &b[0], &b[1], &b[2], &b[3]);
  upacki(&w[1], &b[4], &b[5], &b[6], &b[7]);
  if (operation == 1) {
    value = b[entry - 1];
    return;
  }
  b[entry - 1] = value;
  ut_pack4(b[0], b[1], b[2], b[3], w[0]);
  ut_pack4(b[4], b[5], b[6], b[7], w[1]);
  el_putwords(ctl, 2, kCatWord, w);
}

int32_t dp_mdlcolor(const int32_t& handle) {
  const int32_t c = md_getw19(handle);
  int32_t mode = 1, active = 0;
  actvmd(&mode, &active);
  // The active model and the other models have separate switches.
  const bool on = md_same(handle, active) != 0 ? sw(GI_PCC_MDLACT) : sw(GI_PCC_MDLOTH);
  // 0 means that the model gives no colour; dp_elcolor turns it into the default colour, which
  // search passes over.
  if (!on || c == 0) return 0;
  const int32_t ci = dp_colidx(c);
  // An index beyond the workstation's colour table falls back to the default.
  return ci >= phstat.ctablen ? dspstat.dc_default : ci;
}

// Works in stages: unpack the element's own attributes, find the colour each switched-on source
// offers, let search choose by rank, complete font and width, then apply the overrides. The
// element must belong to the current model, because its reference is built from md_curhdl.
void dp_elcolor(const int32_t& offset, int32_t& disp, int32_t& colour, int32_t& font,
                int32_t& width, int32_t& byte2, int32_t& byte3) {
  const DSPSTAT& d = dspstat;
  const int32_t dflt = d.dc_default;
  const ELEM_REF e{md_curhdl(), offset};
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(e, info, count);
  const int32_t type = info.w[0];
  disp = info.w[2];
  font = info.w[3];
  width = info.w[4];
  byte2 = info.w[6];
  byte3 = info.w[7];
  colour = dp_colidx(info.w[5]);

  int32_t number = 0, st = 0;
  ELEM_REF rec{0, 0};
  mf_txtfind(e, number, rec, st);
  const bool has_rec = st == 0 && rec.off != 0;

  // The default colour stands for "nothing offered", so a source that is not filled in below
  // cannot win the search.
  int32_t c_mdl = dflt, c_view = dflt, c_cat = dflt, c_text = dflt;
  const bool mdl_on = sw(GI_PCC_MDLACT) || sw(GI_PCC_MDLOTH);
  if (type != 1 && type != 2004) {
    if (sw(GI_PCC_TEXT) && has_rec) {
      int32_t w30 = 0;
      ELEM_REF cur{0, 0};
      // With the second text switch on, a record whose number differs from w30 is shown in
      // dc_second instead of its own colour.
      md_getw29(nullptr, w30, cur);
      c_text = sw(GI_PCC_TEXT2) && w30 != number ? d.dc_second : dp_colidx(el_getcolor(rec));
    }
    const bool any = mdl_on || sw(GI_PCC_ELEM) || sw(GI_PCC_CAT) || sw(GI_PCC_VIEW);
    if (d.sym_content == 0 && any) {
      const ELEM_REF owner{e.hdl, info.w[8]};
      // The owner is looked up in the element's own model; view and model colours apply only if it
      // is a view.
      const bool view_owned = owner.off != 0 && el_gettype(owner) == kViewOwner;
      if (sw(GI_PCC_VIEW) && view_owned) c_view = dp_colidx(el_getcolor(owner));
      const int32_t slot = slot_of(e.hdl);
      // The model colour also needs a slot from 1 to 200 and an existing overlay model.
      if (mdl_on && slot >= 1 && slot <= kUserSlots && md_exists(MD_SLOT_OVERLAY) != 0 &&
          view_owned) {
        const int32_t m = dp_mdlcolor(e.hdl);
        c_mdl = m != 0 ? m : dflt;
      }
      if (sw(GI_PCC_CAT)) {
        int32_t v = 0, cs = 0;
        dp_attrset(1, el_catfilt(e), v, cs);
        if (cs == 0 && v != 0) c_cat = dp_colidx(v);
      }
    } else if (d.sym_content == 0) {
      // Reached when none of the model, element, category and view switches is on; the text source
      // can still replace this default below.
      colour = dflt;
    }
  }

  const bool elem_on = sw(GI_PCC_ELEM);
  if (mdl_on || elem_on || sw(GI_PCC_CAT) || sw(GI_PCC_VIEW) || sw(GI_PCC_TEXT)) {
    // With the element source off, its own colour must not show through when no other source wins.
    if (!elem_on) colour = dflt;
    const Source src[4] = {{gi_pcc.pri[GI_PRI_MDL], mdl_on, c_mdl},
                           {gi_pcc.pri[GI_PRI_VIEW], sw(GI_PCC_VIEW), c_view},
                           {gi_pcc.pri[GI_PRI_CAT], sw(GI_PCC_CAT), c_cat},
                           {gi_pcc.pri[GI_PRI_TEXT], sw(GI_PCC_TEXT), c_text}};
    const int32_t p = gi_pcc.pri[GI_PRI_ELEM];
    search(src, p, elem_on, 1, colour);
    // The first search stops at the element's own rank even if its colour is just the default. The
    // weaker ranks then get a chance: with the element at 2 and a coloured category at 4, this
    // search starts at 3 and takes the category colour.
    if (colour == dflt && elem_on && p < 5) search(src, 0, false, p + 1, colour);
  }

  if (font == 0 && has_rec) font = el_getfont(rec);
  // For these fonts a positive pattern word replaces the width, so the width rule at the end no
  // longer applies.
  if (font >= 20 && font <= 38) {
    const int32_t pw = el_getfontpat(e);
    if (pw > 0) width = pw;
  }
  // Order matters from here on, as each later override beats the earlier ones: point colour, table
  // limit, highlight, the display state 3 colour, and last the plain default for hidden-line
  // display, which spares type 2050.
  if (type == 1) colour = d.dc_point;
  if (colour >= phstat.ctablen) colour = dflt;
  if (disp == 2) colour = d.dc_hilite;
  if (disp == 3) colour = dp_colidx(el_gettop(e));
  if (d.hlhsr_on == 1 && type != 2050) colour = dflt;
  // A width still 0 becomes a code from the font class: class 0 gives -1, class 1 stays 0, any
  // other gives -2.
  if (width == 0 && ((font >= 0 && font <= 9) || (font >= 20 && font <= 38))) {
    const int32_t fc = el_fontclass(e);
    width = fc == 0 ? -1 : fc == 1 ? 0 : -2;
  }
}

// ---- attribute header ------------------------------------------------------------------

void dp_txtblk(float& height, float& expansion, float& spacing) {
  float t[3];
  std::memcpy(t, txtparm.dflt, sizeof t);
  const DP_DEVSCL& ds = dp_devscl;
  const float d1 = ds.ratiob, d2 = ds.unit, d3 = ds.ratioa;
  // With t = {4, 3, 5}, ratioa 0.5, ratiob 0.5 and unit 1, the height is 2, the expansion 3 / (2 *
  // 0.5) = 3 and the spacing (5 - 3) / 2 = 1. A zero height or ratio would divide by zero, hence
  // the substitutes 1 and 0.
  const float h = std::fabs(t[0]) * d3;
  height = std::fabs(h);
  expansion = h != 0.0f && d1 != 0.0f ? std::fabs(t[1]) / (std::fabs(h) * d1) : 1.0f;
  spacing = h != 0.0f ? (t[2] - std::fabs(t[1]) * d2) / h : 0.0f;
}

void dp_approx(int32_t& ctype, float& cvalue, int32_t& stype, float& svalue1, float& svalue2) {
  // Chordal deviation in world coordinates: a small share of the 3-D view scale for curves;
  // for surfaces one pixel's world size and that share. Without view values the
  // workstation's own criteria.
  const float vs = dspstat.view_scale3, sr = dspstat.scale_ratio3;
  constexpr int32_t kWsDependent = 1, kDeviationWc = 6;
  if (vs > 0.0f) {
    ctype = kDeviationWc;
    cvalue = kApproxShare * vs;
  } else {
    ctype = kWsDependent;
    cvalue = 1.0f;
  }
  // Surfaces need both scales; with the view scale alone, curves use the deviation while surfaces
  // stay with the workstation's criteria.
  if (vs > 0.0f && sr > 0.0f) {
    stype = kDeviationWc;
    svalue1 = sr;
    svalue2 = kApproxShare * vs;
  } else {
    stype = kWsDependent;
    svalue1 = svalue2 = 1.0f;
  }
}

// Rebuilds the header of structure id from nothing: empties it, writes the names, then the
// sections its group calls for, and closes it before setting the workstation values. Other group
// numbers return before anything is opened.
void dp_elattr(const int32_t& group, const int32_t& id) {
  if (!((group >= 1 && group <= 9) || group == 12)) return;
  const bool hardcopy = phstat.wkid == 2;
  int32_t handle = 0;
  const int32_t cls = structure_class(id, handle);
  setclr_forget();
  gi_opnst(id);
  int32_t err = 0, ep = 0;
  // Opening a structure puts the pointer at its last element, so a nonzero pointer means old
  // content. It is emptied, or the labels would occur twice and searches would find the old ones.
  gi_pqep(err, ep);
  if (err == 0 && ep != 0) gi_pemst(id);

  // Written first, since a name set acts only on the elements that follow it.
  const int32_t mark = names(group, cls, handle);
  switch (group) {
    case 1:
      markers_a();
      colour_sections(Form::point, group);
      break;
    case 2:
      text_settings(hardcopy);
      gi_plb(3000);
      colour_sections(Form::shortf, group);
      break;
    case 3:
      markers_a();
      text_settings(hardcopy);
      break;
    case 4:
      text_settings(hardcopy);
      view_section(id, cls, handle);
      gi_plb(3000);
      colour_sections(Form::text, group);
      break;
    case 5:
      markers_b();
      break;
    case 6:
      text_settings(hardcopy);
      section_3d(id, 2);
      colour_sections(Form::text, group);
      break;
    case 7:
      text_settings(hardcopy);
      section_3d(id, 1);
      colour_sections(Form::shortsecond, group);
      break;
    case 8:
      text_settings(hardcopy);
      colour_sections(Form::text, group);
      break;
    case 9:
      text_settings(hardcopy);
      gi_plb(3000);
      colour_sections(Form::text, group);
      break;
    default:  // 12
      gi_plb(2250);
      colour_sections(Form::shortf, group);
      break;
  }
  // Groups 1, 3 and 5 write no highlight label, so mono_marking would have nothing to find there.
  if (phstat.ctablen == 0 && group != 1 && group != 3 && group != 5) mono_marking();
  gi_clsst();

  if (hardcopy) return;
  // The marker value applies only if names chose one; otherwise the class property decides on the
  // dspattr call.
  if (dspstat.hlhsr_on == 1 && mark != 0) {
    pxswmk(&id, &mark);
  } else if (dp_clsprop(16, cls) == 0) {
    gi_pxsllm(id, 1, dspstat.dc_fill, setup_vals.dspattr);
  }
}

// ---- depth cueing ----------------------------------------------------------------------

void dp_depthcue(const int32_t& mode, const int32_t& id, const int32_t& state, int32_t& status) {
  status = 0;
  DSPSTAT& d = dspstat;
  // Mode 1 goes on even with an unchanged state, because a newly written header has no depth-cue
  // element yet.
  if (state == d.dcue_state && mode == 2) return;
  gi_deferupd(0, 0);
  const bool on = state == 1;
  // Representation 1 is defined once and remembered in dcue_rep; later calls just refer to it by
  // index.
  if (on && d.dcue_rep == 0) {
    gi_psdcr(phstat.wkid, 1, 1, 0.0f, 1.0f, 0.2f, 1.0f, 1, 0.0f, 0.0f, 0.0f);
    d.dcue_rep = 1;
  }
  auto treat = [&](int32_t sid, bool open) {
    int32_t h = 0;
    if (!is3d(structure_class(sid, h))) return;
    // In mode 1 the caller, section_3d, already has the structure open, so it is neither opened
    // nor closed here.
    if (open) gi_opnst(sid);
    gi_psep(0);
    if (on) {
      gi_pseplb(4000);
      gi_psdci(1);
    } else {
      // Removes what lies between the labels but leaves the labels, so cueing can be switched on
      // again later.
      gi_pdellb(4000, 4001);
    }
    if (open) gi_clsst();
  };
  if (mode == 1) {
    treat(id, false);
  } else if (mode == 2) {
    int32_t cur = 0, st = 0, vp = 0;
    // Mode 2 treats the structures posted to the current window's view; without a window or view,
    // none is changed.
    WMQCURWD(cur, st);
    if (st == 0) WMQVPID(cur, vp, st);
    if (st == 0 && vp != 0) {
      constexpr int32_t kMaxPosted = 256;
      int32_t list[kMaxPosted], count = 0, err = 0;
      gi_pxqpostv(phstat.wkid, vp, kMaxPosted, err, count, list);
      // The count is capped by the array size, as more structures may be posted than the list
      // holds.
      if (err == 0)
        for (int32_t k = 0; k < count && k < kMaxPosted; ++k) treat(list[k], true);
    }
  }
  // section_3d passes this state for headers built later, so new 3-D structures follow the last
  // switch.
  d.dcue_state = state;
}
