// Placeholder definitions and symbol instances with texts.
#include "modelfile/symbols/mfsymstub.h"

#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/numtext.h"
#include "datatran/common/dtcom.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/symref.h"
#include "model/usecount.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/text/mffmttxt.h"
#include "modelfile/upgrade/mfring.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/symbols/mfsymtab.h"
#include "modelfile/text/mftxcodes.h"
#include "modelfile/mfwalk.h"
#include "regen/elxform.h"
#include "regen/update.h"
#include "tavrin.h"
#include "ui/msgparm.h"

namespace {

// Rows 3 to 5 repeat the first two values of rows 0 to 2 and halve the other three, to within
// rounding: -0.3660252 in row 0 becomes -0.183013 in row 3. The figure is thus one shape at two
// sizes, so a change to one half of the table needs the same change in the other.
constexpr double kInner[6][5] = {{0, 1, -0.3660252, -0.5, 0.5},
                                 {-0.8660253, 0.5, 0.25, -0.5669874, 0.4330131},
                                 {0.8660255, 0.5, 0.25, -0.4330129, 0.5669869},
                                 {0, 1, -0.183013, -0.25, 0.25},
                                 {-0.8660253, 0.5, 0.124999, -0.283493, 0.216508},
                                 {0.8660255, 0.5, 0.125, -0.2165056, 0.2834944}};

// The definition element of a placeholder with its marker elements and its text.
void make_stub(bool internal, const TEXT16* msg, ELEM_REF& def, int32_t& status) {
  TEXT16 text[MF_TXTCODESMAX + 1];
  int32_t len = 0, st = 0;
  mf_txtcodes(3, 0, msg, len, text, st);
  // A failed conversion does not stop the placeholder; it is made with an empty text.
  if (st != 0) text[0] = TX_END;
  // The elements below are made in the selected model, so the alias slot is selected and the
  // caller's model is put back on both ways out.
  const int32_t saved = md_curhdl();
  md_select(MD_SLOT_ALIAS);
  int32_t pos = 0;
  def = ELEM_REF{0, 0};
  el_create_std(def, pos, status);
  // This branch is also taken with status 0 when no element came back, so a caller has to test
  // def.off as well as status.
  if (status != 0 || def.off == 0) {
    def = ELEM_REF{0, 0};
    md_select(saved);
    return;
  }
  el_setsubtype(2, def);
  const int32_t was = at_isactive();
  at_setactive(0);
  const double S = curupi();
  double id[5];
  mf_identxf(2, id);
  // The shapes are made at unit size and moved from the identity placement to this one, whose last
  // value S scales them to the session's units per inch.
  const double to[5] = {0.0, 0.0, 1.0, 0.0, S};
  if (internal) {
    for (int k = 0; k < 6 && status == 0; ++k) {
      const int32_t desc[8] = {2, 0, 1, 0, 0, 0, 0, 0};
      int32_t num = 0;
      ELEM_REF l{0, 0};
      el_newrec(desc, 5, kInner[k], num, l, status);
      if (status == 0) pa_regenel(id, to, l);
    }
  } else {
    // The circle is made directly: the instance creator of that name makes symbol
    // instances, not circles.
    const int32_t desc[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    const double v[3] = {0.0, 0.0, 1.0};
    int32_t num = 0;
    ELEM_REF c{0, 0};
    el_newrec(desc, 3, v, num, c, status);
    if (status == 0) {
      el_setbit14(1, c);
      pa_regenel(id, to, c);
    }
  }
  if (status == 0) {
    int32_t blk[TXT_ATTRWORDS] = {};
    dt_parmblk(1, blk);
    blk[6] = 3;
    const int32_t types[2] = {1002, 0};
    // The text is not moved afterwards like the lines and the circle, so its position is
    // multiplied by S here: with 25.4 units per inch it stands at (19.05, 6.35).
    const double at[2] = {0.75 * S, 0.25 * S};
    ELEM_REF t{0, 0};
    mf_setstep(0, types, at, blk, 0, text, t, status);
  }
  at_setactive(was);
  // update runs after a failure too, with 0 in place of 1. def then still names the element made
  // above; only status tells that its contents are incomplete.
  int32_t um = status == 0 ? 1 : 0;
  update(&um);
  md_select(saved);
}

// Header word helpers.
int32_t* hw(const ELEM_REF& e) {
  return el_hdrw(e);
}
// Word 1 of a data block holds the offset of the element that owns it, so this must be called
// whenever a block passes to another element. A block position below 1 or not below MR_DATAEND
// counts as no block, and nothing is written.
void set_owner(const ELEM_REF& e, int32_t off, int32_t blockword) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || h[blockword] < 1 || h[blockword] >= rec[MR_DATAEND]) return;
  md_datw(rec, h[blockword])[1] = off;
}
// Relates a and b: each one's relation list (header word 8) gets the other at its end.
void relate(const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  for (int k = 0; k < 2 && status == 0; ++k) {
    const ELEM_REF& x = k == 0 ? a : b;
    const ELEM_REF& y = k == 0 ? b : a;
    int32_t* rec = nullptr;
    int32_t* h = el_hdrw(x, &rec);
    const int32_t cur = h[EH_REL];
    // Word 0 of the list counts its two leading words too: a value of 5 means three entries, in
    // words 2 to 4, and the new one goes to word 2 + 3 = 5.
    const int32_t len = cur >= 1 && cur < rec[MR_DATAEND] ? md_datw(rec, cur)[0] - 2 : 0;
    int32_t out = 0;
    el_blkaddr(1, x, len > 0 ? cur : 0, len + 1, out, status);
    if (status != 0) return;
    // The header is looked up again after el_blkaddr, and the position it returned is stored,
    // because the enlarged list need not be at the old place.
    el_hdrw(x, &rec)[EH_REL] = out;
    md_datw(rec, out)[2 + len] = y.off;
  }
}

// Bits of the first header word, which also holds the type in its low 16 bits and the subtype in
// bits 16 to 23. kProp states that EH_ID points to a property block, so the bit and the block have
// to move together.
constexpr uint32_t kProp = 1u << 30;
constexpr uint32_t kPrec = 1u << 31;
constexpr uint32_t kBit27 = 1u << 27;

// Index 0 is the instance and the texts follow from 1 in a symbol group; in a definition's text
// group the texts start at 0. The result stays {0, 0} when nothing is delivered, which callers
// test through off.
ELEM_REF member(const ELEM_REF& g, int32_t i) {
  ELEM_REF m{0, 0};
  el_getrefs(g, 1, i, &m);
  return m;
}
int32_t member_count(const ELEM_REF& g) {
  int32_t t = 0, comps = 0, groups = 0;
  el_getmembers(g, t, comps, groups);
  return comps;
}

// Word 1 of the designation entry of an instance (0 when there is none).
uint32_t entry_flags(const ELEM_REF& inst) {
  int32_t entry = 0, st = 0;
  el_reftarget(inst, entry, st);
  if (st != 0 || entry < 1) return 0;
  ELEM_REF dt{0, 0};
  md_rootent(inst.hdl, 2, dt, st);
  // Entries are numbered from 1 and take four words each: entry 3 has its flags in word 9, so the
  // table must be longer than 9 words. A lookup that fails gives 0, which reads as no flag set.
  if (st != 0 || dt.off == 0 || 4 * (entry - 1) + 1 >= el_datlen(dt)) return 0;
  int32_t w = 0;
  el_getints(dt, 1, 4 * (entry - 1) + 1, &w);
  return static_cast<uint32_t>(w);
}

}  // namespace

void sym_stubint(const int32_t& key, const int32_t& member_no, ELEM_REF& def, int32_t& status) {
  const int32_t v[2] = {key, member_no};
  int32_t count = 2;
  // The message service writes up to MP_RESULT units; the markup step reads 256.
  std::vector<TEXT16> msg(MP_RESULT + 1, TX_END);
  ms_inttext16(3050, count, v, msg.data());
  // Cuts a longer message so that it ends within the part that make_stub converts.
  msg[MF_TXTCODESMAX] = TX_END;
  make_stub(true, msg.data(), def, status);
}

void sym_stubext(const int32_t& key, const int32_t& pos, ELEM_REF& def, int32_t& status) {
  char g[15] = {}, s[15] = {}, n[21] = {};
  ELEM_REF list{0, 0}, r{0, 0};
  int32_t st = 0;
  md_rootent(MD_SLOT_ALIAS, 13, list, st);
  // Each lookup runs only if the one before it succeeded. After a failure the names stay empty and
  // their fields become blanks, but the placeholder is still made.
  if (st == 0 && list.off != 0) el_getcomp(list, pos, r, st);
  if (st == 0 && r.off != 0) el_getmdlname(r, g, s, n, st);
  // Fields of 20 characters, blank-padded.
  auto field = [](const char* t) {
    std::string f(t);
    f.resize(20, ' ');
    return f;
  };
  std::string values;
  int32_t m = 0, count = 0;
  // Without a key the message shows all three names; with one it shows the number and the last
  // name only.
  if (key == 0) {
    values = field(g) + field(s) + field(n);
    m = 3051;
    count = 3;
  } else {
    char digits[21] = {};
    ut_int2txt(key, digits, 20);
    // Blanks and zero bytes are stripped at both ends so that the number starts at the left of its
    // field: key 42 becomes "42" followed by 18 blanks.
    std::string d(digits, 20);
    while (!d.empty() && (d.front() == ' ' || d.front() == '\0')) d.erase(d.begin());
    while (!d.empty() && (d.back() == ' ' || d.back() == '\0')) d.pop_back();
    values = field(d.c_str()) + field(n);
    m = 3100;
    count = 2;
  }
  TEXT16 msg[MF_TXTCODESMAX + 1] = {};
  // The fields lie end to end without separators, 60 characters for message 3051 and 40 for 3100,
  // so the width given last must match the one used by field.
  mf_fmttxt(m, count, values.data(), msg, MF_TXTCODESMAX, 0, 20);
  make_stub(false, msg, def, status);
}

void mf_deftexts(const int32_t& model, const int32_t& position, ELEM_REF& group) {
  group = ELEM_REF{0, 0};
  int32_t n = position, st = 0;
  ELEM_REF def{0, 0};
  const int32_t saved = md_curhdl();
  md_select(model);
  md_mdlbyno(n, def, st);
  md_select(saved);
  if (st != 0 || def.off == 0) return;
  mf_eachelem(def.hdl, [&](const ELEM_REF& e) {
    // Returning false ends the walk, so the first text group linked to the definition is taken;
    // group stays {0, 0} if there is none.
    if (el_getlink(e) == def.off && el_gettype(e) == 3018 && el_getsubtype(e) == 0) {
      group = e;
      return false;
    }
    return true;
  });
}

// Works in place: inst keeps its offset and becomes the group, while a new element takes over its
// placement and properties and becomes member 0. References to inst therefore lead to the group
// afterwards. sym_unwrap is the reverse.
void sym_wrap(const ELEM_REF& inst, int32_t& status) {
  int32_t* h = hw(inst);
  if (h == nullptr || el_gettype(inst) != 2002) {
    status = 12;
    return;
  }
  int32_t tmpl[EL_HDRWORDS];
  std::memcpy(tmpl, h, sizeof tmpl);
  ELEM_REF n{0, 0};
  el_createraw(tmpl, 1, n, status);
  if (status != 0) return;
  h = hw(inst);
  int32_t* hn = hw(n);
  // The old first word is saved because both new words are derived from it and the header of inst
  // is overwritten below.
  const uint32_t w0 = static_cast<uint32_t>(h[EH_TYPE]);
  // N: the instance, with I's precision flag and subtype 10.
  hn[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(hn[EH_TYPE]) & ~(0xFFu << 16)) |
                                     (10u << 16) | (w0 & kPrec));
  hn[EH_OWNER] = h[EH_OWNER];
  hn[EH_KIND] = h[EH_KIND];
  // I: the group.
  uint32_t g0 = (w0 & ~kPrec & ~kBit27 & ~0x00FFFFFFu) | 3018u | (5u << 16);
  // The property block moves to N.
  if ((w0 & kProp) != 0) {
    hn[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(hn[EH_TYPE]) | kProp);
    // Only one element may own the block: its position moves to N, inst loses both position and
    // flag, and then the block's back-reference is set to N.
    hn[EH_ID] = h[EH_ID];
    h[EH_ID] = 0;
    g0 &= ~kProp;
    set_owner(n, n.off, EH_ID);
  }
  h[EH_TYPE] = static_cast<int32_t>(g0);
  h[EH_ATTR] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_ATTR]) & 0x0000FF00u);
  h[EH_COLR] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_COLR]) & 0xFFFF0000u);
  h[EH_KIND] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_KIND]) & 0xFFFF0000u);
  // The data blocks change places: N holds the placement, I the one-word member list.
  const int32_t d = h[EH_DATA];
  h[EH_DATA] = hn[EH_DATA];
  hn[EH_DATA] = d;
  set_owner(inst, inst.off, EH_DATA);
  set_owner(n, n.off, EH_DATA);
  const int32_t zero = 0;
  el_putwords(inst, 1, 0, &zero);
  // I leaves its owner's table and joins the owner's link group 15, N group 4; an owner
  // without such a group keeps I in its former group and takes N into its list of N's kind.
  const int32_t owner = h[EH_OWNER], former = el_getw4hi(inst);
  // N carries the owner copied from inst but is not linked yet; the field is cleared until
  // el_ringadd enters N.
  hn[EH_OWNER] = 0;
  int32_t code = 0, rec5[5] = {}, st = 0;
  el_unlinktab(inst, code, rec5, st);
  const int32_t ig[5] = {inst.hdl, owner, 15, -1, 0};
  el_ringadd(1, inst, ig, st);
  if (st != 0) {
    const int32_t back[5] = {inst.hdl, owner, former, -1, 0};
    el_ringadd(1, inst, back, st);
  }
  int32_t kind = 0;
  el_reckind(2002, 10, kind);
  const int32_t ng[5] = {inst.hdl, owner, 4, -1, 0};
  el_ringadd(1, n, ng, st);
  if (st != 0) {
    const int32_t link[5] = {inst.hdl, owner, kind, -1, 0};
    el_ringadd(1, n, link, st);
  }
  el_datresize(0, inst, 0, status);
  if (status == 0) el_insrels(inst, 1, 0, &n, status);
  // The instance finds its group through its relation list (the store's refresh of a
  // group member reads it there).
  if (status == 0) relate(inst, n, status);
}

// Turns the group back into a plain instance at the same offset: the texts are deleted, member 0
// hands over its data and properties, and what is left of it is deleted.
void sym_unwrap(const ELEM_REF& group, int32_t& status) {
  int32_t* h = hw(group);
  if (h == nullptr || el_gettype(group) != 3018 || el_getsubtype(group) != 5) {
    status = 12;
    return;
  }
  status = 0;
  const int32_t n = member_count(group);
  // Runs from the end so that a removal does not shift the members still to be visited. With three
  // members it deletes 2 and 1 and keeps 0, the instance.
  for (int32_t i = n - 1; i >= 1; --i) {
    ELEM_REF t = member(group, i);
    if (t.off == 0) continue;
    int32_t st = 0;
    el_delmember(group, t, st);
    el_delete(t, st);
  }
  const ELEM_REF m = member(group, 0);
  int32_t* hm = hw(m);
  if (m.off == 0 || hm == nullptr) {
    status = 12;
    return;
  }
  // M leaves the list by hand: taking the last member out of a group would delete it.
  int32_t st = 0;
  el_unrelate(group, m, st);
  const int32_t zero0 = 0;
  el_putwords(group, 1, 0, &zero0);
  h = hw(group);
  hm = hw(m);
  const uint32_t m0 = static_cast<uint32_t>(hm[EH_TYPE]);
  uint32_t g0 = static_cast<uint32_t>(h[EH_TYPE]);
  // The result has type 2002 and subtype 0. Bits 24 to 26 and the precision flag come from the
  // member, while bits 28 to 30 remain the group's.
  g0 = (g0 & ~kPrec & ~kBit27 & ~0x07FFFFFFu) | 2002u | (m0 & (kPrec | (7u << 24)));
  // The group's own property block is given up first, because EH_ID has room for one block and the
  // member's may follow.
  if ((g0 & kProp) != 0) {
    set_owner(group, 0, EH_ID);
    g0 &= ~kProp;
    h[EH_ID] = 0;
  }
  if ((m0 & kProp) != 0) {
    h[EH_ID] = hm[EH_ID];
    hm[EH_ID] = 0;
    g0 |= kProp;
    // The flag is cleared so that the member no longer claims the block when it is deleted at the
    // end.
    hm[EH_TYPE] = static_cast<int32_t>(m0 & ~kProp);
    set_owner(group, group.off, EH_ID);
  }
  h[EH_TYPE] = static_cast<int32_t>(g0);
  // The words are merged by parts. In EH_ATTR bits 8 to 15 stay the group's and the rest comes
  // from the member; in EH_COLR bits 24 to 31 stay, bits 16 to 23 come from the member and the low
  // half becomes 0.
  h[EH_ATTR] = static_cast<int32_t>((static_cast<uint32_t>(h[EH_ATTR]) & 0x0000FF00u) |
                                    (static_cast<uint32_t>(hm[EH_ATTR]) & 0xFFFF00FFu));
  h[EH_COLR] = static_cast<int32_t>((static_cast<uint32_t>(h[EH_COLR]) & 0xFF000000u) |
                                    (static_cast<uint32_t>(hm[EH_COLR]) & 0x00FF0000u));
  h[EH_KIND] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_KIND]) & 0xFFFF0000u);
  const int32_t d = h[EH_DATA];
  h[EH_DATA] = hm[EH_DATA];
  hm[EH_DATA] = d;
  set_owner(group, group.off, EH_DATA);
  set_owner(m, m.off, EH_DATA);
  // The emptied member list may have been released: M gets a block of one word again so
  // that it is deleted as a live element.
  if (hw(m)[EH_DATA] == 0) el_datresize(0, m, 1, st);
  if (el_datlen(m) > 0) {
    const int32_t zero = 0;
    el_putwords(m, 1, 0, &zero);
  }
  // M's back-references lose the group: a block that held only the group is released.
  el_hasrels(m, group, st);
  // G leaves its owner's table (link group 15) for link group 4, where M stood; an owner
  // without that group takes it into its list of the instance's kind.
  const int32_t owner = hw(group)[EH_OWNER];
  if (owner != 0) {
    int32_t code = 0, rec5[5] = {};
    el_unlinktab(group, code, rec5, st);
    const int32_t g4[5] = {group.hdl, owner, 4, -1, 0};
    el_ringadd(1, group, g4, st);
    if (st != 0) {
      int32_t kind = 0;
      el_reckind(2002, 0, kind);
      const int32_t link[5] = {group.hdl, owner, kind, -1, 0};
      el_ringadd(1, group, link, st);
    }
  }
  // The remainder is given another type first, so it is not deleted as an instance.
  el_settype(3997, m);
  el_delete(m, status);
}

// Matches the group's texts to those of the definition by position. With three texts here and five
// in the definition, three are rewritten and two made; with two in the definition, the third is
// deleted. The texts take placement, mirroring and display from member 0.
void sym_updtexts(const ELEM_REF& group, int32_t& status) {
  status = 0;
  const int32_t nm = member_count(group);
  if (nm < 1) return;
  int32_t n = nm - 1;
  const ELEM_REF m = member(group, 0);
  if (m.off == 0) return;
  const int32_t disp = el_getdisp(m);
  const int32_t mirror = el_getwidthx(m);
  const int32_t colour = el_getcolor(m);
  double P[5];
  el_getpts(m, 5, 0, P);
  ELEM_REF d{0, 0};
  int32_t st = 0;
  mf_symdef(m, d, st);
  // An instance whose definition is not found keeps its texts as they are, and status stays 0.
  if (st != 0 || d.off == 0) return;
  int32_t pos = 0;
  md_findmember(d, pos);
  ELEM_REF tg{0, 0};
  mf_deftexts(d.hdl, pos, tg);
  const int32_t mcount = tg.off != 0 ? member_count(tg) : 0;
  if (mcount == 0) {
    // With no texts in the definition the group has no purpose, but it is dissolved only if member
    // 0 has the subtype 10 that sym_wrap gives.
    if (el_getsubtype(m) == 10) sym_unwrap(group, status);
    return;
  }
  double id[5];
  mf_identxf(2, id);
  // The code table is filled on first use, so this check must come before the fill character is
  // read.
  if (TXCODE_INT[TXC_CUT].is_end()) cs_txtcodes();
  const TEXT16 fill = TXCODE_INT[TXC_CUT];
  const int32_t common = n < mcount ? n : mcount;
  std::vector<TEXT16> dt(TXT_TEXTMAX + 1), it(TXT_TEXTMAX + 1), nt(TXT_TEXTMAX + 1);
  for (int32_t i = 1; i <= common && status == 0; ++i) {
    const ELEM_REF de = member(tg, i - 1), ie = member(group, i);
    double dp[2];
    int32_t da[TXT_ATTRWORDS], ia[TXT_ATTRWORDS], type = 0, l1 = 0, l2 = 0;
    double ip[2];
    txt_settext(0, de, type, dp, da, l1, dt.data(), st);
    el_setbit27(0, ie);
    txt_settext(3, ie, type, ip, ia, l2, it.data(), st);
    // An instance text that cannot be read counts as empty and is filled up completely.
    if (st != 0) l2 = 0;
    // A colour set on the instance overrides the definition's; 0 means none is set.
    el_setcolor(colour != 0 ? colour : el_getcolor(de), ie);
    // The lengths are in bytes, two for each unit, and the definition's length decides. With l1 =
    // 16 and l2 = 10, five units of the old text are kept and three filled; a longer old text is
    // cut.
    const int32_t units = l1 / 2, keep = (l1 < l2 ? l1 : l2) / 2;
    for (int32_t k = 0; k < units; ++k)
      nt[static_cast<size_t>(k)] = k < keep ? it[static_cast<size_t>(k)] : fill;
    nt[static_cast<size_t>(units)] = TX_END;
    const int32_t own[2] = {el_gettype(ie), el_getsubtype(ie)};
    txt_modtxent(0, ie, own, dp, da, 2 * units, nt.data(), status);
    // The text is rewritten at the definition's own position, so it must then be moved from the
    // identity to the instance's placement P.
    if (status == 0) pa_rebuild(1002, 2, id, P, ie);
  }
  for (int32_t i = n + 1; i <= mcount && status == 0; ++i) {
    const ELEM_REF de = member(tg, i - 1);
    double dp[2];
    int32_t da[TXT_ATTRWORDS], type = 0, l1 = 0;
    txt_settext(0, de, type, dp, da, l1, dt.data(), st);
    const int32_t units = l1 / 2;
    for (int32_t k = 0; k < units; ++k) nt[static_cast<size_t>(k)] = fill;
    nt[static_cast<size_t>(units)] = TX_END;
    const int32_t types[2] = {1002, 2};
    ELEM_REF ne{0, 0};
    const int32_t saved = md_curhdl();
    // New texts are created in the selected model, which has to be that of the group.
    md_select(group.hdl);
    mf_setstep(3, types, dp, da, 0, nt.data(), ne, st);
    md_select(saved);
    // Only -1 and -3 end the whole update; after another failure this text is left out and the
    // loop goes on.
    if (st == -1 || st == -3) {
      status = st;
      break;
    }
    if (st != 0 || ne.off == 0) continue;
    // The text generator keeps only subtypes of 10 and more: an instance text is given its
    // subtype 2 here.
    el_setsubtype(2, ne);
    el_setcolor(colour != 0 ? colour : el_getcolor(de), ne);
    pa_rebuild(1002, 2, id, P, ne);
    // A new text must come last in the list, since the next update pairs texts by position.
    el_insrels(group, 1, 10000, &ne, status);
  }
  for (int32_t i = n; i > mcount && status == 0; --i) {
    ELEM_REF t = member(group, i);
    if (t.off == 0) continue;
    el_delmember(group, t, st);
    el_delete(t, st);
  }
  if (status != 0) return;
  // Mirroring comes last because the texts were rewritten from the unmirrored definition. The
  // count is taken again since members were added or removed.
  if (mirror != 0) {
    n = member_count(group) - 1;
    for (int32_t i = 1; i <= n; ++i) {
      ELEM_REF t = member(group, i);
      if (t.off != 0) mf_mirtext(1, t, P);
    }
  }
  el_setattrs_tree(disp, group);
}

void mf_symstub(const int32_t& key, const int32_t& member_no, ELEM_REF& def, int32_t& status) {
  sym_stubint(key, member_no, def, status);
}
void mf_symstubx(const int32_t& key, const int32_t& pos, ELEM_REF& def, int32_t& status) {
  sym_stubext(key, pos, def, status);
}
void mf_symupd2(const ELEM_REF& inst, int32_t& status) {
  sym_wrap(inst, status);
}
// Expects the group made by sym_wrap, with the instance as member 0; without members it does
// nothing and returns 0.
void mf_symupd(const ELEM_REF& inst, int32_t& status) {
  sym_updtexts(inst, status);
}

// Elements other than symbol groups are passed over with status 0. A group is either brought up to
// date or turned back into a plain instance.
void mf_symrefresh(const ELEM_REF& group, int32_t& status) {
  status = 0;
  if (el_gettype(group) != 3018 || el_getsubtype(group) != 5) return;
  const ELEM_REF m = member(group, 0);
  ELEM_REF d{0, 0};
  int32_t st = 0;
  if (m.off != 0) mf_symdef(m, d, st);
  const bool texts = m.off != 0 && (entry_flags(m) & SYM_REFRESH) != 0;
  // The texts are kept only if the designation entry has SYM_REFRESH set and the definition is
  // found with subtype 1. If one condition fails the group is dissolved, and a group without
  // member 0 ends with status 12.
  if (texts && st == 0 && d.off != 0 && el_getsubtype(d) == 1)
    sym_updtexts(group, status);
  else
    sym_unwrap(group, status);
}
