// Text element display.
#include "display/text/dptext.h"

#include <cmath>
#include <vector>

#include "annotation/txtattr.h"
#include "datatran/common/dtcom.h"
#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/dpcolor.h"
#include "display/dpdrwlog.h"
#include "display/elements/dppoint.h"
#include "display/dpstruct.h"
#include "display/text/dptextdrw.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giattr.h"
#include "graphics/giscreen.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "phigs/phigs.h"

// Turns text elements into PHIGS structure elements. dp_drwtxt reads a text's attributes, decides
// whether it needs character values of its own, lets dp_txtclr place the element pointer, writes
// the attributes and hands layout to dp_textdraw, which writes runs back through dp_wrttext; then
// it undoes what it set. dp_drwtxt2 stands in front of it for models with an auxiliary view and
// chooses between drawing, passing on to members and marking them, after which it may write a view
// section. Calls share dspstat: its font words must be set before dp_textdraw runs, and its
// pointer state must match where the element pointer really is.
extern "C" double curupi(void);

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kEnd = 99999;
constexpr int32_t kViewSection = 1100;
constexpr int32_t kReplace = 2;  // composition type of a local transformation
constexpr int32_t kMaxMembers = 100000;

void counted() {
  if (phstat.elcntsw != 0) ++phstat.elcount;
}

// Character height, spacing and expansion of a text of the given sizes in the current font;
// a value that would not be finite is not written.
void set_sizes(float h, float w, float p) {
  const DSPSTAT& d = dspstat;
  const float ch = std::fabs(h) * d.fnt_hfac;
  // The negated test also refuses a NaN height. Spacing and expansion divide by ch, so zero has to
  // end here too.
  if (!(ch > 0.0f) || !std::isfinite(ch)) return;
  gi_pschh(ch);
  // PHIGS takes spacing as a fraction of the character height: pitch 10, width 8, width factor 1
  // and ch 12 give (10 - 8) / 12 = 0.167.
  const float sp = (std::fabs(p) - std::fabs(w) * d.fnt_wfac) / ch;
  if (std::isfinite(sp)) gi_pschsp(sp);
  const float xp = std::fabs(w) / (ch * d.fnt_xfac);
  if (std::isfinite(xp)) gi_pschxp(xp);
}

// An element slot in use of its model: member words come from model files.
bool member_ok(const ELEM_REF& m) {
  const int32_t* rec = md_recptr(m.hdl);
  return el_slotok(rec, m.off) && el_hdrp(rec, m.off)[EH_DATA] != 0;
}

// Raises the display state of each member by disp_base and applies it down the tree. A
// text has no members.
void mark_members(const ELEM_REF& e) {
  if (el_gettype(e) == 1002) return;
  const int32_t n = el_datlen(e);
  for (int32_t k = 1; k <= n && k <= kMaxMembers; ++k) {
    ELEM_REF m{0, 0};
    int32_t st = 0;
    el_getcomp(e, k, m, st);
    if (st != 0 || !member_ok(m)) continue;
    int32_t disp = el_getdisp(m);
    // A state at or above the base counts as raised already: with a base of 100, state 3 becomes
    // 103 and stays 103 on a later pass.
    if (disp < dspstat.disp_base) disp += dspstat.disp_base;
    el_setattrs_tree(disp, m);
  }
}

// Returns attribute word 6, or 0 when the attributes cannot be read. With wkid 2 a value of 3 is
// reported as 1, which keeps dp_drwtxt2 off its class 3 branches. The characters land in a static
// buffer and are dropped.
int32_t display_class(const ELEM_REF& e) {
  double origin[2];
  TXT_ATTRW a{};
  int32_t bytes = 0, st = 0;
  static TEXT16 text[TXT_TEXTMAX + 1];
  txt_getattr(origin, a, bytes, text, e, st);
  if (st != 0) return 0;
  int32_t c = a[6];
  if (phstat.wkid == 2 && c == 3) c = 1;
  return c;
}

void members(const ELEM_REF& e, const int32_t& action, const int32_t& isdbl, int32_t& drawn) {
  dp_drwmemb(e, el_datablk(e), drawn, action, isdbl);
}

}  // namespace

void dp_fontok(const int32_t& font, int32_t& status) {
  status = font == DP_TXTFONT ? 0 : 2;
}

// The length is found by scanning for the end unit, bounded by twice GI_TEXTMAX, and is passed on
// in bytes, hence 2 * n.
void dp_wrttext(const float& x, const float& y, const TEXT16* text) {
  int32_t n = 0;
  while (n < GI_TEXTMAX * 2 && !text[n].is_end()) ++n;
  gi_pxwtx(x, y, text, 2 * n);
  counted();
}

void dp_txskew(const float& upx, const float& upy, const float& basex, const float& basey) {
  // Base (1, 0) with an up vector at 75 degrees gives dir 90 and a skew of 15 degrees; the up
  // vector written is the unskewed one, (0, 1).
  const double dir = std::atan2(static_cast<double>(basey), static_cast<double>(basex)) + kPi / 2;
  // The skew in -pi .. pi, reduced at once; vectors that give no angle set nothing.
  const double skew =
      std::remainder(dir - std::atan2(static_cast<double>(upy), static_cast<double>(upx)), 2 * kPi);
  if (std::isfinite(dir) && std::isfinite(skew)) {
    gi_pschup(static_cast<float>(std::cos(dir)), static_cast<float>(std::sin(dir)));
    const float sk = static_cast<float>(skew);
    pxstxs(&sk);
  }
  counted();
}

// Texts that share the structure's character values go before the label -colour, texts with their
// own values after it. clr_entered 1 says the pointer still stands before the label of clr_high, 0
// that it has passed it, so a run of texts of one colour and kind needs no pointer move at all.
void dp_txtclr(const int32_t& colour, const int32_t& width, const int32_t& flag,
               const int32_t& action, const int32_t& update) {
  if (action != 0) return;
  if (phstat.wkid != 1) {
    setclr(colour, width, flag, action);
    return;
  }
  DSPSTAT& d = dspstat;
  int32_t count = 0, was_on = 0;
  dp_qcount(count, was_on);
  // Placing the pointer must not add to the element count of the text; the earlier counting state
  // comes back below.
  dp_cntoff();
  // attr_new says the pointer was moved elsewhere, so the remembered colour no longer tells where
  // it stands.
  if (d.attr_new != 0) d.clr_high = 0;
  const bool own = update != 0;
  if (colour == d.clr_high && d.attr_new == 0) {
    if (d.clr_entered == 1 && own) {
      gi_posep(1);
    } else if (d.clr_entered == 0 && !own) {
      gi_psep(0);
      gi_pseplb(-colour);
      // Stepping back from the label makes new elements go in ahead of it.
      gi_posep(-1);
    }
  } else {
    setclr(colour, width, flag, action);  // creates missing blocks, enters before the end
    if (own) gi_posep(1);
  }
  if (was_on != 0) dp_cnton();
  d.clr_entered = own ? 0 : 1;
  d.clr_high = colour;
}

void gi_pro(const float& angle, int32_t& err, GiMx3 m) {
  pro(&angle, &err, m);
}
void gi_pqopst(int32_t& err, int32_t& status, int32_t& strid) {
  // Zeroed first, so a query that leaves its outputs untouched reads as status 0.
  status = 0;
  strid = 0;
  pqopst(&err, &status, &strid);
}
void gi_pap(const int32_t& il, const int32_t* ia, const int32_t& rl, const float* ra,
            const int32_t& sl, const int32_t* lstr, const char* str) {
  int32_t rec[DP_APRECMAX] = {};
  int32_t err = 0, ldr = 0;
  const int32_t mldr = DP_APRECMAX;
  pprec(&il, ia, &rl, ra, &sl, lstr, str, &mldr, &err, &ldr, rec);
  // A record that could not be packed, for instance because it exceeds DP_APRECMAX words, is not
  // written.
  if (err != 0) return;
  pap(&ldr, rec);
}

void dp_drwtxt(const ELEM_REF& elref, const int32_t& action, int32_t& drawn) {
  DSPSTAT& d = dspstat;
  // Switches counting off on every way out, early returns included. It runs after the last
  // statement, so the count can still be read at the end.
  struct CountOff {
    ~CountOff() { dp_cntoff(); }
  } off;
  if (d.txt_mode == 0 || (action == 4 && d.txt_hlbox == 0)) return;
  if (el_getsubtype(elref) == 1 && d.sym_nested == 1) return;
  double origin[2];
  TXT_ATTRW a{};
  int32_t bytes = 0, st = 0;
  static TEXT16 text[TXT_TEXTMAX + 1];
  txt_getattr(origin, a, bytes, text, elref, st);
  if (st != 0) return;
  int32_t fst = 0;
  dp_fontok(a[7], fst);
  if (a[7] == DP_TXTFONT || fst != 0) a[7] = 0;
  float h = word_toflt(a[0]), w = word_toflt(a[1]), p = word_toflt(a[2]), lp = word_toflt(a[3]);
  // curupi gives model units per inch, which turns the limit into model units. A NaN height fails
  // the comparison and is dropped as well.
  if (!(std::fabs(h) <= DP_TXTMAXH * static_cast<float>(curupi()))) return;
  d.txtlw.own = 0;
  d.fnt_hfac = d.devscl.ratioa;
  d.fnt_xfac = d.devscl.ratiob;
  d.fnt_wfac = d.devscl.unit;
  // The default font's lower and upper reference lines are kept in font units; the current
  // font words hold them as fractions of the font's height, which is the distance between
  // the lines divided by the height factor.
  const float lines = d.devscl.top - d.devscl.bottom;
  // With top 70, bottom -14 and height factor 1.2 the lines are 84 apart, em is 70, and the
  // fractions become -0.2 and 1.0, again 1.2 apart.
  const float em = d.devscl.ratioa > 0.0f ? lines / d.devscl.ratioa : 0.0f;
  d.fnt_base = em > 0.0f && std::isfinite(em) ? d.devscl.bottom / em : 0.0f;
  d.fnt_top = em > 0.0f && std::isfinite(em) ? d.devscl.top / em : 0.0f;
  int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
  dp_elcolor(elref.off, disp, colour, font, width, b2, b3);
  int32_t wnum = 0;
  if (width > 0) {
    int32_t t = 0, entry = 0, code = width;
    el_widthcode(4, elref, t, entry, code, st);
    if (st == 0 && t == 2) wnum = entry;
  }
  const float x = static_cast<float>(origin[0]), y = static_cast<float>(origin[1]);
  const float tol = d.chord_tol;
  // The kernel's attrs start at word 5 of a: attrs[0] is the angle a[5], attrs[4] the
  // justification a[9], attrs[7] the slant a[12], attrs[8] the line length a[13]. It is a view,
  // not a copy, so later changes to a[12] reach the kernel.
  const int32_t* attrs = a.data() + 5;
  if (action == 4 && d.txt_hlbox == 1) {
    ELEM_REF rel{0, 0};
    if (el_relfind(elref, rel) != 0 && el_gettype(rel) != 3014) return;
    float box[8];
    int32_t dummy = 0;
    dp_textdraw(4, x, y, text, bytes, a.data(), attrs, tol, box, dummy);
    float px[5], py[5];
    // Five points close the outline; k % 4 repeats the first corner.
    for (int k = 0; k < 5; ++k) {
      px[k] = box[2 * (k % 4)];
      py[k] = box[2 * (k % 4) + 1];
    }
    const int32_t counts[1] = {5};
    dp_colladd(1, counts, px, py, st);
    return;
  }
  if (d.txt_mode == 1) {
    setclr(colour, -3, 0, action);
    if (action == 0) {
      // Counting starts after the pointer is placed, so that the count stored at the end belongs
      // to this text's own elements.
      dp_cnton();
      gi_pspkid(elref.off);
    }
    dp_textdraw(2, x, y, text, bytes, a.data(), attrs, tol, nullptr, drawn);
  } else {
    // Mirroring: the sizes are made positive, the signs kept for the transformation.
    const bool wneg = w < 0.0f, hneg = h < 0.0f;
    if (wneg) {
      w = -w;
      p = -p;
      a[12] = -a[12];
    }
    if (hneg) {
      h = -h;
      lp = -lp;
    }
    double skew = 0.0;
    float heff = h;
    if (a[12] != 0 && phstat.txt_skewok == 1) {
      // Angles are in tenths of a degree: 150 is 15 degrees and lengthens the height by 1 / cos 15
      // = 1.035. Near 90 degrees the cosine vanishes, and the slant is dropped.
      skew = a[12] * kPi / 1800.0;
      if (std::fabs(std::cos(skew)) < 1e-6) {
        skew = 0.0;
        a[12] = 0;
      } else {
        heff = static_cast<float>((hneg ? -h : h) / std::cos(skew));
      }
    } else {
      a[12] = 0;
    }
    const bool slant = a[12] != 0;
    // The character values the structure's attribute header was written with.
    const float c0 = word_toflt(txtparm.dflt[0]), c1 = word_toflt(txtparm.dflt[1]),
                c2 = word_toflt(txtparm.dflt[2]);
    const bool fixed = a[13] != 0, fit = a[9] == 3;
    // Any difference from the values in the structure's header forces the text behind the colour
    // label, where changed attributes do not disturb the texts sharing the header values.
    const bool own = phstat.wkid == 2 || std::fabs(p - c2) > 1e-6f || std::fabs(w - c1) > 1e-6f ||
                     std::fabs(heff - c0) > 1e-6f || fixed || fit || a[5] != 0 || wnum != 0;
    dp_txtclr(colour, -3, 0, action, own ? 1 : 0);
    if (action == 0) {
      dp_cnton();
      gi_pspkid(elref.off);
    }
    const double ang = a[5] * kPi / 1800.0;
    // With a line length or justification 3 the kernel sets the sizes run by run, as the pitch may
    // be stretched. A slanted text gets its up vector from dp_txskew.
    if (own && !fixed && !fit) {
      set_sizes(heff, w, p);
      if (!slant)
        gi_pschup(static_cast<float>(std::cos(ang + kPi / 2)),
                  static_cast<float>(std::sin(ang + kPi / 2)));
    }
    bool lw = false;
    if (wnum != 0 && phstat.wkid == 1 && d.ntwth_dsp != 0) {
      int32_t flag = 0;
      double value = 0.0;
      at_entry(1, 2, wnum, flag, value, st);
      if (st == 0 && value > 0.0) {
        const double upi = curupi(), mmpp = scr_word(3), nom = d.devscl.nomlw;
        const double den = static_cast<double>(d.scale_ratio) * nom * mmpp;
        // 25.4 / upi turns model units into millimetres. With upi 25.4, value 0.5, scale ratio 1,
        // nom 1 and mmpp 0.25 the factor is 2.
        const double s = upi != 0.0 && den != 0.0 ? (25.4 / upi) * value / den : 0.0;
        if (std::isfinite(s) && s > 0.0) {
          gi_pxstlw(static_cast<float>(s));
          d.txtlw.own = 1;
          lw = true;
        }
      }
    }
    if (slant) {
      // dp_txskew subtracts this from the base angle plus 90 degrees, which gives the skew back.
      const float up = static_cast<float>(ang + kPi / 2 - skew);
      dp_txskew(std::cos(up), std::sin(up), static_cast<float>(std::cos(ang)),
                static_cast<float>(std::sin(ang)));
    }
    const bool back = p < 0.0f;
    if (back) {
      // The restoring path and alignment are written first. The pointer then steps back over both,
      // so the text goes in ahead of them, and the step of 2 at the end passes them again.
      gi_pstxp(0);
      gi_pstxal(1, 3);
      gi_posep(-2);
      gi_pstxp(1);
      gi_pstxal(3, 3);
    }
    const bool mirror = wneg || hneg;
    if (mirror) {
      // Same scheme with one element: the identity comes first and the mirroring is put before it.
      GiMx3 id;
      gi_idmx3(id);
      gi_pslmt(id, kReplace);
      gi_posep(-1);
      // T(x, y) . R(a) . S . R(-a) . T(-x, -y)
      const double c = std::cos(ang), s = std::sin(ang);
      const double sx = wneg ? -1.0 : 1.0, sy = hneg ? -1.0 : 1.0;
      // Mirrors along the text's own axes about its origin. At angle 0 with a negative width m00
      // is -1 and the x offset 2x, so a point at x + 3 lands at x - 3.
      const double m00 = c * c * sx + s * s * sy, m01 = c * s * (sy - sx);
      const double m10 = c * s * (sx - sy), m11 = s * s * sx + c * c * sy;
      GiMx3 m = {{static_cast<float>(m00), static_cast<float>(m01),
                  static_cast<float>(x - m00 * x - m01 * y)},
                 {static_cast<float>(m10), static_cast<float>(m11),
                  static_cast<float>(y - m10 * x - m11 * y)},
                 {0.0f, 0.0f, 1.0f}};
      gi_pslmt(m, kReplace);
    }
    // The kernel must see the positive sizes, as the transformation already does the mirroring;
    // with the signs left in, it would be done twice.
    a[0] = word_fromflt(h);
    a[1] = word_fromflt(w);
    a[2] = word_fromflt(p);
    a[3] = word_fromflt(lp);
    dp_textdraw(1, x, y, text, bytes, a.data(), attrs, tol, nullptr, drawn);
    // Undone from the inside out: the identity was written after the path pair, so it lies nearer
    // to the text.
    if (mirror) gi_posep(1);
    if (back) gi_posep(2);
    if (lw) gi_pxstlw(1.0f);
    if (!slant && own) gi_pschup(0.0f, 1.0f);
    if (slant) dp_txskew(0.0f, 1.0f, 1.0f, 0.0f);
  }
  if (action == 0) {
    // The count must be read before CountOff ends the counting.
    int32_t count = 0, on = 0;
    dp_qcount(count, on);
    dp_setnelm(elref, count);
  }
}

void dp_drwtxt2(const ELEM_REF& elref, const int32_t& action, const int32_t& isdbl,
                int32_t& drawn) {
  DSPSTAT& d = dspstat;
  int32_t type = 0, sub = 0;
  el_gettypes(elref, type, sub);
  if (action == 4) {
    if (type == 3018)
      members(elref, action, isdbl, drawn);
    else if (type == 1002)
      dp_drwtxt(elref, action, drawn);
    else
      mark_members(elref);
    return;
  }
  if (d.blk_symdef != 0) {
    if (type == 1002)
      dp_drwtxt(elref, action, drawn);
    else
      members(elref, action, isdbl, drawn);
    return;
  }
  // Such an element is drawn through its members in either view; with sym_content set they are
  // marked as well.
  if (type == 3018 && sub == 5) {
    members(elref, action, isdbl, drawn);
    if (d.sym_content != 0) mark_members(elref);
    return;
  }
  // dp_drwtxt would skip this text too, but returning here also keeps the view section from being
  // written.
  if (type == 1002 && sub == 1 && d.sym_nested == 1) return;
  // True when the element itself was drawn; it decides which auxiliary state is updated at the
  // end.
  bool here = false;
  ELEM_REF ref = elref;
  if (type == 1002 && d.sym_content != 0) {
    if (display_class(elref) == 3) {
      dp_drwtxt(elref, action, drawn);
      return;
    }
    mark_members(elref);
  } else if (d.sym_content == 0) {
    here = true;
    if (type == 1002) {
      dp_drwtxt(elref, action, drawn);
      if (display_class(elref) == 3 || d.show_depth != 1) return;
      int32_t n = 0;
      el_relcount(elref, n);
      // The count is checked before it sizes the vector. With several fitting relations the last
      // one becomes ref.
      if (n > 0 && n <= kMaxMembers) {
        std::vector<ELEM_REF> rels(static_cast<std::size_t>(n));
        el_getrels(elref, n, 0, rels.data());
        for (const ELEM_REF& r : rels) {
          int32_t t = 0, s = 0;
          el_gettypes(r, t, s);
          const bool dim = t == 3014 || t == 3015 || t == 3016 || t == 3020 || t == 3021 ||
                           t == 3022 || (t == 3018 && s != 5);
          if (member_ok(r) && dim) ref = r;
        }
      }
    } else {
      members(elref, action, isdbl, drawn);
    }
  } else {
    mark_members(elref);
  }
  int32_t err = 0, st = 0, strid = 0;
  gi_pqopst(err, st, strid);
  if (err == 0 && st == 1) {
    // The section label is looked up from the start of the structure and the reference put in
    // behind it. PHIGS limits a pointer beyond the end to the last element, so kEnd returns to the
    // end.
    gi_psep(0);
    gi_pseplb(kViewSection);
    const int32_t ia[2] = {ref.hdl, ref.off};
    gi_pap(2, ia, 0, nullptr, 0, nullptr, nullptr);
    gi_psep(kEnd);
  }
  // The pointer has left the colour block, so the next dp_txtclr must not rely on clr_high.
  d.attr_new = 1;
  if (here)
    d.aux_state = 2;
  else
    ++d.aux_count;
}
