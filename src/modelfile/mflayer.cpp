// Layer lists of models.
#include "modelfile/mflayer.h"

#include <vector>

#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfstore.h"

namespace {

constexpr int32_t kDrv = 34001;  // the element side of a layer membership (link mode 1)

struct Name {
  TEXT16 u[MF_LAYERNAME] = {};
};

// The read status is dropped, and the last unit is forced to the end mark so that a scan of the
// copy stops inside the buffer.
Name name_of(const ELEM_REF& rec) {
  Name n;
  int32_t st = 0;
  el_getname16(rec, n.u, st);
  n.u[MF_LAYERNAME - 1] = TX_END;
  return n;
}

// Units behind the end mark do not count. Names that agree over all MF_LAYERNAME units without an
// end mark are taken as equal.
bool same_name(const TEXT16* a, const TEXT16* b) {
  for (int32_t i = 0; i < MF_LAYERNAME; ++i) {
    if (!(a[i] == b[i])) return false;
    if (a[i].is_end()) return true;
  }
  return true;
}

// Offset 0 stands for "no list", both for a handle without a model record and for a failed root
// lookup; list_len and member_at accept such a list as empty.
ELEM_REF layer_list(int32_t handle) {
  ELEM_REF list{handle, 0};
  int32_t st = 0;
  if (md_recptr(handle) == nullptr) return list;
  md_rootent(handle, 7, list, st);
  if (st != 0) list.off = 0;
  return list;
}

int32_t list_len(const ELEM_REF& list) {
  return list.off == 0 ? 0 : el_datlen(list);
}

// Member word of position p (1-based); 0 outside the list.
int32_t member_at(const ELEM_REF& list, int32_t p) {
  // Positions count from 1 but the word index from 0, so position 1 is word 0.
  if (list.off == 0 || p < 1 || p > el_datlen(list)) return 0;
  int32_t w = 0;
  el_getwords(list, 1, p - 1, &w);
  return w;
}

// Unlike member_at this checks no range: the position must exist already, through reach or because
// it came from a loop up to list_len.
void set_member_at(const ELEM_REF& list, int32_t p, int32_t off) {
  el_putwords(list, 1, p - 1, &off);
}

// Grows the list so that position p exists.
void reach(const ELEM_REF& list, int32_t p, int32_t& status) {
  status = 0;
  if (p > el_datlen(list)) el_datresize(1, list, p, status);
}

// Holes are reused first: members 5, 0, 9 give position 2. A full list such as 5, 7 gives 3, one
// past its end, so the caller must call reach before it stores there.
int32_t first_free(const ELEM_REF& list) {
  const int32_t n = list_len(list);
  for (int32_t p = 1; p <= n; ++p)
    if (member_at(list, p) == 0) return p;
  return n + 1;
}

// Selects a model for the life of the object. The initializer of saved runs before the constructor
// body and so holds the earlier handle, which the destructor selects again on every return path;
// nested objects unwind in reverse order.
struct Select {
  int32_t saved = md_curhdl();
  explicit Select(int32_t h) { md_select(h); }
  ~Select() { md_select(saved); }
};

// The record an element is linked to (offset 0 when none).
ELEM_REF member_record(const ELEM_REF& e) {
  ELEM_REF r{0, 0};
  // The link lives in the element's property block.
  if (el_hasprop(e) == 0) return r;
  int32_t st = 0;
  el_getviewsub(kDrv, 70, e, 1, 0, &r, st);
  if (st != 0) r = ELEM_REF{0, 0};
  return r;
}

// A layer record of the name in the current model, not yet in any list.
void make_record(const TEXT16* name, bool checked, ELEM_REF& rec, int32_t& status) {
  const int32_t desc[8] = {4510, 0, 1, 0, 0, 0, 0, 0};
  int32_t idx = 0;
  rec = ELEM_REF{0, 0};
  el_create(desc, 0, rec, idx, status);
  if (status != 0) {
    rec = ELEM_REF{0, 0};
    return;
  }
  // The record was made in the current model, so callers must select the target model first.
  rec.hdl = md_curhdl();
  // The flag picks the routine that writes the name: mf_txtnew passes true, while the making,
  // copying and aligning of lists pass false.
  if (checked)
    mf_upg_grp(rec, name, status);
  else
    mf_putname16(rec, name, status);
  // A record that could not be named is deleted again. The separate st keeps the naming status for
  // the caller.
  if (status != 0) {
    int32_t st = 0;
    el_delete(rec, st);
    rec = ELEM_REF{0, 0};
  }
}

// Puts a record at position p of a list; 104 when the position is taken.
void place(const ELEM_REF& list, int32_t p, const ELEM_REF& rec, int32_t& status) {
  // A position past the end also reads as 0 and passes this test, which is why callers run reach
  // before place.
  if (member_at(list, p) != 0) {
    status = 104;
    return;
  }
  el_addmember(list, p, rec, status);
  if (status != 0) status = 104;
}

// Takes a record out of its list (the position stays empty) and deletes it.
void drop_record(const ELEM_REF& list, const ELEM_REF& rec) {
  int32_t st = 0;
  std::vector<ELEM_REF> users;
  // Each pass asks for a linked element again with the same arguments, because the unlink has
  // changed the relation. The loop ends when none is returned or a call fails; the guard bounds it
  // in any case.
  for (int32_t guard = 0; guard < 1 << 20; ++guard) {
    ELEM_REF e{0, 0};
    el_getviewsub(kDrv, 70, rec, 1, 0, &e, st);
    if (st != 0 || e.off == 0) break;
    el_unlinkpair(70, rec, e, st);
    if (st != 0) break;
  }
  const int32_t n = list_len(list);
  for (int32_t p = 1; p <= n; ++p)
    if (member_at(list, p) == rec.off) {
      // The word is cleared, not closed up, because a layer's number is its position less 1.
      // Dropping layer 2 empties position 3, and layers 3 and 4 stay at positions 4 and 5.
      set_member_at(list, p, 0);
      el_dropref(rec, list, st);
    }
  el_delete(rec, st);
}

void copy_attrs(const ELEM_REF& src, const ELEM_REF& dst) {
  int32_t st = 0;
  el_copyattr(0, src, dst, st);
}

}  // namespace

int32_t mf_txtowner() {
  return md_ctl.ovmode != 0 ? MD_SLOT_OVERLAY : md_curhdl();
}

void mf_txtget(const int32_t& handle, const int32_t& n, ELEM_REF& rec) {
  ELEM_REF list = layer_list(handle);
  // Layer n sits at position n + 1. A negative n, an empty position and one past the end all give
  // offset 0, with the handle still set.
  rec = ELEM_REF{handle, n < 0 ? 0 : member_at(list, n + 1)};
}

void mf_txtcur(const int32_t& n, ELEM_REF& rec) {
  mf_txtget(mf_txtowner(), n, rec);
}

// Searches by offset in the list of the record's own model, so rec.hdl must name that model.
// Position 1 gives index 0.
int32_t mf_txtlen(const ELEM_REF& rec) {
  if (rec.off == 0) return -1;
  ELEM_REF list = layer_list(rec.hdl);
  const int32_t n = list_len(list);
  for (int32_t p = 1; p <= n; ++p)
    if (member_at(list, p) == rec.off) return p - 1;
  return -1;
}

void mf_txtcopy(const int32_t& handle, const TEXT16* name, int32_t& n, ELEM_REF& rec,
                int32_t& status) {
  const int32_t h = handle == 0 ? mf_txtowner() : handle;
  rec = ELEM_REF{h, 0};
  n = -1;
  // The outputs start as "not found" and change only on a match. Empty positions are skipped, and
  // of several records with the same name the lowest position wins.
  status = 201;
  ELEM_REF list = layer_list(h);
  const int32_t len = list_len(list);
  for (int32_t p = 1; p <= len; ++p) {
    ELEM_REF r{h, member_at(list, p)};
    if (r.off == 0 || !same_name(name_of(r).u, name)) continue;
    rec = r;
    n = p - 1;
    status = 0;
    return;
  }
}

ELEM_REF mf_txtlink(const ELEM_REF& e) {
  return member_record(e);
}

void mf_txtfind(const ELEM_REF& e, int32_t& number, ELEM_REF& rec, int32_t& status) {
  rec = member_record(e);
  if (rec.off != 0) {
    // The number comes from a search of the list, so a linked record that is not in it gives -1
    // with status 0.
    number = mf_txtlen(rec);
    status = 0;
    return;
  }
  if (mf_txttest(e) == 0) {
    number = -1;
    rec = ELEM_REF{0, 0};
    status = 12;
    return;
  }
  // An element that takes part but has no link counts as being on layer 0 of the list owner. In
  // overlay mode that record lies in the overlay model, so rec.hdl can differ from e.hdl.
  mf_txtcur(0, rec);
  number = 0;
  status = rec.off != 0 ? 0 : 201;
}

void mf_txtfix(const ELEM_REF& e, const int32_t& n, int32_t& status) {
  if (mf_txttest(e) == 0) {
    status = 12;
    return;
  }
  // Taken before the element's model is selected: outside overlay mode this is the model a missing
  // layer is copied from.
  const int32_t cur = md_curhdl();
  Select sel(e.hdl);
  const int32_t h = md_curhdl();
  ELEM_REF rec{h, 0};
  mf_txtget(h, n, rec);
  // The element's model lacks layer n, so the record is copied in from the overlay model or the
  // formerly current one. Outside overlay mode the copy goes to the first free position: layer 4
  // copied into a model with two filled positions becomes layer 2 there.
  if (rec.off == 0) {
    ELEM_REF src{0, 0};
    int32_t st = 0;
    if (md_ctl.ovmode != 0) {
      mf_txtget(MD_SLOT_OVERLAY, n, src);
      if (src.off != 0 && !md_same(MD_SLOT_OVERLAY, h)) mf_txtfix2(h, src, rec, st);
    } else if (md_same(cur, h) == 0) {
      mf_txtget(cur, n, src);
      if (src.off != 0) mf_txtfix2(h, src, rec, st);
    }
    if (st != 0) rec.off = 0;
  }
  if (rec.off == 0) {
    status = 201;
    return;
  }
  // The display state of the layer as it is passed to el_setbits28 for each target: 3 when
  // el_getdisp gives 0, else 1 when the record's own bits are 1, else 0.
  const int32_t mode = el_getdisp(rec) == 0 ? 3 : el_getbits28(rec) == 1 ? 1 : 0;
  std::vector<ELEM_REF> targets;
  int32_t kind = 0, groups = 0;
  el_refkind(e, kind, groups);
  if (kind != 0) {
    // The words of such an element hold its members and the groups; only the members are fetched.
    // Empty references and one to the element itself are left out, and members of members are not
    // followed.
    const int32_t comps = el_datlen(e) - groups;
    if (comps > 0) {
      std::vector<ELEM_REF> refs(static_cast<size_t>(comps));
      el_getrefs(e, comps, 0, refs.data());
      for (ELEM_REF m : refs)
        if (m.off != 0 && m.off != e.off) targets.push_back(ELEM_REF{e.hdl, m.off});
    }
  }
  targets.push_back(e);
  status = 0;
  for (const ELEM_REF& t : targets) {
    int32_t st = 0;
    ELEM_REF old = member_record(t);
    // Already on this layer: the link stays and only the display bits are brought in line with the
    // record.
    if (old.off == rec.off && old.off != 0) {
      el_setbits28(mode, t);
      continue;
    }
    // The old link is removed before the new one is made, since member_record reads a single
    // record per element.
    if (old.off != 0) el_unlinkpair(70, t, ELEM_REF{t.hdl, old.off}, st);
    el_linkvset(1, 70, t, 1, -1, &rec, st);
    // A failed link ends the loop; targets handled before it keep the new layer.
    if (st != 0) {
      status = st;
      return;
    }
    el_setbits28(mode, t);
  }
}

void mf_txtfix2(const int32_t& handle, const ELEM_REF& src, ELEM_REF& rec, int32_t& status) {
  rec = ELEM_REF{handle, 0};
  Name nm = name_of(src);
  Select sel(handle);
  int32_t out = 0, st = 0;
  const bool overlay = md_ctl.ovmode != 0;
  // In overlay mode the copy asks for the index that src has in its own list, so that the numbers
  // agree. Otherwise, or when src is in no list, 0 asks for the first free position.
  const int32_t n = overlay ? mf_txtlen(src) : 0;
  mf_txtnew(n < 0 ? 0 : n, nm.u, out, st);
  // Status 11 means the name exists here already, so that record is used. Its attributes are
  // replaced by those of src in overlay mode only.
  if (st == 11) {
    mf_txtcopy(md_curhdl(), nm.u, out, rec, status);
    if (overlay && status == 0) copy_attrs(src, rec);
    return;
  }
  if (st != 0) {
    status = -1;
    return;
  }
  mf_txtget(md_curhdl(), out, rec);
  copy_attrs(src, rec);
  status = 0;
}

void mf_txtnew(const int32_t& n, const TEXT16* name, int32_t& out, int32_t& status) {
  const int32_t h = md_curhdl();
  int32_t idx = 0;
  ELEM_REF found{0, 0};
  mf_txtcopy(h, name, idx, found, status);
  if (status == 0) {
    status = 11;
    return;
  }
  ELEM_REF rec{0, 0};
  make_record(name, true, rec, status);
  if (status != 0) return;
  ELEM_REF list = layer_list(h);
  // mf_txtfix3 makes the list with its layer 0, after which the list must be looked up again. If
  // there is still none, the record just made is deleted.
  if (list.off == 0) {
    mf_txtfix3(status);
    list = layer_list(h);
    if (status != 0 || list.off == 0) {
      int32_t st = 0;
      el_delete(rec, st);
      if (status == 0) status = 104;
      return;
    }
  }
  // 0 means "first free", so index 0 cannot be asked for by number. An n of 5 gives position 6,
  // for which reach grows the list; a negative n ends in status 104 and the record is deleted
  // below.
  const int32_t p = n == 0 ? first_free(list) : n + 1;
  if (n < 0) {
    status = 104;
  } else {
    reach(list, p, status);
    if (status == 0) place(list, p, rec, status);
  }
  if (status != 0) {
    int32_t st = 0;
    el_delete(rec, st);
    status = 104;
    return;
  }
  out = p - 1;
  // Keeps the overlay list in step. A name new to the overlay is made there at the same index if
  // that position is empty, and takes this record's attributes; if the overlay has the name, its
  // attributes are copied here instead. The nested call runs with the overlay model current, so
  // this block is not entered a second time.
  if (md_ctl.ovmode != 0 && !md_same(h, MD_SLOT_OVERLAY) && md_recptr(MD_SLOT_OVERLAY) != nullptr) {
    ELEM_REF orec{0, 0};
    int32_t oi = 0, st = 0;
    mf_txtcopy(MD_SLOT_OVERLAY, name, oi, orec, st);
    if (st != 0) {
      Select ov(MD_SLOT_OVERLAY);
      ELEM_REF olist = layer_list(MD_SLOT_OVERLAY);
      if (member_at(olist, p) == 0) {
        int32_t o2 = 0;
        mf_txtnew(out, name, o2, st);
        if (st == 0) {
          mf_txtget(MD_SLOT_OVERLAY, o2, orec);
          copy_attrs(rec, orec);
        }
      }
    } else {
      copy_attrs(orec, rec);
    }
  }
  status = 0;
}

void mf_txtmklist(int32_t& status) {
  const int32_t h = md_curhdl();
  if (layer_list(h).off != 0) {
    status = 104;
    return;
  }
  const TEXT16 layer0[] = {TEXT16::of('L'), TEXT16::of('A'), TEXT16::of('Y'), TEXT16::of('E'),
                           TEXT16::of('R'), TX_BLANK,        TEXT16::of('0'), TX_END};
  ELEM_REF rec{0, 0};
  make_record(layer0, false, rec, status);
  if (status != 0) return;
  // The container gets room for two words, both zeroed below, so position 1 exists and is empty
  // when layer 0 is added.
  const int32_t cdesc[8] = {4001, 70, 0, 0, 0, 0, 0, 0};
  ELEM_REF list{0, 0};
  int32_t idx = 0;
  el_create(cdesc, 2, list, idx, status);
  list.hdl = h;
  if (status == 0) {
    const int32_t zero[2] = {0, 0};
    el_putwords(list, 2, 0, zero);
    md_setrootent(1, 8, ELEM_REF{h, 1}, list, 0, status);
  }
  if (status == 0) el_addmember(list, 1, rec, status);
  if (status == 0) {
    // Every element that takes part and has no layer goes to layer 0.
    const int32_t* r = md_recptr(h);
    // The end is copied before any link is made, so the walk covers a fixed range of headers and
    // no longer needs the pointer r, should linking move the arrays.
    const int32_t end = r[MR_ELEMEND];
    for (int32_t off = 1; status == 0 && off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
      ELEM_REF e{h, off};
      if (off == rec.off || off == list.off || el_hdrc(e)[EH_DATA] == 0) continue;
      if (el_gettype(e) == 0 || mf_txttest(e) == 0 || member_record(e).off != 0) continue;
      el_linkvset(1, 70, e, 1, -1, &rec, status);
    }
  }
  // Layer 0 becomes the current layer of the new list.
  if (status == 0) md_setw29(0, rec, status);
  // Undoes the work in reverse. The root entry is cleared first, and only if it already points to
  // this list; drop_record then unlinks the elements assigned so far and deletes the record, and
  // the container goes last.
  if (status != 0) {
    int32_t st = 0, fail = status;
    if (list.off != 0) {
      if (layer_list(h).off == list.off) md_setrootent(1, 8, ELEM_REF{h, 1}, ELEM_REF{h, 0}, 0, st);
      drop_record(list, rec);
      el_delete(list, st);
    } else {
      el_delete(rec, st);
    }
    status = fail;
  }
}

// Makes the missing lists on both sides of overlay mode. With an ordinary model current, that
// model and the overlay are served; with the overlay current, it and every loaded user slot are.
// Lists that exist are left alone.
void mf_txtfix3(int32_t& status) {
  status = 0;
  const int32_t h = md_curhdl();
  if (layer_list(h).off == 0) mf_txtmklist(status);
  if (status != 0 || md_ctl.ovmode == 0) return;
  if (!md_same(h, MD_SLOT_OVERLAY)) {
    if (md_recptr(MD_SLOT_OVERLAY) != nullptr && layer_list(MD_SLOT_OVERLAY).off == 0) {
      Select ov(MD_SLOT_OVERLAY);
      mf_txtmklist(status);
    }
    return;
  }
  for (int32_t s = 1; s <= MD_USERSLOTS && status == 0; ++s) {
    if (md_recptr(s) == nullptr || layer_list(s).off != 0) continue;
    Select um(s);
    mf_txtmklist(status);
  }
}

void mf_txtdel(const TEXT16* name, int32_t& status) {
  status = 201;
  std::vector<int32_t> models;
  if (md_ctl.ovmode == 0) {
    models.push_back(md_curhdl());
  } else {
    // In overlay mode the name is removed from all loaded user models and from the overlay, so the
    // lists stay in step. Status becomes 0 as soon as one of them had it, else it stays 201.
    for (int32_t s = 1; s <= MD_USERSLOTS; ++s)
      if (md_recptr(s) != nullptr) models.push_back(s);
    models.push_back(MD_SLOT_OVERLAY);
  }
  for (int32_t h : models) {
    int32_t n = 0, st = 0;
    ELEM_REF rec{0, 0};
    mf_txtcopy(h, name, n, rec, st);
    if (st != 0) continue;
    Select sel(h);
    drop_record(layer_list(h), rec);
    status = 0;
  }
}

int32_t mf_txtused(const TEXT16* name) {
  // The overlay model itself is not searched. One linked element in any searched model settles the
  // answer, and an unknown name gives -1 just like an unused one.
  std::vector<int32_t> models;
  if (md_ctl.ovmode == 0) {
    models.push_back(md_curhdl());
  } else {
    for (int32_t s = 1; s <= MD_USERSLOTS; ++s)
      if (md_recptr(s) != nullptr) models.push_back(s);
  }
  for (int32_t h : models) {
    int32_t n = 0, st = 0;
    ELEM_REF rec{0, 0};
    mf_txtcopy(h, name, n, rec, st);
    if (st != 0) continue;
    ELEM_REF e{0, 0};
    el_getviewsub(kDrv, 70, rec, 1, 0, &e, st);
    if (st == 0 && e.off != 0) return 0;
  }
  return -1;
}

void mf_txtsetcur(const int32_t& n, int32_t& status) {
  ELEM_REF rec{0, 0};
  mf_txtcur(n, rec);
  if (rec.off == 0) {
    status = 201;
    return;
  }
  md_setw29(n, rec, status);
}

namespace {

// Copies every record of list `from` (positions 2, ...) into model `to` at the same index.
void copy_list(int32_t from, int32_t to, int32_t& status) {
  // Starts at position 2 because each list has its own layer 0. Holes are kept: with records at
  // source positions 2 and 5, positions 3 and 4 get none. A failure deletes the record in hand and
  // leaves those already placed.
  ELEM_REF src = layer_list(from), dst = layer_list(to);
  Select sel(to);
  const int32_t n = list_len(src);
  for (int32_t p = 2; p <= n && status == 0; ++p) {
    ELEM_REF r{from, member_at(src, p)};
    if (r.off == 0) continue;
    ELEM_REF c{0, 0};
    make_record(name_of(r).u, false, c, status);
    if (status != 0) return;
    reach(dst, p, status);
    if (status == 0) place(dst, p, c, status);
    if (status != 0) {
      int32_t st = 0;
      el_delete(c, st);
      return;
    }
    copy_attrs(r, c);
  }
}

// Makes model m's current layer the one named like the current layer of model `like`.
void current_like(int32_t m, int32_t like) {
  const int32_t* r = md_recptr(like);
  if (r == nullptr || r[MR_TEXTREC] == 0) return;
  // Matched by name because the same layer can have another index in model m. Without a match, or
  // without a current record in `like`, m keeps its current layer.
  Name nm = name_of(ELEM_REF{like, r[MR_TEXTREC]});
  int32_t n = 0, st = 0;
  ELEM_REF rec{0, 0};
  mf_txtcopy(m, nm.u, n, rec, st);
  if (st != 0) return;
  int32_t* mr = md_recptr(m);
  mr[MR_TEXTIDX] = n;
  mr[MR_TEXTREC] = rec.off;
}

}  // namespace

void md_readref(const int32_t& handle, int32_t& status) {
  status = 0;
  const int32_t ov = MD_SLOT_OVERLAY;
  // With no overlay, or when the model is the overlay itself, there is nothing to align and status
  // is 0. If just one side has a list, the other gets a new one filled from it and takes over its
  // current layer; if both have one, the model's records are moved to the overlay's positions.
  if (md_recptr(handle) == nullptr || md_recptr(ov) == nullptr || md_same(handle, ov)) return;
  ELEM_REF ml = layer_list(handle), ol = layer_list(ov);
  if (ml.off == 0 && ol.off == 0) return;
  if (ml.off == 0) {
    {
      Select sel(handle);
      if (layer_list(handle).off == 0) mf_txtmklist(status);
    }
    if (status == 0) copy_list(ov, handle, status);
    current_like(handle, ov);
    return;
  }
  if (ol.off == 0) {
    {
      Select sel(ov);
      mf_txtmklist(status);
    }
    if (status == 0) copy_list(handle, ov, status);
    current_like(ov, handle);
    return;
  }
  Select sel(handle);
  // True only when both lists hold a record of the same name at p. Such a position is never chosen
  // as the target of a move.
  auto aligned = [&](int32_t p) {
    ELEM_REF a{handle, member_at(ml, p)}, b{ov, member_at(ol, p)};
    return a.off != 0 && b.off != 0 && same_name(name_of(a).u, name_of(b).u);
  };
  // Each move puts one record where it stays (an aligned record is never displaced), so
  // a position is looked at no more often than the list is long.
  for (int32_t p = 2; p <= list_len(ml) && status == 0; ++p) {
    for (int32_t guard = 0; guard <= list_len(ml) + list_len(ol) + 1 && status == 0; ++guard) {
      // Swaps the record at p to its overlay position until p is aligned or empty. For the model
      // list "LAYER 0", B, A and the overlay list "LAYER 0", A, B, p = 2 finds B at overlay
      // position 3; exchanging positions 2 and 3 puts both right at once.
      ELEM_REF r{handle, member_at(ml, p)};
      if (r.off == 0 || aligned(p)) break;
      Name nm = name_of(r);
      int32_t i = -1;
      ELEM_REF orec{0, 0};
      mf_txtcopy(ov, nm.u, i, orec, status);
      // Not finding the name is an ordinary case here, handled through i = -1, so its status must
      // not end the loops.
      status = 0;
      int32_t to = i >= 0 ? i + 1 : 0;
      if (to == p) break;
      if (to < 2 || aligned(to)) {
        // Not in the overlay list (or its place is held already): the overlay list's
        // first free position from 2 on, with a copy of the record.
        to = 0;
        for (int32_t q = 2; to == 0; ++q)
          if (member_at(ol, q) == 0 && q != p) to = q;
        // make_record works in the current model, so the overlay is selected for this block; at
        // its end the loaded model is current again for the moves below.
        Select o(ov);
        ELEM_REF c{0, 0};
        make_record(nm.u, false, c, status);
        if (status == 0) reach(ol, to, status);
        if (status == 0) place(ol, to, c, status);
        if (status != 0) break;
        copy_attrs(r, c);
      }
      reach(ml, to, status);
      if (status != 0) break;
      // The displaced record moves to p and is examined in the next pass. If the position was
      // empty, p becomes empty and the inner loop ends.
      const int32_t other = member_at(ml, to);
      set_member_at(ml, to, r.off);
      set_member_at(ml, p, other);
    }
  }
  const int32_t n = list_len(ml);
  // For aligned layers the overlay's attributes replace the model's. Position 1 is left out, so
  // layer 0 keeps its own.
  for (int32_t p = 2; p <= n; ++p)
    if (aligned(p)) copy_attrs(ELEM_REF{ov, member_at(ol, p)}, ELEM_REF{handle, member_at(ml, p)});
  current_like(handle, ov);
}
