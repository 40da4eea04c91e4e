// Statements that use a deleted name: the scanner, the rewriting of lines through element
// deletion, and the look-ups of notes, documents, owners and dimensions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "annotation/txreplace.h"
#include "annotation/txtnote.h"
#include "calc/mcstream.h"
#include "display/dpelem.h"
#include "display/dspstat.h"
#include "model/delete.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfnames.h"
#include "support/dim_fixture.h"

namespace {

std::vector<TEXT16> u16(const std::string& s) {
  std::vector<TEXT16> v;
  for (unsigned char c : s) v.push_back(TEXT16::of(c));
  v.push_back(TX_END);
  return v;
}

std::string str16(const TEXT16* t) {
  std::string s;
  for (int i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
  return s;
}

class TxReplace : public DimModel {
 protected:
  void SetUp() override {
    DimModel::SetUp();
    // The main view's lists of element kinds 22 to 25 (24: the text documents).
    for (int32_t code = 22; code <= 25; ++code) {
      int32_t hint[2] = {0, 0}, st = 0;
      mf_strvprec(-1, view, code, 1, hint, st);
      ASSERT_EQ(st, 0);
    }
    text_lists();
    mc_start();
    // No workstation is open: redisplays are seen in the display driver's call log.
    dspstat.disp_off = 1;
    dp_elemlog.clear();
  }

  // A text document of the name with the lines, as the macro sources write them.
  ELEM_REF doc(const std::string& name, const std::vector<std::string>& text) {
    ELEM_REF d{0, 0};
    int32_t st = -1;
    mc_newdoc(0, d, st);
    EXPECT_EQ(st, 0);
    mf_upg_grp(d, u16(name).data(), st);
    EXPECT_EQ(st, 0);
    for (const std::string& t : text) add_line(d, t);
    return d;
  }
  ELEM_REF add_line(const ELEM_REF& d, const std::string& t) {
    ELEM_REF l{0, 0};
    int32_t st = -1;
    mc_wrline(t.c_str(), u16(t).data(), 1, d, -1, l, st);
    EXPECT_EQ(st, 0);
    return l;
  }
  // A named note of the subtype.
  ELEM_REF note(const std::string& name, int32_t sub = 50) {
    ELEM_REF n{0, 0};
    int32_t st = -1;
    const TEXT16 empty[1] = {TX_END};
    pa_mknamedval(sub, u16(name).data(), empty, 1.0, n, st);
    EXPECT_EQ(st, 0) << name;
    return n;
  }
  // A linear dimension with a line and the note as its text.
  ELEM_REF dim_with(const ELEM_REF& text, ELEM_REF* member = nullptr) {
    ELEM_REF l = element(dm_line(0));
    if (member != nullptr) *member = l;
    return dimension(3015, 1, std::vector<ELEM_REF>{l, text});
  }

  // The document's lines as text; "!" marks a line whose property entry does not hold
  // the same text as the element.
  std::vector<std::string> lines(const ELEM_REF& d) {
    std::vector<std::string> out;
    for (int32_t k = 0; k < el_datlen(d); ++k) {
      ELEM_REF r{0, 0};
      el_getrefs(d, 1, k, &r);
      if (r.off <= 0) break;
      std::vector<TEXT16> t;
      int32_t attrs[MC_ATTRWORDS] = {}, value = 0, st = -1;
      mc_rdline(r, t, attrs, value, st);
      std::string s = str16(t.data());
      // The entry's first units, two a word as the element's text.
      std::vector<TEXT16> want(2 * MC_ATTRWORDS, TX_END);
      for (std::size_t i = 0; i < want.size() && i + 1 < t.size(); ++i) want[i] = t[i];
      int32_t w[MC_ATTRWORDS] = {};
      std::memcpy(w, want.data(), sizeof w);
      bool same = true;
      for (int i = 0; i < MC_ATTRWORDS; ++i) same = same && w[i] == attrs[i];
      out.push_back(same ? s : "!" + s);
    }
    return out;
  }
  // Every raw word of every line of the document: data block and property block.
  std::vector<int32_t> raw(const ELEM_REF& d) {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < el_datlen(d); ++k) {
      ELEM_REF r{0, 0};
      el_getrefs(d, 1, k, &r);
      const std::vector<int32_t> w = words(r);
      out.insert(out.end(), w.begin(), w.end());
      int32_t* rec = nullptr;
      const int32_t* hw = el_hdrw(r, &rec);
      for (int32_t i = 0; hw != nullptr && i < EL_HDRWORDS; ++i) out.push_back(hw[i]);
      if (hw != nullptr && el_hasprop(r) != 0) {
        const int32_t* p = md_datw(rec, hw[EH_ID]);
        for (int32_t i = 0; i < p[0]; ++i) out.push_back(p[i]);
      }
      out.push_back(-1);
    }
    return out;
  }
  void del(const ELEM_REF& e) {
    int32_t st = -1;
    el_delete(e, st);
    EXPECT_EQ(st, 0);
  }
};

}  // namespace

// One row per source text: the lines after the scan for the deleted name N.
struct ScanRow {
  const char* what;
  std::vector<std::string> before;
  std::vector<std::string> after;
  int32_t msub;  // subtype of M's note afterwards
};

TEST_F(TxReplace, EachStatementThatUsesTheNameBecomesAComment) {
  const std::string longer = "N = " + std::string(4996, 'x');
  const std::string other = "K = " + std::string(4996, 'N');
  const std::vector<ScanRow> rows = {
      {"assigns N", {"N = 1"}, {"// N = 1"}, 50},
      {"uses N for M", {"M = N + 1"}, {"// M = N + 1"}, 52},
      {"longer identifier", {"NN = 1"}, {"NN = 1"}, 50},
      {"after a dot", {"x.N = 2"}, {"// x.N = 2"}, 50},
      {"after an underscore", {"A_N = 2"}, {"A_N = 2"}, 50},
      {"after a dollar", {"$N = 3"}, {"$N = 3"}, 50},
      {"before an identifier character", {"N_1 = 2", "N$ = 1", "N. = 1"},
       {"N_1 = 2", "N$ = 1", "N. = 1"}, 50},
      {"a # line", {"#N = 1", "  # define N 2"}, {"#N = 1", "  # define N 2"}, 50},
      {"closed comment after", {"N = 1 /* c */"}, {"// N = 1"}, 50},
      {"line comment after", {"N = 1 // c"}, {"// N = 1"}, 50},
      {"comment opened and closed later", {"N = 1 /* opens", "closes */", "K = 2"},
       {"N = 1 /* opens", "closes */", "K = 2"}, 50},
      {"statement inside a closed comment", {"/* N = 1", "N = 2 */", "K = 3"},
       {"/* N = 1", "N = 2 */", "K = 3"}, 50},
      {"line ending a comment", {"/* x", "*/ N = 1"}, {"/* x", "*/ N = 1"}, 50},
      {"star inside a comment", {"/* a*b */ N = 1"}, {"// N = 1"}, 50},
      {"two statements on a line", {"K = 1 /* x */ N = 2"}, {"K = 1 /* x */ N = 2"}, 50},
      {"leading white space", {"   N = 4"}, {"// N = 4"}, 50},
      {"statement across lines", {"}", "N = 1"}, {"}", "// } N = 1"}, 50},
      {"one-character line before", {"x", "K = 2", "N = 1"}, {"x", "K = 2", "// N = 1"}, 50},
      {"plain lines around", {"K = 2", "N = 3", "L = 4"}, {"K = 2", "// N = 3", "L = 4"}, 50},
      {"plain lines inside a comment", {"/*", "K = 2", "N = 3", "*/", "N = 4"},
       {"/*", "K = 2", "N = 3", "*/", "// N = 4"}, 50},
      {"empty document", {}, {}, 50},
      {"empty lines", {"", "", "N = 5", ""}, {"", "", "// N = 5", ""}, 50},
      {"a long line", {longer, other}, {"// " + longer, other}, 50},
      {"no equal sign", {"print(N)"}, {"// print(N)"}, 50},
  };
  for (const ScanRow& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    const ELEM_REF m = note("M");
    const ELEM_REF d = doc("src", r.before);
    tx_repldoc(d, "N");
    const std::vector<std::string> got = lines(d);
    EXPECT_TRUE(got == r.after) << (got.empty() ? std::string() : got[0].substr(0, 40));
    EXPECT_EQ(el_getsubtype(m), r.msub);
  }
}

TEST_F(TxReplace, FindIdentGivesTheRoleAndTheAssignedName) {
  struct Row {
    const char* stmt;
    int32_t found, role, position, length;
  };
  const Row rows[] = {
      {"N = 1", 1, 1, -1, 0},      {"M = N + 1", 1, 2, 0, 1}, {"  Mx.y = 2*N", 1, 2, 2, 4},
      {"3 = N", 1, 2, -1, 0},      {"f(N)", 1, 0, -1, 0},     {"NN = N2", 0, 0, -1, 0},
      {"A_N + _N = 1", 0, 0, -1, 0}, {"x = A_N + N", 1, 2, 0, 1}, {"N", 1, 0, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stmt);
    int32_t role = -9, pos = -9, len = -9;
    EXPECT_EQ(tx_findident(r.stmt, "N", role, pos, len), r.found);
    if (r.found == 0) continue;
    EXPECT_EQ(role, r.role);
    EXPECT_EQ(pos, r.position);
    if (r.position >= 0) {
      EXPECT_EQ(len, r.length);
    }
  }
}

TEST_F(TxReplace, StatementsComeWithTheLineTheyEndIn) {
  const ELEM_REF d = doc("s", {"A = 1 /* x", "y */ B = 2 // c", "#C", "D", "= 4"});
  TX_SCAN s;
  std::string stmt;
  ELEM_REF line{0, 0};
  std::vector<std::pair<std::string, int32_t>> got;
  while (tx_nextstmt(s, d, stmt, line) == 1) got.emplace_back(stmt, line.off);
  ELEM_REF l[5];
  for (int k = 0; k < 5; ++k) el_getrefs(d, 1, k, &l[k]);
  const std::vector<std::pair<std::string, int32_t>> want = {
      {"A = 1 ", l[0].off}, {"B = 2 ", l[1].off}, {"D = 4", l[4].off}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(tx_nextstmt(s, d, stmt, line), 0);
}

// A scan that ended inside a block comment leaves nothing to the next one.
TEST_F(TxReplace, EachScanStartsWithCleanCommentStates) {
  const ELEM_REF a = doc("a", {"/* never closed", "N = 1"});
  const ELEM_REF b = doc("b", {"N = 2"});
  tx_repldoc(a, "N");
  tx_repldoc(b, "N");
  EXPECT_EQ(lines(a), (std::vector<std::string>{"/* never closed", "N = 1"}));
  EXPECT_EQ(lines(b), (std::vector<std::string>{"// N = 2"}));
  // The same document scanned twice: the second scan starts at its first line.
  const ELEM_REF c = doc("c", {"K = N", "N = 3"});
  TX_SCAN s;
  std::string stmt;
  ELEM_REF line{0, 0};
  ASSERT_EQ(tx_nextstmt(s, c, stmt, line), 1);
  TX_SCAN t;
  ASSERT_EQ(tx_nextstmt(t, c, stmt, line), 1);
  EXPECT_EQ(stmt, "K = N");
}

TEST_F(TxReplace, DeletingANoteRewritesExactlyTheLinesThatUseIt) {
  const ELEM_REF n = note("N");
  const ELEM_REF m = note("M");
  const ELEM_REF dm = dim_with(m);
  const ELEM_REF a = doc("a", {"N = 1", "K = 2", "NN = N"});
  const ELEM_REF b = doc("b", {"K = 3", "M = N * 2", "L = 4"});
  dp_elemlog.clear();
  del(n);
  EXPECT_EQ(lines(a), (std::vector<std::string>{"// N = 1", "K = 2", "// NN = N"}));
  EXPECT_EQ(lines(b), (std::vector<std::string>{"K = 3", "// M = N * 2", "L = 4"}));
  // M's defining statement is gone: its note is marked, its dimension shows state 3.
  EXPECT_EQ(el_getsubtype(m), 52);
  EXPECT_EQ(el_getdisp(dm), 3);
  EXPECT_FALSE(dp_elemlog.empty());
}

TEST_F(TxReplace, ANoteNamedNowhereChangesNoLine) {
  const ELEM_REF n = note("Q");
  const ELEM_REF a = doc("a", {"N = 1", "QQ = 2 /* Q */", "// Q = 3", "A_Q = 1"});
  const ELEM_REF b = doc("b", {"#Q", "x = $Q"});
  const std::vector<int32_t> ra = raw(a), rb = raw(b);
  del(n);
  EXPECT_EQ(raw(a), ra);
  EXPECT_EQ(raw(b), rb);
}

TEST_F(TxReplace, AStatementNamingAMissingNoteChangesOnlyItsLine) {
  const ELEM_REF n = note("N");
  const ELEM_REF a = doc("a", {"Z = N + 1", "K = 2"});
  del(n);
  EXPECT_EQ(lines(a), (std::vector<std::string>{"// Z = N + 1", "K = 2"}));
}

// A line whose rewritten text its property entry cannot hold keeps its old text in both
// places, and the scan goes on with the next line.
TEST_F(TxReplace, ALineThatCannotBeRewrittenKeepsItsTextAndTheScanGoesOn) {
  const ELEM_REF n = note("N");
  // The longest text a line element holds: what it keeps of a longer one.
  const ELEM_REF probe = doc("probe", {std::string(131060, 'p')});
  const std::size_t room = lines(probe)[0].size();
  ASSERT_GT(room, 1000u);
  ASSERT_LT(room, 131060u);
  del(probe);
  const std::string big = "N = " + std::string(room - 4, 'x');
  const ELEM_REF a = doc("a", {"K = 1"});
  const ELEM_REF l = add_line(a, big);
  ASSERT_NE(l.off, 0);
  add_line(a, "N = 2");
  del(n);
  const std::vector<std::string> got = lines(a);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "K = 1");
  EXPECT_TRUE(got[1] == big) << got[1].size() << " " << got[1].substr(0, 10);
  EXPECT_EQ(got[2], "// N = 2");
}

TEST_F(TxReplace, GetNameOfNotesAndDimensions) {
  const ELEM_REF n = note("LEN");
  const ELEM_REF d = dim_with(n);
  const ELEM_REF bare = dimension(3015, 1, std::vector<ELEM_REF>{element(dm_line(0))});
  const ELEM_REF other = element(2, 0, {0.0, 1.0, 0.0, 0.0, 1.0});
  TEXT16 name[EL_NAME16MAX + 1];
  int32_t st = -1;
  txt_getname(n, name, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(str16(name), "LEN");
  txt_getname(d, name, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(str16(name), "LEN");
  txt_getname(bare, name, st);
  EXPECT_EQ(st, 26);
  EXPECT_TRUE(name[0].is_end());
  txt_getname(other, name, st);
  EXPECT_EQ(st, 103);
}

TEST_F(TxReplace, FindNoteAndNextNote) {
  const ELEM_REF a = note("A", 50), b = note("B", 51), c = note("C", 52);
  ELEM_REF got{0, 0};
  EXPECT_EQ(txt_findnote(u16("B").data(), got), 1);
  EXPECT_EQ(got.off, b.off);
  EXPECT_EQ(txt_findnote(u16("C").data(), got), 1);
  EXPECT_EQ(got.off, c.off);
  EXPECT_EQ(txt_findnote(u16("D").data(), got), 0);
  EXPECT_EQ(got.off, 0);
  EXPECT_EQ(txt_findnote(u16("AB").data(), got), 0);
  std::vector<int32_t> walk;
  ELEM_REF cur{0, 0}, next{0, 0};
  int32_t st = -1;
  for (int i = 0; i < 10; ++i) {
    txt_nextnote(cur, next, st);
    if (st != 0) break;
    walk.push_back(next.off);
    cur = next;
  }
  EXPECT_EQ(st, 201);
  EXPECT_EQ(next.off, 0);
  EXPECT_EQ(walk, (std::vector<int32_t>{a.off, b.off, c.off}));
}

TEST_F(TxReplace, NextDocWalksTheTextDocumentsWithTheirNames) {
  const ELEM_REF a = doc("first", {"x = 1"});
  const ELEM_REF b = doc("second", {});
  ELEM_REF cur{0, 0}, next{0, 0};
  TEXT16 name[EL_NAME16MAX + 1];
  txt_nextdoc(cur, name, next);
  EXPECT_EQ(next.off, a.off);
  EXPECT_EQ(str16(name), "first");
  txt_nextdoc(next, name, next);
  EXPECT_EQ(next.off, b.off);
  EXPECT_EQ(str16(name), "second");
  txt_nextdoc(next, name, next);
  EXPECT_EQ(next.off, 0);
  EXPECT_TRUE(name[0].is_end());
}

TEST_F(TxReplace, NoteOwnerByItsRecordsAndRelations) {
  // Owner recorded in the note's sub-record 34001: 14.
  const ELEM_REF recorded = note("R");
  const ELEM_REF target = element(2, 0, {0.0, 1.0, 0.0, 0.0, 1.0});
  int32_t st = -1;
  el_linkvset(3, 7, recorded, 1, 0, &target, st);
  ASSERT_EQ(st, 0);
  ELEM_REF owner{0, 0};
  txt_noteowner(recorded, owner, st);
  EXPECT_EQ(st, 14);
  EXPECT_EQ(owner.off, target.off);
  // The text of a dimension: 0 and the dimension.
  const ELEM_REF dimtext = note("D");
  const ELEM_REF d = dim_with(dimtext);
  txt_noteowner(dimtext, owner, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(owner.off, d.off);
  // A free note: 13.
  const ELEM_REF free = note("F");
  txt_noteowner(free, owner, st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(owner.off, 0);
  // A note in an annotation group (reference kind 1, not a dimension): 103, no owner.
  const ELEM_REF grouped = note("G");
  const ELEM_REF g = dimension(3018, 1, std::vector<ELEM_REF>{grouped});
  txt_noteowner(grouped, owner, st);
  EXPECT_EQ(st, 103);
  EXPECT_EQ(owner.off, 0);
  int32_t types[2] = {0, 0};
  txt_owner(grouped, owner, types);
  EXPECT_EQ(owner.off, g.off);
  EXPECT_EQ(types[0], 3018);
  EXPECT_EQ(types[1], 1);
  // Not a note: 103.
  txt_noteowner(target, owner, st);
  EXPECT_EQ(st, 103);
}

TEST_F(TxReplace, OwnerOfKindOneThenARelationOfType3011ElseNone) {
  const ELEM_REF t = element(1002, 10, {0.0, 0.0});
  ELEM_REF owner{1, 1};
  int32_t types[2] = {9, 9};
  txt_owner(t, owner, types);
  EXPECT_EQ(owner.off, 0);
  EXPECT_EQ(types[0], 0);
  EXPECT_EQ(types[1], 0);
  // A relation of type 3011 (reference kind 2) is taken when no kind-1 element lists it.
  const ELEM_REF rel = dimension(3011, 4, std::vector<ELEM_REF>{t});
  txt_owner(t, owner, types);
  EXPECT_EQ(owner.off, rel.off);
  EXPECT_EQ(types[0], 3011);
  EXPECT_EQ(types[1], 4);
  // A kind-1 element listing it later still wins.
  const ELEM_REF d = dimension(3016, 2, std::vector<ELEM_REF>{t});
  txt_owner(t, owner, types);
  EXPECT_EQ(owner.off, d.off);
  EXPECT_EQ(types[0], 3016);
  // A first relation of another type of kind 2 is not an owner.
  const ELEM_REF t2 = element(1002, 10, {0.0, 0.0});
  dimension(3010, 0, std::vector<ELEM_REF>{t2});
  txt_owner(t2, owner, types);
  EXPECT_EQ(owner.off, 0);
}

namespace {

using Log = std::vector<std::pair<int32_t, int32_t>>;

// n redisplays: each an erase and a draw of one element.
Log redisplays(int n) {
  Log l;
  for (int i = 0; i < n; ++i) {
    l.emplace_back(5, 1);
    l.emplace_back(5, 0);
  }
  return l;
}

class DimMark : public TxReplace {
 protected:
  // A parametric element that owns the texts of the dimensions, linked both ways with key
  // 31; the dimensions get the display states.
  ELEM_REF owner;
  std::vector<ELEM_REF> dims, texts;
  void parametric(const std::vector<int32_t>& states) {
    owner = element(2005, 0, {0.0});
    dims.clear();
    texts.clear();
    for (std::size_t i = 0; i < states.size(); ++i) {
      const ELEM_REF t = note("P" + std::to_string(i));
      const ELEM_REF d = dim_with(t);
      int32_t st = -1;
      el_linkpair(31, t, owner, st);
      ASSERT_EQ(st, 0);
      el_setattrs_tree(states[i], d);
      dims.push_back(d);
      texts.push_back(t);
    }
    dp_elemlog.clear();
  }
};

}  // namespace

TEST_F(DimMark, ModesOnADimensionWithAndWithoutAText) {
  const ELEM_REF t = note("T");
  ELEM_REF member{0, 0};
  const ELEM_REF d = dim_with(t, &member);
  const ELEM_REF bare = dimension(3015, 1, std::vector<ELEM_REF>{element(dm_line(0))});
  struct Row {
    int32_t mode, with, without;
  };
  for (const Row& r : {Row{1, 3, 1}, Row{2, 2, 2}, Row{0, 0, 0}}) {
    SCOPED_TRACE(r.mode);
    dp_elemlog.clear();
    dim_markdisp(r.mode, d);
    dim_markdisp(r.mode, bare);
    EXPECT_EQ(el_getdisp(d), r.with);
    EXPECT_EQ(el_getdisp(member), r.with);  // its members with it (a held note keeps its own)
    EXPECT_EQ(el_getdisp(bare), r.without);
    EXPECT_EQ(dp_elemlog, redisplays(2));
  }
  dp_elemlog.clear();
  el_setattrs_tree(2, d);
  dim_markdisp(7, d);
  EXPECT_EQ(el_getdisp(d), 2);
  EXPECT_TRUE(dp_elemlog.empty());
}

TEST_F(DimMark, TheParametricOwnerTakesThePlaceAndItsDimensionsFollowByState) {
  struct Row {
    int32_t mode;
    std::vector<int32_t> after;  // states of the dimensions in 0, 2, 3
    int marked;                  // owner's dimensions redisplayed
    int32_t ownerstate;
  };
  const std::vector<Row> rows = {
      {1, {3, 3, 3}, 2, 3},
      {2, {0, 2, 2}, 2, 2},
      {0, {0, 0, 0}, 3, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    SetUp();
    parametric({0, 2, 3});
    // The owner's second dimension is marked through its own text.
    dim_markdisp(r.mode, dims[1]);
    EXPECT_EQ(el_getdisp(owner), r.ownerstate);
    for (std::size_t i = 0; i < dims.size(); ++i) EXPECT_EQ(el_getdisp(dims[i]), r.after[i]) << i;
    EXPECT_EQ(dp_elemlog, redisplays(1 + r.marked));
  }
}

TEST_F(DimMark, GetDimsTakesTheFirstRelationOfEachEntryAtMostFive) {
  const ELEM_REF p = element(2005, 0, {0.0});
  std::vector<ELEM_REF> want;
  // Seven entries: five notes of dimensions, a free note, a line; in entry order.
  std::vector<ELEM_REF> entries;
  for (int i = 0; i < 3; ++i) {
    const ELEM_REF t = note("G" + std::to_string(i));
    want.push_back(dim_with(t));
    entries.push_back(t);
  }
  entries.push_back(note("FREE"));
  entries.push_back(element(2, 0, {0.0, 1.0, 0.0, 0.0, 1.0}));
  for (int i = 3; i < 5; ++i) {
    const ELEM_REF t = note("G" + std::to_string(i));
    dim_with(t);
    entries.push_back(t);
  }
  int32_t st = -1;
  el_linkvset(7, 31, p, static_cast<int32_t>(entries.size()), 0, entries.data(), st);
  ASSERT_EQ(st, 0);
  ELEM_REF got[TXT_DIMSMAX];
  int32_t count = -1;
  pa_getdims(p, count, got, st);
  EXPECT_EQ(st, 0);
  // Only the first five entries are read: three dimensions.
  ASSERT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i].off, want[static_cast<std::size_t>(i)].off);
  // No link: its read's status.
  pa_getdims(element(2005, 0, {0.0}), count, got, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 0);
}

TEST_F(DimMark, GetTxtElKeepsTheDimensionsTheLinkNamesAtMostFive) {
  const ELEM_REF p = element(2005, 0, {0.0});
  std::vector<ELEM_REF> entries, want;
  const ELEM_REF t0 = note("H0");
  entries.push_back(t0);  // a note, not a dimension
  for (int i = 0; i < 7; ++i) {
    const ELEM_REF d = dim_with(note("D" + std::to_string(i)));
    entries.push_back(d);
    if (i == 1) entries.push_back(element(2, 0, {0.0, 1.0, 0.0, 0.0, 1.0}));
    if (want.size() < 5) want.push_back(d);
  }
  int32_t st = -1;
  el_linkvset(7, 31, p, static_cast<int32_t>(entries.size()), 0, entries.data(), st);
  ASSERT_EQ(st, 0);
  ELEM_REF got[TXT_DIMSMAX];
  int32_t count = -1;
  dim_gettxtel(p, count, got, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i].off, want[static_cast<std::size_t>(i)].off);
  // Another key's link names nothing here.
  const ELEM_REF q = element(2005, 0, {0.0});
  el_linkvset(7, 4, q, 1, 0, &want[0], st);
  dim_gettxtel(q, count, got, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 0);
}
