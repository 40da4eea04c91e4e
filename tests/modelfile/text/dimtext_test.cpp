// Dimension texts split and joined, note labels, named-value notes and parametric
// dimensions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfstore.h"
#include "modelfile/mfwalk.h"
#include "support/elstore_fixture.h"

namespace {

// Checks the texts of dimensions and of the notes that carry named values. Test strings are plain
// characters in which '#' stands for the group delimiter; t16 turns them into units closed by
// TX_END, and the ascii functions turn results back for comparison. The fixture takes the
// delimiter from mf_groupdelim and gives the view its list of notes before a test runs. The tests
// then split and join texts with mf_upg_w10, build labels with mf_upg_w2, and make notes and
// parametric dimensions whose names, texts and stored values are read back from the store.
std::vector<TEXT16> t16(const std::string& s, TEXT16 d) {
  std::vector<TEXT16> v;
  for (char c : s) v.push_back(c == '#' ? d : TEXT16::of(static_cast<uint8_t>(c)));
  v.push_back(TX_END);
  return v;
}
// For text that comes with a length: exactly n units are read, and an end mark is not looked for.
// The pieces of a split are read this way.
std::string ascii(const TEXT16* t, int32_t n, TEXT16 d) {
  std::string s;
  for (int32_t i = 0; i < n; ++i) s.push_back(t[i] == d ? '#' : static_cast<char>(t[i].value()));
  return s;
}
// For text closed by an end mark, which must be present. Delimiters are not turned back into '#'
// here.
std::string ascii(const TEXT16* t) {
  std::string s;
  for (int32_t i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
  return s;
}

class DimText : public ElStore {
 protected:
  TEXT16 d{};
  TEXT16 pieces[5][MF_PIECEROOM];
  int32_t counts[5] = {};
  void SetUp() override {
    ElStore::SetUp();
    d = mf_groupdelim();
    dim_nameopt = 2;
    // The view's list of notes.
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, view, 21, 1, hint, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF text(const std::string& s) {
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, 1.0f);
    const int32_t types[2] = {1002, 10};
    const double at[2] = {0.0, 0.0};
    std::vector<TEXT16> t = t16(s, d);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    maktxt(0, types, at, a, t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // Returns all five pieces, empty ones included, so a case also fixes which position each piece
  // lands in.
  std::vector<std::string> split(const std::string& s) {
    int32_t st = -1;
    mf_upg_w10(1, text(s), counts, pieces, st);
    EXPECT_EQ(st, 0);
    std::vector<std::string> v;
    for (int i = 0; i < 5; ++i) v.push_back(ascii(pieces[i], counts[i], d));
    return v;
  }
  // Counts the notes of subtype 52 with this name in the whole drawing. An element whose name
  // can't be read is passed over, and with several matches found holds the last one visited.
  int32_t notes(const char* name, ELEM_REF* found = nullptr) {
    int32_t n = 0;
    mf_eachelem(h, [&](const ELEM_REF& e) {
      if (el_gettype(e) != 1002 || el_getsubtype(e) != 52) return true;
      TEXT16 nm[EL_NAME16MAX + 1] = {};
      int32_t st = 0;
      el_getname16(e, nm, st);
      if (st == 0 && ascii(nm) == name) {
        ++n;
        if (found != nullptr) *found = e;
      }
      // True keeps the walk going; stopping at the first match would hide a duplicate.
      return true;
    });
    return n;
  }
  // A stored real takes two 32-bit words, hence the copy of 8 bytes. The result is -99.0 if the
  // property is absent or shorter, which tells a missing value from a stored 0.0.
  double value(const ELEM_REF& e, int32_t code) {
    int32_t w[2] = {}, form = 0, nread = 0, st = 0;
    el_propget(e, code, 0, 2, 0, form, w, nread, st);
    double v = -99.0;
    if (st == 0 && nread == 2) std::memcpy(&v, w, 8);
    return v;
  }
};

// Plain text goes to the first, third and fifth pieces and delimited text, with its delimiters, to
// the second and fourth. "#1##2#" therefore has empty first and third pieces, and an unclosed "#3"
// still counts as delimited.
TEST_F(DimText, SplitAtTheGroupDelimiter) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"ABCD", {"ABCD", "", "", "", ""}},         {"A#12#B", {"A", "#12#", "B", "", ""}},
      {"A#12#B#3", {"A", "#12#", "B", "#3", ""}}, {"A#1#B#2#C", {"A", "#1#", "B", "#2#", "C"}},
      {"A#1", {"A", "#1", "", "", ""}},           {"#1##2#", {"", "#1#", "", "#2#", ""}},
      {"AB  ", {"AB", "", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.text), c.pieces) << c.text;
}

TEST_F(DimText, JoiningASplitGivesTheTextBackWithoutTrailingBlanks) {
  const ELEM_REF e = text("X#1#Y#2#Z   ");
  int32_t st = -1;
  mf_upg_w10(1, e, counts, pieces, st);
  ASSERT_EQ(st, 0);
  // Mode 2 writes the pieces of the split above back into the same element; the three blanks after
  // Z were dropped by the split.
  mf_upg_w10(2, e, counts, pieces, st);
  ASSERT_EQ(st, 0);
  int32_t type = 0, bytes = 0;
  TEXT16 t[TXT_TEXTMAX + 1];
  txt_settext(3, e, type, nullptr, nullptr, bytes, t, st);
  EXPECT_EQ(ascii(t, bytes / 2, d), "X#1#Y#2#Z");
  // Not a text-bearing element: the read's status, five empty pieces.
  mf_upg_w10(1, line(), counts, pieces, st);
  EXPECT_EQ(st, 3);
  // The counts held the five filled pieces of the earlier split, so zeros here show that a failed
  // read clears them.
  for (int32_t c : counts) EXPECT_EQ(c, 0);
}

// With option 1, a first argument of 2 gives the bare name and -2 adds the value; with option 2,
// the argument 2 adds it as well.
TEST_F(DimText, NoteLabels) {
  const std::vector<TEXT16> l = t16("L", d);
  TEXT16 out[40];
  dim_setopt(1);
  mf_upg_w2(2, l.data(), 2.5, 0, out, 40);
  EXPECT_EQ(ascii(out), "L");
  mf_upg_w2(-2, l.data(), 2.5, 0, out, 40);
  EXPECT_EQ(ascii(out), "L = 2.5");
  dim_setopt(2);
  mf_upg_w2(2, l.data(), 2.5, 0, out, 40);
  EXPECT_EQ(ascii(out), "L = 2.5");
  // A room of 4 units includes the end mark, so three characters of "L = 2.5" remain.
  mf_upg_w2(2, l.data(), 2.5, 0, out, 4);
  EXPECT_EQ(ascii(out), "L =") << "the label keeps to its room";
}

TEST_F(DimText, NamedValueNotes) {
  const std::vector<TEXT16> name = t16("WIDTH", d), expr = t16("2*A", d);
  // A non-zero start value shows that a refused call clears the reference.
  ELEM_REF note{1, 1};
  int32_t st = -1;
  pa_mknamedval(49, name.data(), expr.data(), 1.0, note, st);
  EXPECT_EQ(st, 103);
  EXPECT_EQ(note.off, 0);
  pa_mknamedval(51, name.data(), expr.data(), 4.25, note, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(note), 1002);
  EXPECT_EQ(el_getsubtype(note), 51);
  EXPECT_EQ(value(note, 100), 4.25);
  TEXT16 nm[EL_NAME16MAX + 1] = {};
  el_getname16(note, nm, st);
  EXPECT_EQ(ascii(nm), "WIDTH");
  int32_t type = 0, bytes = 0;
  TEXT16 t[TXT_TEXTMAX + 1];
  txt_settext(3, note, type, nullptr, nullptr, bytes, t, st);
  // The note shows the value passed in, 4.25, and not the expression "2*A".
  EXPECT_EQ(ascii(t), "WIDTH = 4.25");
  // The name has a value now.
  ELEM_REF again{0, 0};
  // The kind differs from the first note's, but the name alone decides: status 11, and no note is
  // returned.
  pa_mknamedval(52, name.data(), expr.data(), 1.0, again, st);
  EXPECT_EQ(st, 11);
  EXPECT_EQ(again.off, 0);
}

TEST_F(DimText, ParametricDimensions) {
  // Makes a dimension of the given subtype with a measured value of 12.5 stored under code 100,
  // the value that the note is later expected to carry.
  auto dim = [&](int32_t kind) {
    const int32_t desc[8] = {3015, kind, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = 0;
    const double none[1] = {0.0};
    el_newrec(desc, 1, none, id, e, st);
    EXPECT_EQ(st, 0);
    const double v = 12.5;
    el_putsub_v(e, 100, 0, 6, 2, &v, st);
    return e;
  };
  int32_t st = -1;
  const std::vector<TEXT16> name = t16("D1", d);
  pa_dimparam(dim(13), name.data(), st);
  EXPECT_EQ(st, 103) << "a Chamfer dimension";
  EXPECT_EQ(notes("D1"), 0);
  // Over 17 characters the tolerance notes would share one 20-character name.
  const std::vector<TEXT16> longname = t16("ABCDEFGHIJKLMNOPQR", d);
  // The name has 18 letters, one over the limit, and is refused before a note is made under it.
  pa_dimparam(dim(1), longname.data(), st);
  EXPECT_EQ(st, 21);
  EXPECT_EQ(notes("ABCDEFGHIJKLMNOPQR"), 0);
  const ELEM_REF e = dim(1);
  pa_dimparam(e, name.data(), st);
  ASSERT_EQ(st, 0);
  ELEM_REF n{0, 0}, ut{0, 0}, lt{0, 0};
  // One call makes three notes: the value under the name itself and the two tolerances under the
  // name with ".UT" and ".LT".
  EXPECT_EQ(notes("D1", &n), 1);
  EXPECT_EQ(notes("D1.UT", &ut), 1);
  EXPECT_EQ(notes("D1.LT", &lt), 1);
  EXPECT_EQ(value(n, 100), 12.5);
  EXPECT_EQ(value(ut, 100), 0.0);
  EXPECT_NE(el_getbit27(n), 0);
  // The dimension has no tolerances yet: a zero sub-record 101/0 is made.
  int32_t w[4] = {-1, -1, -1, -1}, form = 0, nread = 0;
  el_propget(e, 101, 0, 4, 0, form, w, nread, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nread, 4);
  // Or-ing the words gives zero just when all four are zero; they started at -1, so the zeros were
  // really read.
  EXPECT_EQ(w[0] | w[1] | w[2] | w[3], 0);
  // The dimension's name is taken now.
  pa_dimparam(dim(1), name.data(), st);
  EXPECT_EQ(st, 11);
}

}  // namespace
