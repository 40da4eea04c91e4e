// Record construction.
#include "model/mkrec.h"

#include <climits>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "base/memory.h"
#include "base/vec3.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/eltype.h"
#include "model/filter.h"
#include "model/geom.h"
#include "model/hooks.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgw.h"
#include "modelfile/vectol.h"

namespace {

inline uint32_t u(int32_t v) {
  return static_cast<uint32_t>(v);
}
inline void setw(int32_t* h, int k, int pos, int width, int32_t v) {
  h[k] = static_cast<int32_t>(word_setbits(u(h[k]), pos, width, u(v)));
}
inline int32_t getw(const int32_t* h, int k, int pos, int width) {
  return static_cast<int32_t>(word_bits(u(h[k]), pos, width));
}
int32_t saved_model() {
  return (md_ctl.curpage << 8) | (md_ctl.curmdl & 255);
}
bool in(int32_t t, int32_t lo, int32_t hi) {
  return t >= lo && t <= hi;
}
// Type-information range numbered from the type-20000 record.
bool typeinfo_range(int32_t t) {
  return in(t, 20001, 20499) || in(t, 24000, 24099);
}

// Position of the code-11 sub-record with sub-code key in a sectioned data block.
bool numpair_pos(const ELEM_REF& f, int32_t key, int32_t& p) {
  int32_t st = 0;
  el_dsubfind(f, 11, key, p, st);
  if (st != 0) return false;
  int32_t* b = el_datablk(f);
  if (b == nullptr) return false;
  int32_t len = static_cast<int32_t>(u(b[2 + p]) & 0xFFFFu);
  return len >= 6 && p + len <= b[0] - 2;
}

}  // namespace

// The descriptor goes in first because later tests for 0 decide whether it left a field open for a
// current attribute. h needs room for EL_HDRWORDS words.
void el_applyattr(const int32_t* d, int32_t* h) {
  std::memset(h, 0, 4 * EL_HDRWORDS);
  setw(h, 0, 0, 16, d[0]);
  setw(h, 0, 16, 8, d[1] & 255);
  setw(h, 0, 24, 3, d[2] & 7);
  setw(h, 1, 16, 14, d[3] & 16383);
  // Bit 29 is the top of the 14-bit field, so filling bits 30 and 31 extends its sign: -5 is
  // stored as 16379, and the upper half then reads 0xFFFB.
  if (getw(h, 1, 29, 1) != 0) setw(h, 1, 30, 2, 3);
  setw(h, 1, 0, 8, d[4] & 255);
  setw(h, 2, 16, 8, d[5] & 255);
  setw(h, 2, 8, 8, d[6] & 255);
  setw(h, 2, 0, 8, d[7] & 255);
  if (at_isactive() == 0) return;
  const int32_t F = at_getfont(), G = at_getfont2(), W = at_getwidth();
  const int32_t B2 = at_getbyte2(), B3 = at_getbyte3(), C = at_getcolor();
  const int32_t t = d[0];
  const int32_t pair[2] = {d[0], d[1]};
  const ELEM_REF none{0, 0};
  // F is tried first, and only while the 14-bit field is 0. Answer 0 stores F with 1 in bits
  // 30-31; answer 3 falls back to G and W. Both can replace a low byte given in d[4].
  if (in(t, 2, 2998) && getw(h, 1, 16, 14) == 0 && F != 0) {
    int32_t ans = 0;
    at_fontapp(1, none, pair, F, ans);
    if (ans == 0) {
      setw(h, 1, 16, 14, F & 16383);
      setw(h, 1, 30, 2, 1);
      int32_t V = at_getwbyte();
      if (V != 0) {
        setw(h, 1, 8, 1, 1);
        setw(h, 1, 0, 8, V);
      } else if (W != 0) {
        setw(h, 1, 0, 8, W);
      }
      setw(h, 2, 8, 8, 59);
      setw(h, 2, 0, 8, 59);
    } else if (ans == 3) {
      if (G != 0) setw(h, 1, 16, 14, G & 16383);
      if (W != 0) setw(h, 1, 0, 8, W);
    }
  }
  bool geo = in(t, 2, 2998) || in(t, 11000, 12998) || t == 16000;
  if (!geo) {
    if (t == 1) {
      if (G == 7) setw(h, 1, 16, 14, 7);
    } else {
      int32_t kind = 0;
      el_typeclass3(1, pair, nullptr, kind);
      if (kind == 1 && getw(h, 2, 16, 8) == 0) setw(h, 2, 16, 8, C & 255);
    }
    return;
  }
  if (getw(h, 1, 16, 14) == 0 && G != 0) {
    int32_t ans = 0;
    at_fontapp(1, none, pair, G, ans);
    if (ans == 0) setw(h, 1, 16, 14, G & 16383);
  }
  if (getw(h, 1, 0, 8) == 0 && W != 0 && t < 10000) {
    int32_t cls = 0, ans = 0;
    at_widthapp(1, none, pair, cls, ans);
    if (ans == 0) {
      setw(h, 1, 0, 8, W);
      setw(h, 2, 8, 8, B2);
      setw(h, 2, 0, 8, B3);
    }
  }
  if (getw(h, 2, 16, 8) == 0) setw(h, 2, 16, 8, C & 255);
}

// Key 0 means no owner key, which el_mkrec turns into status 2. In the first range each thousand
// types share a key: 11008 gives 51 + 1008 / 1000 = 52. Gaps such as 17900-17999 stay at 0.
void el_ownerkey(const int32_t& type, const int32_t& sub, int32_t& key) {
  const int32_t t = type;
  key = 0;
  if (in(t, 10000, 15999))
    key = 51 + (t - 10000) / 1000;
  else if (in(t, 16000, 16999))
    key = 1001;
  else if (in(t, 17000, 17899))
    key = 1002;
  else if (in(t, 18000, 18999))
    key = 1003;
  else if (in(t, 19000, 19899) || (t == 4001 && sub == 50))
    key = 1004;
  else if (t == 19900)
    key = 2003;
  else if (t == 19901)
    key = 2004;
  else if (t == 20501)
    key = 2001;
  else if (t == 20502 && (sub == 0 || sub == 1))
    key = sub == 0 ? 2002 : 2005;
  else if (t == 20504)
    key = 1006;
}

int32_t el_getid(const ELEM_REF& e) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return 0;
  // With bit 30 set, EH_ID is the position of a property block that holds the id; a position
  // outside the data gives 0.
  if (word_bits(u(h[EH_TYPE]), 30, 1) == 0) return h[EH_ID];
  int32_t p = h[EH_ID];
  if (p < 1 || p + PB_ID >= rec[MR_DATAEND]) return 0;
  return md_datw(rec, p)[PB_ID];
}

// The image takes 7 words plus, in mode 1, s spare ones, so it needs room for up to 32774. A
// refused s sets status 1 or 2 but still yields the 7-word image; other modes leave status alone.
void el_propinit(const int32_t& mode, const int32_t& s, int32_t* image, int32_t& len,
                 int32_t& status) {
  int32_t spare = 0;
  if (mode == 1) {
    if (s >= 32768) {
      status = 1;
    } else if (s < 0) {
      status = 2;
    } else {
      status = 0;
      spare = s;
    }
  }
  len = 7 + spare;
  std::memset(image, 0, 4u * static_cast<uint32_t>(len));
  image[0] = 5 << 16;
  // The upper half is the index of the first spare word, the lower half their count: 10 spare
  // words give 458762 here and a length of 17.
  if (spare > 0) image[4] = (7 << 16) + spare;
}

// Fills a new element's data block, found by its anchor index. The block's first word must be n +
// 2, counting the two leading words; another size is refused with status 1.
void el_initdata(const int32_t& index, const int32_t& model, const int32_t& type,
                 const int32_t& sub, const int32_t& n, const int32_t* words, int32_t& status) {
  (void)sub;
  int32_t* anchor = md_anchor();
  int32_t* b = anchor == nullptr || index <= 0 ? nullptr : ut_wordat(anchor, index);
  if (b == nullptr || n < 0 || b[0] != n + 2) {
    status = 1;
    return;
  }
  if (n > 0) el_cpyvals(1, n, words, b + 2);
  // Value 5 sits in b[7], hence the six values required. It is set after the copy so that it
  // overrides what the caller passed.
  if (type == 20000 && n >= 6) {
    b[7] = 1;
  } else if (typeinfo_range(type) && n >= 6) {
    ELEM_REF t{0, 0};
    int32_t hi = 0, di = 0;
    md_typerec(model, 20000, t, hi, di);
    // The counter is value 5 of the type-20000 record, the first word of its section 1
    // (value 0 of a sectioned block is its directory word and must stay intact); the
    // record itself holds 1 there, so the records it numbers start at 2.
    if (t.off != 0 && el_datlen(t) >= 6) {
      int32_t c = 0;
      el_getwords(t, 1, 5, &c);
      ++c;
      b[7] = c;
      el_putwords(t, 1, 5, &c);
    }
  }
  status = 0;
}

void el_getnumpair(const ELEM_REF& f, const int32_t& key, int32_t& next, int32_t& step,
                   int32_t& status) {
  int32_t p = 0;
  if (!numpair_pos(f, key, p)) {
    status = 1;
    return;
  }
  int32_t* b = el_datablk(f);
  next = b[2 + p + 2];
  step = b[2 + p + 3];
  status = 0;
}

void el_putnumpair(const ELEM_REF& f, const int32_t& key, const int32_t& next, const int32_t& step,
                   int32_t& status) {
  int32_t p = 0;
  if (!numpair_pos(f, key, p)) {
    status = 1;
    return;
  }
  int32_t* b = el_datablk(f);
  int32_t len = static_cast<int32_t>(u(b[2 + p]) & 0xFFFFu);
  // Copying the whole body after the two leading words lets the rewrite change next and step and
  // keep the rest; a length of 6 gives 4 words.
  std::vector<int32_t> v(b + 2 + p + 2, b + 2 + p + len);
  v[0] = next;
  v[1] = step;
  el_putblock(f, 11, key, static_cast<int32_t>(v.size()), v.data(), status);
}

void el_insvals0(const ELEM_REF& e, const int32_t& n, const int32_t& p, int32_t& status) {
  bool dbl = el_isdouble(e) != 0;
  int32_t words = dbl ? 2 * n : n;
  // A negative position is passed on undoubled, since -1 would otherwise become -2.
  int32_t pos = dbl && p >= 0 ? 2 * p : p;
  const int32_t zero = 0;
  el_datins(1, e, words, pos, &zero, status);
}

void el_insvals(const ELEM_REF& e, const int32_t& n, const int32_t& p, const double* values,
                int32_t& status) {
  if (el_datablk(e) == nullptr) {
    status = 1;
    return;
  }
  const int32_t per = el_isdouble(e) != 0 ? 2 : 1;
  const int64_t count = el_datlen(e) / per;
  // p equal to count appends. The product is formed in 64 bits because el_insvals0 doubles n in
  // 32: 1073741824 doubles would need 2147483648 words and are refused.
  if (n < 0 || p < 0 || p > count || (n > 0 && values == nullptr) ||
      int64_t{n} * per > INT32_MAX) {
    status = 2;
    return;
  }
  el_insvals0(e, n, p, status);
  if (status != 0 || n == 0) return;
  el_putpts(e, n, p, values);
}

void el_delvals(const ELEM_REF& e, const int32_t& n, const int32_t& index) {
  if (el_datablk(e) == nullptr || n <= 0 || index < 0) return;
  const int64_t per = el_isdouble(e) != 0 ? 2 : 1;
  const int64_t from = index * per, cut = n * per;
  // A range reaching past the end removes nothing rather than being cut short: with six doubles, n
  // = 2 and index 5 ask for 14 of 12 words.
  if (from + cut > el_datlen(e)) return;
  int32_t st = 0;
  el_deldata(e, static_cast<int32_t>(cut), static_cast<int32_t>(from), st);
}

// Inserts n values at position p: mode 1 repeats values[0], mode 2 takes n values in a row. The
// model of e is current meanwhile, and Restore selects the former one again on each return path.
void el_putvals(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& p,
                const double* values, int32_t& status) {
  int32_t saved = saved_model();
  md_select(e.hdl);
  struct Restore {
    int32_t m;
    ~Restore() { md_select(m); }
  } restore{saved};
  status = 0;
  if (el_datablk(e) == nullptr || (mode != 1 && mode != 2)) {
    status = 1;
    return;
  }
  int32_t m = el_datlen(e);
  bool dbl = el_isdouble(e) != 0;
  // Position -1 is the end, counted in values, so the word position follows the precision.
  int32_t vp = p == -1 ? (dbl ? m / 2 : m) : p;
  int32_t wp = dbl ? 2 * vp : vp;
  int32_t nw = dbl ? 2 * n : n;
  if (n < 0 || vp < 0 || wp > m) {
    status = 1;
    return;
  }
  // This size check comes before the resize, so a refusal leaves the element's data as it was.
  if (el_gettype(e) < 4000) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
      int32_t cnt = mf_ca.w[MF_CA_DBLWT] == 1 ? 2 * n : n;
      md_addsize(info, cnt, nullptr, status);
      if (status != 0) return;
    }
  }
  if (nw == 0) return;
  el_datresize(1, e, m + nw, status);
  if (status != 0) return;
  int32_t* b = el_datablk(e);
  // With 10 words of doubles, n = 1 and p = 2, the block has grown to 12 words and words 4-9 move
  // to 6-11. The ranges can overlap, hence memmove.
  std::memmove(b + 2 + wp + nw, b + 2 + wp, 4u * static_cast<uint32_t>(m - wp));
  if (mode == 2) {
    el_putpts(e, n, vp, values);
  } else {
    for (int32_t k = 0; k < n; ++k) {
      if (dbl)
        word_putdbl(b + 2 + wp + 2 * k, values[0]);
      else
        word_putflt(b + 2 + wp + k, static_cast<float>(values[0]));
    }
    md_markrec(md_recptr(e.hdl));
  }
}

// Mode 1 takes link as owner handle, owner offset, key and a fourth word. Modes 2 and 3 take it as
// a sibling whose owner and key are looked up, and also read link[4]. If filling or linking fails,
// elem still names the created element.
void el_mkprop(const int32_t& mode, const int32_t* desc, const int32_t* link, const int32_t& n,
               const int32_t* words, int32_t& id, ELEM_REF& elem, int32_t& status) {
  elem = ELEM_REF{0, 0};
  id = 0;
  if (mode < 1 || mode > 3) {
    status = 1;
    return;
  }
  int32_t index = 0;
  el_create(desc, n, elem, index, status);
  if (status != 0) return;
  el_initdata(index, md_curhdl(), desc[0], desc[1], n, words, status);
  if (status != 0) return;
  int32_t rec[5] = {link[0], link[1], link[2], link[3], 0};
  int32_t lmode = 1;
  if (mode != 1) {
    ELEM_REF sib{link[0], link[1]}, owner{0, 0};
    int32_t key = 0;
    el_getlinkref(sib, owner, key);
    rec[0] = sib.hdl;
    rec[1] = owner.off;
    rec[2] = key;
    rec[3] = sib.off;
    rec[4] = link[4];
    lmode = mode;
  }
  mf_upg_view(lmode, elem, rec, status);
  id = el_getid(elem);
}

// Makes an element, links it under an owner and numbers it. Owner and key are settled before
// el_createraw, so a refusal up to there leaves no element behind, while later failures return
// with elem already set. values holds n items of w words each.
void el_mkrec(const int32_t& mode, const int32_t* desc, const int32_t& w, const int32_t& n,
              const void* values, int32_t& number, ELEM_REF& elem, int32_t& status) {
  elem = ELEM_REF{0, 0};
  int32_t link[5] = {0, 0, 0, -1, 0};
  ELEM_REF B{0, 0}, F{0, 0};
  int32_t st = 0, flag = 0;
  md_rootent19(md_curhdl(), B, st);
  if (st != 0 || B.off == 0) {
    status = 2;
    return;
  }
  link[0] = B.hdl;
  md_getfiltrec(flag, F, st);
  if (st != 0 || F.off == 0) {
    status = 2;
    return;
  }
  int32_t tmpl[EL_HDRWORDS];
  el_applyattr(desc, tmpl);
  const int32_t t = desc[0];
  ELEM_REF owner{B.hdl, 0};
  int32_t key = 1005;
  // Modes up to 0 put any type under F with key 1005. Otherwise the type picks the owner and
  // el_ownerkey the key, so 11008 goes under the partner with key 52.
  if (mode <= 0) {
    owner = F;
  } else {
    if (in(t, 10000, 15999)) {
      ELEM_REF partner{0, 0};
      int32_t value = 0;
      md_filtpartner(partner, value, st);
      if (st != 0 || partner.off == 0) {
        status = 2;
        return;
      }
      owner = partner;
    } else if (in(t, 16000, 19899) || t == 4001) {
      owner = F;
    } else if (in(t, 19900, 19999)) {
      owner = B;
    } else {
      status = 2;
      return;
    }
    el_ownerkey(t, desc[1], key);
    if (key == 0) {
      status = 2;
      return;
    }
  }
  bool empty = mode == 11 || mode == -11;
  int32_t words = empty ? 0 : n * w;
  el_createraw(tmpl, words, elem, status);
  if (status != 0) return;
  if (mode <= 0) el_setattrs(0, elem);
  int32_t index = el_dataidx(elem);
  std::vector<int32_t> vw(static_cast<std::size_t>(words > 0 ? words : 0));
  if (words > 0 && values != nullptr)
    std::memcpy(vw.data(), values, 4u * static_cast<uint32_t>(words));
  el_initdata(index, B.hdl, t, desc[1], words, vw.data(), st);
  if (st != 0) {
    status = st == -1 ? -1 : 2;
    return;
  }
  link[1] = owner.off;
  link[2] = key;
  link[3] = -1;
  mf_upg_view(1, elem, link, status);
  if (status != 0) return;
  if (mode < 0) el_rectblreset(owner, 1005, st);
  // The precision must be set before el_insvals0, which sizes the gap by it: an empty start with n
  // = 12 and w = 2 opens 24 words.
  if (w == 2) el_setdouble(1, elem);
  if (empty) {
    el_insvals0(elem, n, 0, status);
    if (status != 0) return;
  }
  // Elements under B itself get no number. Others take next from the pair F holds for this key,
  // and the pair advances only once the property is set, so a failure there uses up no number. A
  // pair of 15 and 10 gives number 15 and becomes 25 and 10.
  if (!(owner.hdl == B.hdl && owner.off == B.off)) {
    int32_t next = 0, step = 0;
    el_getnumpair(F, key, next, step, st);
    if (st == 0) {
      number = next;
      el_setprop(elem, next, st);
    }
    if (st == 0) el_putnumpair(F, key, next + step, step, st);
    if (st != 0) status = st == -1 ? -1 : 2;
  }
}

// Mode 1 rewrites the 12 values of an existing e. Modes 2 and -2 make a new element under F, with
// key 1001 or 1005.
void el_mk16000(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status) {
  if (mode == 1) {
    el_putpts(e, 12, 0, values);
    status = 0;
    return;
  }
  if (mode != 2 && mode != -2) return;
  int32_t desc[8] = {16000, 0, 1, 0, 0, 0, 0, 0};
  int32_t number = 0;
  el_mkrec(mode == 2 ? 1 : -1, desc, 2, 12, values, number, e, status);
}

// The last digit of mode picks the action: 1 rewrites e, 2 makes an element through el_mkrec, with
// the sign of mode passed on. The tens digit says how values are read; each accepted form ends as
// eight doubles in line.
void el_mk11008(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status) {
  double line[8] = {};
  int32_t m = mode;
  int32_t make = 0;  // 0 rewrite, else the el_mkrec mode
  switch (m) {
    case 1:
    case -1:
      std::memcpy(line, values, sizeof line);
      break;
    case 2:
      make = 1;
      std::memcpy(line, values, sizeof line);
      break;
    case -2:
      make = -1;
      std::memcpy(line, values, sizeof line);
      break;
    case 11:
    case 12:
    case -12:
    case 21:
    case 22:
    case -22: {
      // Modes 1x give the second point, modes 2x a vector from the first.
      bool byvector = m == 21 || m == 22 || m == -22;
      double p1[3];
      // vec_line3 gets two points, so a vector is first added to the start point: (1, 2, 3) with
      // vector (0, 0, 5) gives (1, 2, 8).
      for (int k = 0; k < 3; ++k) p1[k] = byvector ? values[k] + values[3 + k] : values[3 + k];
      vec_line3(values, p1, line, status);
      if (status != 0) return;
      if (m == 12 || m == 22) make = 1;
      if (m == -12 || m == -22) make = -1;
      break;
    }
    case 31:
    case 32:
    case -32: {
      double plane[12] = {};
      el_curplane(plane);
      double u3[3], len = 0;
      vec_unit3(values + 3, u3, len);
      vec_lnpln3(values, u3, plane + 9, u3, line, status);
      if (status != 0) return;
      // This must follow vec_lnpln3, which also writes to line: values 3-5 become the unit
      // direction and 6-7 a fixed range.
      for (int k = 0; k < 3; ++k) line[3 + k] = u3[k];
      line[6] = -10000.0;
      line[7] = 10000.0;
      if (m == 32) make = 1;
      if (m == -32) make = -1;
      break;
    }
    default:
      status = 102;
      return;
  }
  if (make == 0) {
    el_putpts(e, 8, 0, line);
    status = 0;
    return;
  }
  int32_t desc[8] = {11008, 0, 1, 0, 0, 0, 0, 0};
  int32_t number = 0;
  el_mkrec(make, desc, 2, 8, line, number, e, status);
}
