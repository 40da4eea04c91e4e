// Dimension texts and named values.
#include "modelfile/text/mfdimtext.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/mfnames.h"
#include "modelfile/text/mftxcodes.h"
#include "modelfile/text/mftxtbox.h"
#include "regen/paname.h"
#include "tavrin.h"

namespace {

// A null text counts as 0 units, and cap stops the scan when no end marker comes before it.
int32_t ulen(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (t != nullptr && n < cap && !t[n].is_end()) ++n;
  return n;
}

bool is_dim(int32_t t) {
  return t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022;
}

// A double in the two words of a value-kind-6 sub-record.
bool get_double(const ELEM_REF& e, int32_t code, int32_t n, double* v) {
  // Each double takes two words. On failure v is left untouched, so a caller's preset value stays
  // in force.
  std::vector<int32_t> w(static_cast<size_t>(2 * n), 0);
  int32_t form = 0, nread = 0, st = 0;
  el_propget(e, code, 0, 2 * n, 0, form, w.data(), nread, st);
  if (st != 0 || nread < 2 * n) return false;
  std::memcpy(v, w.data(), 8u * static_cast<size_t>(n));
  return true;
}

// Packs two 16-bit units into a word, rounding up: 3 units give (6 + 3) / 4 = 2 words, with the
// spare half word zero. An empty text is written with a count of 0 words, and the vector still
// holds one word so that data() points at storage.
void put_text_sub(const ELEM_REF& e, int32_t code, const TEXT16* t, int32_t& status) {
  const int32_t n = ulen(t, TXT_TEXTMAX);
  const int32_t nw = (2 * n + 3) / 4;
  std::vector<int32_t> w(static_cast<size_t>(nw > 0 ? nw : 1), 0);
  if (n > 0) std::memcpy(w.data(), t, 2u * static_cast<size_t>(n));
  el_putsub_v(e, code, 0, 7, nw, w.data(), status);
}

}  // namespace

TEXT16 mf_groupdelim() {
  // An end marker in this slot is taken to mean that the code table is not filled yet, so it is
  // loaded on first use.
  if (TXCODE_INT[TXC_DROP].is_end()) cs_txtcodes();
  return TXCODE_INT[TXC_DROP];
}

// Mode 2 joins the five pieces and writes them to the element, with counts as input; any other
// mode reads the text and splits it, with counts as output. The second and fourth pieces carry
// their own delimiters, so joining adds none.
void mf_upg_w10(const int32_t& mode, const ELEM_REF& e, int32_t* counts,
                TEXT16 (*pieces)[MF_PIECEROOM], int32_t& status) {
  if (mode == 2) {
    std::vector<TEXT16> all;
    for (int i = 0; i < 5; ++i)
      for (int32_t k = 0; k < counts[i] && k < MF_PIECEROOM - 1; ++k) all.push_back(pieces[i][k]);
    // Cut before the end marker is added, so the marker always fits; the byte count is likewise
    // taken without it.
    if (static_cast<int32_t>(all.size()) > TXT_TEXTMAX) all.resize(TXT_TEXTMAX);
    const int32_t bytes = 2 * static_cast<int32_t>(all.size());
    all.push_back(TX_END);
    const int32_t own[2] = {el_gettype(e), el_getsubtype(e)};
    txt_modtxent(3, e, own, nullptr, nullptr, bytes, all.data(), status);
    return;
  }
  // Cleared before the query, so a failing query leaves five empty, terminated pieces.
  for (int i = 0; i < 5; ++i) {
    counts[i] = 0;
    pieces[i][0] = TX_END;
  }
  // Room for the longest text, left unfilled: the query writes the units it reports.
  TEXT16 t[TXT_TEXTMAX + 1];
  int32_t type = 0, bytes = 0;
  txt_settext(3, e, type, nullptr, nullptr, bytes, t, status);
  if (status != 0) return;
  int32_t starts[5] = {0, 0, 0, 0, 0};
  mf_upg_w10at(t, bytes, starts, counts);
  for (int i = 0; i < 5; ++i) {
    for (int32_t k = 0; k < counts[i]; ++k) pieces[i][k] = t[static_cast<size_t>(starts[i] + k)];
    pieces[i][counts[i]] = TX_END;
  }
}

void mf_upg_w10at(const TEXT16* t, const int32_t& bytes, int32_t* starts, int32_t* counts) {
  // Trailing blanks are dropped here and reach no piece.
  int32_t n = bytes / 2;
  while (n > 0 && t[static_cast<size_t>(n - 1)] == TX_BLANK) --n;
  const TEXT16 d = mf_groupdelim();
  int32_t at[4] = {0, 0, 0, 0};
  std::size_t found = 0;
  for (int32_t k = 0; k < n && found < 4; ++k)
    if (t[static_cast<size_t>(k)] == d) at[found++] = k;
  // Piece boundaries: [0, d1) [d1, d2] (d2, d3) [d3, d4] (d4, n).
  const auto pos = [&](size_t i, int32_t dflt) { return i < found ? at[i] : dflt; };
  // With | as delimiter, "A|10|B" has n = 6 and delimiters at 1 and 4, so b is 0, 1, 5, 6, 6, 6
  // and the pieces are "A", "|10|", "B" and two empty ones. Without a delimiter the first piece
  // takes everything; with just one, the second runs from it to the end. Delimiters after the
  // fourth stay in the last piece.
  const int32_t b[6] = {
      0, pos(0, n), found >= 2 ? at[1] + 1 : n, pos(2, n), found >= 4 ? at[3] + 1 : n, n};
  for (int i = 0; i < 5; ++i) {
    int32_t c = b[i + 1] - b[i];
    if (c < 0) c = 0;
    // One unit of the room is kept for the end marker that mf_upg_w10 puts after each piece.
    if (c > MF_PIECEROOM - 1) c = MF_PIECEROOM - 1;
    starts[i] = b[i];
    counts[i] = c;
  }
}

void mf_upg_w11(const ELEM_REF& e, double* box) {
  txt_boxcorners(e, box);
}

// Room counts the end marker, so it must be at least 1; whatever does not fit is cut off. When the
// value is shown, name D1 and value 12.5 give "D1 = 12.5".
void mf_upg_w2(const int32_t& mode, const TEXT16* name, const double& value,
               const int32_t& /*unused*/, TEXT16* label, const int32_t& room) {
  int32_t n = 0;
  const int32_t cap = room - 1;
  for (; n < cap && !name[n].is_end(); ++n) label[n] = name[n];
  if (dim_nameopt == 2 || mode == -2) {
    char num[40];
    // Numbers are written in the one fixed form whatever the locale.
    auto r = std::to_chars(num, num + sizeof num - 1, value);
    *r.ptr = '\0';
    std::string s = std::string(" = ") + num;
    for (char ch : s)
      if (n < cap) label[n++] = TEXT16::of(static_cast<uint8_t>(ch));
  }
  label[n] = TX_END;
}

// Creates the note in the current model and view. The note reference stays {0, 0} unless every
// step succeeds.
void pa_mknamedval(const int32_t& subtype, const TEXT16* name, const TEXT16* expr,
                   const double& value, ELEM_REF& note, int32_t& status) {
  note = ELEM_REF{0, 0};
  if (subtype < 50 || subtype > 52) {
    status = 103;
    return;
  }
  double v = 0.0;
  int32_t st = 0;
  pa_evalexpr(name, v, st);
  // Only 201 lets the creation go on: a name that already evaluates, or fails in another way, is
  // refused with 11.
  if (st != 201) {
    status = 11;
    return;
  }
  std::vector<TEXT16> label(TXT_TEXTMAX + 1);
  mf_upg_w2(2, name, value, 0, label.data(), TXT_TEXTMAX + 1);
  int32_t attr[TXT_ATTRWORDS] = {};
  dt_parmblk(1, attr);
  const int32_t types[2] = {1002, subtype};
  const double at[2] = {0.0, 0.0};
  ELEM_REF e{0, 0};
  maktxt(2, types, at, attr, label.data(), e, status);
  if (status != 0) return;
  el_setattrs(0, e);
  el_setbit27(1, e);
  mf_upg_grp(e, name, status);
  if (status == 0) put_text_sub(e, 300, expr, status);
  // Two words of kind 6, the form get_double reads back.
  if (status == 0) el_putsub_v(e, 100, 0, 6, 2, &value, status);
  if (status != 0) {
    // The deletion has its own status, so the caller still gets the error that caused it.
    int32_t s2 = 0;
    el_delete(e, s2);
    return;
  }
  note = e;
}

// Turns a dimension into three subtype 52 notes: its value under the given name, and its two
// tolerances under that name with .UT and .LT. The notes are made in the dimension's own model and
// view, and the caller's are put back afterwards.
void pa_dimparam(const ELEM_REF& dim, const TEXT16* name, int32_t& status) {
  int32_t vkind = 0, vref[2] = {0, 0};
  getvdt(&vkind, vref);
  ELEM_REF text{0, 0};
  dim_findtext(dim, text, status);
  // Finding a text is the refusal case here; only 201 goes on, and other statuses are passed back.
  if (status == 0) {
    status = 103;
    return;
  }
  if (status != 201) return;
  status = 0;
  // The tolerance notes are named NAME.UT and NAME.LT; names are kept to 20 characters,
  // so a longer base would give both notes one name.
  const int32_t n = ulen(name, EL_NAME16MAX);
  if (n > 17) {
    status = 21;
    return;
  }
  const ELEM_REF saved{vref[0], vref[1]};
  md_select(dim.hdl);
  const ELEM_REF owner{dim.hdl, el_getlink(dim)};
  if (owner.off != 0 && owner.off != vref[1]) {
    if (el_gettype(owner) != 20601) {
      md_setauxview(0, owner);
      md_setview(owner);
    } else {
      md_setauxview(1, owner);
    }
  }
  // The model is selected first because the saved view belongs to it. Every exit from here on must
  // call this; the earlier ones have changed nothing.
  auto restore = [&]() {
    md_select(saved.hdl);
    md_setauxview(vkind, saved);
    if (vkind == 0) md_setview(saved);
  };
  const int32_t kind = el_getsubtype(dim);
  if (!is_dim(el_gettype(dim)) || kind == 11 || kind == 12 || kind == 13) {
    status = 103;
    restore();
    return;
  }
  double value = 0.0;
  get_double(dim, 100, 1, &value);
  const TEXT16 empty[1] = {TX_END};
  ELEM_REF note{0, 0};
  pa_mknamedval(52, name, empty, value, note, status);
  if (status == 0) {
    ELEM_REF parts[8] = {};
    int32_t st = 0;
    el_dimparts(dim, parts, st);
    const ELEM_REF& tp = parts[5];
    // The note takes over the first eight data words, colour and el_gettop value of this part;
    // both elements must hold eight words, otherwise the note keeps what it was created with.
    if (tp.off != 0 && el_datlen(tp) >= 8 && el_datlen(note) >= 8) {
      int32_t w[8];
      el_getints(tp, 8, 0, w);
      el_putints(note, 8, 0, w);
      el_setcolor(el_getcolor(tp), note);
      el_settop(el_gettop(tp), note);
    }
    el_setattrs(0, note);
    el_setbit27(1, note);
    el_insrels(dim, 1, 10000, &note, status);
  }
  double tol[2] = {0.0, 0.0};
  // A dimension without readable tolerances is given a record of two zero doubles (four words), so
  // record 101 matches the notes made below.
  if (status == 0 && !get_double(dim, 101, 2, tol)) {
    const int32_t zero[4] = {0, 0, 0, 0};
    el_putsub_v(dim, 101, 0, 6, 4, zero, status);
    tol[0] = tol[1] = 0.0;
  }
  ELEM_REF tn[2] = {};
  const char* ext[2] = {".UT", ".LT"};
  for (int i = 0; i < 2 && status == 0; ++i) {
    // Room for the name, three suffix units and the end marker: D1 becomes D1.UT in 6 units. The
    // first tolerance goes with .UT, the second with .LT.
    std::vector<TEXT16> nm(static_cast<size_t>(n) + 4);
    for (int32_t k = 0; k < n; ++k) nm[static_cast<size_t>(k)] = name[k];
    for (int32_t k = 0; k < 3; ++k)
      nm[static_cast<size_t>(n + k)] = TEXT16::of(static_cast<uint8_t>(ext[i][k]));
    nm[static_cast<size_t>(n + 3)] = TX_END;
    pa_mknamedval(52, nm.data(), empty, tol[i], tn[i], status);
    if (status == 0) {
      el_setattrs(0, tn[i]);
      el_setbit27(1, tn[i]);
    }
  }
  // Reached with status 0 only when both tolerance notes exist, so they are linked to the
  // dimension as a pair.
  if (status == 0) el_linkvset(7, 4, dim, 2, 0, tn, status);
  restore();
}
