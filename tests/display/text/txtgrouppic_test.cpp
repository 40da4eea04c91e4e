// One picture of the annotation groups laid out by the text routines: a leader note with its
// shoulder line, a circle note, an in-line note split around its text, a symbol note and a
// rotated text, drawn through the element display driver.
#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "display/symbols/dpmark.h"
#include "display/winpic_fixture.h"
#include "graphics/gica.h"
#include "model/complist.h"
#include "ui/msgarea.h"

namespace {

class TxtGroupPicture : public WinPicture {
 protected:
  static TXT_ATTRW record(float height, int32_t angle = 0, int32_t just = 0) {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, height);
    txt_setreal(a.data(), 1, 0.8f * height);
    txt_setreal(a.data(), 2, height);
    txt_setreal(a.data(), 3, 1.5f * height);
    a[5] = angle;
    a[9] = just;
    return a;
  }
  static std::vector<TEXT16> t16(const std::string& s) {
    std::vector<TEXT16> v;
    for (char c : s) v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    v.push_back(TX_END);
    return v;
  }
  // A text element of the window's model, written from a record.
  ELEM_REF text(const std::string& s, const TXT_ATTRW& a, double x, double y) {
    const int32_t n = 9 + (2 * static_cast<int32_t>(s.size()) + 3) / 4;
    ELEM_REF e = make(1002, 0, std::vector<double>(static_cast<std::size_t>(n), 0.0));
    const std::vector<TEXT16> t = t16(s);
    const double o[2] = {x, y};
    int32_t st = -1;
    txt_mkrecord(2, o, a, static_cast<int32_t>(2 * s.size()), t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  ELEM_REF group(int32_t sub, const std::vector<ELEM_REF>& m) {
    ELEM_REF g = tm_newelem(h, 3018, sub, 0);
    for (const ELEM_REF& e : m) tm_addcomp(g, e);
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(g, info, count);
    info.w[2] = 1;
    el_puthdr(g, info);
    el_hdrw(g)[EH_OWNER] = owner.off;
    return g;
  }
  // Lays the group out again from its points, record and text.
  static void lay(const ELEM_REF& g, int32_t sub, const double* p, const TXT_ATTRW& a,
                  const std::string& s) {
    const int32_t types[2] = {3018, sub};
    const std::vector<TEXT16> t = t16(s);
    int32_t st = -1;
    modtxt(4, g, types, p, a.data(), t.data(), st);
    EXPECT_EQ(st, 0) << sub;
  }
};

TEST_F(TxtGroupPicture, GroupsAndARotatedText) {
  view(50.0f, 37.5f, 100.0f, 1.0f, 0.05f, 1.0f);
  dspstat.keep_open = 1;
  dspstat.txt_mode = 2;  // texts drawn as text
  dspstat.devscl.ratioa = dspstat.devscl.ratiob = dspstat.devscl.unit = 1.0f;
  dspstat.devscl.bottom = dspstat.devscl.top = 0.0f;
  const TXT_ATTRW a = record(3.0f);
  // Leader note from (8, 52) to (20, 64), its text on the shoulder.
  const ELEM_REF leader =
      group(1, {make(2, 7, {0, 1, 0, 0, 1}, 1), text("NOTE", a, 0, 0), make(2, 11, {0, 1, 0, 0, 1})});
  const double lp[6] = {8, 52, 20, 64, 21, 64};
  lay(leader, 1, lp, a, "NOTE");
  // Circle note about (70, 58), radius 9, the text centred.
  const ELEM_REF circle =
      group(2, {make(3, 1, {0, 0, 1, 0, 2 * M_PI}), text("C1", record(3.0f, 0, 1), 0, 0)});
  const double cp[6] = {70, 58, 9, 0, 0, 0};
  lay(circle, 2, cp, record(3.0f, 0, 1), "C1");
  // In-line note from (6, 30) to (60, 30), split around its text at (28, 30).
  const ELEM_REF inl = group(4, {make(2, 9, {0, 1, 0, 0, 1}), make(2, 10, {0, 1, 0, 0, 1}),
                                 text("SPLIT", a, 0, 0)});
  const double ip[6] = {6, 30, 60, 30, 28, 30};
  lay(inl, 4, ip, a, "SPLIT");
  // Symbol note at (20, 12): its instance and the text beside it.
  const ELEM_REF sym =
      group(3, {make(2002, 2, {0, 0, 1, 0, 1, 1}), text("S7", a, 0, 0)});
  const double sp[6] = {20, 12, 0, 0, 0, 0};
  lay(sym, 3, sp, a, "S7");
  // A text turned by 30 degrees.
  const ELEM_REF turned = text("TURNED", record(3.0f, 300), 62, 8);
  for (const ELEM_REF& e : {leader, circle, inl, sym, turned}) show(e);
  finish();
  // The delta mark of the symbol instance keeps a structure id of the session: it is given
  // back, so that the fixture finds none taken.
  int32_t st = 0;
  VIDret(msgarea.strids[9], st);
  msgarea.strids[9] = 0;
  dp_markstart();
  EXPECT_EQ(md_check(h), "");
  EXPECT_TRUE(matches_golden_png(1, "display", "txtgroups", 8, 40));
}

}  // namespace
