/*
 * Copies the kinds that need more than one header and data block, such as texts, dimensions,
 * composites and link records, and enters finished copies into the lists of what held the source.
 * Composite and dimension copies work downwards: they create the container, copy each member
 * through el_copyrec or el_copydeep, and put it at the source member's place. The relation and
 * composite steps work upwards from a copied member. Relation lists are kept on both sides, and
 * el_relins writes both. The set of sources under copy, shared with el_copyrec, ends member lists
 * that lead back to their container.
 */
#include "regen/elcopyhelp.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtquery.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/copy/mfdvrec.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfrectbl.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymmerge.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "regen/elcopy.h"
#include "regen/elcopybody.h"
#include "regen/elxform.h"
#include "regen/paname.h"
#include "regen/parec.h"
#include "tavrin.h"

namespace {

// Limits of the fixed arrays below: link groups looked at per record, and places one element may
// take in a composite. The last bounds the search for a free name.
constexpr int32_t kViewSubsMax = 10;
constexpr int32_t kRelPosMax = 10;
constexpr int32_t kDocTries = 100000;

// Handle 0 stands for the current model, so the answer changes with md_select; resolve it before
// switching models.
int32_t model_of(const ELEM_REF& e) {
  return e.hdl == 0 ? md_curhdl() : e.hdl;
}

// The relation list of header word 8: entries (after length and owner words), nullptr when
// there is none or it is unusable.
int32_t* rel_list(const ELEM_REF& e, int32_t& n) {
  n = 0;
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return nullptr;
  const int32_t off = h[EH_REL];
  if (off < 1 || off >= rec[MR_DATAEND]) return nullptr;
  int32_t* b = md_datw(rec, off);
  // The block must hold its two leading words, end inside the data area and name e as its owner.
  // The sum is made in 64 bits so that a damaged length cannot overflow it. The returned pointer
  // is good only until the next resize.
  if (b[0] < 2 || static_cast<int64_t>(off) + b[0] > rec[MR_DATAEND] || b[1] != e.off)
    return nullptr;
  n = b[0] - 2;
  return b + 2;
}

void resize_rel(const ELEM_REF& e, int32_t n, int32_t& status) {
  int32_t* h = el_hdrw(e);
  int32_t ln = 0;
  // An unusable list counts as none: the header word is cleared and a new block is requested, so
  // the damaged one is not extended.
  const int32_t cur = rel_list(e, ln) != nullptr ? h[EH_REL] : 0;
  if (cur == 0) h[EH_REL] = 0;
  int32_t out = cur;
  el_blkaddr(1, e, cur, n, out, status);
  // The header is looked up again because making room may have moved the record that h points
  // into.
  if (status == 0) el_hdrw(e)[EH_REL] = out;
}

// Puts the copy m into dst's member list at the place that src's member at slot i has,
// counted behind the leading group entries of each.
void put_member(const ELEM_REF& src, int32_t slot, const ELEM_REF& dst, const ELEM_REF& m,
                int32_t& status) {
  int32_t kind = 0, sg = 0;
  el_refkind(src, kind, sg);
  // With one leading group entry, source slot 3 is position 2 among the members. A negative result
  // means the slot is itself a group entry, which is not placed here.
  const int32_t pos = slot - sg;
  if (pos < 0) return;
  mf_openvw1(dst, 1, pos, &m, status);
}

// A member's copy: el_copyrec for plain members and 3011/3012, el_copydeep otherwise.
void copy_member(const int32_t& flags, const ELEM_REF& m, ELEM_REF& c, int32_t& status) {
  const int32_t t = el_gettype(m);
  // 3011 and 3012 go to el_copyrec although they are not plain elements, because el_copydeep turns
  // them away with status 1.
  if (el_refkindof(t) == 0 || t == 3011 || t == 3012) {
    el_copyrec(flags, m, c, status);
  } else if (rg_copybusy(m)) {
    status = 10;
  } else {
    // Entered here, m is already known as busy when el_copydeep tests it, so it is not entered
    // twice. It leaves the set when this block ends, on failure as well.
    RgCopyScope scope(m);
    el_copydeep(flags, m, c, status);
  }
}

// The kind of chain that showing e moves it into.
int32_t shown_kind(int32_t kind) {
  return kind < 50 ? 6 : 1005;
}

// Whether showing e would leave its view's chains as they are: e is the last element of the
// chain of the kind it would be moved into, the one before it (when any) leads to it, and the
// chain's current element is not e (taking e out would move that mark), or, when e is alone
// in its chain, the chain has no current element.
bool shown_already(const ELEM_REF& e) {
  int32_t* rec = nullptr;
  const int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || !el_slotok(rec, e.off)) return false;
  const int32_t o = h[EH_OWNER], k = el_getw4hi(e), prev = h[EH_PREV];
  // Only kinds 6 and 1005 map to themselves, so an element in another chain always has to move.
  // The last element of a chain has the owner as its next.
  if (o == 0 || shown_kind(k) != k || h[EH_NEXT] != o) return false;
  const ELEM_REF owner{e.hdl, o};
  int32_t index = 0, count = 0;
  const int32_t pos = el_tabfind(1, owner, k, index, count);
  if (pos == 0) return false;
  int32_t ent[ME_WORDS];
  el_getwords(owner, ME_WORDS, pos, ent);
  if (ent[ME_LAST] != e.off) return false;
  // When the previous link is the owner too, e is alone: the entry must name it as first and last
  // and have no current element.
  if (prev == o) return ent[ME_FIRST] == e.off && ent[ME_CUR] == 0;
  if (ent[ME_FIRST] == 0 || ent[ME_CUR] == e.off) return false;
  return !el_slotok(rec, prev) || el_hdrp(rec, prev)[EH_NEXT] == e.off;
}

}  // namespace

void rg_showel(const ELEM_REF& e) {
  if (e.off == 0 || !el_reflive(e)) return;
  // A copy that its body has just put at the end of its view's chain of temporary elements
  // is where the move would put it again; the move's write of the chain's entry would only
  // mark the model changed.
  if (shown_already(e)) {
    md_markrec(md_recptr(e.hdl));
    return;
  }
  // Taking the element out yields its owner and old kind, which the new link needs, so the order
  // is fixed. An element of kind 24 comes back under the same owner with kind 6.
  int32_t code = 0, rec[6] = {0, 0, 0, 0, 0, 0}, st = 0;
  el_unlinktab(e, code, rec, st);
  if (st != 0) return;
  const int32_t link[5] = {rec[0], rec[1], shown_kind(rec[2]), -1, 0};
  mf_upg_view(1, e, link, st);
}

// Reads the text completely into buffers and makes a new one from them, so the copy shares no data
// block with the source. Callers pass descriptor bit 1 as flag; only the value 1 selects the
// temporary kind.
void txt_copyref(const int32_t& flag, const ELEM_REF& src, ELEM_REF& dst, int32_t& status) {
  dst = ELEM_REF{md_curhdl(), 0};
  int32_t types[2] = {0, 0}, attrs[TXT_ATTRWORDS] = {};
  double points[TXT_QPOINTS] = {};
  std::vector<TEXT16> text(TXT_TEXTMAX + 1, TX_END);
  txt_queryw(0, src, types, points, attrs, std::span<TEXT16>(text), status);
  // Status 4 still delivers types, points and attributes, so the copy goes on with an empty text.
  if (status != 0 && status != 4) return;
  if (status == 4) text[0] = TX_END;
  maktxt(flag == 1 ? 11 : 3, types, points, attrs, text.data(), dst, status);
  if (status == 0 && dst.off != 0) el_copyattr(2, src, dst, status);
}

void el_copydeep(const int32_t& flags, const ELEM_REF& src, ELEM_REF& dst, int32_t& status) {
  status = 0;
  dst = ELEM_REF{md_curhdl(), 0};
  // Members are owned by the element being copied, and el_copyrec refuses owned elements without
  // this bit.
  const int32_t fl = flags | RG_CPOWNED;
  const int32_t t = el_gettype(src), s = el_getsubtype(src);
  if (dim_istype(t)) {
    dim_copy(fl, src, dst, status);
    return;
  }
  if (t == 3018 && s != 5) {
    txt_copyref(flags & 1, src, dst, status);
    return;
  }
  if (t == 3500) {
    pa_copylink(s, src, dst, status);
    return;
  }
  if (el_refkindof(t) == 0 || t == 3011 || t == 3012) {
    // These types belong to el_copyrec. copy_member makes the same test, so its members never end
    // up here.
    status = 1;
    return;
  }
  // A direct call enters the source into the set of elements being copied itself.
  std::optional<RgCopyScope> scope;
  if (!rg_copybusy(src)) scope.emplace(src);
  int32_t type = 0, comps = 0, groups = 0;
  el_getmembers(src, type, comps, groups);
  ELEM_INFO info{};
  int32_t cnt = 0;
  el_unpack(src, info, cnt);
  el_mkelem(t, s, comps + groups, 0, dst, status);
  // Gives the new element the source's header values before members are added; its member slots
  // were already sized from the source's counts.
  if (status == 0 && dst.off != 0) el_puthdr(dst, info);
  if (status == 0 && t == 3510) {
    int32_t st = 0;
    mf_vsetgrow(src, dst, st);
    TEXT16 name[EL_NAME16MAX + 1] = {}, tryname[EL_NAME16MAX + 1] = {};
    el_getname16(src, name, st);
    int32_t len = 0;
    while (len < EL_NAME16MAX && !name[len].is_end()) ++len;
    for (int32_t i = 0; i <= len; ++i) tryname[i] = name[i];
    // Tries the plain name, then NAME.1, NAME.2 and so on. The suffix is always written at len, so
    // it replaces the last one instead of growing. The loop ends at the first name not found, or
    // when a suffix no longer fits the name length.
    for (int32_t k = 1; k <= kDocTries; ++k) {
      ELEM_REF found{0, 0};
      mf_findtext(tryname, found, st);
      if (st != 0 || found.off == 0) break;
      const std::string digits = std::to_string(k);
      int32_t p = len;
      if (p + 1 + static_cast<int32_t>(digits.size()) > EL_NAME16MAX) break;
      tryname[p++] = TEXT16::of(u'.');
      for (char c : digits) tryname[p++] = TEXT16::of(static_cast<char16_t>(c));
      tryname[p] = TX_END;
    }
    el_setname16(dst, tryname, status);
  } else if (status == 0) {
    ELEM_REF group{0, 0};
    el_owngroup(src, group);
    if (group.off != 0) {
      ELEM_REF gc{0, 0};
      // The group is copied first and put at position 0, ahead of the members, as the source has
      // it; put_member counts behind such leading entries.
      el_copyrec(fl, group, gc, status);
      if (status == 0 && gc.off != 0) el_insrels(dst, 1, 0, &gc, status);
    }
  }
  const int32_t n = el_datlen(src);
  for (int32_t i = 0; i < n && status == 0; ++i) {
    ELEM_REF m{0, 0};
    el_getrefs(src, 1, i, &m);
    // Empty slots and deleted members are passed over. The test uses the source's handle, and the
    // next line gives m the same handle before it is copied.
    if (m.off == 0 || !el_reflive(ELEM_REF{src.hdl, m.off})) continue;
    m.hdl = src.hdl;
    if (el_isgroupkind(el_gettype(m))) continue;  // the owning group, copied above
    ELEM_REF c{0, 0};
    // The first member that fails ends the loop. Its status goes to the caller together with dst,
    // which is not deleted here.
    copy_member(fl, m, c, status);
    if (status == 0 && c.off != 0) put_member(src, i, dst, c, status);
  }
}

// Runs el_copydeep with no descriptor bits. On failure owner keeps the value the caller had in it.
void el_copydeep0(const ELEM_REF& src, int32_t& owner, ELEM_REF& dst, int32_t& status) {
  el_copydeep(0, src, dst, status);
  if (status == 0 && dst.off != 0) owner = el_getid(dst);
}

void dim_copy(const int32_t& flags, const ELEM_REF& src, ELEM_REF& dst, int32_t& status) {
  status = 0;
  const int32_t h = md_curhdl();
  dst = ELEM_REF{h, 0};
  const int32_t t = el_gettype(src), s = el_getsubtype(src);
  const int32_t n = el_datlen(src) < 0 ? 0 : el_datlen(src);
  if ((flags & 1) == 0) {
    el_mkelem(t, s, n, 0, dst, status);
  } else {
    // A temporary copy is created raw and linked as kind 6 in the current view. Its words are
    // cleared before any member is placed, so a slot whose member is skipped reads as empty.
    int32_t tmpl[EL_HDRWORDS];
    rg_rawhdr(src, tmpl);
    el_createraw(tmpl, n, dst, status);
    if (status == 0) {
      int32_t vk = 0, view[2] = {0, 0}, st = 0;
      getvdt(&vk, view);
      const int32_t link[5] = {view[0], view[1], 6, -1, 0};
      mf_upg_view(1, dst, link, st);
      std::vector<int32_t> zero(static_cast<std::size_t>(n), 0);
      if (n > 0) el_putwords(dst, n, 0, zero.data());
    }
  }
  if (status != 0) return;
  el_copyattr(0, src, dst, status);
  for (int32_t i = 0; i < n && status == 0; ++i) {
    ELEM_REF m{0, 0};
    el_getrefs(src, 1, i, &m);
    if (m.off == 0 || !el_reflive(ELEM_REF{src.hdl, m.off})) continue;
    m.hdl = src.hdl;
    // Texts of type 1002 are left out unless their subtype is 10. Their slots stay empty until the
    // list is packed below.
    if (el_gettype(m) == 1002 && el_getsubtype(m) != 10) continue;
    ELEM_REF c{0, 0};
    el_copyrec(flags, m, c, status);
    if (status == 0 && c.off != 0) put_member(src, i, dst, c, status);
  }
  if (status != 0) return;
  // Compacting an empty member list would delete the copy itself.
  int32_t mt = 0, comps = 0, groups = 0;
  el_getmembers(dst, mt, comps, groups);
  if (comps + groups > 0) el_packmembers(dst, status);
  if (status != 0) return;
  // A copy between views of another kind, or between models, turns by the difference of
  // their rotation angles.
  const ELEM_REF sv{src.hdl, el_getlink(src)};
  // 1 when the source lies in a 20601 view, otherwise 0, to be compared with the kind that getvdt
  // reports for the current view.
  const int32_t skind = sv.off != 0 && el_reflive(sv) && el_gettype(sv) == 20601 ? 1 : 0;
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  if (skind != vk || (skind == 0 && vk == 0 && src.hdl != 0 && md_recaddr(src.hdl) != md_recaddr(h))) {
    double a1 = 0.0, a2 = 0.0;
    int32_t st = 0;
    // Only a side of kind 0 takes its model's angle; the other counts as 0. A source at 0.5 rad
    // copied into a kind 1 view has a1 = 0.5 and a2 = 0, and is turned from direction (cos 0.5,
    // sin 0.5) to (1, 0).
    if (skind == 0) md_rotangle(ELEM_REF{src.hdl, 0}, a1, st);
    if (vk == 0) md_rotangle(ELEM_REF{h, 0}, a2, st);
    if (std::fabs(a1 - a2) > 1e-6) {
      int32_t code = 0, sub = 0;
      mf_dvrec1(3, src, dst, code, sub, st);
      if (st == 0) {
        const double from[5] = {0.0, 0.0, std::cos(a1), std::sin(a1), 1.0};
        const double to[5] = {0.0, 0.0, std::cos(a2), std::sin(a2), 1.0};
        el_xform(from, to, dst);
      }
    }
  }
}

void pa_copylink(const int32_t& x, const ELEM_REF& src, ELEM_REF& dst, int32_t& status) {
  status = 0;
  dst = ELEM_REF{md_curhdl(), 0};
  int32_t count = 0, codes[kViewSubsMax], kinds[kViewSubsMax], counts[kViewSubsMax];
  el_viewsubs(src, kViewSubsMax, count, codes, kinds, counts);
  // The count may exceed the arrays; without this limit the loop would read past them.
  if (count > kViewSubsMax) count = kViewSubsMax;
  std::vector<ELEM_REF> copies;
  for (int32_t i = 0; i < count && status == 0; ++i) {
    if (kinds[i] != 1 || counts[i] <= 0) continue;
    std::vector<ELEM_REF> a(static_cast<std::size_t>(counts[i]));
    int32_t st = 0;
    el_getviewsub(codes[i], kinds[i], src, counts[i], 0, a.data(), st);
    if (st != 0) continue;
    for (const ELEM_REF& r : a) {
      ELEM_REF c{0, 0};
      // Keeps only linked elements that already have a copy, so those must be copied before the
      // record that links them.
      if (r.off != 0) mf_vsetfind(r, c);
      if (c.off != 0) copies.push_back(c);
    }
  }
  // el_tabword gives the least number of elements the link needs. With fewer copies at hand it is
  // refused before anything is created.
  if (static_cast<int32_t>(copies.size()) < el_tabword(x)) {
    status = 10;
    return;
  }
  el_chkcomp(x, static_cast<int32_t>(copies.size()), copies.data(), dst, status);
  // Same recovery as for notes: the view is opened and the creation tried once more.
  if (status == 401) {
    int32_t vk = 0, view[2] = {0, 0}, st = 0;
    getvdt(&vk, view);
    mf_openpv(ELEM_REF{src.hdl, el_getlink(src)}, ELEM_REF{view[0], view[1]}, st);
    el_chkcomp(x, static_cast<int32_t>(copies.size()), copies.data(), dst, status);
  }
  if (status != 0 || dst.off == 0) return;
  el_setprop120(el_prop120(src), dst, status);
  int32_t k1 = 0, k2 = 0, st = 0;
  el_get34010(src, k1, k2, st);
  if (st == 0 && status == 0) el_set34010(dst, k1, k2, status);
}

void el_copyrels(const ELEM_REF& src, const ELEM_REF& dst, int32_t& status) {
  status = 0;
  const int32_t len = el_rectbllen(src);
  // The table is read out in full first, because the insertions below resize lists while the loop
  // runs. The loop variable is a copy, as it may be replaced by another relation.
  std::vector<ELEM_REF> table(static_cast<std::size_t>(len));
  if (len > 0) el_rectblget(src, len, 0, table.data());
  for (ELEM_REF rel : table) {
    if (status != 0) break;
    if (rel.off == 0 || !el_reflive(rel)) continue;
    int32_t arg[2] = {rel.hdl, rel.off}, pair[2] = {0, 0}, bits = 0;
    el_relbits(0, arg, pair, bits);
    // Only relations with bit 16 take copies of their members; the others are left as they are.
    if ((bits & 16) == 0) continue;
    const bool same = md_recaddr(model_of(src)) == md_recaddr(model_of(dst)) &&
                      el_getlink(src) == el_getlink(dst);
    // With bit 32 the copy gets a relation record of its own. Without it, a copy in the same model
    // and view joins the source's relation itself, and elsewhere an equal record is searched for
    // and created only when none is found.
    if ((bits & 32) != 0 || !same) {
      int32_t code = 0, kind = 0, length = 0, brefs = 0;
      int32_t words[64] = {};
      pa_elemget(rel, code, kind, words, length, brefs);
      if ((bits & 32) == 0) {
        ELEM_REF found{0, 0};
        pa_chainwalk(pair, code, kind, words, length, found);
        if (found.off != 0) {
          rel = found;
        } else {
          int32_t st = 0;
          pa_elemref(pair, code, kind, length, words, rel, st);
          // Without bit 32, a relation that cannot be made is skipped; with it, the failure ends
          // the whole step.
          if (st != 0 || rel.off == 0) continue;
        }
      } else {
        pa_elemref(pair, code, kind, length, words, rel, status);
        if (status != 0) break;
      }
    }
    ELEM_REF one = dst;
    // el_relins cuts the position to the number of used entries, so 10000 means behind the last
    // one in any list up to that length.
    el_relins(rel, 1, 10000, &one, status);
  }
}

void el_copycomps(const ELEM_REF& src, const ELEM_REF& dst, int32_t& status) {
  status = 0;
  int32_t n = 0;
  el_relcount(src, n);
  std::vector<ELEM_REF> comps(static_cast<std::size_t>(n));
  if (n > 0) el_getrels(src, n, 0, comps.data());
  const int32_t st_ = el_gettype(src), ss = el_getsubtype(src);
  const int32_t srk = el_refkindof(st_);
  for (const ELEM_REF& c : comps) {
    if (status != 0) break;
    if (c.off == 0 || !el_reflive(c)) continue;
    const int32_t ct = el_gettype(c), cs = el_getsubtype(c);
    const int32_t rk = el_refkindof(ct);
    if (rk != 2 && rk != 3) continue;
    ELEM_REF owner{0, 0};
    // A nonzero owner is the composite's existing copy, and dst only has to join it. This is how
    // several members of one composite meet in a single copy.
    el_relowner(c, owner);
    if (owner.off == 0) {
      bool copy = false;
      if (st_ == 1002 && ss == 1 && ct == 3011 && cs == 3) {
        // Here the composite is not copied; the text copy drops back to subtype 0 instead.
        el_setsubtype(0, dst);
      } else {
        int32_t ov = 0;
        // For a plain source outside mode 3, only a type 12 of subtype 5 to 7 brings its 3011
        // along. For a composite source, or in mode 3, everything is copied except 3010 and those
        // 3011 whose subtype is neither 1 nor 2.
        gtovmd(&ov);
        if (srk != 2 && srk != 3 && ov != 3)
          copy = st_ == 12 && (ss == 5 || ss == 6 || ss == 7) && ct == 3011;
        else
          copy = !(ct == 3010 || (ct == 3011 && cs != 1 && cs != 2));
      }
      if (copy) {
        int32_t id = 0;
        el_copyrec5(c, id, owner, status);
        // 12 reports a 3012 copied earlier, and owner then names that copy, so dst can join it
        // like a new one.
        if (status == 12) status = 0;
      }
    }
    if (status != 0 || owner.off == 0) continue;
    int32_t cnt = 0, pos[kRelPosMax] = {}, st = 0;
    dim_relpos(c, src, kRelPosMax, cnt, pos, st);
    if (st != 0) continue;
    // The source may stand at several places in the composite; the copy is put at each, up to the
    // array's size.
    for (int32_t k = 0; k < cnt && k < kRelPosMax && status == 0; ++k) {
      ELEM_REF one{owner.hdl, dst.off};
      mf_openvw1(owner, 1, pos[k], &one, status);
    }
  }
}

// Enters refs into rel's list at pos, and rel into the table of each of them. Arguments are
// checked before the first write, so statuses 702 to 707 leave both sides unchanged.
void el_relins(const ELEM_REF& rel0, const int32_t& n, const int32_t& pos, const ELEM_REF* refs,
               int32_t& status) {
  if (pos < 0 || n < 1) {
    status = 707;
    return;
  }
  const ELEM_REF rel{model_of(rel0), rel0.off};
  if (rel.off == 0 || !el_reflive(rel)) {
    status = 705;
    return;
  }
  int32_t arg[2] = {rel.hdl, rel.off}, pair[2] = {0, 0}, bits = 0;
  el_relbits(0, arg, pair, bits);
  if (bits == 0) {
    status = 705;
    return;
  }
  const addr32 mr = md_recaddr(rel.hdl);
  for (int32_t i = 0; i < n; ++i) {
    const ELEM_REF r{model_of(refs[i]), refs[i].off};
    if (md_recaddr(r.hdl) != mr || r.off == 0 || !el_reflive(r)) {
      status = 702;
      return;
    }
    // With bit 8 the relation holds only elements linked to the same view as itself.
    if ((bits & 8) != 0 && el_getlink(r) != el_getlink(rel)) {
      status = 706;
      return;
    }
  }
  int32_t len = 0;
  const int32_t* l = rel_list(rel, len);
  int32_t trailing = 0;
  while (l != nullptr && trailing < len && l[len - 1 - trailing] == 0) ++trailing;
  // Zeros at the end of the list are free places. With six entries, the last two zero, used is 4:
  // two new ones fit without a resize, three make the list 7 long.
  const int32_t used = len - trailing;
  int64_t words = trailing < n ? static_cast<int64_t>(used) + n + (l == nullptr ? 2 : 0) : 0;
  // Each element may need its table rewritten with one more entry and two leading words, hence the
  // 3. Seven list words and one table of 2 entries add up to 12. The 64-bit sum is tested before
  // it is narrowed.
  for (int32_t i = 0; i < n; ++i) words += el_rectbllen(ELEM_REF{rel.hdl, refs[i].off}) + 3;
  if (words > INT32_MAX / 2) {
    status = -1;
    return;
  }
  if (pair[0] == 3008) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      ELEM_INFO info{};
      int32_t cnt = 0;
      el_unpack(rel, info, cnt);
      // The size is booked for the selected model, so rel's model is selected for the call and the
      // caller's put back before the result is tested.
      const int32_t saved = md_curhdl();
      md_select(rel.hdl);
      int32_t vc = 0;
      el_datcount(2, rel, vc);
      int32_t st = 0;
      md_addsize(&info.w[0], (vc + 1) * n - 1, nullptr, st);
      md_select(saved);
      if (st == -3) {
        status = -3;
        return;
      }
    }
  }
  // All the space is reserved before either side changes, so a shortage shows while the lists
  // still agree.
  el_reserve(rel.hdl, 0, static_cast<int32_t>(words), status);
  if (status != 0) {
    status = -1;
    return;
  }
  const int32_t newlen = trailing < n ? used + n : len;
  if (newlen != len) {
    resize_rel(rel, newlen, status);
    if (status != 0) {
      status = -1;
      return;
    }
  }
  // Fetched again because the resize may have moved the block.
  int32_t* b = rel_list(rel, len);
  const int32_t at = pos > used ? used : pos;
  // Moves the tail from the end backwards; going forwards would overwrite entries not yet moved
  // when the ranges overlap.
  for (int32_t i = used - 1; i >= at; --i) b[i + n] = b[i];
  for (int32_t i = 0; i < n; ++i) b[at + i] = refs[i].off;
  for (int32_t i = 0; i < n; ++i) {
    const ELEM_REF r{rel.hdl, refs[i].off};
    int32_t rl = 0;
    rel_list(r, rl);
    const int32_t ru = el_rectbllen(r);
    // The table grows by one only when it has no free place, and its pointer is then fetched anew
    // before the entry is written.
    if (ru >= rl) {
      resize_rel(r, ru + 1, status);
      if (status != 0) {
        status = -1;
        return;
      }
    }
    int32_t* rb = rel_list(r, rl);
    rb[ru] = rel.off;
  }
  md_markrec(md_recptr(rel.hdl));
  status = 0;
}

// Forwards to el_relins, whose position rule and statuses apply unchanged.
void el_addmembers(const ELEM_REF& rel, const int32_t& n, const int32_t& pos, const ELEM_REF* refs,
                   int32_t& status) {
  el_relins(rel, n, pos, refs, status);
}

void pa_chkcomps(const ELEM_REF& rel, const int32_t& n, const int32_t& pos, const ELEM_REF* refs,
                 int32_t& status) {
  el_relins(rel, n, pos, refs, status);
}

void el_copyext(const int32_t& mode, const ELEM_REF& src, int32_t& x, ELEM_REF& dst,
                int32_t& status) {
  status = 0;
  const int32_t h = md_curhdl();
  dst = ELEM_REF{h, 0};
  if (mode != 1 && mode != -1) {
    status = 102;
    return;
  }
  const int32_t t = el_gettype(src);
  // Accepts 10000 to 19999 without 17000 to 17899; a type outside gives 103 before anything is
  // made.
  if (t < 10000 || t >= 20000 || (t >= 17000 && t < 17900)) {
    status = 103;
    return;
  }
  if (t == 14010) {
    int32_t key = 0;
    char group[15] = {}, subgroup[15] = {}, name[21] = {};
    double place[15] = {};
    el_get14010(src, key, group, subgroup, name, place, status);
    // The copy is made from the group, subgroup and name read from the source, not from its data
    // words.
    if (status == 0) el_symfind(0, key, group, subgroup, name, place, dst, status);
  } else if (t == 14000 && md_recaddr(model_of(src)) != md_recaddr(h)) {
    double values[16] = {};
    ELEM_REF target{0, 0};
    el_getvals16(1, src, target, values, status);
    if (status == 0) {
      ELEM_REF conv{0, 0};
      mf_openviews(6, target, h, conv, status);
      if (status == 0 || status == 11) {
        status = 0;
        int32_t kinds[2] = {-1, 0};
        int32_t st = 0;
        // The opened target is made the context for the update and removed again only if it was
        // entered. The destination is selected afterwards, ahead of the creation.
        ctx_push(-1, kinds, conv.off, conv.hdl, -99, st);
        int32_t um = 1;
        update(&um);
        if (st == 0) ctx_pop(st);
        md_select(h);
        el_mk14000(2, dst, conv, values, status);
      }
    }
  } else {
    x = 0;
    ELEM_INFO info{};
    int32_t cnt = 0;
    el_unpack(src, info, cnt);
    const int32_t nw = el_datlen(src) < 0 ? 0 : el_datlen(src);
    std::vector<int32_t> w(static_cast<std::size_t>(nw) + 1, 0);
    if (nw > 0) el_getwords(src, nw, 0, w.data());
    int32_t number = 0;
    const int32_t wide = el_isdouble(src);
    std::vector<double> vals(static_cast<std::size_t>(nw) + 1, 0.0);
    // Creates the record with zero values just to get a block of the right size: 12 words in
    // double precision are 6 values. The real words follow below. The extra item in each buffer
    // keeps it from being empty when nw is 0.
    el_mkrec(1, &info.w[0], wide != 0 ? 2 : 1, nw / (wide != 0 ? 2 : 1), vals.data(), number, dst,
             status);
    if (status == 2) {
      // A model without the records that own these kinds (its filter records) still takes
      // the copy, outside any chain, as the model copy makes it.
      int32_t tmpl[EL_HDRWORDS];
      rg_rawhdr(src, tmpl);
      el_createraw(tmpl, nw, dst, status);
    }
    if (status == 0 && dst.off != 0) {
      if (wide != 0) el_setdouble(1, dst);
      std::vector<int32_t> out(static_cast<std::size_t>(nw) + 1, 0);
      el_cpyvals(0, nw, w.data(), out.data());
      // Written only when the new block has room for all source words, so a smaller one is never
      // overrun.
      if (el_datlen(dst) >= nw && nw > 0) el_putwords(dst, nw, 0, out.data());
      if (t == 14000) el_shiftval(dst, 1);
    }
  }
  if (status == 0 && dst.off != 0) el_copyattr(2, src, dst, status);
}

// Creates a 2001 reference to a 20601 element. Mode 0 finds it by the number in ref.off, mode 1
// takes ref itself, and mode 2 searches by name. A failed search sets the offset to 0, so one test
// below answers all three with status 1.
void el_mkviewref(const int32_t& mode, const ELEM_REF& ref, const TEXT16* name,
                  const double* place, const int32_t& attr, ELEM_REF& out, int32_t& status) {
  status = 0;
  const int32_t h = md_curhdl();
  out = ELEM_REF{h, 0};
  ELEM_REF v{h, 0};
  if (mode == 0) {
    int32_t number = ref.off, st = 0;
    md_mdlbyno(number, v, st);
    if (st != 0) v.off = 0;
  } else if (mode == 1) {
    if (ref.off < 1) {
      status = 1;
      return;
    }
    v = ELEM_REF{model_of(ref), ref.off};
  } else if (mode == 2) {
    int32_t st = 0;
    el_findbyname(name, v, st);
    if (st != 0) v.off = 0;
  } else {
    status = 2;
    return;
  }
  if (v.off == 0 || !el_reflive(v) || el_gettype(v) != 20601) {
    status = 1;
    return;
  }
  if (el_getsubtype(v) == 10) {
    int32_t uses = 0;
    el_getints(v, 1, 0, &uses);
    int32_t n = 0;
    el_relcount(v, n);
    // A view of subtype 10 that already stands in a relation takes no further reference.
    if (n > 0) {
      status = 3;
      return;
    }
  }
  const int32_t desc[8] = {2001, 0, 1, attr, 0, 0, 0, 0};
  double vals[6] = {place[0], place[1], place[2], place[3], place[4], 0.0};
  int32_t id = 0;
  el_newrec(desc, 6, vals, id, out, status);
  if (status == -1 || status == -3 || status != 0 || out.off == 0) return;
  el_setfont(attr, out);
  // The sixth value was created as 0.0 to make room; the view's offset goes there as an integer,
  // where view_word of the element copy reads it.
  el_putints(out, 1, 5, &v.off);
  el_shiftval(out, 1);
}

// Forwards to el_mkviewref with the same modes and statuses.
void pa_chkref(const int32_t& mode, const ELEM_REF& ref, const TEXT16* name, const double* place,
               const int32_t& attr, ELEM_REF& out, int32_t& status) {
  el_mkviewref(mode, ref, name, place, attr, out, status);
}
