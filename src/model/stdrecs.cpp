// Filter records and their standard contents.
#include "model/stdrecs.h"

#include <cstring>
#include <vector>

#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/member.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/walkrels.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"

namespace {

inline uint32_t u(int32_t v) {
  return static_cast<uint32_t>(v);
}
// Packs the current page and the low byte of the current model number into one handle, in the form
// md_select takes back, so a routine can switch models and return to the caller's.
int32_t saved_model() {
  return (md_ctl.curpage << 8) | (md_ctl.curmdl & 255);
}

// Words of a form-3 data sub-record (code, sub-code 0), false when absent.
bool read_sub(const ELEM_REF& e, int32_t code, int32_t sub, std::vector<int32_t>& out) {
  int32_t p = 0, st = 0;
  el_dsubfind(e, code, sub, p, st);
  if (st != 0) return false;
  // p counts data words, which start after the block's two head words, so the sub-record's first
  // word is b[2 + p], with its length in the low 16 bits. That length includes the sub-record's
  // own two head words. For p = 5 and len = 4 the result is b[9] and b[10]. A length under 2, or
  // one running past the block's end, counts as absent.
  int32_t* b = el_datablk(e);
  int32_t len = static_cast<int32_t>(u(b[2 + p]) & 0xFFFFu);
  if (len < 2 || p + len > b[0] - 2) return false;
  out.assign(b + 2 + p + 2, b + 2 + p + len);
  return true;
}

void put_sub(const ELEM_REF& e, int32_t code, int32_t n, const int32_t* w, int32_t& status) {
  mf_upg_tbl(e, code, 0, 0, 3, n, w, status);
}

// What md_stdrecs changes in the base record, kept so that a failure puts it back.
struct BaseSnapshot {
  ELEM_REF b{0, 0};
  int32_t hdr[EL_HDRWORDS] = {};
  std::vector<int32_t> data;
  std::vector<int32_t> prop;  // property block words, empty when it had none

  void take(const ELEM_REF& base) {
    b = base;
    int32_t* rec = nullptr;
    int32_t* h = el_hdrw(b, &rec);
    std::memcpy(hdr, h, sizeof hdr);
    int32_t* d = el_datablk(b);
    data.assign(d + 2, d + d[0]);
    if (word_bits(u(h[EH_TYPE]), 30, 1) != 0 && h[EH_ID] >= 1) {
      int32_t* p = md_datw(rec, h[EH_ID]);
      prop.assign(p, p + p[0]);
    }
  }

  // Undoes property and data changes separately. The data words are written back only if the block
  // has its old length again; a failed resize leaves them as they are.
  void restore() {
    int32_t st = 0;
    int32_t n = static_cast<int32_t>(data.size());
    if (el_datlen(b) != n) el_datresize(1, b, n, st);
    if (st == 0) el_putwords(b, n, 0, data.data());
    int32_t* rec = nullptr;
    int32_t* h = el_hdrw(b, &rec);
    bool hasprop = word_bits(u(h[EH_TYPE]), 30, 1) != 0;
    if (hasprop && prop.empty()) {
      // A property block made for the property number goes again.
      if (h[EH_ID] >= 1 && h[EH_ID] < rec[MR_DATAEND]) md_datw(rec, h[EH_ID])[PB_OWNER] = 0;
      // These two words belong together: bit 30 of the type word says whether EH_ID points at a
      // property block.
      h[EH_ID] = hdr[EH_ID];
      h[EH_TYPE] = hdr[EH_TYPE];
    } else if (hasprop) {
      int32_t* p = md_datw(rec, h[EH_ID]);
      // The copy is made only into a block of the saved size, since a shorter one would be
      // overrun.
      if (p[0] == static_cast<int32_t>(prop.size())) std::memcpy(p, prop.data(), 4 * prop.size());
    }
  }
};

// The set number of a new active set: 1 + that of the set the entry's cursor names.
int32_t next_setno(const ELEM_REF& b, int32_t key) {
  int32_t kind = 0, words[3] = {}, st = 0;
  el_typeinfo(b, key, kind, words, st);
  if (st != 0 || words[1] == 0) return 1;
  std::vector<int32_t> v;
  // Word 0 of sub-record 7 is the number md_stdrecs stored when it made that set. A named set
  // holding 4 gives 5; with no named set or no such sub-record the numbering starts at 1.
  if (!read_sub(ELEM_REF{b.hdl, words[1]}, 7, 0, v) || v.empty()) return 1;
  return v[0] + 1;
}

}  // namespace

void el_putbytesub(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& a,
                   const int32_t& form, const int32_t& n, const uint8_t* bytes, int32_t& status) {
  // The upper limit keeps the length within its 16-bit field: 0x3FFF0 bytes take 65532 words, and
  // the three head words bring that to 65535.
  if (form != 1 || n < 0 || n > 0x3FFF0) {
    status = 1;
    return;
  }
  // Bytes are rounded up to whole words, so 5 bytes take 2 words and len is 5. The vector starts
  // at zero, which pads the last word.
  int32_t len = (n + 3) / 4 + 3;
  std::vector<int32_t> w(static_cast<std::size_t>(len), 0);
  w[0] = static_cast<int32_t>((u(code) << 16) | u(len));
  w[1] = static_cast<int32_t>((u(sub) << 16) | ((u(a) & 0xFFu) << 8) | u(form));
  w[2] = n;
  if (n > 0) std::memcpy(&w[3], bytes, static_cast<std::size_t>(n));
  int32_t pos = 0;
  el_dsubins(e, 4, -1, len, pos, status);
  if (status != 0) return;
  el_putwords(e, len, pos, w.data());
  // The low half of data word 3 goes up by one for the inserted sub-record while the high half is
  // kept. This follows the insertion, so a failed insertion leaves the count alone.
  int32_t dir = 0;
  el_getwords(e, 1, 3, &dir);
  dir = static_cast<int32_t>((u(dir) & 0xFFFF0000u) | ((u(dir) + 1u) & 0xFFFFu));
  el_putwords(e, 1, 3, &dir);
}

void md_setplanerec(const ELEM_REF& e) {
  int32_t saved = saved_model();
  // md_getfiltrec is given no model, so the model of e must be current during the call. The
  // caller's model is selected again before the result is tested, which covers the early return
  // too.
  md_select(e.hdl);
  int32_t flag = 0, st = 0;
  ELEM_REF f{0, 0};
  md_getfiltrec(flag, f, st);
  md_select(saved);
  if (st != 0 || f.off == 0) return;
  el_putblock(f, 2, 0, 1, &e.off, st);
}

// Mode 0 makes the 20501 record under key 2001, mode 1 a 20502 record under key 2002, and mode 2
// one of sub-type 1 under key 2005. Every step runs only while status is 0, so the first failure
// falls through to the undo at the end. setno is written only in modes 1 and 2.
void md_stdrecs(const int32_t& mode, const int32_t& handle, ELEM_REF& rec, int32_t& setno,
                int32_t& status) {
  int32_t h = handle == 0 ? md_curhdl() : handle;
  rec = ELEM_REF{h, 0};
  status = 0;
  if (mode < 0 || mode > 2) {
    status = 1;
    return;
  }
  ELEM_REF B{0, 0};
  md_rootent19(h, B, status);
  if (status != 0 || B.off == 0 || el_datablk(B) == nullptr) {
    if (status == 0) status = 1;
    return;
  }
  int32_t type = 20501, sub = 0, key = 2001, p = 1, s = 0;
  if (mode == 0) {
    std::vector<int32_t> fw;
    if (read_sub(B, 1, 0, fw) && fw.size() >= 2 && fw[1] != 0) {
      // An existing record is handed back with status 1; a nonzero rec.off tells this case from a
      // failure, which leaves it 0. Nothing has been changed yet, so no undo is needed.
      rec.off = fw[1];
      status = 1;
      return;
    }
  }
  // Must come before the first el_setprop on B, or the undo would restore changed values.
  BaseSnapshot snap;
  snap.take(B);
  std::vector<ELEM_REF> loose;  // made but not linked into R's lists
  int32_t hint[2] = {0, 0};
  if (mode == 0) {
    el_setprop(B, 1, status);
  } else {
    type = 20502;
    key = 2002;
    if (mode == 2) {
      sub = 1;
      key = 2005;
      int32_t kind = 0, words[3] = {}, st = 0;
      el_typeinfo(B, 2005, kind, words, st);
      if (st == 1) mf_strvprec(-1, B, 2005, 1, hint, status);
    }
    s = next_setno(B, key);
    if (status == 0) {
      // The new record takes the value read here and the base record moves on by one: with 7 read,
      // B is set to 8 and R to 7.
      p = el_propword3(B);
      el_setprop(B, p + 1, status);
    }
  }
  int32_t image[7], ilen = 0, ist = 0;
  el_propinit(1, 0, image, ilen, ist);
  ELEM_REF R{h, 0}, V{h, 0};
  int32_t id = 0;
  if (status == 0) {
    int32_t desc[8] = {type, sub, 0, 0, 0, 0, 0, 0};
    int32_t link[5] = {B.hdl, B.off, key, -1, 0};
    el_mkprop(1, desc, link, ilen, image, id, R, status);
    if (status != 0 && R.off != 0) {
      loose.push_back(R);
      // With the offset zeroed, the undo removes this record once, through the loose list, and
      // skips el_deltree.
      R.off = 0;
    }
  }
  if (status == 0) el_setprop(R, p, status);
  if (status == 0 && mode == 0) {
    // Word 1 is the one the mode 0 test above looks at, so the next mode 0 call finds this record.
    int32_t fw[4] = {0, R.off, 0, 0};
    std::vector<int32_t> old;
    if (read_sub(B, 1, 0, old))
      el_putblock(B, 1, 0, 4, fw, status);
    else
      put_sub(B, 1, 4, fw, status);
  }
  const int32_t rkeys[6] = {1006, 1001, 1002, 1003, 1004, 1005};
  for (int32_t k : rkeys)
    if (status == 0) mf_strvprec(-1, R, k, 1, hint, status);
  if (status == 0) {
    int32_t desc[8] = {20504, 0, 0, 0, 0, 0, 0, 0};
    int32_t link[5] = {R.hdl, R.off, 1006, -1, 0};
    el_mkprop(1, desc, link, ilen, image, id, V, status);
    if (status != 0 && V.off != 0) loose.push_back(V);
  }
  const uint8_t zero = 0;
  if (status == 0) {
    int32_t w2 = 0, w4[2] = {V.off, 0}, w3 = 1;
    put_sub(R, 2, 1, &w2, status);
    if (status == 0) put_sub(R, 4, 2, w4, status);
    if (status == 0) put_sub(R, 3, 1, &w3, status);
    if (status == 0) el_putbytesub(R, 6, 0, 0, 1, 1, &zero, status);
  }
  if (status == 0 && mode != 0) {
    setno = s;
    const int32_t vals[4] = {s, 0, 0, 0};
    for (int32_t c = 7; c <= 10 && status == 0; ++c) put_sub(R, c, 1, &vals[c - 7], status);
  }
  if (status == 0) {
    const int32_t pair[4] = {1, 1, -1, -1};
    const int32_t subs[11] = {51, 52, 53, 54, 55, 56, 1001, 1002, 1003, 1004, 1005};
    for (int32_t sc : subs)
      if (status == 0) mf_upg_tbl(R, 11, sc, 0, 3, 4, pair, status);
  }
  if (status == 0) {
    int32_t one = 1;
    put_sub(V, 7, 1, &one, status);
    if (status == 0) el_putbytesub(V, 6, 0, 0, 1, 1, &zero, status);
    for (int32_t k = 51; k <= 56 && status == 0; ++k)
      mf_strvprec(-1, V, k, k == 56 ? 0 : 1, hint, status);
  }
  // md_setplanerec picks its target through md_getfiltrec, and the check after it demands that the
  // target was R, so R is set as the filter record first.
  if (status == 0 && mode != 0) md_setfiltrec(1, R, status);
  ELEM_REF P{0, 0};
  if (status == 0) {
    double ident[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    el_mk16000(2, P, ident, status);
    if (status != 0 && P.off != 0 && el_getlink(P) == 0) loose.push_back(P);
    if (status == 0) el_setsubtype(1, P);
  }
  if (status == 0) {
    md_setplanerec(P);
    std::vector<int32_t> pw;
    // md_setplanerec reports no status; reading the word back is how a failure is noticed.
    if (!read_sub(R, 2, 0, pw) || pw.empty() || pw[0] != P.off) status = 1;
  }
  int32_t w19[17] = {};
  word_putflt(&w19[5], 1.0f);
  word_putflt(&w19[7], 1.0f);
  word_putflt(&w19[9], 1.0f);
  word_putflt(&w19[13], 10000.0f);
  word_putflt(&w19[14], -10000.0f);
  w19[16] = 65536;
  for (int k = 0; k < 4 && status == 0; ++k) {
    int32_t desc[8] = {19000, 0, 0, 0, 0, 0, 0, 0};
    int32_t number = 0;
    ELEM_REF r{0, 0};
    el_mkrec(1, desc, 1, 17, w19, number, r, status);
    if (status != 0 && r.off != 0 && el_getlink(r) == 0) loose.push_back(r);
  }
  if (status == 0) el_relreset(B, status);
  if (status == 0) el_relreset(R, status);
  if (status == 0) {
    rec = R;
    return;
  }
  // Undo: everything made goes, and the base record gets back its counters, filter words
  // (with the active flag naming the record) and member table as they were.
  int32_t st = 0;
  // status keeps the first failure, as the undo reports into st. The base record is restored last,
  // so its saved data words overwrite whatever the deletions did to them.
  for (const ELEM_REF& e : loose) el_delete(e, st);
  if (R.off != 0) el_deltree(R, st);
  snap.restore();
  rec = ELEM_REF{h, 0};
}

void el_getrellist(const ELEM_REF& e, const int32_t& n, const int32_t& start, ELEM_REF* refs) {
  int32_t h = e.hdl == 0 ? md_curhdl() : e.hdl;
  // Filled before any test, so each early return leaves n references with the model set and offset
  // 0.
  for (int32_t i = 0; i < n; ++i) refs[i] = ELEM_REF{h, 0};
  ELEM_REF el{h, e.off};
  int32_t pair[2] = {0, 0}, bits = 0;
  const int32_t arg[2] = {el.hdl, el.off};
  el_relbits(0, arg, pair, bits);
  if (bits == 0 || n < 1 || start < 0) return;
  int32_t* rec = nullptr;
  int32_t* hd = el_hdrw(el, &rec);
  if (hd == nullptr || hd[EH_REL] < 1 || hd[EH_REL] >= rec[MR_DATAEND]) return;
  int32_t* b = md_datw(rec, hd[EH_REL]);
  int32_t len = b[0] - 2;
  if (len < 0 || static_cast<int64_t>(hd[EH_REL]) + b[0] > rec[MR_DATAEND]) return;
  // Trailing zero words are not entries, but zeros between entries keep their places. For words 5,
  // 0, 9, 0, 0, 0 c becomes 3; start 1 with n = 4 then gives offsets 0 and 9, and the last two
  // references stay at 0.
  int32_t c = len;
  while (c > 0 && b[2 + c - 1] == 0) --c;
  if (start > c - 1) return;
  int32_t k = n < c - start ? n : c - start;
  for (int32_t i = 0; i < k; ++i) refs[i].off = b[2 + start + i];
}

void md_findnamedgrp(const char* name, const int32_t& first, ELEM_REF& group, const int32_t& len) {
  group = ELEM_REF{0, 0};
  // The search compares 20-character names: the given name, blank-padded.
  char key[20];
  // The key carries no terminating null. Longer names are cut to 20 characters, and a null name
  // searches for 20 blanks.
  std::memset(key, ' ', sizeof key);
  if (name != nullptr)
    for (int32_t k = 0; k < len && k < 20 && name[k] != '\0'; ++k) key[k] = name[k];
  int32_t saved = saved_model();
  int32_t st = 0;
  const int32_t kinds[2] = {1, 0};
  // Taken before the push, so ctx_popto returns to the caller's depth whether or not the push
  // added a level.
  const int32_t depth = ctx_stack.top;
  ctx_push(0, kinds, 0, first, 0, st);
  if (st != 0) {  // no memory for the context: nothing is searched
    ctx_popto(depth, st);
    md_select(saved);
    return;
  }
  int32_t flag = 0;
  mf_mdlflag(flag);
  int32_t m = first, next = 0;
  bool firstround = true;
  for (int32_t guard = 0; guard < MD_PAGES * MD_SLOTS; ++guard) {
    // ctx_nextmdl steps on from m, so the starting model is taken directly in the first round if
    // it exists. The guard bounds the walk by the number of model slots.
    if (firstround && md_exists(m) != 0) {
      next = m;
    } else if (ctx_nextmdl(m, next) == 0) {
      break;
    }
    firstround = false;
    m = next;
    md_select(m);
    const int32_t types2[1] = {17000};
    const int32_t types1[2] = {3012, 3013};
    const int32_t* types = flag == 2 ? types2 : types1;
    int32_t nt = flag == 2 ? 1 : 2;
    // Models come before types in the search order: a 3013 match in an earlier model wins over a
    // 3012 match in a later one.
    for (int32_t i = 0; i < nt; ++i) {
      ELEM_REF f{0, 0};
      const int32_t pair[2] = {types[i], -1};
      el_findbyname(key, pair, f);
      if (f.off != 0) {
        group = f;
        ctx_popto(depth, st);
        md_select(saved);
        return;
      }
    }
  }
  ctx_popto(depth, st);
  md_select(saved);
}
