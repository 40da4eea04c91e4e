// The layer table of the export: the reservation sized by the counted layers, the entries
// two to a word, the name entries after them with the left-over words for the driver's
// filler, names that do not convert or do not fit, and more layers than were counted.
#include "datatran/export/dtoutlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/dt_ebcdic.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutcurve.h"
#include "datatran/export/dtoutsym.h"
#include "datatran/export/dtputtext.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "ui/cstab.h"

namespace {

using dtexp_test::hdrw;
using dtexp_test::words;
using dtimp_test::word;

// The host words of a name: four characters to a word, blank-padded.
std::vector<uint32_t> host(const std::string& s) {
  return dtimp_test::ebcdic_words(s, s.size());
}

// The words a name entry needs, as the element pass counts them.
int32_t name_words(const std::string& s) {
  return s.empty() ? 0 : static_cast<int32_t>((s.size() + 3) / 4) + 1;
}

std::string field(const std::string& s) {
  std::string f = s;
  f.resize(20, ' ');
  return f;
}

class DtOutLayerTest : public DtExpTest {
 protected:
  // The element pass's counts for layers of these names.
  void count(const std::vector<std::string>& names) {
    dt_layerstate[DT_LAYCOUNT] = static_cast<int32_t>(names.size());
    int32_t w = 0;
    for (const std::string& n : names) w += name_words(n);
    dt_layerstate[DT_LAYNAMEWORDS] = w;
  }
  int32_t entry(int32_t counter, int32_t value, const std::string& name) {
    int32_t st = 0;
    const std::string f = field(name);
    dt_outlayent(counter, value, f.c_str(), st);
    return st;
  }
  // The driver's fix-up of an open table as its Part gives it: the record ends just before
  // the name position and the reserved words left over become one filler record. The
  // filler's length.
  static int32_t fixup() {
    const int32_t t = dt_layerstate[DT_LAYTABPOS];
    const int32_t end = dt_layerstate[DT_LAYNAMEPOS];
    const uint32_t h = word(t);
    const int32_t old = static_cast<int32_t>(h & 0xFFFFu);
    dtimp_test::setword(t, (h & 0xFFFF0000u) | static_cast<uint32_t>(end - t));
    const int32_t d = old - (end - t);
    if (d > 0) dtimp_test::setword(end, static_cast<uint32_t>(d));
    return d;
  }
  // The layer pass over the elements: each one's group position, -1 when it was not
  // written.
  static std::vector<int32_t> layer_pass(const std::vector<ELEM_REF>& layers) {
    std::vector<int32_t> pos;
    for (const ELEM_REF& e : layers) {
      int32_t st = -1;
      dt_outlayer(e, st);
      EXPECT_EQ(st, 0);
      int32_t recno = 0;
      dt_outattr7(e, recno, st);
      pos.push_back(st == 0 ? recno : -1);
    }
    return pos;
  }
  // An entry whose name the native code set cannot convert: a double-byte code set, in
  // which the name's last byte is a lead byte without its second byte.
  int32_t entry_unconverted(int32_t counter, int32_t value, const std::string& name) {
    const int32_t saved = langwords.native;
    langwords.native = 932;
    const int32_t st = entry(counter, value, name);
    langwords.native = saved;
    return st;
  }
};

TEST_F(DtOutLayerTest, AModelWithoutLayersGetsNoTable) {
  count({});
  int32_t st = -1;
  dt_outlaytab(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  EXPECT_EQ(dt_layerstate[DT_LAYTABPOS], 0);
  // Entries find no table and change nothing.
  EXPECT_EQ(entry(1, 500, "A"), 0);
  EXPECT_EQ(words(DT_FIRSTREC, DT_FIRSTREC + 4), std::vector<uint32_t>(4, 0u));
}

TEST_F(DtOutLayerTest, ThreeUnnamedLayersFillTwoEntryWords) {
  count({"", "", ""});
  int32_t st = -1;
  dt_outusage(st);
  ASSERT_EQ(st, 0);
  const int32_t t = DT_FIRSTREC;
  EXPECT_EQ(dt_layerstate[DT_LAYTABPOS], t);
  // M = 3: L0 = (3 - 1) / 2 + 3 = 4 data words, no name words.
  EXPECT_EQ(words(t, DTREC.fill),
            (std::vector<uint32_t>{hdrw(0, 4, 7, 0, 5), 0u, 0x00030001u, 0u, 0u}));
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(entry(k, 1000 + k, ""), 0);
  EXPECT_EQ(word(t + 3), (1001u << 16) | 1002u);
  EXPECT_EQ(word(t + 4), 1003u << 16);
  EXPECT_EQ(dt_layerstate[DT_LAYCOUNT], 3);
  EXPECT_EQ(fixup(), 0) << "nothing reserved is left over";
}

TEST_F(DtOutLayerTest, TheReservationFollowsTheCountsOfEvenAndOddM) {
  for (const int32_t m : {1, 2, 4, 7}) {
    SCOPED_TRACE(m);
    dt_recmodel();
    dt_expmodel();
    dt_layerstate[DT_LAYCOUNT] = m;
    dt_layerstate[DT_LAYNAMEWORDS] = 6;
    int32_t st = -1;
    dt_outlaytab(st);
    ASSERT_EQ(st, 0);
    const int32_t l0 = 2 + (m + 1) / 2;  // the two leading words and the entry words
    EXPECT_EQ(word(DT_FIRSTREC), hdrw(0, 4, 7, 0, l0 + 6 + 1));
    EXPECT_EQ(word(DT_FIRSTREC + 2),
              (static_cast<uint32_t>(m) << 16) | static_cast<uint32_t>(m % 2));
    EXPECT_EQ(dt_layerstate[DT_LAYNAMEPOS], DT_FIRSTREC + l0 + 1);
    EXPECT_EQ(dt_layerstate[DT_LAYENTRY], 3);
  }
}

TEST_F(DtOutLayerTest, NamesFollowTheEntriesAndGeneratedSetNamesLeaveTheirWordsToTheFiller) {
  const std::vector<std::string> names = {"FLOOR", "@MF SET #7", "WALLS2"};
  count(names);
  int32_t st = -1;
  dt_outlaytab(st);
  ASSERT_EQ(st, 0);
  const int32_t t = DT_FIRSTREC;
  const int32_t l0 = 4;
  const int32_t reserved =
      l0 + name_words("FLOOR") + name_words("@MF SET #7") + name_words("WALLS2");
  EXPECT_EQ(word(t) & 0xFFFFu, static_cast<uint32_t>(reserved + 1));
  EXPECT_EQ(entry(1, 700, "FLOOR"), 0);
  EXPECT_EQ(entry(2, 710, "@MF SET #7"), 0);
  EXPECT_EQ(entry(3, 720, "WALLS2"), 0);
  EXPECT_EQ(word(t + 3), (700u << 16) | 710u);
  EXPECT_EQ(word(t + 4), 720u << 16);
  std::vector<uint32_t> expect{(1u << 16) | 3u};
  for (uint32_t w : host("FLOOR")) expect.push_back(w);
  expect.push_back((3u << 16) | 3u);
  for (uint32_t w : host("WALLS2")) expect.push_back(w);
  EXPECT_EQ(words(t + l0 + 1, t + l0 + 1 + 6), expect);
  // The words counted for the set's name are left over for the filler, which ends exactly
  // where the reservation ended.
  const int32_t d = fixup();
  EXPECT_EQ(d, name_words("@MF SET #7"));
  EXPECT_EQ(word(t) & 0xFFFFu, static_cast<uint32_t>(l0 + 1 + 6));
  EXPECT_EQ(dt_layerstate[DT_LAYNAMEPOS] + d, t + reserved + 1);
  EXPECT_EQ(DTREC.fill, t + reserved + 1);
  EXPECT_EQ(words(dt_layerstate[DT_LAYNAMEPOS] + 1, DTREC.fill), std::vector<uint32_t>(3, 0u));
}

TEST_F(DtOutLayerTest, ANameThatDoesNotConvertIsReportedAndTheNextClosesUp) {
  const std::string odd = "ABCD\x81";
  count({odd, "CD"});
  int32_t st = -1;
  dt_outlaytab(st);
  ASSERT_EQ(st, 0);
  const int32_t t = DT_FIRSTREC;
  EXPECT_EQ(entry_unconverted(1, 900, odd), 100);
  ASSERT_FALSE(lines().empty());
  EXPECT_EQ(lines().back(), 800222);
  EXPECT_EQ(entry(2, 901, "CD"), 0);
  EXPECT_EQ(word(t + 3), (900u << 16) | 901u) << "the entry is kept";
  const int32_t np = t + 3 + 1;  // L0 = 3
  EXPECT_EQ(words(np, np + 2), (std::vector<uint32_t>{(2u << 16) | 2u, host("CD")[0]}));
  EXPECT_EQ(fixup(), name_words(odd));
}

// The reservation is all the layers may use: more layers, or longer names, than the
// element pass counted leave the records after the table as they were.
TEST_F(DtOutLayerTest, MoreLayersOrLongerNamesThanCountedStayInsideTheTable) {
  count({"AB", "CD"});
  int32_t st = -1;
  dt_outlaytab(st);
  ASSERT_EQ(st, 0);
  const int32_t t = DT_FIRSTREC;
  // A record written after the table.
  const int32_t after = DTREC.fill;
  const std::vector<double> v{1.0, 2.0};
  int32_t hdr[4] = {0, 0, 1, 0}, p = 0;
  dt_putcoords(hdr, 2, v.data(), p, st);
  ASSERT_EQ(p, after);
  const std::vector<uint32_t> kept = words(after, DTREC.fill);
  EXPECT_EQ(entry(1, 300, "AB"), 0);
  // Longer than counted: three words do not fit the two left.
  EXPECT_EQ(entry(2, 301, "LONGERNAME"), 100);
  EXPECT_EQ(lines().back(), 800222);
  // A third layer has no entry.
  EXPECT_EQ(entry(3, 302, "EF"), 100);
  EXPECT_EQ(lines().back(), 800223);
  EXPECT_EQ(words(after, DTREC.fill), kept);
  EXPECT_EQ(word(t + 3), (300u << 16) | 301u);
  EXPECT_EQ(fixup(), name_words("CD"));
}

TEST_F(DtOutLayerTest, APositionNoHalfwordHoldsIsLeftOutOfTheTable) {
  count({""});
  int32_t st = -1;
  dt_outlaytab(st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(entry(1, 65536, ""), 100);
  EXPECT_EQ(lines().back(), 800223);
  EXPECT_EQ(word(DT_FIRSTREC + 3), 0u);
  EXPECT_EQ(entry(1, 65535, ""), 0);
  EXPECT_EQ(word(DT_FIRSTREC + 3), 65535u << 16);
}

TEST_F(DtOutLayerTest, ATableThatDoesNotFitIsRefused) {
  count({"", ""});
  DTREC.capacity = DT_FIRSTREC + 2;
  int32_t st = -1;
  dt_outlaytab(st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(lines().back(), 800014);
  EXPECT_EQ(dt_layerstate[DT_LAYTABPOS], 0);
  EXPECT_EQ(entry(1, 5, "AB"), 0);
  EXPECT_EQ(word(DT_FIRSTREC), 0u);
}

// The layer pass: layer elements become symbol groups entered in the table; other
// subtypes of the layer types are reported, other types passed over.
TEST_F(DtOutLayerTest, TheLayerPassWritesLayersIntoTheTable) {
  const ELEM_REF line = make(2, 0, {0, 1, 0, 0, 1});
  dt_markdone(line, 100);
  std::vector<ELEM_REF> layers;
  for (const auto& [type, sub] :
       std::vector<std::pair<int32_t, int32_t>>{{3012, 0}, {3013, 2}, {17000, 1}}) {
    ELEM_REF e = make(type, sub, {});
    int32_t st = 0;
    el_insrels(e, 1, 10000, &line, st);
    ASSERT_EQ(st, 0);
    layers.push_back(e);
  }
  const std::string name = field("ROOF");
  int32_t vals[5];
  std::memcpy(vals, name.data(), 20);
  int32_t st = 0;
  el_putsub(layers[1], 3, 0, 0, 5, vals, st);
  count({"", "ROOF", ""});
  dt_outlaytab(st);
  ASSERT_EQ(st, 0);
  const int32_t t = dt_layerstate[DT_LAYTABPOS];
  const std::vector<int32_t> pos = layer_pass(layers);
  EXPECT_EQ(word(t + 3), (static_cast<uint32_t>(pos[0]) << 16) | static_cast<uint32_t>(pos[1]));
  EXPECT_EQ(word(t + 4), static_cast<uint32_t>(pos[2]) << 16);
  EXPECT_EQ(word(t + 5), (2u << 16) | 2u);
  EXPECT_EQ(word(t + 6), host("ROOF")[0]);
  EXPECT_EQ(word(static_cast<int32_t>(pos[1]) + 1) & 0xFFFFu, 32u) << "subtype 2 writes 32";
  // Other subtypes are reported, other types passed over.
  const int32_t fill = DTREC.fill;
  struct Case {
    int32_t type, sub, status, line;
  } cases[] = {
      {3013, 0, 100, 800026}, {3012, 2, 100, 800026}, {17000, 3, 100, 800026}, {2, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.sub);
    const std::size_t before = lines().size();
    dt_outlayer(make(c.type, c.sub, {0, 1, 0, 0, 1}), st);
    EXPECT_EQ(st, c.status);
    const std::vector<int32_t> got = lines();
    if (c.line != 0) {
      ASSERT_EQ(got.size(), before + 1);
      EXPECT_EQ(got.back(), c.line);
    } else {
      EXPECT_EQ(got.size(), before);
    }
  }
  EXPECT_EQ(DTREC.fill, fill);
}

// The element pass counts the layers and their names; the table it sizes takes every
// written layer, the approximation layer is counted but never written, and the words of a
// generated set's name are left over for the driver's filler.
TEST_F(DtOutLayerTest, TheCountedLayersFillTheTableTheDriverCutsBack) {
  const ELEM_REF line = make(2, 0, {0, 1, 0, 0, 1});
  dt_markdone(line, 100);
  struct Layer {
    int32_t type, sub;
    std::string name;
  };
  const std::vector<Layer> defs = {
      {3012, 0, "FLOOR"}, {3012, 1, "@MF SET #7"}, {3013, 2, "DTR compat approx"}, {17000, 1, ""}};
  std::vector<ELEM_REF> layers;
  for (const Layer& d : defs) {
    const ELEM_REF e = make(d.type, d.sub, {});
    int32_t st = 0;
    el_insrels(e, 1, 10000, &line, st);
    ASSERT_EQ(st, 0);
    if (!d.name.empty()) {
      const std::string f = field(d.name);
      int32_t vals[5];
      std::memcpy(vals, f.data(), 20);
      el_putsub(e, 3, 0, 0, 5, vals, st);
    }
    int32_t count = 0;
    dt_cntnames(e, info_of(e, count));
    layers.push_back(e);
  }
  EXPECT_EQ(dt_layerstate[DT_LAYCOUNT], 4);
  EXPECT_EQ(dt_layerstate[DT_LAYNAMEWORDS], name_words("FLOOR") + name_words("@MF SET #7"));
  EXPECT_EQ(dt_layerstate[DT_LAYAPPROX], layers[2].off);
  int32_t st = -1;
  dt_outlaytab(st);
  ASSERT_EQ(st, 0);
  const int32_t t = dt_layerstate[DT_LAYTABPOS];
  const std::vector<int32_t> pos = layer_pass(layers);
  EXPECT_EQ(pos[2], -1) << "the approximation layer is not written";
  EXPECT_EQ(word(t + 2), 0x00040000u);
  EXPECT_EQ(word(t + 3), (static_cast<uint32_t>(pos[0]) << 16) | static_cast<uint32_t>(pos[1]));
  EXPECT_EQ(word(t + 4), static_cast<uint32_t>(pos[3]) << 16);
  EXPECT_EQ(word(t + 5), (1u << 16) | 3u);
  EXPECT_EQ(words(t + 6, t + 8), host("FLOOR"));
  EXPECT_EQ(fixup(), name_words("@MF SET #7"));
}

}  // namespace
