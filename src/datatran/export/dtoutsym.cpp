#include "datatran/export/dtoutsym.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutlayer.h"
#include "datatran/export/dtprop.h"
#include "model/complist.h"
#include "model/mdrec.h"
#include "model/propblk.h"

namespace {

constexpr int32_t kTooMany = 800021;
constexpr int32_t kNoMembers = 800020;
constexpr int32_t kHalf = 0xFFFF;  // the largest position a halfword holds
constexpr int32_t kCycle = 1;      // the status value reported for a symbol inside itself
constexpr int32_t kFew = 16;       // member references kept without allocation

// The zero values a group is reserved with; it only grows.
std::vector<double> zeros;

// The symbols whose groups are being written, outermost first: a member among them is a
// symbol that contains itself.
std::vector<ELEM_REF> active;
// Parts of symbols left out and reported since the export began: a symbol whose writing
// raised it ends with status 100.
int32_t omissions = 0;

bool is_active(const ELEM_REF& e) {
  return std::any_of(active.begin(), active.end(),
                     [&](const ELEM_REF& a) { return a.hdl == e.hdl && a.off == e.off; });
}

struct ActiveGuard {
  explicit ActiveGuard(const ELEM_REF& e) { active.push_back(e); }
  ~ActiveGuard() { active.pop_back(); }
  ActiveGuard(const ActiveGuard&) = delete;
  ActiveGuard& operator=(const ActiveGuard&) = delete;
};

// 800223 naming the element by its kind and name, with value as its status.
void left_out(const ELEM_REF& e, const ELEM_INFO& info, int32_t value) {
  char text[60];
  int32_t msg = 0;
  dt_outmsgtxt(info.w[0], info.w[1], msg, text, 60);
  int32_t n = 60;
  while (n > 0 && text[n - 1] == ' ') --n;
  char name[20];
  int32_t st = 0;
  el_getname40(e, name, st, 20);
  int32_t len = 20;
  while (len > 0 && name[len - 1] == ' ') --len;
  if (st == 0 && len > 0 && n + 1 + len <= 60)
    std::memcpy(text + n + 1, name, static_cast<std::size_t>(len));
  dt_rptfailed(text, 60, value);
  ++omissions;
}

int32_t hi(int32_t w) {
  return static_cast<int32_t>(static_cast<uint32_t>(w) >> 16);
}
int32_t lo(int32_t w) {
  return static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFFFu);
}
int32_t halves(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) << 16) |
                              (static_cast<uint32_t>(b) & 0xFFFFu));
}

}  // namespace

bool dt_issymbol(const int32_t& type, const int32_t& subtype) {
  return ((type == 3012 || type == 17000) && (subtype == 0 || subtype == 1)) ||
         (type == 3013 && subtype == 2);
}

void dt_outsymdef(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (code != 0) {
    dt_rptelem(msg);
    return;
  }
  int32_t pos = 0, st = 0;
  dt_outattr7(elem, pos, st);
  if (st == 0 && pos != 0) {
    recno = pos;
    return;
  }
  if (dt_layerstate[DT_LAYAPPROX] != 0 && elem.off == dt_layerstate[DT_LAYAPPROX]) return;
  int32_t type = 0, members = 0, related = 0, groups = 0;
  el_memrelcnt(elem, type, members, related, groups);
  dt_outsymgrp(elem, members, related, info, recno, status);
}

void dt_outlyrrec(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_outsymdef(code, msg, elem, info, count, recno, status);
}

void dt_outsymgrp(const ELEM_REF& elem, const int32_t& nmem, const int32_t& r,
                  const ELEM_INFO& info, int32_t& hdrpos, int32_t& status) {
  status = 0;
  hdrpos = 0;
  const int32_t before = omissions;
  int32_t sub = 0;  // 100 or 101 from the element's properties
  auto finish = [&] {
    if (status == 0) status = sub;
    if (status == 0 && omissions != before) dt_chkstat(0, -8, status);
  };
  if (DTEXP.symcount >= DT_MAXSYMBOLS) {
    dt_markdone(elem, 0);
    dt_rptmsg(kTooMany, DTRPT, 0);
    ++omissions;
    finish();
    return;
  }
  const ActiveGuard guard(elem);
  // The member references: most symbols hold a few, which need no allocation.
  const int32_t n = std::max(nmem, 0);
  ELEM_REF few[kFew];
  std::vector<ELEM_REF> many;
  if (n > kFew) many.resize(static_cast<std::size_t>(n));
  const std::span<ELEM_REF> refs(n > kFew ? many.data() : few, static_cast<std::size_t>(n));
  if (n > 0) el_getrefs(elem, n, 0, refs.data());
  // Members with a group of their own; nested symbols are written here.
  int64_t m = 0;
  for (const ELEM_REF& ref : refs) {
    int32_t st = 0, pos = 0;
    dt_mempos(ref, st, pos);
    if (st == DTREC.stop) {
      status = st;
      return;
    }
    if (st == 0 && pos != 0) ++m;
  }
  if (m == 0) {
    dt_rptmsg(kNoMembers, DTRPT, 0);
    dt_markdone(elem, 0);
    finish();
    return;
  }
  const int64_t users = std::max(r, 0);
  const int64_t c = 2 + (m + users + 1) / 2;
  int32_t hdr[4] = {0, 4, 7, DTEXP.view};
  int32_t p = 0;
  if (m > kHalf || users > kHalf || c > 0xFFFE) {
    // The counts fields cannot hold it: refused as a record that does not fit.
    dt_putcoords(hdr, -1, nullptr, p, status);
    return;
  }
  if (zeros.size() < static_cast<std::size_t>(c)) zeros.resize(static_cast<std::size_t>(c), 0.0);
  dt_putcoords(hdr, static_cast<int32_t>(c), zeros.data(), p, status);
  if (status != 0) return;
  dt_markdone(elem, p);
  hdrpos = p;
  dt_outsubent(elem, sub);
  if (sub == DTREC.stop) {
    status = sub;
    return;
  }
  if (sub != 100 && sub != 101) sub = 0;
  ++DTEXP.symcount;
  const int32_t subtype = info.w[1] == 2 ? 32 : info.w[1];
  const int32_t words[2] = {halves(DTEXP.symcount, subtype),
                            halves(static_cast<int32_t>(m), static_cast<int32_t>(users))};
  dt_putwords(p, 2, 0, words);
  char name[20];
  int32_t st = 0, ost = 0;
  el_getname40(elem, name, st, 20);
  dt_outsym(DTEXP.symcount, p, name, ost);
  if (ost != 0) ++omissions;
  int32_t sel = 1, widx = 3, word = 0;
  for (const ELEM_REF& ref : refs) {
    if (2 * (widx - 3) + (sel == 2 ? 1 : 0) >= m) break;
    dt_putmember(ref, p, sel, widx, word);
  }
  if (sel == 2) {
    word = static_cast<int32_t>(static_cast<uint32_t>(word) & 0xFFFF0000u);
    dt_putwords(p, 1, widx - 1, &word);
  }
  finish();
}

void dt_mempos(const ELEM_REF& member, int32_t& status, int32_t& pos) {
  status = 1;
  pos = 0;
  if (member.off == 0 || !el_reflive(member)) return;
  int32_t st = 0;
  dt_outattr7(member, pos, st);
  int32_t type = 0, sub = 0;
  el_gettypes(member, type, sub);
  if (st == 1 && dt_issymbol(type, sub)) {
    // The symbol writer reads the type and subtype of the header only.
    ELEM_INFO info{};
    info.w[0] = type;
    info.w[1] = sub;
    pos = 0;
    // The approximation layer is never written, not even as a member.
    if (dt_layerstate[DT_LAYAPPROX] != 0 && member.off == dt_layerstate[DT_LAYAPPROX]) return;
    if (is_active(member)) {
      left_out(member, info, kCycle);
      return;
    }
    if (static_cast<int32_t>(active.size()) >= DT_SYMDEPTH) {
      left_out(member, info, static_cast<int32_t>(active.size()));
      return;
    }
    int32_t members = 0, related = 0, groups = 0;
    el_memrelcnt(member, type, members, related, groups);
    int32_t gst = 0;
    dt_outsymgrp(member, members, related, info, pos, gst);
    if (gst == DTREC.stop) {
      status = gst;
      pos = 0;
      return;
    }
    st = pos != 0 ? 0 : 1;
  }
  status = st;
  if (status != 0) {
    pos = 0;
    return;
  }
  if (pos > kHalf) {
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(member, info, count);
    left_out(member, info, pos);
    status = 1;
    pos = 0;
  }
}

void dt_putmember(const ELEM_REF& member, const int32_t& hdrpos, int32_t& sel, int32_t& widx,
                  int32_t& word) {
  if (member.off == 0 || !el_reflive(member) || is_active(member)) return;
  int32_t pos = 0, st = 0;
  dt_outattr7(member, pos, st);
  if (st != 0 || pos <= 0 || pos > kHalf) return;
  if (sel == 1) {
    word = halves(pos, 0);
    sel = 2;
  } else {
    word = halves(hi(word), pos);
    dt_putwords(hdrpos, 1, widx - 1, &word);
    ++widx;
    sel = 1;
  }
  int32_t type = 0, sub = 0;
  el_gettypes(member, type, sub);
  if (dt_issymbol(type, sub)) dt_addbackref(pos, hdrpos, st);
}

void dt_addbackref(const int32_t& mpos, const int32_t& user, int32_t& status) {
  status = 1;
  if (user < 1 || user > kHalf || mpos < 1 || mpos >= DTREC.fill) return;
  int32_t w[3] = {0, 0, 0};
  dt_getwords(mpos, 3, -1, w);
  const uint32_t h = static_cast<uint32_t>(w[0]);
  if (((h >> 28) & 7u) != 4u || ((h >> 24) & 15u) != 7u) return;
  const int32_t m = hi(w[2]), r = lo(w[2]);
  // The group must hold every slot its count word names.
  if (int64_t{3} + (int64_t{m} + r + 1) / 2 > static_cast<int64_t>(h & 0xFFFFu)) return;
  for (int32_t s = 0; s < r; ++s) {
    const int32_t half = m + s;  // from 0
    const int32_t k = 3 + half / 2;
    int32_t v = 0;
    dt_getwords(mpos, 1, k - 1, &v);
    const bool upper = half % 2 == 0;
    if ((upper ? hi(v) : lo(v)) != 0) continue;
    v = upper ? halves(user, lo(v)) : halves(hi(v), user);
    dt_putwords(mpos, 1, k - 1, &v);
    status = 0;
    return;
  }
}
