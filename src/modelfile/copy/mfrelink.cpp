// The copy map and the relinking pass after a model copy. The map holds every (source,
// copy) pair in the order the copier made them; a look-up takes the first match, through
// an index kept beside the table so that relinking a large copy stays linear.
#include "modelfile/copy/mfrelink.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "annotation/dimelem.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/viewset.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/copy/mfdvrec.h"
#include "modelfile/mfnames.h"
#include "modelfile/io/mfpackel.h"
#include "modelfile/mfrectbl.h"
#include "modelfile/upgrade/mfupgw.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/text/mftxtstr.h"
#include "modelfile/upgrade/mfupgview.h"
#include "regen/mcrename.h"
#include "regen/paname.h"
#include "regen/elcopy.h"
#include "regen/update.h"
#include "tavrin.h"

// Entries lie in pairs, the source at 2 * i and its copy at 2 * i + 1; capacity counts bytes,
// count counts pairs. A null entries pointer means that no map is open, and adding and looking up
// then do nothing.
MF_VSMAP mf_vsmap;

namespace {

// One pair is two references of two 32-bit words each. The first block of 8192 bytes thus holds
// 512 pairs, and each growth step adds room for 64 more.
constexpr int32_t kEntry = 16;      // bytes per pair
constexpr int32_t kInitial = 8192;  // bytes
constexpr int32_t kGrowth = 1024;   // bytes
constexpr int32_t kMaxSubs = 50;

// First index of each source, keyed by (model record, offset).
std::unordered_map<uint64_t, int32_t> g_index;

// Both halves pass through uint32_t first; a negative offset would otherwise sign-extend and
// overwrite the record half of the key.
uint64_t key_of(const ELEM_REF& e) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(e.hdl)) << 32) | static_cast<uint32_t>(e.off);
}

// Every mode other than 1 and 2 counts as mirroring, 0 included. The relinkers use this to decide
// whether side flags and partner order have to be turned.
bool mirrored(int32_t mode) {
  return mode != 1 && mode != 2;
}

// The copy of e, (0, 0) when it has none.
ELEM_REF mapped(const ELEM_REF& e) {
  ELEM_REF r{0, 0};
  mf_vsetfind(e, r);
  return r;
}

// The partners of e under (code, view), up to n.
int32_t read_partners(const ELEM_REF& e, int32_t code, int32_t view, int32_t n, ELEM_REF* out) {
  // An n of zero or less gives 1, so callers that test for a nonzero result treat an empty
  // relation like an unreadable one and leave early.
  int32_t st = 0;
  if (n <= 0) return 1;
  el_getviewsub(code, view, e, n, 0, out, st);
  return st;
}

// Number of partners e has under (code, view), 0 when there is no such entry. Only the first 200
// entries are looked at. The relinkers also use it to see whether a copy has its relation already.
int32_t vs_count(const ELEM_REF& e, int32_t code, int32_t view) {
  int32_t count = 0, codes[200], kinds[200], counts[200];
  el_viewsubs(e, 200, count, codes, kinds, counts);
  for (int32_t i = 0; i < count && i < 200; ++i)
    if (codes[i] == code && kinds[i] == view) return counts[i];
  return 0;
}

// The copy of a partner, made now when the map has none.
ELEM_REF take_or_copy(const ELEM_REF& p, int32_t& status) {
  // Status is left untouched when the map has the partner, so callers must have cleared it
  // beforehand. Status 10 from the copier is taken as success; other codes, such as 401, are
  // passed on for the caller to handle.
  ELEM_REF c = mapped(p);
  if (c.off != 0) return c;
  el_copyrec(2, p, c, status);
  if (status == 10) status = 0;
  return c;
}

// Name of e with trailing blanks removed, at most 63 characters; empty when the name can't be
// read, so it then equals no real name.
std::u16string name16(const ELEM_REF& e) {
  TEXT16 t[64] = {};
  int32_t st = 0;
  el_getname16n(e, t, 64, st);
  std::u16string s;
  if (st != 0) return s;
  for (int i = 0; i < 63 && !t[i].is_end(); ++i) s.push_back(t[i].value());
  while (!s.empty() && s.back() == u' ') s.pop_back();
  return s;
}

// The header link holds an offset only, so the view is taken to lie in the same model record as
// the element.
ELEM_REF view_of(const ELEM_REF& e) {
  return ELEM_REF{e.hdl, el_getlink(e)};
}

// The elements whose header links them to the view, in element order (at most 100000).
std::vector<ELEM_REF> mf_pvrelated(const ELEM_REF& view) {
  std::vector<ELEM_REF> out;
  const int32_t* rec = md_recptr(view.hdl);
  if (rec == nullptr || view.off < 1) return out;
  const int32_t end = rec[MR_ELEMEND];
  // Headers are stepped through at a fixed width starting from offset 1, and a header must fit
  // wholly before the end of the element area. Slots with type 0 and the view itself are skipped.
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end && out.size() < 100000; off += EL_HDRWORDS) {
    const ELEM_REF e{view.hdl, off};
    if (off == view.off || (el_hdrc(e)[EH_TYPE] & 0xFFFF) == 0) continue;
    if (el_getlink(e) == view.off) out.push_back(e);
  }
  return out;
}

// Table and index are emptied together, because the index holds positions in the table. Calling it
// with no map open is harmless, and the mode is left as it was.
void release_map() {
  std::free(mf_vsmap.entries);
  mf_vsmap.entries = nullptr;
  mf_vsmap.capacity = 0;
  mf_vsmap.count = 0;
  g_index.clear();
}

}  // namespace

// Drops whatever map is left over. Pairs are recorded again only after mf_vsetinit has opened a
// new one.
void mf_vsmapstart() {
  release_map();
  mf_vsmap.mode = 0;
}

void mf_vsetinit(const int32_t& mode, int32_t& status) {
  status = 0;
  // A map already open is kept with its pairs and its mode, so a nested start adds to the outer
  // copy's map instead of replacing it.
  if (mf_vsmap.entries != nullptr) return;
  void* p = std::malloc(kInitial);
  if (p == nullptr) {
    status = -1;
    return;
  }
  mf_vsmap.entries = static_cast<ELEM_REF*>(p);
  mf_vsmap.capacity = kInitial;
  mf_vsmap.count = 0;
  mf_vsmap.mode = mode;
  g_index.clear();
}

// Records one pair. Without an open map this is a silent no-op with status 0; status -1 means the
// table could not grow and the pair was not stored.
void mf_vsetgrow(const ELEM_REF& source, const ELEM_REF& copy, int32_t& status) {
  status = 0;
  if (mf_vsmap.entries == nullptr) return;
  // With 512 pairs stored, the next one needs 513 * 16 = 8208 bytes, which exceeds 8192, so the
  // table grows to 9216 bytes, room for 576 pairs.
  if ((mf_vsmap.count + 1) * kEntry > mf_vsmap.capacity) {
    if (mf_vsmap.capacity > INT32_MAX - kGrowth) {
      status = -1;
      return;
    }
    // The result goes to a local pointer first: when realloc fails the old block is still valid,
    // and the map keeps its pairs.
    void* p = std::realloc(mf_vsmap.entries, static_cast<std::size_t>(mf_vsmap.capacity + kGrowth));
    if (p == nullptr) {
      status = -1;
      return;
    }
    mf_vsmap.entries = static_cast<ELEM_REF*>(p);
    mf_vsmap.capacity += kGrowth;
  }
  const int32_t i = mf_vsmap.count++;
  mf_vsmap.entries[2 * i] = source;
  mf_vsmap.entries[2 * i + 1] = copy;
  // emplace does nothing for a key already present, which is what makes the first match win when a
  // source is copied twice. The index holds positions, not pointers, so a realloc that moves the
  // table does not disturb it.
  g_index.emplace(key_of(source), i);
}

void mf_vsetfind(const ELEM_REF& e, ELEM_REF& out) {
  out = ELEM_REF{0, 0};
  if (mf_vsmap.entries == nullptr) return;
  auto it = g_index.find(key_of(e));
  if (it != g_index.end()) out = mf_vsmap.entries[2 * it->second + 1];
}

void mf_rootupg(const ELEM_REF& e, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(e.hdl);
  if (rec == nullptr) return;
  // The counter is raised for the whole loop and lowered once afterwards, so there must be no
  // early return between the two. An unreadable or empty root entry is only skipped, and status
  // stays 0.
  ++md_ctl.suppress;
  for (int32_t k = 0; k < 32; ++k) {
    ELEM_REF r{0, 0};
    int32_t st = 0;
    md_rootent(e.hdl, k, r, st);
    if (st != 0 || r.off == 0) continue;
    // The copy references of the root entries (data-block sub-record 8/0) are dropped.
    mf_upg_w12(1, r, 8, 0, st);
  }
  if (md_ctl.suppress > 0) --md_ctl.suppress;
}

// ---- Relinkers --------------------------------------------------------------------------

void mf_vslink0(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                ELEM_REF* A, ELEM_REF* B, int32_t& status) {
  // Works all or nothing: every partner must have a copy before anything is linked. The caller
  // sees status 0 in every case, since failures stay in the local st.
  status = 0;
  // A copy that already has its partners is left alone, so reaching the same element by two
  // routes, from mf_vsetmain and from mf_vslink30, does not link it twice.
  if (vs_count(copy, 34001, 0) > 0 || n < 1) return;
  if (read_partners(src, 34001, 0, n, A) != 0) return;
  for (int32_t i = 0; i < n; ++i) {
    B[i] = mapped(A[i]);
    if (B[i].off == 0) return;
  }
  const bool angle = el_getsubtype(src) == 8;
  // For a mirrored subtype 8 the first two partners change places, and the 34010 values below
  // change with them so that each value stays with its partner: (P, Q) with (1, 2) becomes (Q',
  // P') with (2, 1).
  if (mirrored(mode) && angle && n >= 2) std::swap(B[0], B[1]);
  int32_t st = 0;
  el_linkvset(3, 0, copy, n, 0, B, st);
  if (st != 0) return;
  el_setbit9(1, copy);
  int32_t a = 0, b = 0;
  el_get34010(src, a, b, st);
  if (st == 0) {
    if (mirrored(mode) && angle) std::swap(a, b);
    el_set34010(copy, a, b, st);
  }
  ELEM_REF text{0, 0};
  dim_findtext(src, text, st);
  if (st == 0 && text.off != 0) {
    TEXT16 name[64] = {};
    el_getname16n(text, name, 64, st);
    // The copy is named after the source's text, though mf_pvrename may settle on another name.
    // The copy's text is therefore looked up again afterwards, before subtype and records are
    // carried over.
    mf_pvrename(copy, name, view_of(src), st);
    ELEM_REF ct{0, 0};
    dim_findtext(copy, ct, st);
    if (st == 0 && ct.off != 0) {
      el_setsubtype(el_getsubtype(text), ct);
      // The text's own records: its expression (300) and, for a named value, the value (100).
      int32_t code = 300, sub = 0;
      mf_dvrec1(1, text, ct, code, sub, st);
      int32_t tt = 0, ts = 0;
      el_gettypes(text, tt, ts);
      if (tt == 1002 && ts >= 50 && ts <= 52) {
        code = 100;
        sub = 0;
        mf_dvrec1(1, text, ct, code, sub, st);
      }
    }
  }
  status = 0;
}

void mf_vslink1(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                ELEM_REF* A, ELEM_REF* B, int32_t& status) {
  // Makes sure that every partner of the source has a copy, and for mirrored circles turns the
  // side flags the partners hold. No link is written here; relink_drivers writes it from the
  // partner's side, under 34001.
  status = 0;
  if (read_partners(src, 34000, 1, n, A) != 0) return;
  for (int32_t i = 0; i < n && status == 0; ++i) {
    B[i] = take_or_copy(A[i], status);
    // Status 401 is answered by preparing the view that getvdt reports, using the source's view as
    // the model, and then trying once more. A second failure ends the loop and is returned.
    if (status == 401) {
      int32_t vk = 0, view[2] = {0, 0}, st = 0;
      getvdt(&vk, view);
      mf_openpv(view_of(src), ELEM_REF{view[0], view[1]}, st);
      status = 0;
      B[i] = take_or_copy(A[i], status);
    }
  }
  if (status != 0 || !mirrored(mode) || el_gettype(src) != 3) return;
  for (int32_t i = 0; i < n; ++i) {
    int32_t t = 0, s = 0;
    el_gettypes(B[i], t, s);
    // Only partners of type 3500 with subtype 8 or 11 have their 34010 pair adjusted for the
    // mirrored element.
    if (t != 3500 || (s != 8 && s != 11)) continue;
    // The two measured elements, in the order of the partner's own list: the copy's when it
    // has been relinked already, else the source partner's (naming the source circle).
    ELEM_REF two[2] = {{0, 0}, {0, 0}};
    int32_t circ = copy.off;
    if (read_partners(B[i], 34001, 1, 2, two) != 0) {
      read_partners(A[i], 34001, 1, 2, two);
      circ = src.off;
    }
    int32_t st = 0, v[2] = {0, 0};
    el_get34010(B[i], v[0], v[1], st);
    if (st != 0) continue;
    // Only the slot that names this circle is turned: with the circle in second place, (1, 1)
    // becomes (1, 2). Values other than 1 and 2 stay. The other slot is turned when its own circle
    // comes up in the pass.
    for (int j = 0; j < 2; ++j)
      if (two[j].off == circ) v[j] = v[j] == 1 ? 2 : (v[j] == 2 ? 1 : v[j]);
    el_set34010(B[i], v[0], v[1], st);
  }
}

namespace {

// The drivers of a copy (34001 of a view) rebuilt in the source's order when every one has
// a copy; a copy that has them already is left alone.
void relink_drivers(int32_t view, const ELEM_REF& src, const ELEM_REF& copy, int32_t n, ELEM_REF* A,
                    ELEM_REF* B, int32_t& status) {
  status = 0;
  if (n < 1 || vs_count(copy, 34001, view) > 0) return;
  if (read_partners(src, 34001, view, n, A) != 0) return;
  for (int32_t i = 0; i < n; ++i) {
    B[i] = mapped(A[i]);
    // One driver without a copy leaves the whole relation unlinked, with status 0, rather than
    // linking a shortened list.
    if (B[i].off == 0) return;
  }
  el_linkvset(3, view, copy, n, 0, B, status);
}

}  // namespace

void mf_vslink20(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                 ELEM_REF* A, ELEM_REF* B, int32_t& status) {
  // Carries over the partner list under view 20 and the 36000 block that refers to it by position.
  // Status 1 means the source has no such block, 2 that the copy has one already; either stops the
  // caller's pass.
  status = 0;
  if (read_partners(src, 34001, 20, n, A) != 0) return;
  for (int32_t i = 0; i < n; ++i) {
    B[i] = mapped(A[i]);
    if (B[i].off == 0) return;
  }
  int32_t f = 0, words = 0, fs = 0, st = 0;
  if (el_findsub(src, 36000, 0, f, words, fs, st) == 0) {
    status = 1;
    return;
  }
  // A block of more than 600 words ends the relinking before anything is written, with status 0.
  if (words > 600) return;
  std::vector<int32_t> w(static_cast<std::size_t>(words > 0 ? words : 1));
  int32_t nread = 0;
  if (words > 0) el_propget(src, 36000, 0, words, 0, f, w.data(), nread, st);
  el_linkvset(3, 20, copy, n, 0, B, status);
  if (status != 0) return;
  if (mirrored(mode)) {
    // The upper half of the first word is the number of groups. Each group starts with a word
    // whose upper half is its entry count plus one, so 0x00030000 announces two entry words.
    const int32_t groups = nread > 0 ? static_cast<int32_t>(static_cast<uint32_t>(w[0]) >> 16) : 0;
    for (int32_t i = 1; i <= n; ++i) {
      // Only entries that point to partners of type 3 are turned; the flags of other partners are
      // kept as read.
      if (el_gettype(B[i - 1]) != 3) continue;
      int32_t pos = 1;
      for (int32_t g = 0; g < groups && pos < nread; ++g) {
        const int32_t cnt =
            static_cast<int32_t>(static_cast<uint32_t>(w[static_cast<std::size_t>(pos)]) >> 16) - 1;
        ++pos;
        for (int32_t j = 0; j < cnt && pos < nread; ++j, ++pos) {
          // An entry has the 1-based partner position in its lower half and the flag in its upper
          // half. For partner 2, 0x00010002 becomes 0x00020002 and the reverse; a flag other than
          // 1 becomes 1.
          const uint32_t x = static_cast<uint32_t>(w[static_cast<std::size_t>(pos)]);
          if (static_cast<int32_t>(x & 0xFFFF) != i) continue;
          const uint32_t flag = (x >> 16) == 1 ? 2u : 1u;
          w[static_cast<std::size_t>(pos)] = static_cast<int32_t>((flag << 16) | (x & 0xFFFF));
        }
      }
    }
  }
  int32_t fc = 0, nc = 0, fsc = 0, stc = 0;
  if (el_findsub(copy, 36000, 0, fc, nc, fsc, stc) != 0) {
    status = 2;
  } else {
    el_putsub(copy, 36000, 0, f, nread, w.data(), status);
  }
  if (status == 0) el_setbit9(1, copy);
}

void mf_vslink80(const int32_t& /*mode*/, const ELEM_REF& src, const ELEM_REF& copy,
                 const int32_t& n, ELEM_REF* A, ELEM_REF* B, int32_t& status) {
  status = 0;
  // The source may stand on either side of the relation, so 34000 is tried first and 34001 only
  // when that gives nothing.
  if (read_partners(src, 34000, 80, n, A) != 0 && read_partners(src, 34001, 80, n, A) != 0) return;
  for (int32_t i = 0; i < n && status == 0; ++i) {
    B[i] = mapped(A[i]);
    if (B[i].off == 0) continue;
    ELEM_REF first{0, 0};
    read_partners(copy, 34000, 80, 1, &first);
    // A copy whose first partner is already the right one is not linked again. Partners without a
    // copy are passed over, and the rest are still handled.
    if (first.off == B[i].off) continue;
    el_linkvset(7, 80, copy, 1, 0, &B[i], status);
  }
}

void mf_vslink50(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                 int32_t& status) {
  // The relation is rebuilt from the side of the element r that holds the partner list: r gets a
  // copy, and that copy gets the list with copied members put in place of the sources.
  status = 0;
  if (n < 1) return;
  std::vector<ELEM_REF> R(static_cast<std::size_t>(n));
  if (read_partners(src, 34000, 50, n, R.data()) != 0) return;
  for (int32_t i = 0; i < n && status == 0; ++i) {
    const ELEM_REF r = R[static_cast<std::size_t>(i)];
    const int32_t m = vs_count(r, 34001, 50);
    if (m < 1) continue;
    // A partner list longer than the usual room gets a work array of its own length.
    std::vector<ELEM_REF> list(static_cast<std::size_t>(m));
    if (read_partners(r, 34001, 50, m, list.data()) != 0) continue;
    // Only the source that closes the list triggers the rebuilding; for its other members the loop
    // moves on, so the list is not written once per member.
    if (list.back().off != src.off) continue;
    ELEM_REF rc = take_or_copy(r, status);
    if (status != 0) break;
    for (int32_t k = 0; k + 1 < m; ++k) {
      const ELEM_REF c = mapped(list[static_cast<std::size_t>(k)]);
      // Members without a copy keep the reference to the source: from (a, b, src) with only a
      // copied, the list becomes (a', b, copy).
      if (c.off != 0) list[static_cast<std::size_t>(k)] = c;
    }
    list.back() = copy;
    el_linkvset(3, 50, rc, m, 0, list.data(), status);
    if (status == 0 && mirrored(mode)) el_setbit9_pair(1, rc);
  }
}

void mf_hlrsets(const int32_t& /*mode*/, const ELEM_REF& src, const ELEM_REF& copy,
                int32_t& status) {
  // Rebuilds the set that the source belongs to among the copies, with its extent, value and a new
  // name. All members of a set lead here, so the work is done for the first one and the later ones
  // find it finished.
  status = 0;
  (void)copy;
  ELEM_REF H{0, 0};
  if (el_vsref(src, H) == 0 || H.off == 0) return;
  ELEM_REF Hc = mapped(H);
  if (Hc.off != 0 && vs_count(Hc, 34001, 60) > 0) return;
  const int32_t m = vs_count(H, 34001, 60);
  if (m < 1) return;
  std::vector<ELEM_REF> A(static_cast<std::size_t>(m)), B(static_cast<std::size_t>(m));
  if (read_partners(H, 34001, 60, m, A.data()) != 0) return;
  for (int32_t i = 0; i < m; ++i) {
    B[static_cast<std::size_t>(i)] = mapped(A[static_cast<std::size_t>(i)]);
    // A member without a copy gives up the whole set. The set element itself is copied only after
    // this test, so no copy without members is left behind.
    if (B[static_cast<std::size_t>(i)].off == 0) return;
  }
  if (Hc.off == 0) {
    el_copyrec(2, H, Hc, status);
    if (status == 10) status = 0;
    if (status != 0) return;
  }
  el_setattrs_tree(0, Hc);
  el_setbit27_tree(1, Hc);
  el_linkvset(3, 60, Hc, m, 0, B.data(), status);
  if (status != 0) return;
  int32_t st = 0, val = 0, ext[8] = {};
  el_vsgetext(H, ext, st);
  if (st == 0) el_vssetext(Hc, ext, st);
  el_vsgetval(H, val, st);
  if (st == 0) el_vssetval(Hc, val, st);
  // The name is built from the owner word of the new set's header and padded with blanks to 20
  // characters before the end mark: owner 57 gives "HLR-57" and 14 blanks.
  const std::string nm = "HLR-" + std::to_string(el_hdrc(Hc)[EH_OWNER]);
  TEXT16 name[21];
  for (std::size_t i = 0; i < 20; ++i)
    name[i] = i < nm.size() ? TEXT16::of(static_cast<uint16_t>(nm[i])) : TX_BLANK;
  name[20] = TX_END;
  el_vssetname(Hc, name, st);
  md_vsnode(Hc, st);
  el_setbit9(1, Hc);
}

void mf_nametail(const int32_t& k, const TEXT16* prefix, const TEXT16* text, TEXT16* result) {
  // Joins the prefix and the part of text from position k on: prefix "VB", text "TOP.W" and k = 3
  // give "VB.W". The result needs room for 256 characters, end mark included; a k past the end of
  // text leaves the prefix alone.
  int32_t n = 0;
  for (int32_t i = 0; i < 255 && !prefix[i].is_end(); ++i) result[n++] = prefix[i];
  int32_t len = 0;
  while (len < 255 && !text[len].is_end()) ++len;
  for (int32_t i = k < 0 ? 0 : k; i < len && n < 255; ++i) result[n++] = text[i];
  result[n] = TX_END;
}

void mf_vslink30(const int32_t& mode, const ELEM_REF& S, const ELEM_REF& C, const int32_t& /*n*/,
                 ELEM_REF* A, ELEM_REF* B, int32_t& status) {
  status = 0;
  TEXT16 sname[64] = {};
  int32_t st = 0;
  el_getname16n(S, sname, 64, st);
  // k is the length of the source's own name. The names of its entries are taken to begin with
  // that name, and mf_nametail later exchanges those k characters for the copy's name.
  int32_t k = 0;
  while (k < 63 && !sname[k].is_end()) ++k;
  ELEM_REF G{C.hdl, 0};
  {
    int32_t w[6] = {};
    // The sixth data word of the copy is the offset of G in the same record. With shorter data the
    // offset stays 0 and the steps for G are skipped.
    if (el_datlen(C) >= 6) el_getints(C, 6, 0, w);
    G.off = w[5];
  }
  const ELEM_REF vs = view_of(S), vc = view_of(C);
  // Preparing the target view is needed only when source and copy lie in different views or
  // records.
  if (md_recaddr(vs.hdl) != md_recaddr(vc.hdl) || vs.off != vc.off) {
    mf_upg_pv1(vc, st);
    if (st == 201) mf_openpv(vs, vc, st);
  }
  TEXT16 gname[64];
  for (int i = 0; i < 64; ++i) gname[i] = sname[i];
  int32_t w3[2] = {0, 0}, form = 0, nread = 0;
  if (G.off != 0) el_propget(G, 3, 0, 2, 0, form, w3, nread, status);
  if (G.off != 0 && status > 0) {
    // The source's name is kept unless property 3/0 of G gives a positive status. Generated names
    // are then tried, at most 1000, until mf_upg_grp accepts one; the same name is afterwards used
    // for C and for the entries.
    for (int guard = 0; guard < 1000 && status > 0; ++guard) {
      pa_viewname(1, gname, st);
      if (st != 0) {
        status = st;
        break;
      }
      mf_upg_grp(G, gname, status);
    }
  }
  if (status != 0 && G.off != 0) return;
  status = 0;
  mf_upg_grp(C, gname, st);
  // Reads the source's partners under one view, at most max of them; with none the list comes back
  // empty and the loop over it does nothing.
  auto entries = [&](int32_t view, int32_t max, std::vector<ELEM_REF>& out) {
    const int32_t c = vs_count(S, 34001, view);
    const int32_t m = c < max ? c : max;
    out.assign(static_cast<std::size_t>(m > 0 ? m : 0), ELEM_REF{0, 0});
    if (m > 0) read_partners(S, 34001, view, m, out.data());
  };
  std::vector<ELEM_REF> E;
  entries(33, 10, E);
  for (const ELEM_REF& e : E) {
    if (e.off == 0 || status != 0) continue;
    ELEM_REF c = take_or_copy(e, status);
    if (status != 0) return;
    mf_openvw3(1, e, c, st);
    el_linkvset(1, 33, C, 1, -1, &c, status);
  }
  entries(32, 10, E);
  for (const ELEM_REF& e : E) {
    if (e.off == 0 || status != 0) continue;
    TEXT16 en[64] = {}, nn[256];
    el_getname16n(e, en, 64, st);
    // With the source named "A" and the copy "B", an entry "A.W" is renamed to "B.W".
    mf_nametail(k, gname, en, nn);
    ELEM_REF c = take_or_copy(e, status);
    if (status != 0) return;
    pa_settexts(c, nn, st);
    el_linkvset(3, 32, C, 1, -1, &c, status);
  }
  entries(31, 10, E);
  for (const ELEM_REF& e : E) {
    if (e.off == 0 || status != 0) continue;
    TEXT16 en[64] = {}, nn[256];
    el_getname16n(e, en, 64, st);
    mf_nametail(k, gname, en, nn);
    ELEM_REF X{0, 0};
    ELEM_REF target{0, 0};
    // An entry that belongs to a relation element is not copied by itself: the relation element is
    // copied, and the text found on that copy becomes the entry to link.
    if (el_relfind(e, X) != 0 && X.off != 0) {
      ELEM_REF Xc = take_or_copy(X, status);
      if (status != 0) return;
      ELEM_REF t{0, 0};
      dim_findtext(Xc, t, st);
      if (st == 0 && t.off != 0) {
        pa_settexts(t, nn, st);
      } else {
        // The copied relation element has no text yet, so it is named and given its partners
        // first, and its text is then looked up again.
        mf_pvrename(Xc, nn, vs, st);
        mf_vslink0(mode, X, Xc, 2, A, B, st);
        dim_findtext(Xc, t, st);
      }
      target = t;
    } else {
      target = take_or_copy(e, status);
      if (status != 0) return;
      pa_settexts(target, nn, st);
    }
    if (target.off != 0) el_linkvset(3, 31, C, 1, -1, &target, status);
  }
  if (status == 0) el_setbit9(1, C);
}

// ---- Parametric views and renaming -------------------------------------------------------

namespace {

// The holder of a view's counter: the view, or for a main view its "PV  " root element.
ELEM_REF pv_holder(const ELEM_REF& view) {
  if (el_gettype(view) == 20600) {
    char nm[5] = "PV  ";
    ELEM_REF r{view.hdl, 0};
    int32_t st = 0;
    el_getname4(1, nm, r, st);
    if (st == 0 && r.off != 0) return r;
  }
  // Also the fallback for a main view without that root element.
  return view;
}

int32_t counter_of(const ELEM_REF& e, int32_t& status) {
  // The counter is the first word of property 110/0. A nonzero status tells a missing counter from
  // one that is 0.
  int32_t v = 0, form = 0, nread = 0;
  el_propget(e, 110, 0, 1, 0, form, &v, nread, status);
  return v;
}

// A macro name that names a plain file: no separators, no "..", no drive, no control
// characters, bounded.
bool plain_macro_name(const std::string& s) {
  if (s.empty() || s.size() > 64 || s == "." || s.find("..") != std::string::npos) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7F) return false;
  return true;
}

// Characters beyond ASCII turn into '?', and trailing blanks are dropped. The result is used for
// the macro's name test and for the names passed as its arguments.
std::string native(const TEXT16* t) {
  std::string s;
  for (int i = 0; i < 255 && !t[i].is_end(); ++i) {
    const uint16_t u = t[i].value();
    s.push_back(u < 0x80 ? static_cast<char>(u) : '?');
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Number of macros not run because their name failed plain_macro_name. It adds up over calls and
// is not reset here.
int32_t mf_pvskipped = 0;

// Prepares view2 to take parametric elements from view1: the elements linked to view2 are
// upgraded, then the counter is brought up to that of view1.
void mf_openpv(const ELEM_REF& view1, const ELEM_REF& view2, int32_t& status) {
  mf_upg_pv1(view1, status);
  if (status != 0) return;
  const ELEM_REF P = pv_holder(view1), Q = pv_holder(view2);
  int32_t sp = 0, sq = 0;
  const int32_t pv = counter_of(P, sp), qv = counter_of(Q, sq);
  status = 0;
  for (const ELEM_REF& r : mf_pvrelated(view2)) {
    int32_t st = 0;
    mf_upg_pv2(r, st);
    // Status 104 is accepted for a single element. Any other failure ends the loop and is
    // returned, but the counter below is still updated.
    if (st != 0 && st != 104) {
      status = st;
      break;
    }
  }
  // The target's counter only ever rises: 7 in the source and 4 in the target gives 7, while a
  // target at 9 keeps 9. A target without a counter gets one whatever the value.
  if (sp == 0 && (sq != 0 || qv < pv)) {
    int32_t st = 0;
    if (sq == 0) {
      el_subset(Q, 110, 0, 3, 1, &pv, st);
    } else {
      el_putsub(Q, 110, 0, 3, 1, &pv, st);
    }
  }
}

// Names the dimension D, with a way out for two refusals: 401 has the view prepared and the name
// tried again, 11 has generated names tried, up to 1000. V is the source's view, whose related
// elements lead to the macros to run.
void mf_pvrename(const ELEM_REF& D, const TEXT16* name, const ELEM_REF& V, int32_t& status) {
  pa_dimparam(D, name, status);
  if (status == 401) {
    int32_t st = 0;
    mf_openpv(V, view_of(D), st);
    if (st == 0) pa_dimparam(D, name, status);
  }
  if (status == 11) {
    TEXT16 fresh[64] = {};
    for (int guard = 0; guard < 1000 && status == 11; ++guard) {
      int32_t st = 0;
      pa_viewname(1, fresh, st);
      if (st != 0) break;
      pa_dimparam(D, fresh, status);
    }
    if (status == 0) {
      const std::string dn = native(name), vn = native(fresh);
      // Reached only when a generated name replaced the wanted one. For each related element with
      // a copy, the macro named like that copy is run with the old and the new name as arguments.
      for (const ELEM_REF& r : mf_pvrelated(V)) {
        const ELEM_REF c = mapped(r);
        if (c.off == 0) continue;
        TEXT16 cn[64] = {};
        int32_t st = 0;
        el_getname16n(c, cn, 64, st);
        const std::string macro = native(cn);
        if (st != 0 || macro.empty()) continue;
        if (!plain_macro_name(macro)) {
          ++mf_pvskipped;
          continue;
        }
        pa_mclrun(cn, dn.c_str(), vn.c_str());
      }
    }
  }
  // Status 103 counts as success.
  if (status == 103) status = 0;
}

// ---- The relinking pass ------------------------------------------------------------------

void mf_vsetmain(const int32_t& mode, int32_t& status) {
  status = 0;
  // A call with another mode leaves the map open, so an inner copy cannot finish and release the
  // map of the copy around it.
  if (mf_vsmap.entries == nullptr || mode != mf_vsmap.mode) return;
  std::vector<ELEM_REF> A(50), B(50);
  auto src_at = [](int32_t i) { return mf_vsmap.entries[2 * i]; };
  auto copy_at = [](int32_t i) { return mf_vsmap.entries[2 * i + 1]; };
  // Pass 1: elements tied to type-2001 elements.
  for (int32_t i = 0; i < mf_vsmap.count && status == 0; ++i) {
    const ELEM_REF s = src_at(i);
    if (s.off == 0 || el_gettype(s) != 2001) continue;
    const int32_t n = vs_count(s, 34000, 50);
    if (n >= 1) mf_vslink50(mode, s, copy_at(i), n, status);
  }
  // Pass 2: the view-set relations of every source, rebuilt among the copies.
  int32_t main_entry = -1;
  const std::u16string kMain = u"main";
  // The count is read afresh on each round, so pairs added to the map while the pass runs are
  // visited as well.
  for (int32_t i = 0; i < mf_vsmap.count && status == 0; ++i) {
    const ELEM_REF s = src_at(i);
    if (s.off == 0) continue;
    int32_t count = 0, codes[kMaxSubs], kinds[kMaxSubs], counts[kMaxSubs];
    el_viewsubs(s, kMaxSubs, count, codes, kinds, counts);
    if (count > kMaxSubs) count = kMaxSubs;
    const int32_t t = el_gettype(s);
    if (t == 2001) mf_rootupg(s, status);
    // When several sources are named "main", the last one is remembered.
    if (t == 3510 && name16(s) == kMain) main_entry = i;
    bool has31 = false;
    // The whole list is searched before any entry is handled, so skipping mf_vslink0 for a source
    // with a view 31 entry does not depend on the order of its entries.
    for (int32_t j = 0; j < count; ++j) has31 = has31 || kinds[j] == 31;
    for (int32_t j = 0; j < count && status == 0; ++j) {
      const int32_t n = counts[j];
      // The work arrays only grow. Their data pointers are taken after this step, because a resize
      // may move them.
      if (n > static_cast<int32_t>(A.size())) {
        A.resize(static_cast<std::size_t>(n) + 20);
        B.resize(static_cast<std::size_t>(n) + 20);
      }
      const ELEM_REF c = copy_at(i);
      if (codes[j] == 34001 && kinds[j] == 0) {
        if (!has31) mf_vslink0(mode, s, c, n, A.data(), B.data(), status);
      } else if (codes[j] == 34000 && kinds[j] == 1) {
        mf_vslink1(mode, s, c, n, A.data(), B.data(), status);
      } else if (codes[j] == 34001 && kinds[j] == 1) {
        relink_drivers(1, s, c, n, A.data(), B.data(), status);
      } else if (codes[j] == 34001 && kinds[j] == 20) {
        mf_vslink20(mode, s, c, n, A.data(), B.data(), status);
      } else if (codes[j] == 34000 && kinds[j] == 60) {
        mf_hlrsets(mode, s, c, status);
      } else if (kinds[j] == 80) {
        mf_vslink80(mode, s, c, n, A.data(), B.data(), status);
      } else if (kinds[j] == 30) {
        mf_vslink30(mode, s, c, n, A.data(), B.data(), status);
      }
    }
  }
  // A copied "main" document that got another name joins the target's "main".
  if (status == 0 && main_entry >= 0) {
    const ELEM_REF c = copy_at(main_entry);
    if (c.off != 0 && name16(c) != kMain) {
      TEXT16 nm[5] = {TEXT16::of('m'), TEXT16::of('a'), TEXT16::of('i'), TEXT16::of('n'), TX_END};
      ELEM_REF found{0, 0};
      int32_t st = 0;
      const int32_t saved = md_curhdl();
      // mf_findtext takes no record argument, so the copy's record is selected for the search and
      // the earlier selection put back right after it.
      md_select(c.hdl);
      mf_findtext(nm, found, st);
      md_select(saved);
      if (st == 0 && found.off != 0 && found.off != c.off) el_mergegrp(found, c, st);
    }
  }
  // Pass 3: copies that serve nothing.
  int32_t ovmd = 0;
  gtovmd(&ovmd);
  for (int32_t i = 0; i < mf_vsmap.count && status == 0; ++i) {
    const ELEM_REF c = copy_at(i), s = src_at(i);
    if (c.off == 0 || el_hdrc(c) == nullptr || (el_hdrc(c)[EH_TYPE] & 0xFFFF) == 0) continue;
    // An undisplayed copy with bit 27 set is deleted only when mf_savepack gives nonzero and no
    // partner remains under 34000 in view 1 or 0. Either way it skips the tests that follow.
    if (el_getdisp(c) == 0 && el_getbit27(c) != 0) {
      ELEM_REF last{0, 0};
      if (mf_savepack(c, last) != 0 && vs_count(c, 34000, 1) == 0 && vs_count(c, 34000, 0) == 0) {
        int32_t st = 0;
        el_delete(c, st);
      }
      continue;
    }
    if (ovmd == 3) continue;
    int32_t kind = 0, pair[2] = {0, 0};
    el_typeclass3(0, c, pair, kind);
    if (kind == 3) {
      int32_t st = 0, t1 = 0, cc = 0, g1 = 0, t2 = 0, sc = 0, g2 = 0;
      el_packmembers(c, st);
      el_getmembers(c, t1, cc, g1);
      el_getmembers(s, t2, sc, g2);
      // A pack with fewer members than its source is incomplete and is dissolved: 4 copied out of
      // 5 is enough for that.
      if (cc < sc) {
        el_delcomp(c);
        continue;
      }
    }
    // The owner record (3998) that the source's record table names goes with a copy made
    // inside one model; between models it belongs to the source and is kept.
    if ((kind == 2 || kind == 3) && md_recaddr(s.hdl) == md_recaddr(c.hdl)) {
      const int32_t len = el_rectbllen(s);
      // The table is searched from its end, and only the last owner record found there is deleted.
      for (int32_t k = len; k >= 1; --k) {
        ELEM_REF r{0, 0};
        el_rectblget(s, 1, k - 1, &r);
        if (r.off != 0 && el_hdrc(r) != nullptr && el_gettype(r) == 3998) {
          int32_t st = 0;
          el_delete(r, st);
          break;
        }
      }
    }
  }
  // Also reached when a pass stopped with an error, so a failed relinking leaves no map open for
  // the next copy.
  release_map();
  int32_t um = 3;
  update(&um);
}
