// Loading and fitting a table of varied dimensions gives, word for word, what the loading
// and the fit gave before they shared their readings of the parts and the value text: the
// work area after dim_loadtext, the model's words after dim_update(0), and the work area
// loaded again from the fitted dimension, each as a digest recorded from that code.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimleader.h"
#include "annotation/dimload.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtxt.h"
#include "support/dimlang_fixture.h"

namespace {

// Regression check driven by one table. For each row, run() sets the DIMSET pictures and
// tolerances, builds a dimension, changes its text as the row asks, then loads it, fits it and
// loads it again. After each of the three steps the status and a 64-bit digest are joined into one
// string and compared with the recorded one. The digests take raw memory, element offsets and
// words, so they notice changes that leave the drawing looking the same. Both tests walk the same
// rows, one in a plain model and one in a turned model.
constexpr double kPi = 3.14159265358979323846;

// Running hash over bytes. The start value and the multiplier are built into every recorded string
// of the table, so changing either one makes all rows fail.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    // The xor comes before the multiplication, and the product wraps modulo 2^64 as unsigned
    // arithmetic does. The result depends on the order of the bytes, so equal words in another
    // order give another digest.
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Takes the four bytes as they lie in memory, so the recorded digests hold for one byte order
  // only.
  void word(int32_t w) { bytes(&w, sizeof w); }
};

std::string hex(uint64_t v) {
  // Sixteen digits and the terminator need 17 places. Leading zeros are kept, since the comparison
  // is between strings.
  char s[20];
  std::snprintf(s, sizeof s, "%016" PRIx64, v);
  return s;
}

// Writes a whole field of DM_TEXTLEN units, so f must have room for all of them. Because the
// unused rest is overwritten too, a short or empty string leaves nothing of the picture set by an
// earlier row.
void put(const std::u16string& s, uint16_t* f) {
  TEXT16 t[DM_TEXTLEN] = {};
  // Stops one unit early, so a string that is too long is cut and the last unit keeps its initial
  // value.
  for (std::size_t i = 0; i < s.size() && i + 1 < DM_TEXTLEN; ++i) t[i] = TEXT16::of(s[i]);
  std::memcpy(f, t, sizeof t);
}

// Descriptions by shape: linear, angle, radial of a leader type, radial, curve, chamfer.
enum Shape { LIN, ANG, RADLDR, RAD, CURVE, CHAMF };
// Gives twelve numbers per shape; the first two are the text position and the third is the
// measured value. The meaning of the later places depends on the shape, so numbers can't be
// carried over from one case to another.
std::vector<double> desc_of(Shape s) {
  switch (s) {
    case LIN:
      // Text at (5, 3), value 10, measured points (0, 0) and (10, 0), normal (0, 1).
      return {5, 3, 10, 0, 0, 10, 0, 0, 1, 0, 0, 0};
    case ANG:
      return {3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2, 0};
    case RADLDR:
      // Text at (5, 3), value 4, not reversed, half text length 0.5, centre (0, 0), radius 2,
      // shoulder 1.
      return {5, 3, 4, 0, 0.5, 0, 0, 2, 1, 0, 0, 0};
    case RAD:
      // The line runs through (3, 4), which is 5 from the centre (0, 0). With radius 2 it meets
      // the circle at 2/5 of that way, (1.2, 1.6).
      return {5, 3, 4, 3, 4, 0, 0, 2, 0, 0, 0, 0};
    case CURVE:
      return {0, 3, 5, 2, 1, -2, 1, 0, 0, 0, 0, 0};
    case CHAMF:
      return {3, 5, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  }
  // Reached only by a value outside the enumeration; each named shape returns above.
  return {};
}

struct Case {
  int32_t type, kind;
  Shape shape;
  int32_t tol;        // tolerance mode of the primary value (0 none, 1 upper and lower, 4 +-)
  bool second;        // a secondary value with a plus-minus tolerance
  double dx, dy;      // the value text moved by this much before loading (not fitted)
  bool leader;        // a leader built to the text first
  // All six strings have the same form: the status in decimal, a space, then 16 hex digits. A call
  // that fails therefore differs from its record even if the digest agrees.
  const char* load;   // digest of DIMCA after the first loading
  const char* fit;    // digest of the model's words after dim_update(0)
  const char* again;  // digest of DIMCA loaded from the fitted dimension
  // The same three in a model turned by 30 degrees.
  const char* rload;
  const char* rfit;
  const char* ragain;
};

// In most rows the first and last loading have the same digest, so fitting left the loaded values
// alone. The exceptions are 3016/5 moved by 2, which differs in both models, and the two RADLDR
// rows, which differ only in the turned model. Each row expects status 0 from all three calls.
const Case kCases[] = {
    {3015, 1, LIN, 0, false, 0, 0, false, "0 5360c65b88b6ceab", "0 64a87c671f5ec65a",
     "0 5360c65b88b6ceab", "0 69c170acf973bf62", "0 8d8c8fc1ac68a1b1", "0 69c170acf973bf62"},
    {3016, 1, LIN, 0, false, 0, 0, false, "0 f7086714a68c3d8c", "0 a52231c22fba78be",
     "0 f7086714a68c3d8c", "0 ca5b4a89e156a48d", "0 cbdbb497bd4d6717", "0 ca5b4a89e156a48d"},
    {3020, 3, LIN, 0, false, 0, 0, false, "0 9089eb37c4f1459e", "0 c34623715b97227c",
     "0 9089eb37c4f1459e", "0 485aba96ba99ba0f", "0 232391bab9e118f6", "0 485aba96ba99ba0f"},
    {3021, 3, LIN, 0, false, 0, 0, false, "0 4831414de3029283", "0 fcafca6378e6c5b8",
     "0 4831414de3029283", "0 f84b8976941d902a", "0 bd453f6ea1f1c6a3", "0 f84b8976941d902a"},
    {3022, 1, LIN, 0, false, 0, 0, false, "0 79b0afcae1591ebe", "0 d15d0680e0b15511",
     "0 79b0afcae1591ebe", "0 2c31d2cb986f042f", "0 6554dbf25164aca3", "0 2c31d2cb986f042f"},
    {3016, 3, LIN, 1, false, 0, 0, false, "0 0e526a408a6791c4", "0 537b286a9f71c672",
     "0 0e526a408a6791c4", "0 50f1c540b8ee7b25", "0 c8480940d7bafe16", "0 50f1c540b8ee7b25"},
    {3015, 3, LIN, 4, true, 0, 0, false, "0 c1e4d776f690ed0e", "0 09bee42b0f7ac4a6",
     "0 c1e4d776f690ed0e", "0 c97806b4c423ffbf", "0 2f8995b4f6ef5ed9", "0 c97806b4c423ffbf"},
    {3022, 3, LIN, 4, false, 0, 0, false, "0 8692a2cf776efe37", "0 804b28e2f4a7ef20",
     "0 8692a2cf776efe37", "0 ce88e42d9c62b3de", "0 f1dfc93736c23bf5", "0 ce88e42d9c62b3de"},
    {3021, 1, LIN, 1, true, 0, 0, false, "0 4f80f4bf363beb05", "0 c07702e7267c5236",
     "0 4f80f4bf363beb05", "0 17327506a5241acc", "0 bda49bd828fd12f3", "0 17327506a5241acc"},
    {3016, 3, LIN, 0, false, 7, 0.5, false, "0 5929501d7f208dee", "0 dc099e64826623b3",
     "0 5929501d7f208dee", "0 aa75470594e55c7f", "0 970f48efde96e1e8", "0 aa75470594e55c7f"},
    {3016, 3, LIN, 0, false, -8, 0, false, "0 b5588bbfc509f2ca", "0 61fdf5e7942b3e5f",
     "0 b5588bbfc509f2ca", "0 b7b3e8c26ec07ebb", "0 f4b2d0588a43c085", "0 b7b3e8c26ec07ebb"},
    {3015, 3, LIN, 1, false, 9, 0, false, "0 11c5795624d478e2", "0 e26c386c186ddaab",
     "0 11c5795624d478e2", "0 96f59b92e9380daf", "0 8ec8cc085ea2848f", "0 96f59b92e9380daf"},
    {3022, 1, LIN, 0, false, -3, 1, false, "0 63f113eeb5472723", "0 8cbef493dc6b031a",
     "0 63f113eeb5472723", "0 b16d217827a7ff1a", "0 eab2624fa128d957", "0 b16d217827a7ff1a"},
    {3016, 3, LIN, 0, false, 0, 0, true, "0 65601040e2b6855b", "0 ae73712bd33a853d",
     "0 65601040e2b6855b", "0 71cbbd482e71ef81", "0 eeafa28554fca2e7", "0 71cbbd482e71ef81"},
    {3015, 1, LIN, 0, false, 0, 0, true, "0 11cef29d9cd9eb93", "0 640ebe8c4353a578",
     "0 11cef29d9cd9eb93", "0 3c489821509e5d82", "0 bc4b307342e57825", "0 3c489821509e5d82"},
    {3022, 3, LIN, 4, false, 0, 0, true, "0 08041da59909531b", "0 bbcbc76be8de0bdb",
     "0 08041da59909531b", "0 9442a83cc55112c7", "0 b98ce4569e55c6e7", "0 9442a83cc55112c7"},
    {3015, 4, LIN, 0, false, 0, 0, false, "0 d6474f258b4cbd1f", "0 35c8cf76ae726e12",
     "0 d6474f258b4cbd1f", "0 38eb836f5c874713", "0 52e89df764c4ad21", "0 38eb836f5c874713"},
    {3016, 5, LIN, 0, false, 2, 0, false, "0 b91287a16dce1cdc", "0 a939ab9613b23f1c",
     "0 40fc192f7e50f254", "0 1c846e42ae0a448a", "0 e689c8419da36cd6", "0 0309229b2c67da34"},
    {3021, 4, LIN, 0, false, 0, 0, false, "0 57ee78af8c4d7ce4", "0 79e66088a8337e21",
     "0 57ee78af8c4d7ce4", "0 e83307f4c6a653f0", "0 b3e4ee28b93656a4", "0 e83307f4c6a653f0"},
    {3015, 8, ANG, 0, false, 0, 0, false, "0 bd631f36ea6a1570", "0 2f7df746cdd12646",
     "0 bd631f36ea6a1570", "0 1653fbf0ddce8004", "0 2c90db80538c54d4", "0 1653fbf0ddce8004"},
    {3016, 8, ANG, 1, false, 0, 0, false, "0 768217f62afbb6d6", "0 16120607b9bf48a4",
     "0 768217f62afbb6d6", "0 4edf567b9317100e", "0 01df836196e2b5ee", "0 4edf567b9317100e"},
    {3021, 8, ANG, 0, false, 1, 1, false, "0 44ad1fcf6698c640", "0 ff20fbe9dc5a105e",
     "0 44ad1fcf6698c640", "0 ed8d183f65008704", "0 1d57a66911625728", "0 ed8d183f65008704"},
    {3022, 8, ANG, 4, false, 0, 0, false, "0 6410c3151f1fd235", "0 de7e98a8f2b050b2",
     "0 6410c3151f1fd235", "0 f9be9dbf9881cf91", "0 486292a6d462bce0", "0 f9be9dbf9881cf91"},
    {3016, 9, RADLDR, 0, false, 0, 0, false, "0 41b838fb741baef2", "0 ed39600a898de731",
     "0 41b838fb741baef2", "0 1f7368c36ebb9298", "0 0ca34d63e14a0ed3", "0 a9e767c6c6849fb9"},
    {3021, 10, RADLDR, 1, false, 0, 0, false, "0 2cd55a9b3a2697c3", "0 5cfc4be01d7a98e7",
     "0 2cd55a9b3a2697c3", "0 2a09111cdd84a95c", "0 81912a874b1b6261", "0 3130858e9a704871"},
    {3015, 9, RAD, 0, false, 0, 0, false, "0 b150cddf658503c5", "0 1436200774ea0d2f",
     "0 b150cddf658503c5", "0 682386a546ae1425", "0 e58d55fa18b25c23", "0 682386a546ae1425"},
    {3022, 10, RAD, 4, false, 0, 0, false, "0 15698b0e7fa93df0", "0 89ab739c916c5128",
     "0 15698b0e7fa93df0", "0 2e9ac6bd48482cd0", "0 34d4e5206cd16bae", "0 2e9ac6bd48482cd0"},
    {3020, 9, RAD, 0, false, 1, 0, false, "0 c45807c64bd57200", "0 5f4c52a7f6947c6b",
     "0 c45807c64bd57200", "0 66ee3bc4357b54e8", "0 bf560036778e995c", "0 66ee3bc4357b54e8"},
    {3015, 11, CURVE, 0, false, 0, 0, false, "0 3e754fff995c8142", "0 19ec03202ca52af2",
     "0 3e754fff995c8142", "0 1dec5ee3743dcad2", "0 79cec0a280216456", "0 1dec5ee3743dcad2"},
    {3016, 11, CURVE, 0, false, 0, 0, false, "0 95fd6156e99418a1", "0 5f306970bba3b0be",
     "0 95fd6156e99418a1", "0 7fdf7ff132d4a831", "0 f701f4d02f9c14f4", "0 7fdf7ff132d4a831"},
    {3015, 13, CHAMF, 0, false, 0, 0, false, "0 13ee209152088267", "0 39c546997360e321",
     "0 13ee209152088267", "0 26fc0020ea7692b7", "0 0ea477ee26cc3bcb", "0 26fc0020ea7692b7"},
    {3016, 13, CHAMF, 0, false, 0, 0, false, "0 94ed5d479a4a148c", "0 2528cbd49586f955",
     "0 94ed5d479a4a148c", "0 48ebea5a93cbf05e", "0 41f7b78fbdf4fe8a", "0 48ebea5a93cbf05e"},
};

class DimLoadSame : public DimLangModel {
 protected:
  // Hashes the whole of dimca, including any padding and any field the loading did not write. A
  // change to the layout of the structure changes these digests even when the values stay the
  // same.
  uint64_t area() {
    Digest d;
    d.bytes(&dimca, sizeof dimca);
    return d.h;
  }
  // Covers everything live in the model, not just the dimension of the current row. run() deletes
  // nothing between rows and offsets are hashed, so a fit digest can depend on the rows before it
  // and on the order in which elements are made.
  uint64_t model() {
    Digest d;
    for (const auto& [off, e] : live()) {
      d.word(off);
      d.word(std::get<0>(e));
      d.word(std::get<1>(e));
      for (int32_t w : std::get<2>(e)) d.word(w);
      // Colour and type are read from the element header in addition to the words that live()
      // supplies.
      d.word(el_hw(ELEM_REF{h, off}, EH_COLR));
      d.word(el_hw(ELEM_REF{h, off}, EH_TYPE));
    }
    return d.h;
  }
  void run(bool rotated);
};

void DimLoadSame::run(bool rotated) {
  // Turned once, before the first row is built, so every dimension of this run is made in the
  // turned model.
  if (rotated) rotate(kPi / 6);
  const std::u16string sep(1, mf_tolsep()), open(1, mf_tolopen(2)), close(1, mf_tolclose(2));
  for (const Case& c : kCases) {
    const char* want[3] = {rotated ? c.rload : c.load, rotated ? c.rfit : c.fit,
                           rotated ? c.ragain : c.again};
    const std::string what = std::to_string(c.type) + "/" + std::to_string(c.kind) + " tol " +
                             std::to_string(c.tol) + (c.second ? " second" : "") + " moved " +
                             std::to_string(c.dx) + "," + std::to_string(c.dy) +
                             (c.leader ? " leader" : "");
    SCOPED_TRACE(what);
    // All four pictures are written for every row, empty where the row has no use for them, so
    // that no row inherits a picture from the one before. These settings must stand before
    // dm_built makes the dimension.
    put(c.tol == 1 ? u"+0.000" : c.tol == 4 ? u"0.00" : u"", DIMSET::pictup1());
    put(c.tol == 1 ? u"-0.000" : u"", DIMSET::pictlo1());
    put(c.tol == 4 ? u"0.00" : u"", DIMSET::pictsym1());
    put(c.second ? u"0.0" : u"", DIMSET::pictsym2());
    DIMSET::tolfmt1() = c.tol;
    DIMSET::tolup1() = 0.25, DIMSET::tollo1() = -0.125, DIMSET::tolsym1() = 0.05;
    DIMSET::valfmt2() = c.second ? 1 : 0;
    DIMSET::tolfmt2() = c.second ? 4 : 0;
    DIMSET::tolsym2() = 0.5;
    // The ASSERT checks from here on leave run() at the first failure, so later rows are not
    // tried; the EXPECT comparisons at the end let the loop go on.
    const ELEM_REF d = dm_built(c.type, c.kind, desc_of(c.shape));
    ASSERT_NE(d.off, 0);
    ELEM_REF text = dm_part(d, DIMP_TEXT);
    int32_t st = 0;
    if (c.leader) {
      int32_t types[2] = {0, 0}, bytes = 0;
      double pts[TXT_QPOINTS] = {};
      txt_query(1, text, types, pts, nullptr, bytes, {}, st);
      double rec[6] = {pts[0] + 2, pts[1] + 3, 0.5, 0.1, 0, 0};
      dim_leader(1, 0, d, rec, st);
      ASSERT_EQ(st, 0);
      // Fetched again because the reference taken before dim_leader is not relied on after it.
      text = dm_part(d, DIMP_TEXT);
    }
    if (c.dx != 0.0 || c.dy != 0.0) {
      int32_t types[2] = {0, 0}, bytes = 0;
      double pts[TXT_QPOINTS] = {};
      txt_query(1, text, types, pts, nullptr, bytes, {}, st);
      // The new origin is absolute: the position just queried plus the row's shift. A row with 7
      // and 0.5 moves a text at (x, y) to (x + 7, y + 0.5).
      const double o[2] = {pts[0] + c.dx, pts[1] + c.dy};
      // Type 1002 with subtype 10 is the value text of a dimension.
      const int32_t tt[2] = {1002, 10};
      txt_modtxent(1, text, tt, o, nullptr, 0, nullptr, st);
      ASSERT_EQ(st, 0);
    }
    if (c.tol == 1) {
      // The tolerance line after the value group: an upper part left empty.
      std::vector<TEXT16> t;
      ASSERT_TRUE(txt_querytext(text, t));
      // The separator follows the opening mark directly, which is what leaves the upper part
      // empty. The 0.1 in the text differs on purpose from the lower tolerance of -0.125 set
      // above.
      const std::u16string line = open + sep + u"0.1" + close;
      // The end mark has to come off before the line is added and go back on after it; otherwise
      // the added units would stand behind the end of the text.
      t.pop_back();
      for (char16_t u : line) t.push_back(TEXT16::of(u));
      t.push_back(TX_END);
      const int32_t tt[2] = {1002, 10};
      txt_modtxent(3, text, tt, nullptr, nullptr, 0, t.data(), st);
      ASSERT_EQ(st, 0);
    }
    // The settings now disagree with the dimension. A row with mode 4 was built under that mode
    // but is loaded while the setting says 0, so a loading that read the settings would show up in
    // the digest.
    DIMSET::tolfmt1() = 0, DIMSET::valfmt2() = 0, DIMSET::tolfmt2() = 0;
    DIMSET::tolup1() = 0.5;  // the loading takes the dimension's own values

    // Starting at -1 makes a call that never sets its status visible, since the records expect 0.
    int32_t s1 = -1, s2 = -1, s3 = -1;
    dim_loadtext(d, s1);
    // Each digest is taken straight after its call, because the following calls may write the work
    // area or the model again.
    const uint64_t load = area();
    dim_update(0, d, s2);
    const uint64_t fit = model();
    dim_loadtext(d, s3);
    const uint64_t again = area();
    EXPECT_EQ(std::to_string(s1) + " " + hex(load), want[0]);
    EXPECT_EQ(std::to_string(s2) + " " + hex(fit), want[1]);
    EXPECT_EQ(std::to_string(s3) + " " + hex(again), want[2]);
  }
  // The pictures live in DIMSET and not in the fixture, so they are emptied here for whatever runs
  // next.
  put(u"", DIMSET::pictup1());
  put(u"", DIMSET::pictlo1());
  put(u"", DIMSET::pictsym1());
  put(u"", DIMSET::pictsym2());
}

TEST_F(DimLoadSame, VariedDimensionsLoadAndFitAsBefore) {
  run(false);
}

// Compares with the second set of three strings in each row.
TEST_F(DimLoadSame, VariedDimensionsInATurnedModelLoadAndFitAsBefore) {
  run(true);
}

}  // namespace
