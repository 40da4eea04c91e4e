// The plot options of a hardcopy: the tokeniser of an options file and the reader that
// fills the options record, with its warnings and the units scaling.
#include "plot/pltopt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "plt_stfixture.h"

namespace {

// Option text is written to numbered files in a temporary directory and run through either the
// tokeniser plt_optfil or the reader plt_optrd. The tokeniser keeps its place between calls: one
// call with a path loads the file, then calls with a null path fetch the tokens, so the order of
// calls matters. The reader's results are checked in the record it fills and in the warning codes
// of the status file. Those codes pile up over successive reads until fresh() is called, so a test
// that expects an exact list must know what was read before.
class PltOpt : public PltStRoot {
 protected:
  std::string file(const std::string& text) {
    const std::string p = dir.path + "/opt" + std::to_string(++n) + ".opt";
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // up is the token in upper case, as its spelling in the file. cls tells what ended it: 1 for an
  // equals sign, 2 for a semicolon, 3 for a comma or a blank.
  struct Tok {
    std::string up, as;
    int32_t cls;
    double value;
  };
  // Loading answers class 5; after that, class 0 with a null path asks for the next token until
  // -999 comes back. The strings are built from len, and the guard ends the loop if -999 does not
  // come.
  std::vector<Tok> tokens(const std::string& text) {
    const std::string p = file(text);
    char u[PLT_TOKMAX + 1], t[PLT_TOKMAX + 1];
    int32_t len = 0, cls = -1;
    double v = 0;
    plt_optfil(p.c_str(), u, t, len, cls, v);
    EXPECT_EQ(cls, 5);
    std::vector<Tok> out;
    for (int guard = 0; guard < 1000; ++guard) {
      cls = 0;
      plt_optfil(nullptr, u, t, len, cls, v);
      if (cls == -999) break;
      out.push_back(Tok{std::string(u, static_cast<std::size_t>(len)),
                        std::string(t, static_cast<std::size_t>(len)), cls, v});
    }
    cls = -2;
    plt_optfil(nullptr, u, t, len, cls, v);
    return out;
  }
  // The record starts zeroed and the status at -1, so a status the reader leaves unset fails the
  // check. Refused options give warnings but still status 0, hence the default of want.
  PLTOPT read(const std::string& text, int32_t want = 0) {
    PLTOPT o{};
    int32_t st = -1;
    plt_optrd(file(text).c_str(), o, st);
    EXPECT_EQ(st, want);
    return o;
  }
  // The warnings written so far, and a fresh status file for the next ones.
  std::vector<int32_t> codes() {
    // A negative number means that no status file was begun, which counts as no warnings. The base
    // class name is needed because this method hides the inherited codes().
    const std::vector<int32_t> c =
        plt_stwriter.number >= 0 ? PltStRoot::codes(plt_stwriter.number) : std::vector<int32_t>{};
    return c;
  }
  void fresh() { plt_ststart(); }
  std::string report() const { return content(plt_stwriter.number); }
  TempDir dir;
  int n = 0;
};

TEST_F(PltOpt, TokensAsOneTable) {
  const auto t = tokens(
      "/* a comment\n over lines */ units=mm;\n"
      "PenHvy = 0.5 ,\"a b\"x;  -2.5e1,/x=\n"
      "  last");
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0].up, "UNITS");
  EXPECT_EQ(t[0].as, "units");
  EXPECT_EQ(t[0].cls, 1);
  EXPECT_EQ(t[1].up, "MM");
  EXPECT_EQ(t[1].cls, 2);
  EXPECT_EQ(t[2].up, "PENHVY");
  // The blank ends PenHvy before the equals sign is reached, so the class is 3 and not 1; the sign
  // yields no token of its own.
  EXPECT_EQ(t[2].cls, 3);
  EXPECT_EQ(t[3].as, "0.5");
  EXPECT_DOUBLE_EQ(t[3].value, 0.5);
  EXPECT_EQ(t[4].as, "a b");
  EXPECT_EQ(t[4].cls, 2);
  EXPECT_EQ(t[5].as, "-2.5e1");
  EXPECT_DOUBLE_EQ(t[5].value, -25.0);
  EXPECT_EQ(t[6].as, "/x");
  EXPECT_EQ(t[6].cls, 1);
  // The variable still held -25.0 from the token before, so the 0 shows that text which is no
  // number resets the value.
  EXPECT_EQ(t[6].value, 0.0);
}

TEST_F(PltOpt, TokenClassesValuesAndTheLastToken) {
  const auto t = tokens("A=1;b 2,\"q t\"zz=x");
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0].up, "A");
  EXPECT_EQ(t[0].cls, 1);
  EXPECT_EQ(t[1].as, "1");
  EXPECT_EQ(t[1].value, 1.0);
  EXPECT_EQ(t[1].cls, 2);
  EXPECT_EQ(t[2].up, "B");
  EXPECT_EQ(t[2].cls, 3);
  EXPECT_EQ(t[3].as, "2");
  EXPECT_EQ(t[3].cls, 3);
  EXPECT_EQ(t[4].as, "q t") << "the quotes are not part of it; what follows is skipped";
  EXPECT_EQ(t[4].up, "Q T");
  EXPECT_EQ(t[4].cls, 1);
  // "x" reaches the end without an ending character: not returned.
}

TEST_F(PltOpt, MissingEmptyAndOversizedFilesGive4) {
  char u[PLT_TOKMAX + 1], t[PLT_TOKMAX + 1];
  int32_t len = 0;
  double v = 0;
  // The last path is a directory. After each failed load the next fetch must report the end, not
  // tokens of an earlier file.
  for (const std::string& p :
       {dir.path + "/none.opt", file(""),
        file(std::string(static_cast<std::size_t>(PLT_OPTMAX) + 1, ' ')), dir.path}) {
    int32_t cls = -1;
    plt_optfil(p.c_str(), u, t, len, cls, v);
    EXPECT_EQ(cls, 4) << p;
    cls = 0;
    plt_optfil(nullptr, u, t, len, cls, v);
    EXPECT_EQ(cls, -999);
  }
}

TEST_F(PltOpt, StartValuesWithoutAPath) {
  PLTOPT o{};
  int32_t st = -1;
  plt_optrd(nullptr, o, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(o.pen[0], 0.9 / 25.4);
  EXPECT_DOUBLE_EQ(o.txtpen[4], 0.9 / 25.4);
  EXPECT_DOUBLE_EQ(o.txtbound[0], 0.165);
  EXPECT_DOUBLE_EQ(o.hatch, 3.0 / 25.4);
  EXPECT_DOUBLE_EQ(o.notesize, 0.1);
  EXPECT_DOUBLE_EQ(o.units, 1.0);
  EXPECT_EQ(plt_stwriter.number, -1) << "no warning, no status file";
  PLTOPT e{};
  plt_optrd(file("").c_str(), e, st);
  // The status differs from that of a null path, yet the start values are filled in all the same.
  EXPECT_EQ(st, 1) << "an empty file";
  EXPECT_DOUBLE_EQ(e.pen[0], 0.9 / 25.4);
}

TEST_F(PltOpt, UnitsScaleWhatTheFileDidNotSet) {
  PLTOPT o = read("UNITS=MM;");
  EXPECT_DOUBLE_EQ(o.units, 25.4);
  EXPECT_DOUBLE_EQ(o.pen[0], 0.9 / 25.4 * 25.4);
  EXPECT_DOUBLE_EQ(o.pen[1], 0.6 / 25.4 * 25.4);
  EXPECT_DOUBLE_EQ(o.pen[2], 0.3 / 25.4 * 25.4);
  EXPECT_DOUBLE_EQ(o.hatch, 3.0 / 25.4 * 25.4);
  EXPECT_DOUBLE_EQ(o.notesize, 0.1 * 25.4);
  EXPECT_DOUBLE_EQ(o.txtbound[3], 25.4);
  // The 0.5 is taken as already in millimetres and stays 0.5, while the unset pen[1] goes from 0.6
  // / 25.4 to 0.6.
  o = read("UNITS=MM;\nPENHVY=0.5;");
  EXPECT_DOUBLE_EQ(o.pen[0], 0.5);
  EXPECT_DOUBLE_EQ(o.pen[1], 0.6 / 25.4 * 25.4);
  o = read("units = ft ;");
  EXPECT_DOUBLE_EQ(o.units, 1.0 / 12.0);
  // A number is used as the factor itself, without its sign.
  o = read("UNITS=-4;");
  EXPECT_DOUBLE_EQ(o.units, 4.0);
  o = read("HATCHSPACE=0; UNITS=CM;");
  EXPECT_DOUBLE_EQ(o.hatch, 3.0 / 25.4 * 2.54) << "a refused spacing counts as not set";
  // There was no fresh() in this test, so the single code also proves that the earlier reads,
  // UNITS=-4 included, gave no warning.
  EXPECT_EQ(codes(), (std::vector<int32_t>{0x3006}));
}

TEST_F(PltOpt, KeywordsAndTheirWarnings) {
  struct Case {
    const char* text;
    std::vector<int32_t> warnings;
  };
  const Case cases[] = {
      {"PENTXTLIST=0.1,0.2,0.2,0.1,0.3,0.5,0.4,1.0,0.5;", {0x3008}},
      {"PENTXTLIST=0,0.2,0.2,0.3,0.3,0.5,0.4,1.0,-1;", {0x3005, 0x3005}},
      {"PLTFIL=5;", {0x3001}},
      {"PLTFIL=12;", {}},
      {"fmtfit=yes,11,-8.5;", {0x3005}},
      {"FMTFIT=MAYBE;", {0x3007}},
      {"FMTFIT=SCALE;", {}},
      {"BORDER=1,2,3,4;", {}},
      {"AFSTROKEWEIGHT=HEAVY;", {}},
      {"AFSTROKEWEIGHT=ULTRA;", {}},
      {"BUFFERPLOTOPTIONS=PERHAPS,-3;", {0x3003, 0x3005}},
      {"BUFFERPLOTOPTIONS=YES,AUTO;", {}},
      {"TOLER=-1;", {0x3006}},
      {"COLORMAP=YES; CGMCELL=NOPE; TXTWIDTH=YES; NCMODELDISPLAY=NO;", {0x3003}},
      {"NOTES=YES,NO,YES,X,NO,YES,-0.2;", {0x3003, 0x3006}},
      {"NOTELOC=TOP; NOTEFORMAT=ASIZE;", {}},
      {"NOTELOC=MIDDLE;", {0x3003}},
      {"FOO=BAR,BAZ;", {0x3001, 0x3001, 0x3001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without a new status file each case would also see the codes of the cases before it.
    fresh();
    read(c.text);
    EXPECT_EQ(codes(), c.warnings);
  }
  fresh();
  PLTOPT o = read("PENTXTLIST=0.1,0.2,0.2,0.1,0.3,0.5,0.4,1.0,0.5;");
  // The fourth value of the list, 0.1, is below the second, 0.2; the bound ends at 0.2 and the
  // warning names 0.1.
  EXPECT_DOUBLE_EQ(o.txtbound[1], 0.2);
  EXPECT_DOUBLE_EQ(o.txtpen[4], 0.5);
  EXPECT_EQ(codes(), (std::vector<int32_t>{0x3008}));
  EXPECT_NE(report().find("Option = 0.1.\nKeyword = PENTXTLIST.\n"), std::string::npos);
  fresh();
  o = read("PLTFIL=5;");
  EXPECT_EQ(o.pltfil, 0);
  EXPECT_NE(report().find("Keyword = PLTFIL.\n"), std::string::npos);
  o = read("PLTFIL=12;");
  EXPECT_EQ(o.pltfil, 12);
  o = read("fmtfit=yes,11,-8.5;");
  EXPECT_EQ(o.fitmode, 0);
  EXPECT_DOUBLE_EQ(o.fit[0], 11.0);
  // Only the negative size is refused; the 11 before it is kept.
  EXPECT_DOUBLE_EQ(o.fit[1], 0.0);
  o = read("BORDER=1,2,3,4; AFSTROKEWEIGHT=medium; BUFFERPLOTOPTIONS=YES,2.5;");
  EXPECT_EQ(o.border, 1);
  EXPECT_DOUBLE_EQ(o.bordervals[3], 4.0);
  EXPECT_EQ(o.stroke, 2);
  EXPECT_EQ(o.bufflags, 1);
  EXPECT_DOUBLE_EQ(o.bufval, 2.5);
  o = read("NOTES=YES,NO,YES,NO,NO,YES,0.2; NOTELOC=TRAILER; NOTEFORMAT=asize;");
  // The first answer is the lowest bit: YES in places 1, 3 and 6 gives 1 + 4 + 32.
  EXPECT_EQ(o.notes, 0b100101);
  EXPECT_DOUBLE_EQ(o.notesize, 0.2);
  EXPECT_EQ(o.noteloc, 1);
  EXPECT_EQ(o.notefmt, 1);
  o = read("COLORMAP=YES; TXTWIDTH=YES;");
  EXPECT_EQ(o.colormap, 1);
  EXPECT_EQ(o.txtwidth, 1);
  // An unknown keyword: its values are read as further keywords, each warned about.
  fresh();
  read("FOO=BAR,BAZ;");
  EXPECT_EQ(codes(), (std::vector<int32_t>{0x3001, 0x3001, 0x3001}));
  EXPECT_NE(report().find("Keyword = BAR.\n"), std::string::npos);
}

}  // namespace
