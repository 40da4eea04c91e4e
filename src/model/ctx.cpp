// Selection contexts: setting, pushing and popping the current context with the model
// state it implied, the display and pick contexts with their stacks, the default and
// pick-kind records, the kinds-list expansion and presets, and the filter words.
#include "model/ctx.h"

#include <cstring>

#include "base/memory.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/sellist.h"
#include "model/usecount.h"

// ctx_rec is the current context; ctx_def holds the kinds and scope words that ctx_set copies in
// for CTX_WALKREFLIST; ctx_disp and ctx_pickc are the display and pick contexts. A filter word
// other than -1 stands for one reference on its handle, in the current record and in a stacked
// copy alike. Copying a record therefore needs another reference, and overwriting one needs a
// release first.
CTX_REC ctx_rec;
CTX_DEF ctx_def;
CTX_AUX ctx_disp;
CTX_AUX ctx_pickc;
CTX_PICK ctx_pick;
CTX_STACK ctx_stack, ctx_dispstack, ctx_pickstack;

namespace {

constexpr int32_t kStackStep = 10;
constexpr int32_t kListRead = 256;  // a caller's kinds list is read at most this far

// The word itself is left as it is. The caller must overwrite it right after, or the same
// reference would be given back twice.
void release(int32_t& handle) {
  if (handle != -1) {
    int32_t st = 0;
    el_fltfree(handle, st);
  }
}

// Adds a reference on the handle; -1 in the word when there is no such handle.
bool addref(int32_t& handle) {
  // No filter at all counts as success; only a handle that el_fltref refuses makes this false.
  if (handle == -1) return true;
  int32_t st = 0;
  el_fltref(handle, st);
  if (st != 0) {
    handle = -1;
    return false;
  }
  return true;
}

// The base is an arena address that changes when the table grows, so the pointer is worked out
// anew on each call and must not be kept across a push.
int32_t* stack_rec(CTX_STACK& s, int32_t i) {
  return arena_as<int32_t>(static_cast<addr32>(s.base)) + static_cast<std::size_t>(i) * s.words;
}

// The table is allocated on the first push and grows by ten records: the eleventh push takes it
// from 10 to 20. A failed allocation leaves the stack as it was and gives a nonzero status. Only
// words are copied; the reference for the filter handle inside them is the caller's to add.
void stack_push(CTX_STACK& s, const int32_t* words, int32_t& status) {
  status = 0;
  if (s.base == 0) {
    int32_t st = 0;
    int32_t a = ut_getmem(0, 4 * kStackStep * s.words, &st);
    if (a == 0) {
      status = st != 0 ? st : 1;
      return;
    }
    s.base = a;
    s.end = s.cap = kStackStep;
    s.top = 0;
  } else if (s.top >= s.cap) {
    int32_t st = 0;
    int32_t ncap = s.cap + kStackStep;
    int32_t a = ut_growtab(0, s.base, 4 * ncap * s.words, &st);
    if (a == 0) {
      status = st != 0 ? st : 1;
      return;
    }
    s.base = a;
    s.end = s.cap = ncap;
  }
  std::memcpy(stack_rec(s, s.top), words, 4u * static_cast<uint32_t>(s.words));
  ++s.top;
}

// On an empty stack the caller's words stay untouched. The table is kept for later pushes.
bool stack_pop(CTX_STACK& s, int32_t* words) {
  if (s.base == 0 || s.top <= 0) return false;
  --s.top;
  std::memcpy(words, stack_rec(s, s.top), 4u * static_cast<uint32_t>(s.words));
  return true;
}

// Kinds of an aux record into a scratch list and back: shared by the aux setters.
void set_auxkinds(const int32_t* kinds, int32_t* list, int32_t& status) {
  status = 0;
  // A null list and a list starting with -1 both mean that the kinds stay. Values from 1 up start
  // a list to expand, other values name a preset. The expansion follows the mode of the current
  // context at this moment; a later change of mode does not redo it here.
  int32_t k = kinds == nullptr ? -1 : kinds[0];
  if (k == -1) return;
  int32_t out[CTX_KINDWORDS];
  if (k >= 1)
    ctx_kindsexp(kinds, ctx_rec.w[CX_MODE], out, status);
  else
    ctx_kindspre(k, ctx_rec.w[CX_MODE], out, status);
  std::memcpy(list, out, sizeof out);
}

// The scope words are set even when the kinds fail, so a nonzero status speaks of the kinds alone.
void set_aux(CTX_AUX& a, const int32_t* kinds, const int32_t& scope, const int32_t& model,
             const int32_t& filter, int32_t& status) {
  set_auxkinds(kinds, a.w + CA_KINDS, status);
  ctx_setscope(scope, model, filter, a.w + CA_MSCOPE);
}

int32_t ovmode() {
  int32_t m = 0;
  gtovmd(&m);
  return m;
}

// Words of sub-record 1 of the base record of a model; false when unreadable.
bool filtwords(int32_t handle, ELEM_REF& base, int32_t* w, int32_t& n) {
  int32_t st = 0;
  md_rootent19(handle, base, st);
  if (st != 0 || base.off == 0) return false;
  int32_t kind2 = 0, form = 0, count = 0;
  int32_t buf[16] = {};
  el_getvals(base, 1, 0, kind2, form, count, buf, 16, st);
  // The first four words are the flag, the default record, the active record and its set; a
  // shorter sub-record is refused. Further words are carried along so that md_setfiltrec can write
  // them back unchanged.
  if (st != 0 || count < 4) return false;
  n = count < 16 ? count : 16;
  std::memcpy(w, buf, 4u * static_cast<uint32_t>(n));
  return true;
}

// Sub-record values of a filter record (code, sub-code 0), zero when absent.
void recvals(const ELEM_REF& r, int32_t code, int32_t* out2) {
  out2[0] = out2[1] = 0;
  int32_t kind2 = 0, form = 0, count = 0, st = 0;
  int32_t buf[16] = {};
  el_getvals(r, code, 0, kind2, form, count, buf, 16, st);
  if (st != 0) return;
  if (count >= 1) out2[0] = buf[0];
  if (count >= 2) out2[1] = buf[1];
}

}  // namespace

// Must run before the other functions here: it gives each stack its record size and sets the
// filter words to -1, since the zero left by memset would pass for a handle.
void ctx_start() {
  std::memset(&ctx_rec, 0, sizeof ctx_rec);
  std::memset(&ctx_def, 0, sizeof ctx_def);
  std::memset(&ctx_disp, 0, sizeof ctx_disp);
  std::memset(&ctx_pickc, 0, sizeof ctx_pickc);
  std::memset(&ctx_pick, 0, sizeof ctx_pick);
  ctx_rec.w[CX_FILT] = -1;
  ctx_disp.w[CA_FILT] = -1;
  ctx_pickc.w[CA_FILT] = -1;
  ctx_pick.w[CP_FILT] = -1;
  ctx_stack = CTX_STACK{0, 0, 0, 0, CTX_RECWORDS};
  ctx_dispstack = CTX_STACK{0, 0, 0, 0, CTX_AUXWORDS};
  ctx_pickstack = CTX_STACK{0, 0, 0, 0, CTX_AUXWORDS};
}

// Translates a zero-terminated kinds list into the kinds of the given mode. In mode 0 the list 1,
// 3, 4 becomes 1, 13, 21, 22, 4, 31; in mode 1 the list 1, 2, 4 becomes 51, 52, 53, 55, 1001.
// Status is 1 when nothing is left and 12 when the output is full, in which case the part that
// fitted is kept and terminated.
void ctx_kindsexp(const int32_t* list, const int32_t& mode, int32_t* out, int32_t& status) {
  // The input is copied before any output is written, so out may be the array that list points to.
  int32_t in[kListRead];
  int32_t nin = 0;
  while (list != nullptr && nin < kListRead && list[nin] != 0) {
    in[nin] = list[nin];
    ++nin;
  }
  int32_t n = 0;
  bool full = false;
  auto put = [&](int32_t v) {
    // One word is held back for the closing zero.
    if (n >= CTX_KINDWORDS - 1) {
      full = true;
      return;
    }
    out[n++] = v;
  };
  auto has = [&](int32_t v) {
    for (int32_t i = 0; i < n; ++i)
      if (out[i] == v) return true;
    return false;
  };
  if (mode == 0 || mode == 1) {
    for (int32_t i = 0; i < nin && !full; ++i) {
      int32_t v = in[i];
      if (mode == 0) {
        switch (v) {
          case 3:
            put(13);
            put(21);
            put(22);
            break;
          case 4:
            put(4);
            put(31);
            break;
          case 5:
            put(15);
            put(23);
            put(24);
            break;
          case 31:
            // Lists that were expanded before come through here again, as with presets -2 and -3.
            // Without this test 4, 31 would turn into 4, 31, 31.
            if (!has(31)) put(31);
            break;
          default:
            // Kinds outside 1 to 49 do not exist in mode 0 and are dropped; a list made up of them
            // alone ends with status 1.
            if (v >= 1 && v <= 49) put(v);
            break;
        }
      } else {
        switch (v) {
          case 1:
            put(51);
            break;
          case 2:
            put(52);
            put(53);
            break;
          case 3:
          case 13:
            put(54);
            break;
          case 4:
            put(55);
            put(1001);
            break;
          case 5:
          case 15:
            put(56);
            put(1002);
            break;
          case 6:
            put(1005);
            break;
          case 8:
          // These kinds have no counterpart in mode 1 and vanish without an error.
          case 21:
          case 22:
          case 23:
          case 24:
            break;
          default:
            // Kinds that already belong to mode 1, such as 51 or 1001, pass through unchanged, so
            // expanding a second time does no harm.
            put(v);
            break;
        }
      }
    }
  }
  out[n] = 0;
  status = full ? 12 : n == 0 ? 1 : 0;
}

void ctx_kindspre(const int32_t& code, const int32_t& mode, int32_t* out, int32_t& status) {
  static const int32_t k11[] = {1, 2, 3, 4, 0};
  static const int32_t k12[] = {51, 1005, 1001, 52, 53, 54, 55, 0};
  static const int32_t k13[] = {51,   101,  102, 103, 104, 105, 106, 107,
                                1001, 1005, 52,  53,  54,  55,  0};
  static const int32_t k14[] = {4, 3, 2, 1, 6, 0};
  static const int32_t k15[] = {55, 54, 53, 52, 1001, 1005, 51, 0};
  static const int32_t k16[] = {101, 1001, 51, 102, 103, 104, 105, 106,
                                107, 1005, 55, 54,  53,  52,  0};
  static const int32_t k17[] = {1, 2, 3, 4, 5, 0};
  static const int32_t k18[] = {51, 52, 53, 54, 55, 56, 1001, 1002, 1005, 0};
  static const int32_t k19[] = {51,   101,  102,  103,  104,  105,  106,  107,  1001,
                                1003, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108,
                                1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117,
                                1118, 1119, 52,   53,   54,   55,   56,   1002, 0};
  static const int32_t k99[19] = {1,   2,   3,    4,    51, 101, 102, 103, 104, 105,
                                  106, 107, 1001, 1005, 52, 53,  54,  55,  0};
  static const int32_t* const fixed[] = {k11, k12, k13, k14, k15, k16, k17, k18, k19};
  // This list mixes kinds of both modes and is copied without expansion; in mode 0 the expansion
  // would drop 51 and all above it.
  if (code == -99) {
    std::memcpy(out, k99, sizeof k99);
    status = 0;
    return;
  }
  int32_t scratch[CTX_KINDWORDS + 1];
  const int32_t* src = nullptr;
  if (code == -2 || code == -3) {
    const CTX_AUX& a = code == -2 ? ctx_disp : ctx_pickc;
    // The stored list has been expanded already and goes through ctx_kindsexp once more, which
    // fits it to the mode asked for. The extra word guarantees a terminator.
    std::memcpy(scratch, a.w + CA_KINDS, 4 * CTX_KINDWORDS);
    scratch[CTX_KINDWORDS] = 0;
    src = scratch;
  } else if (code <= -11 && code >= -19) {
    // Codes count downwards from -11: -14 gives index 3, which is k14.
    src = fixed[-11 - code];
  } else {
    out[0] = 0;
    status = 1;
    return;
  }
  ctx_kindsexp(src, mode, out, status);
}

// Updates four consecutive scope words, the last being the filter handle. An argument of -1 leaves
// its words alone, and so do model values not listed here, which ctx_set relies on after it has
// dealt with -5 and positive handles itself.
void ctx_setscope(const int32_t& scope, const int32_t& model, const int32_t& filter,
                  int32_t* words) {
  int32_t& ms = words[0];
  int32_t& vs = words[1];
  int32_t& mv = words[2];
  int32_t& fh = words[3];
  if (model == -2)
    ms = 1;
  else if (model == 0)
    ms = 0;
  else if (model == -3)
    ms = ovmode() == 2 ? 1 : 0;
  else if (model == -4)
    ms = -1;
  if (scope != -1) {
    uint32_t p = static_cast<uint32_t>(scope);
    // The byte is read as signed, so 0xFF becomes -1 and fails the range test, leaving the view
    // scope as it was. A scope of 0x0300 sets it to 3.
    int32_t b1 = static_cast<int8_t>((p >> 8) & 0xFFu);
    uint32_t b0 = p & 0xFFu;
    if (b1 >= 0 && b1 <= 8) vs = b1;
    if (b0 == 0 || b0 == 1) mv = b1;
  }
  if (filter == -99 || filter == -2) {
    release(fh);
    fh = -1;
  } else if (filter != -1 && filter != fh) {
    release(fh);
    fh = filter;
    // When the handle is unknown, addref turns the word into -1 and the context goes on without a
    // filter; no status reports it.
    addref(fh);
  }
}

// Changes the current context in a fixed order: walk, scope words of another context, model,
// element, scope and filter, kinds. The kinds come last because walk and element may both change
// the mode that decides their expansion. An error on the way returns at once, with the earlier
// changes kept.
void ctx_set(const int32_t& walk, const int32_t* kinds, const int32_t& elem, const int32_t& model,
             const int32_t& filter, int32_t& status) {
  int32_t* w = ctx_rec.w;
  status = 0;
  // The mode on entry is remembered so that kept kinds can be translated if it changes.
  const int32_t mode0 = w[CX_MODE];
  const int32_t k = kinds == nullptr ? -1 : kinds[0];
  bool loadfail = false;
  // Walk word.
  if (walk == CTX_WALKREFLIST) {
    w[CX_SELWALK] = 1;
    int32_t i = 0;
    for (; i < CTX_KINDWORDS - 1 && ctx_def.w[CA_KINDS + i] != 0; ++i)
      w[CX_KINDS + i] = ctx_def.w[CA_KINDS + i];
    w[CX_KINDS + i] = 0;
    // The old filter is released before the copy overwrites its handle, and the copied handle then
    // needs a reference of its own. The same pairing is used for the display and pick contexts
    // below.
    release(w[CX_FILT]);
    std::memcpy(w + CX_MSCOPE, ctx_def.w + CA_MSCOPE, 4 * 4);
    if (!addref(w[CX_FILT])) loadfail = true;
  } else if (walk != -1) {
    w[CX_SELWALK] = 0;
    uint32_t u = static_cast<uint32_t>(walk);
    // Byte 2 is the direction, byte 1 the mode and byte 0 the walk; a byte out of range keeps its
    // word. Thus 0x000102 sets direction 0, mode 1 and walk 2, while 0x00FF02 leaves the mode
    // alone.
    uint32_t b2 = (u >> 16) & 0xFFu, b1 = (u >> 8) & 0xFFu, b0 = u & 0xFFu;
    if (b2 <= 1) w[CX_DIR] = static_cast<int32_t>(b2);
    if (b1 <= 1) w[CX_MODE] = static_cast<int32_t>(b1);
    if (b0 <= 2) w[CX_WALK] = static_cast<int32_t>(b0);
  }
  // Scope words of the display or pick context.
  if (k == -2 || k == -3) {
    const CTX_AUX& a = k == -2 ? ctx_disp : ctx_pickc;
    release(w[CX_FILT]);
    std::memcpy(w + CX_MSCOPE, a.w + CA_MSCOPE, 4 * 4);
    if (!addref(w[CX_FILT])) loadfail = true;
  }
  // Model.
  if (model == -5) {
    w[CX_MSCOPE] = 1;
    // With the overlay slot current, the model reported by actvmd is selected instead, provided it
    // has a record.
    if (md_ctl.curmdl == MD_SLOT_OVERLAY) {
      int32_t mode = 1, h = 0;
      actvmd(&mode, &h);
      if (md_recaddr(h) != 0) md_select(h);
    }
  } else if (model >= 1) {
    md_select(model);
    w[CX_MSCOPE] = 0;
  }
  // Element or scope word.
  int32_t scope = elem;
  if (elem > 0) {
    int32_t* rec = md_recptr(0);
    ELEM_REF e{md_curhdl(), elem};
    w[CX_VSCOPE] = 0;
    // The value 4 is not used as an offset: it stands for the current main view record in mode 0
    // and for the default filter record in mode 1.
    if (elem == 4) {
      w[CX_VSCOPE] = 1;
      if (w[CX_MODE] == 0) {
        e.off = rec != nullptr ? rec[MR_MAINVIEW] : 0;
      } else {
        ELEM_REF b, d, a, s, p, s2;
        int32_t fl = 0, v = 0, v3 = 0, st = 0;
        md_getfiltrecs(0, b, d, a, s, fl, p, v, s2, v3, st);
        e.off = st == 0 ? d.off : 0;
      }
    }
    int32_t t = 0, sub = 0;
    el_gettypes(e, t, sub);
    if (rec == nullptr || e.off == 0) {
      // The element's type decides what becomes current and sets the mode: view records (20600,
      // 20601) give mode 0, filter records (20501, 20502) mode 1. Making a view current clears the
      // words of the levels below it, so no container or view of the former one stays behind.
      status = 1;
    } else if (t == 20600) {
      rec[MR_MAINVIEW] = e.off;
      rec[MR_AUXVIEW] = rec[MR_VIEWCONT] = rec[MR_VIEWREC] = 0;
      w[CX_MODE] = 0;
    } else if (t == 20601) {
      if (sub == 20) {
        rec[MR_VIEWREC] = e.off;
        rec[MR_VIEWCONT] = el_getlink(e);
      } else {
        rec[MR_AUXVIEW] = e.off;
        rec[MR_VIEWCONT] = rec[MR_VIEWREC] = 0;
      }
      w[CX_MODE] = 0;
    } else if (t == 20501) {
      int32_t fl = 0, st = 0;
      ELEM_REF act{0, 0};
      md_getfiltrec(fl, act, st);
      // The default record needs no entry of its own; switching the active one off is enough.
      if (st == 0 && fl == 1) md_setfiltrec(0, act, status);
      w[CX_MODE] = 1;
    } else if (t == 20502) {
      md_setfiltrec(1, e, status);
      w[CX_MODE] = 1;
    } else {
      status = 1;
    }
    w[CX_MSCOPE] = 0;
    // The offset has been used up; passed on, it would be taken for packed scope bytes.
    scope = -1;
  }
  if (status != 0) return;
  if (loadfail) {
    status = 7;
    return;
  }
  ctx_setscope(scope, model, filter, w + CX_MSCOPE);
  // Kinds.
  if (k >= 1) {
    ctx_kindsexp(kinds, w[CX_MODE], w + CX_KINDS, status);
  } else if (k == -1) {
    // Kept kinds belong to the former mode: on a change from 0 to 1 the list 1, 2 has to become
    // 51, 52, 53.
    if (w[CX_MODE] != mode0) {
      int32_t scratch[CTX_KINDWORDS];
      std::memcpy(scratch, w + CX_KINDS, sizeof scratch);
      ctx_kindsexp(scratch, w[CX_MODE], w + CX_KINDS, status);
    }
  } else {
    ctx_kindspre(k, w[CX_MODE], w + CX_KINDS, status);
  }
}

// Writes eight words: current page and model, the handle, four view words, the active filter
// record and a position that ctx_push may fill in. With page 2 and model 5 current, s[0] is
// 0x0205, and handle 3 without a page is completed to 0x0203.
void ctx_savemdl(const int32_t& handle, int32_t* s) {
  s[0] = ((md_ctl.curpage & 0xFF) << 8) | (md_ctl.curmdl & 0xFF);
  int32_t h = handle;
  if (((static_cast<uint32_t>(h) >> 8) & 0xFFu) == 0)
    h = static_cast<int32_t>((static_cast<uint32_t>(h) & 0xFFFF00FFu) |
                             (static_cast<uint32_t>(md_ctl.curpage & 0xFF) << 8));
  s[1] = h;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) {
    // -1 marks a model without a record, and ctx_restmdl then leaves the view words alone.
    s[2] = -1;
    s[3] = s[4] = s[5] = 0;
  } else {
    s[2] = rec[MR_MAINVIEW];
    s[3] = rec[MR_AUXVIEW];
    s[4] = rec[MR_VIEWCONT];
    s[5] = rec[MR_VIEWREC];
  }
  s[6] = 0;
  if (rec != nullptr) {
    // md_getfiltrec reads the current model, so the saved one is selected for the call and s[0]
    // brings the former one back.
    md_select(h);
    int32_t fl = 0, st = 0;
    ELEM_REF r{0, 0};
    md_getfiltrec(fl, r, st);
    if (fl == 1 && st == 0) s[6] = r.off;
  }
  md_select(s[0]);
  s[7] = 0;
}

void ctx_restmdl(const int32_t* s) {
  int32_t st = 0;
  if (s[6] != 0) {
    md_setfiltrec(1, ELEM_REF{s[1], s[6]}, st);
  } else {
    int32_t fl = 0;
    ELEM_REF act{0, 0};
    md_getfiltrec(fl, act, st);
    if (st == 0 && fl == 1) md_setfiltrec(0, act, st);
  }
  if (s[7] > 0) sel_setpos(s[7]);
  md_select(s[0]);
  int32_t* rec = md_recptr(s[1]);
  if (s[2] >= 0 && rec != nullptr) {
    rec[MR_MAINVIEW] = s[2];
    rec[MR_AUXVIEW] = s[3];
    rec[MR_VIEWCONT] = s[4];
    rec[MR_VIEWREC] = s[5];
  }
}

void ctx_push(const int32_t& walk, const int32_t* kinds, const int32_t& elem, const int32_t& model,
              const int32_t& filter, int32_t& status) {
  int32_t* w = ctx_rec.w;
  // The saved state goes into the record so that the pushed copy carries it; a push that
  // cannot grow the stack leaves the current record as it was.
  int32_t kept[8];
  std::memcpy(kept, w + CX_SVMDL, sizeof kept);
  // The state saved is that of the model about to be selected, if one is given, since that is the
  // one ctx_set may change.
  ctx_savemdl(model >= 1 ? model : md_curhdl(), w + CX_SVMDL);
  if (w[CX_SELWALK] == 1) sel_getpos(w[CX_SVPOS]);
  stack_push(ctx_stack, w, status);
  if (status != 0) {
    std::memcpy(w + CX_SVMDL, kept, sizeof kept);
    return;
  }
  // The handle now sits in two records. Without this second reference, a filter change in ctx_set
  // would release the one the stacked copy depends on.
  if (w[CX_FILT] != -1) {
    int32_t st = 0;
    el_fltref(w[CX_FILT], st);
  }
  // A failure here leaves the record pushed, so a nonzero status does not tell whether a pop is
  // due; ctx_nth compares the stack depth for that.
  ctx_set(walk, kinds, elem, model, filter, status);
}

void ctx_pop(int32_t& status) {
  int32_t* w = ctx_rec.w;
  // The current reference is given back before the saved record, which brings its own, overwrites
  // the handle. On an empty stack the word is set to -1 so that a further pop releases nothing
  // twice.
  release(w[CX_FILT]);
  if (!stack_pop(ctx_stack, w)) {
    status = 1;
    w[CX_FILT] = -1;
    return;
  }
  status = 0;
  ctx_restmdl(w + CX_SVMDL);
}

void ctx_popto(int32_t depth, int32_t& status) {
  status = 0;
  if (ctx_stack.top > depth) ctx_pop(status);
}

// Moves the top saved state to another model: what it held is restored first, then the state of
// handle is saved in its place. The position is taken out beforehand, so that restoring does not
// move the selection list, and is handed to the current record.
void ctx_resave(const int32_t& handle) {
  if (ctx_stack.base == 0 || ctx_stack.top <= 0) return;
  int32_t* top = stack_rec(ctx_stack, ctx_stack.top - 1);
  int32_t pos = top[CX_SVPOS];
  top[CX_SVPOS] = 0;
  ctx_restmdl(top + CX_SVMDL);
  ctx_savemdl(handle, top + CX_SVMDL);
  ctx_rec.w[CX_SVPOS] = pos;
}

void ctx_setaux1(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                 const int32_t& filter, int32_t& status) {
  set_aux(ctx_disp, kinds, scope, model, filter, status);
}
void ctx_setaux2(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                 const int32_t& filter, int32_t& status) {
  set_aux(ctx_pickc, kinds, scope, model, filter, status);
}

void ctx_pushaux1(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                  const int32_t& filter, int32_t& status) {
  stack_push(ctx_dispstack, ctx_disp.w, status);
  if (status != 0) return;
  // As in ctx_push, the stacked copy and the current record each need a reference. No model state
  // is saved for this context.
  if (ctx_disp.w[CA_FILT] != -1) {
    int32_t st = 0;
    el_fltref(ctx_disp.w[CA_FILT], st);
  }
  ctx_setaux1(kinds, scope, model, filter, status);
}
void ctx_pushaux2(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                  const int32_t& filter, int32_t& status) {
  stack_push(ctx_pickstack, ctx_pickc.w, status);
  if (status != 0) return;
  if (ctx_pickc.w[CA_FILT] != -1) {
    int32_t st = 0;
    el_fltref(ctx_pickc.w[CA_FILT], st);
  }
  ctx_setaux2(kinds, scope, model, filter, status);
}

void ctx_popaux1(int32_t& status) {
  // Give back, then overwrite, as in ctx_pop; status 1 tells that the stack was empty.
  release(ctx_disp.w[CA_FILT]);
  if (!stack_pop(ctx_dispstack, ctx_disp.w)) {
    ctx_disp.w[CA_FILT] = -1;
    status = 1;
    return;
  }
  status = 0;
}
void ctx_popaux2(int32_t& status) {
  release(ctx_pickc.w[CA_FILT]);
  if (!stack_pop(ctx_pickstack, ctx_pickc.w)) {
    ctx_pickc.w[CA_FILT] = -1;
    status = 1;
    return;
  }
  status = 0;
}

void ctx_setdefault(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                    const int32_t& filter, int32_t& status) {
  status = 0;
  // An empty list is stored as -1, 0 here; passed to set_auxkinds it would count as an unknown
  // preset and fail with status 1.
  if (kinds != nullptr && kinds[0] == 0) {
    ctx_def.w[CA_KINDS] = -1;
    ctx_def.w[CA_KINDS + 1] = 0;
  } else {
    set_auxkinds(kinds, ctx_def.w + CA_KINDS, status);
  }
  ctx_setscope(scope, model, filter, ctx_def.w + CA_MSCOPE);
}

void ctx_setpickkinds(const int32_t* kinds, const int32_t& mscope) {
  // A null list becomes code 0, which no preset answers, so the kinds and the flag stay and only
  // the model scope is set.
  int32_t k = kinds == nullptr ? 0 : kinds[0];
  int32_t out[CTX_KINDWORDS];
  int32_t st = 0;
  if (k < 1)
    ctx_kindspre(k, ctx_rec.w[CX_MODE], out, st);
  else
    ctx_kindsexp(kinds, ctx_rec.w[CX_MODE], out, st);
  if (st == 0) {
    std::memcpy(ctx_pick.w + CP_KINDS, out, sizeof out);
    ctx_pick.w[CP_FLAG] = 1;
  }
  // Scope 0 turns into 1 while the overlay mode is 2; other values are stored as given.
  ctx_pick.w[CP_MSCOPE] = mscope == 0 && ovmode() == 2 ? 1 : mscope;
}

void ctx_getpickflag(int32_t& flag) {
  flag = ctx_pick.w[CP_FLAG];
}
void ctx_setpickflag(const int32_t& flag) {
  ctx_pick.w[CP_FLAG] = flag;
}

// Counts the elements the current context yields, up to n: with three elements and n 5 the count
// is 3. The walk runs under a pushed copy with all settings kept, so the pop brings back the state
// from before it.
void ctx_nth(const int32_t& n, int32_t& count) {
  count = 0;
  const int32_t keep = -1;
  const int32_t kinds[1] = {-1};
  int32_t st = 0;
  const int32_t depth = ctx_stack.top;
  ctx_push(keep, kinds, keep, keep, keep, st);
  // A failed growth of the stack pushed nothing: pop only what was pushed.
  if (ctx_stack.top == depth) return;
  if (st == 0) {
    ELEM_REF p{0, 0}, q{0, 0};
    while (count < n && ctx_next(p, q) != 0) {
      ++count;
      // Each element found is the starting point for the next call.
      p = q;
    }
  }
  int32_t ps = 0;
  ctx_pop(ps);
}

// Empties the three stacks and sets the starting kinds and scopes. The pops restore the saved
// model states from the innermost to the outermost, and the pop that meets an empty stack also
// drops the filter left over; the bound only guards against an endless loop.
void ctx_cmdreset() {
  int32_t st = 0;
  for (int32_t g = 0; g < 1 << 20; ++g) {
    ctx_pop(st);
    if (st == 1) break;
  }
  for (int32_t g = 0; g < 1 << 20; ++g) {
    ctx_popaux2(st);
    if (st == 1) break;
  }
  for (int32_t g = 0; g < 1 << 20; ++g) {
    ctx_popaux1(st);
    if (st == 1) break;
  }
  const int32_t keep = -1;
  const int32_t rk[] = {1, 2, 3, 4, 5, 0};
  const int32_t pk[] = {1, 2, 3, 4, 0};
  const int32_t dk[] = {4, 3, 2, 1, 6, 0};
  // The walk word is kept, so the lists below are expanded for whichever mode the pops have left.
  ctx_set(keep, rk, ctx_scopeword(0), -3, -99, st);
  ctx_setaux2(pk, ctx_scopeword(0), -3, -99, st);
  ctx_setaux1(dk, ctx_scopeword(1), -2, -99, st);
}

// Reads the words of the base record, changes them and writes them back. Mode 1 makes e the active
// record, mode 0 clears the active record and its set; the default record in w[1] is not touched.
// The model is taken from e.hdl in mode 0 too.
void md_setfiltrec(const int32_t& mode, const ELEM_REF& e, int32_t& status) {
  ELEM_REF base{0, 0};
  int32_t w[16] = {};
  int32_t n = 0;
  if (!filtwords(e.hdl, base, w, n)) {
    status = 1;
    return;
  }
  w[0] = mode;
  if (mode == 1) {
    w[2] = e.off;
    int32_t v1 = 0, v2 = 0, st = 0;
    ELEM_REF set{0, 0};
    el_findset(e, v1, v2, set, st);
    w[3] = st == 0 ? set.off : 0;  // a record outside any active set has none
  } else {
    w[2] = w[3] = 0;
  }
  el_putblock(base, 1, 0, n, w, status);
}

void md_getfiltrec(int32_t& flag, ELEM_REF& rec, int32_t& status) {
  ELEM_REF base{0, 0};
  int32_t w[16] = {};
  int32_t n = 0;
  if (!filtwords(0, base, w, n)) {
    flag = 0;
    rec = ELEM_REF{0, 0};
    status = 2;
    return;
  }
  flag = w[0];
  // With the flag off this is the default record, so a nonzero offset alone does not mean that a
  // record is active; callers test the flag.
  rec = ELEM_REF{base.hdl, w[0] == 1 ? w[2] : w[1]};
  status = 0;
}

void md_getfiltrecs(const int32_t& model, ELEM_REF& base, ELEM_REF& deflt, ELEM_REF& active,
                    ELEM_REF& set, int32_t& flag, ELEM_REF& partner, int32_t& value, ELEM_REF& sub2,
                    int32_t& sub3, int32_t& status) {
  int32_t w[16] = {};
  int32_t n = 0;
  base = deflt = active = set = partner = sub2 = ELEM_REF{model, 0};
  flag = value = sub3 = 0;
  if (!filtwords(model, base, w, n)) {
    status = 1;
    return;
  }
  int32_t h = base.hdl;
  deflt = ELEM_REF{h, w[1]};
  active = ELEM_REF{h, w[2]};
  set = ELEM_REF{h, w[3]};
  flag = w[0];
  // An active flag without a record falls back to the default one, which md_getfiltrec does not
  // do. Partner, value and the sub-record words are read from the record chosen here.
  ELEM_REF cur = flag == 1 && w[2] != 0 ? active : deflt;
  if (cur.off == 0) {
    status = 1;
    return;
  }
  int32_t v[2];
  recvals(cur, 4, v);
  partner = ELEM_REF{h, v[0]};
  value = v[1];
  recvals(cur, 2, v);
  sub2 = ELEM_REF{h, v[0]};
  recvals(cur, 3, v);
  sub3 = v[0];
  status = 0;
}

// Answers for an active record alone and gives status 1 where md_getfiltrecs would use the
// default. One stored value is enough; a missing second one yields value 0.
void md_filtpartner(ELEM_REF& partner, int32_t& value, int32_t& status) {
  partner = ELEM_REF{0, 0};
  value = 0;
  int32_t fl = 0;
  ELEM_REF act{0, 0};
  md_getfiltrec(fl, act, status);
  if (status != 0 || fl != 1 || act.off == 0) {
    status = 1;
    return;
  }
  int32_t v[2];
  int32_t kind2 = 0, form = 0, count = 0, st = 0;
  int32_t buf[16] = {};
  el_getvals(act, 4, 0, kind2, form, count, buf, 16, st);
  if (st != 0 || count < 1) {
    status = 1;
    return;
  }
  v[0] = buf[0];
  v[1] = count >= 2 ? buf[1] : 0;
  partner = ELEM_REF{act.hdl, v[0]};
  value = v[1];
  status = 0;
}

// Writes the pick-kind record, and flag ends up in its model scope word, not in CP_FLAG.
void ctx_setaux1kinds(const int32_t* kinds, const int32_t& flag) {
  ctx_setpickkinds(kinds, flag);
}
