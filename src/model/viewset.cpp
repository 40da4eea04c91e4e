// View sets and the view-set node chain.
#include "model/viewset.h"

#include <cstring>

#include "base/memory.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "ui/txcopy.h"

// The value -99 marks a filter that set_filter has yet to build.
MD_VSCHAIN md_vschain{0, 0, -99, -99};

void md_vsstart() {
  md_vschain = MD_VSCHAIN{0, 0, -99, -99};
}

namespace {

constexpr int32_t kCode = 38000;
constexpr int32_t kLink = 60;

int32_t* node_words(int32_t node) {
  return arena_as<int32_t>(static_cast<addr32>(node));
}

// The 38000 sub-record (sub) of e: 1 when present, with its form.
bool find38(const ELEM_REF& e, int32_t sub, int32_t& form) {
  int32_t count = 0, fsub = 0, st = 0;
  return el_findsub(e, kCode, sub, form, count, fsub, st) != 0 && st == 0;
}

// Adds the sub-record with the table's form and count, or replaces its values keeping
// the form found.
void write38(const ELEM_REF& e, int32_t sub, int32_t form, int32_t n, const int32_t* v,
             int32_t& status) {
  int32_t f = 0;
  if (!find38(e, sub, f))
    el_putsub(e, kCode, sub, form, n, v, status);
  else
    el_subset(e, kCode, sub, f, n, v, status);
}

void read38(const ELEM_REF& e, int32_t sub, int32_t n, int32_t* v, int32_t& status) {
  int32_t form = 0, nread = 0;
  // Zeroed before the read as well as after a failure, so words that a short sub-record does not
  // supply read as 0.
  for (int32_t i = 0; i < n; ++i) v[i] = 0;
  el_propget(e, kCode, sub, n, 0, form, v, nread, status);
  if (status != 0)
    for (int32_t i = 0; i < n; ++i) v[i] = 0;
}

// The set filter (type 3025 sub-type 0, display state 0, header word 0 bit 27), built on
// first use; false when it cannot be built.
bool set_filter(int32_t& handle) {
  // A kept handle is used only while its filter still exists. If building fails, the partial
  // filter is freed and the handle stays unchanged, so the next call tries again.
  if (handle != -99 && el_fltget(handle) != nullptr) return true;
  int32_t h = -1, st = 0;
  el_fltnew(h, st);
  if (st != 0 || h < 0) return false;
  const int32_t types[1] = {3025}, subs[1] = {0}, zero[1] = {0};
  el_flttype(h, 1, 1, types, subs, st);
  if (st == 0) el_fltattr(h, 1, 5, 1, zero, st);
  if (st == 0) el_fltattr(h, 1, 18, 0, zero, st);
  if (st != 0) {
    int32_t s2 = 0;
    el_fltfree(h, s2);
    return false;
  }
  handle = h;
  return true;
}

// Walks the set elements of a model scope (-2: the models of the scope; else a handle).
template <typename F>
void set_walk(int32_t& filter, int32_t model, F&& f) {
  if (!set_filter(filter)) return;
  const int32_t kinds[2] = {5, 0};
  int32_t st = 0;
  const int32_t depth = ctx_stack.top;
  ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0201u), model, filter, st);
  if (st == 0) {
    ELEM_REF p{0, 0}, n{0, 0};
    while (ctx_next(p, n) != 0) {
      // Elements that fail el_vsref2 are skipped without ending the walk; the callback ends it by
      // returning false.
      if (el_vsref2(n) != 0 && !f(n)) break;
      p = n;
    }
  }
  // A push that could not grow the stack pushed nothing: pop only what was pushed, never
  // the caller's context.
  int32_t s2 = 0;
  if (ctx_stack.top > depth) ctx_pop(s2);
}

void release_all() {
  int32_t node = md_vschain.head;
  for (int32_t k = 0; node != 0 && k <= md_vschain.count; ++k) {
    // The link is read before the node's memory is released. The count bounds the loop, so a chain
    // that runs in a circle cannot hold it forever.
    int32_t next = node_words(node)[VS_NEXT];
    int32_t zone = 0;
    rlvmem(&zone, node);
    node = next;
  }
  md_vschain.head = 0;
  md_vschain.count = 0;
}

// Handles are compared with md_same and not by value, so the offset test alone does not decide.
bool same_elem(const int32_t* w, const ELEM_REF& e) {
  return w[VS_ELEM + 1] == e.off && md_same(w[VS_ELEM], e.hdl) != 0;
}

}  // namespace

// Returns 1 and the set that e is linked to; otherwise returns 0 with set cleared.
int32_t el_vsref(const ELEM_REF& e, ELEM_REF& set) {
  int32_t st = 0;
  el_getviewsub(34000, kLink, e, 1, 0, &set, st);
  if (st != 0 || set.off == 0) {
    set = ELEM_REF{0, 0};
    return 0;
  }
  return 1;
}

int32_t el_vsref2(const ELEM_REF& e) {
  ELEM_REF r{0, 0};
  int32_t st = 0;
  el_getviewsub(34001, kLink, e, 1, 0, &r, st);
  // Status 12 also counts as yes, so the answer does not promise a usable reference; the one read
  // is dropped.
  return st == 0 || st == 12 ? 1 : 0;
}

// The number is stored on the set when e is linked to one, otherwise on e itself. With a link, or
// when e passes el_vsref2, 1 to 32 are allowed. Other elements also accept 0, which removes the
// stored number. So 0 on a linked element gives -100, as 33 does on any.
void el_vssetnum(const ELEM_REF& e, const int32_t& number, int32_t& status) {
  ELEM_REF set{0, 0};
  ELEM_REF target = e;
  int32_t lowest = 0;
  if (el_vsref(e, set) != 0) {
    target = set;
    lowest = 1;
  } else if (el_vsref2(e) != 0) {
    lowest = 1;
  }
  if (number < lowest || number > 32) {
    status = -100;
    return;
  }
  int32_t form = 0;
  status = 0;
  bool has = find38(target, 0, form);
  if (lowest == 0 && number == 0) {
    if (has) el_subcut(target, kCode, 0, 1, -1, status);
    return;
  }
  if (!has)
    el_putsub(target, kCode, 0, 3, 1, &number, status);
  else
    el_subset(target, kCode, 0, form, 1, &number, status);
}

void el_vsgetnum(const ELEM_REF& e, int32_t& number, int32_t& status) {
  ELEM_REF set{0, 0};
  // Follows the same link as el_vssetnum, so a number set through a linked element is read back
  // from the set.
  ELEM_REF target = el_vsref(e, set) != 0 ? set : e;
  read38(target, 0, 1, &number, status);
}

void el_vssetval(const ELEM_REF& e, const int32_t& value, int32_t& status) {
  write38(e, 1, 3, 1, &value, status);
}
void el_vsgetval(const ELEM_REF& e, int32_t& value, int32_t& status) {
  read38(e, 1, 1, &value, status);
}

void el_vssetname(const ELEM_REF& e, const TEXT16* name, int32_t& status) {
  int32_t w[10];
  // Ten words are copied whatever the length of the name, so the caller's buffer must hold 20
  // characters even for a short one.
  std::memcpy(w, name, sizeof w);
  write38(e, 2, 7, 10, w, status);
}
void el_vsgetname(const ELEM_REF& e, TEXT16* name, int32_t& status) {
  int32_t w[10];
  read38(e, 2, 10, w, status);
  std::memcpy(name, w, sizeof w);
  // The stored name may fill all 20 characters without an end mark, so one is added; name needs
  // room for 21.
  name[20] = TX_END;
}

void el_vssetext(const ELEM_REF& e, const int32_t* words, int32_t& status) {
  write38(e, 3, 5, 7, words, status);
}
void el_vsgetext(const ELEM_REF& e, int32_t* words, int32_t& status) {
  read38(e, 3, 7, words, status);
}

// New sets may take numbers 1 to 20, a narrower range than el_vssetnum accepts. The range is
// tested first, so the name search runs only for a valid number; -101 means the name is taken.
void el_vschknew(const int32_t& number, const TEXT16* name, int32_t& status) {
  if (number < 1) {
    status = -103;
  } else if (number >= 21) {
    status = -102;
  } else {
    ELEM_REF s{0, 0};
    status = el_vsbyname(name, s) != 0 ? -101 : 0;
  }
}

int32_t el_vsbyname(const TEXT16* name, ELEM_REF& set) {
  set = ELEM_REF{0, 0};
  TEXT16 want[21];
  std::memcpy(want, name, 20 * sizeof(TEXT16));
  want[20] = TX_END;
  // Only the current model is searched, and the first match ends the walk. r starts at 1, so only
  // a comparison that reports 0 counts as equal.
  set_walk(md_vschain.filter2, md_curhdl(), [&](const ELEM_REF& s) {
    TEXT16 have[21];
    int32_t st = 0, r = 1;
    el_vsgetname(s, have, st);
    tx_cmpr(want, have, r);
    if (r == 0) {
      set = s;
      return false;
    }
    return true;
  });
  return set.off != 0 ? 1 : 0;
}

namespace {
// In overlay modes 1 and 2 the default number lives on element 1 of the overlay model, otherwise
// on element 1 of the current one. Setting and reading both come here, so they agree on the place
// as long as the mode and current model stay the same.
ELEM_REF def_root() {
  int32_t m = md_ctl.ovmode == 1 || md_ctl.ovmode == 2 ? MD_SLOT_OVERLAY : md_curhdl();
  return ELEM_REF{m, 1};
}
}  // namespace

void md_vssetdef(const int32_t& number) {
  int32_t st = 0;
  write38(def_root(), 100, 3, 1, &number, st);
  // Setting 0 leaves the chain as it is; any other number rebuilds it.
  if (number != 0) md_vslist();
}

int32_t md_vsdefault() {
  int32_t v = 0, st = 0;
  read38(def_root(), 100, 1, &v, st);
  return st == 0 ? v : 0;
}

void md_vslist() {
  // Old nodes go first, since md_vsnode does not look for an existing node and would add each set
  // twice.
  release_all();
  set_walk(md_vschain.filter, -2, [](const ELEM_REF& s) {
    int32_t st = 0;
    md_vsnode(s, st);
    return true;
  });
}

void md_vslistm(const int32_t& flag, const int32_t& model) {
  if (flag != 0) {
    set_walk(md_vschain.filter, model, [](const ELEM_REF& s) {
      int32_t st = 0;
      md_vsnode(s, st);
      return true;
    });
    return;
  }
  int32_t node = md_vschain.head;
  for (int32_t k = 0; node != 0 && k <= md_vschain.count + 1; ++k) {
    const int32_t* w = node_words(node);
    // md_vsnoderm releases the node, so the link has to be read beforehand.
    int32_t next = w[VS_NEXT];
    if (md_same(w[VS_ELEM], model) != 0) {
      int32_t st = 0;
      md_vsnoderm(ELEM_REF{w[VS_ELEM], w[VS_ELEM + 1]}, st);
    }
    node = next;
  }
}

void md_vsnode(const ELEM_REF& set, int32_t& status) {
  status = 0;
  // Sets in slot 202 get no node, and this is not an error: the status stays 0.
  if ((set.hdl & 0xFF) == MD_SLOT_SYS202) return;
  int32_t node = ut_getmem(0, 4 * VS_WORDS, &status);
  if (status != 0 || node == 0) {
    // An allocation that returns no node but reports no error is turned into status 4, so callers
    // can rely on the status.
    if (status == 0) status = 4;
    return;
  }
  int32_t* w = node_words(node);
  // Clearing the node first, with readers that give zeros on failure, means a set without a number
  // or name still gets a well-defined node.
  std::memset(w, 0, 4 * VS_WORDS);
  w[VS_ELEM] = set.hdl;
  w[VS_ELEM + 1] = set.off;
  int32_t st = 0;
  el_vsgetnum(set, w[VS_NUM], st);
  el_vsgetval(set, w[VS_VAL], st);
  TEXT16 nm[21];
  el_vsgetname(set, nm, st);
  std::memcpy(w + VS_NAME, nm, sizeof nm);
  el_vsgetext(set, w + VS_EXT, st);
  w[VS_W3] = el_getlink(set);
  // New nodes go to the front, so the chain runs in the reverse order of the walk that built it.
  w[VS_NEXT] = md_vschain.head;
  md_vschain.head = node;
  ++md_vschain.count;
}

void md_vsnoderm(const ELEM_REF& set, int32_t& status) {
  status = 0;
  if ((set.hdl & 0xFF) == MD_SLOT_SYS202) return;
  int32_t prev = 0, node = md_vschain.head;
  for (int32_t k = 0; node != 0 && k <= md_vschain.count; ++k) {
    int32_t* w = node_words(node);
    if (same_elem(w, set)) {
      // With no predecessor the node is the head, so the chain's start moves; otherwise the
      // predecessor is linked past it.
      if (prev == 0)
        md_vschain.head = w[VS_NEXT];
      else
        node_words(prev)[VS_NEXT] = w[VS_NEXT];
      int32_t zone = 0;
      rlvmem(&zone, node);
      --md_vschain.count;
      return;
    }
    prev = node;
    node = w[VS_NEXT];
  }
  status = 1;
}

int32_t md_vscount() {
  return md_vschain.count;
}

// Passing 0 gives the first node and the last node gives 0, so a loop can begin and end on 0.
int32_t md_vsnext(const int32_t& node) {
  return node == 0 ? md_vschain.head : node_words(node)[VS_NEXT];
}

int32_t md_vsfindnode(const ELEM_REF& e) {
  int32_t node = md_vschain.head;
  for (int32_t k = 0; node != 0 && k <= md_vschain.count; ++k) {
    if (same_elem(node_words(node), e)) return node;
    node = node_words(node)[VS_NEXT];
  }
  return 0;
}

// Copies the value stored on e into its node. Status 1 means only that e has no node; a failed
// read leaves 0 in the node and still returns 0. The three functions below follow the same
// pattern.
void md_vsupdval(const ELEM_REF& e, int32_t& status) {
  int32_t node = md_vsfindnode(e);
  if (node == 0) {
    status = 1;
    return;
  }
  el_vsgetval(e, node_words(node)[VS_VAL], status);
  status = 0;
}
void md_vsupdnum(const ELEM_REF& e, int32_t& status) {
  int32_t node = md_vsfindnode(e);
  if (node == 0) {
    status = 1;
    return;
  }
  el_vsgetnum(e, node_words(node)[VS_NUM], status);
  status = 0;
}
void md_vsupdname(const ELEM_REF& e, int32_t& status) {
  int32_t node = md_vsfindnode(e);
  if (node == 0) {
    status = 1;
    return;
  }
  TEXT16 nm[21];
  el_vsgetname(e, nm, status);
  std::memcpy(node_words(node) + VS_NAME, nm, sizeof nm);
  status = 0;
}
void md_vsupdext(const ELEM_REF& e, int32_t& status) {
  int32_t node = md_vsfindnode(e);
  if (node == 0) {
    status = 1;
    return;
  }
  el_vsgetext(e, node_words(node) + VS_EXT, status);
  status = 0;
}
