// Look-ups around named notes.
#include "annotation/txtnote.h"

#include "annotation/dimelem.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "ui/txcopy.h"

namespace {

// The view-set link key of a parametric element and the elements that belong to it.
constexpr int32_t kParamKey = 31;
// The text documents' and the notes' element kinds.
constexpr int32_t kDocKind = 24;
constexpr int32_t kNoteKind = 21;
// The view-scope word of the walks over the current model.
constexpr auto kScope = static_cast<int32_t>(0xFFFF0101u);
// Most view-set sub-records of one element looked at for a note's owner.
constexpr int32_t kSubsMax = 64;

// The next element of an element kind after cursor over the current model, for which
// take() holds; 1 found, 0 at the end, -1 the walk cannot be set up. The context is popped
// on every way out.
template <class Take>
int32_t next_of_kind(int32_t kind, const ELEM_REF& from, ELEM_REF& next, Take take) {
  const ELEM_REF cursor = from;  // cursor and next may be one reference
  next = ELEM_REF{0, 0};
  const int32_t kinds[2] = {kind, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, kScope, 0, -99, st);
  if (st != 0 || ctx_stack.top == depth) {
    ctx_popto(depth, st);
    return -1;
  }
  // Each step yields a further element of the model: the walk ends within its count.
  const int32_t* rec = md_recptr(md_curhdl());
  const int32_t bound = rec != nullptr ? rec[MR_ELEMEND] : 0;
  ELEM_REF p = cursor, n{0, 0};
  int32_t found = 0;
  for (int32_t guard = 0; guard <= bound && ctx_next(p, n) != 0; ++guard) {
    if (take(n)) {
      next = n;
      found = 1;
      break;
    }
    p = n;
  }
  ctx_popto(depth, st);
  return found;
}

// Erases an element's picture and draws it again from its display structures.
void redisplay(const ELEM_REF& e) {
  int32_t r = 0;
  dp_elem(5, 1, e, r);
  dp_elem(5, 0, e, r);
}

// Sets a display state on an element and its members and redisplays it.
void mark(int32_t state, const ELEM_REF& e) {
  el_setattrs_tree(state, e);
  redisplay(e);
}

}  // namespace

bool txt_isnote(const ELEM_REF& e) {
  if (!el_reflive(e)) return false;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  return type == 1002 && sub >= 50 && sub <= 52;
}

void txt_getname(const ELEM_REF& e, TEXT16* name, int32_t& status) {
  name[0] = TX_END;
  ELEM_REF text = e;
  if (!txt_isnote(e)) {
    if (!el_reflive(e) || !dim_istype(el_gettype(e))) {
      status = 103;
      return;
    }
    int32_t st = 0;
    dim_findtext(e, text, st);
    if (st != 0) {
      status = 26;
      return;
    }
  }
  int32_t st = 0;
  el_getname16(text, name, st);
  status = st == 0 ? 0 : 26;
  if (status != 0) name[0] = TX_END;
}

void txt_nextdoc(const ELEM_REF& cursor, TEXT16* name, ELEM_REF& next) {
  name[0] = TX_END;
  if (next_of_kind(kDocKind, cursor, next, [](const ELEM_REF&) { return true; }) != 1) {
    next = ELEM_REF{0, 0};
    return;
  }
  int32_t st = 0;
  el_getname16(next, name, st);
  if (st != 0) name[0] = TX_END;
}

void txt_nextnote(const ELEM_REF& cursor, ELEM_REF& next, int32_t& status) {
  const int32_t r = next_of_kind(kNoteKind, cursor, next, txt_isnote);
  status = r == 1 ? 0 : r == 0 ? 201 : -1;
}

int32_t txt_findnote(const TEXT16* name, ELEM_REF& note) {
  note = ELEM_REF{0, 0};
  const int32_t found = next_of_kind(kNoteKind, ELEM_REF{0, 0}, note, [&](const ELEM_REF& n) {
    if (!txt_isnote(n)) return false;
    TEXT16 have[EL_NAME16MAX + 1];
    int32_t st = 0;
    txt_getname(n, have, st);
    if (st != 0) return false;
    int32_t cmp = 1;
    tx_cmpr(have, name, cmp);
    return cmp == 0;
  });
  if (found != 1) note = ELEM_REF{0, 0};
  return found == 1 ? 1 : 0;
}

void txt_owner(const ELEM_REF& text, ELEM_REF& owner, int32_t* types) {
  owner = ELEM_REF{0, 0};
  types[0] = types[1] = 0;
  if (!el_reflive(text)) return;
  ELEM_REF r{0, 0};
  if (el_relfind(text, r) == 0) {
    el_getrels(text, 1, 0, &r);
    if (r.off == 0 || !el_reflive(r) || el_gettype(r) != 3011) return;
  }
  owner = r;
  el_gettypes(r, types[0], types[1]);
}

void txt_noteowner(const ELEM_REF& note, ELEM_REF& owner, int32_t& status) {
  owner = ELEM_REF{0, 0};
  if (!txt_isnote(note)) {
    status = 103;
    return;
  }
  int32_t count = 0, codes[kSubsMax], kinds[kSubsMax], counts[kSubsMax];
  el_viewsubs(note, kSubsMax, count, codes, kinds, counts);
  for (int32_t i = 0; i < count && i < kSubsMax; ++i) {
    if (codes[i] != 34001 || counts[i] <= 0) continue;
    int32_t st = 0;
    el_getviewsub(34001, kinds[i], note, 1, 0, &owner, st);
    if (st == 0 && owner.off != 0) {
      status = 14;
      return;
    }
    owner = ELEM_REF{0, 0};
  }
  int32_t types[2] = {0, 0};
  txt_owner(note, owner, types);
  if (owner.off == 0) {
    status = 13;
    return;
  }
  if (dim_istype(types[0])) {
    status = 0;
    return;
  }
  owner = ELEM_REF{0, 0};
  status = 103;
}

void pa_getdims(const ELEM_REF& e, int32_t& count, ELEM_REF* dims, int32_t& status) {
  count = 0;
  ELEM_REF ent[TXT_DIMSMAX];
  el_getviewsub(-34000, kParamKey, e, TXT_DIMSMAX, 0, ent, status);
  if (status != 0) return;
  for (const ELEM_REF& x : ent) {
    if (x.off == 0 || !el_reflive(x)) continue;
    ELEM_REF r{0, 0};
    el_getrels(x, 1, 0, &r);
    if (r.off != 0 && el_reflive(r) && dim_istype(el_gettype(r))) dims[count++] = r;
  }
}

void dim_gettxtel(const ELEM_REF& e, int32_t& count, ELEM_REF* refs, int32_t& status) {
  count = 0;
  int32_t have = 0, codes[kSubsMax], kinds[kSubsMax], counts[kSubsMax];
  el_viewsubs(e, kSubsMax, have, codes, kinds, counts);
  int32_t entries = 0;
  for (int32_t i = 0; i < have && i < kSubsMax; ++i)
    if (kinds[i] == kParamKey) {
      entries = counts[i];
      break;
    }
  ELEM_REF one{0, 0};
  el_getviewsub(-34000, kParamKey, e, 1, 0, &one, status);
  if (status != 0) return;
  // Every entry is looked at until five dimensions are had.
  for (int32_t p = 0; p < entries && count < TXT_DIMSMAX; ++p) {
    ELEM_REF x{0, 0};
    int32_t st = 0;
    el_getviewsub(-34000, kParamKey, e, 1, p, &x, st);
    if (st != 0) break;
    if (x.off != 0 && el_reflive(x) && dim_istype(el_gettype(x))) refs[count++] = x;
  }
}

void dim_markdisp(const int32_t& mode, const ELEM_REF& e) {
  if (mode < 0 || mode > 2 || !el_reflive(e)) return;
  ELEM_REF target = e;
  bool has_text = true;
  ELEM_REF dims[TXT_DIMSMAX];
  int32_t ndims = 0;
  if (dim_istype(el_gettype(e))) {
    ELEM_REF text{0, 0};
    int32_t st = 0;
    dim_findtext(e, text, st);
    has_text = st == 0 && text.off != 0;
    if (has_text) {
      ELEM_REF owner{0, 0};
      el_getviewsub(-34000, kParamKey, text, 1, 0, &owner, st);
      if (st == 0 && owner.off != 0 && el_reflive(owner)) {
        target = owner;
        pa_getdims(owner, ndims, dims, st);
        if (st != 0) ndims = 0;
      }
    }
  }
  switch (mode) {
    case 0:
      mark(0, target);
      for (int32_t i = 0; i < ndims; ++i) mark(0, dims[i]);
      break;
    case 1:
      mark(has_text ? 3 : 1, target);
      for (int32_t i = 0; i < ndims; ++i) {
        const int32_t d = el_getdisp(dims[i]);
        if (d == 0 || d == 2) mark(3, dims[i]);
      }
      break;
    default:
      mark(2, target);
      for (int32_t i = 0; i < ndims; ++i)
        if (el_getdisp(dims[i]) != 0) mark(2, dims[i]);
      break;
  }
}
