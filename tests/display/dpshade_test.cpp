// Shading of 3-D structures: the shading profile, the lights and the shading attributes.
#include <fstream>

#include "dpattr_fixture.h"

namespace {

// One row of the token table. The text "-" stands apart from an empty string because it asks for
// no profile at all, so the missing-file case is tested too.
struct Prof {
  const char* what;
  std::string text;  // file contents; "-" no file
  DP_SHADE want;
};

// Starts from the defaults and lets f change a few fields, so a row names just what its profile
// sets and the comparison also proves that the other fields kept their defaults.
DP_SHADE with(void (*f)(DP_SHADE&)) {
  DP_SHADE s = dp_shaddflt();
  f(s);
  return s;
}

// Compares floats exactly, so a parsed 0.2 must round to the same float as the literal 0.2f. The
// directions go element by element, since == on arrays would compare addresses.
bool same(const DP_SHADE& a, const DP_SHADE& b) {
  bool ok = a.ambient == b.ambient && a.diffuse == b.diffuse && a.specular == b.specular &&
            a.exponent == b.exponent && a.sight == b.sight;
  for (int k = 0; k < 3; ++k) ok = ok && a.dir1[k] == b.dir1[k] && a.dir2[k] == b.dir2[k];
  return ok;
}

std::string show(const DP_SHADE& s) {
  char b[256];
  std::snprintf(b, sizeof b, "%g %g %g %g %d (%g %g %g) (%g %g %g)", s.ambient, s.diffuse,
                s.specular, s.exponent, s.sight, s.dir1[0], s.dir1[1], s.dir1[2], s.dir2[0],
                s.dir2[1], s.dir2[2]);
  return b;
}

}  // namespace

class DpShade : public DpAttrTest {
 protected:
  // Removes the earlier profile first; otherwise a "-" row would read the file left by the row
  // before it.
  void write_profile(const std::string& text) {
    const std::string path = (root / "PROFILE") + "/shading";
    std::remove(path.c_str());
    if (text == "-") return;
    std::ofstream f(path, std::ios::binary);
    f << text;
  }
  // The struct is not filled from dp_shaddflt here, so the defaults a row expects have to come out
  // of dp_shadprof itself.
  static DP_SHADE read_profile() {
    DP_SHADE s{};
    dp_shadprof(s.ambient, s.diffuse, s.specular, s.exponent, s.sight, s.dir1, s.dir2);
    return s;
  }
  // std::stoi stops at the first character that is not part of a number, so a listing line such as
  // "46 0" gives its leading element type, 46.
  static std::vector<int32_t> types(int32_t strid) {
    std::vector<int32_t> r;
    for (const std::string& l : listing(strid)) r.push_back(std::stoi(l));
    return r;
  }
  // The reals of the data record of a light source.
  static std::vector<float> light(int32_t index, int32_t& type) {
    // pqlsr returns the record packed and purec unpacks it into integers, reals and strings. An
    // inquiry error gives an empty vector, which fails any comparison with expected reals.
    int32_t rec[64] = {}, err = 0, ldr = 0, wk = 1, mldr = 64;
    pqlsr(&wk, &index, &mldr, &err, &type, &ldr, rec);
    if (err != 0) return {};
    int32_t ia[4], il = 0, rl = 0, sl = 0, lstr[1];
    float ra[16];
    char str[4];
    const int32_t iil = 4, irl = 16, isl = 4;
    purec(&ldr, rec, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, str);
    return std::vector<float>(ra, ra + rl);
  }
};

TEST_F(DpShade, ProfileTokens) {
  // With the 20 characters of "specular-coefficient" this makes the 120-character run. The keyword
  // is recognised only if a token starts exactly at character 100, as the third one does when
  // tokens are cut at 50.
  const std::string cut(100, 'x');
  const Prof rows[] = {
      {"no file", "-", dp_shaddflt()},
      {"keywords in any case", "AMBIENT 0.2\nDiffuse, 0.6\n",
       with([](DP_SHADE& s) { s.ambient = 0.2f, s.diffuse = 0.6f; })},
      {"every keyword",
       "specular-coefficient 0.25\tspecular-exponent 3 line-of-sight 1\n"
       "light-direction1 1,2,3 light-direction2 -4 -5 -6",
       with([](DP_SHADE& s) {
         s.specular = 0.25f, s.exponent = 3.0f, s.sight = 1;
         s.dir1[0] = 1, s.dir1[1] = 2, s.dir1[2] = 3;
         s.dir2[0] = -4, s.dir2[1] = -5, s.dir2[2] = -6;
       })},
      {"comment", "/* ambient 0.9 */ ambient 0.1", with([](DP_SHADE& s) { s.ambient = 0.1f; })},
      {"comment markers glued to words", "/*ambient 0.9*/", dp_shaddflt()},
      {"two numbers before the end", "light-direction1 3 4",
       with([](DP_SHADE& s) { s.dir1[0] = 3, s.dir1[1] = 4; })},
      {"a 120-character run is three tokens", cut + "specular-coefficient 0.9",
       with([](DP_SHADE& s) { s.specular = 0.9f; })},
      {"malformed number consumed", "ambient abc diffuse 0.6",
       with([](DP_SHADE& s) { s.diffuse = 0.6f; })},
      {"a keyword as the value", "ambient diffuse 0.6", dp_shaddflt()},
      {"integer form", "line-of-sight 2.5 ambient 0.4",
       with([](DP_SHADE& s) { s.sight = 2, s.ambient = 0.4f; })},
      {"unknown keywords ignored", "brightness 9 ambient 0.3",
       with([](DP_SHADE& s) { s.ambient = 0.3f; })},
  };
  for (const Prof& r : rows) {
    write_profile(r.text);
    const DP_SHADE got = read_profile();
    EXPECT_TRUE(same(got, r.want)) << r.what << ": " << show(got) << " want " << show(r.want);
  }
}

TEST_F(DpShade, ParserTakesAnyBytes) {
  DP_SHADE s = dp_shaddflt();
  // The length passed leaves out the terminating zero but keeps the embedded one, so the parser
  // must go by the count. No keyword here names diffuse, so it has to keep its default of 0.3.
  const char bytes[] = "ambient\0\xff 0.5e99999 light-direction2 nan inf";
  dp_shadparse(bytes, sizeof bytes - 1, s);
  EXPECT_EQ(s.diffuse, 0.3f);
}

TEST_F(DpShade, ProfileIsReadOnceOnTheFirstShadedStructure) {
  write_profile("ambient 0.2");
  const int32_t id = sid(72, 1);
  gi_opnst(id);
  int32_t st = -1;
  dp_shading(1, id, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(dspstat.sh_ambient, 0.2f);
  EXPECT_EQ(dspstat.sh_read, 1);
  // The second call must still give 0.2: once sh_read is 1, a changed profile has no effect.
  write_profile("ambient 0.7");
  dp_shading(1, id, st);
  EXPECT_EQ(dspstat.sh_ambient, 0.2f);
  gi_clsst();
}

TEST_F(DpShade, ElementsByMethodAndClass) {
  write_profile("-");
  using V = std::vector<int32_t>;
  const V both{PHIGS_EL_HLHSR_ID};
  struct Row {
    int32_t method, cls;
    V want;
  };
  const V flag_on{PHIGS_EL_EDGE_FLAG};
  // The lists are compared in order, so they fix the sequence of elements as well as their
  // presence. Method 3 writes the same sequence as method 2 without the light source state.
  const V m2{PHIGS_EL_LIGHT_SRC_STATE, PHIGS_EL_INT_SHAD_METH, PHIGS_EL_REFL_PROPS,
             PHIGS_EL_X_TRANSPARENCY,  PHIGS_EL_INT_STYLE,     PHIGS_EL_EDGE_FLAG,
             PHIGS_EL_HLHSR_ID};
  const V m3{PHIGS_EL_INT_SHAD_METH, PHIGS_EL_REFL_PROPS, PHIGS_EL_X_TRANSPARENCY,
             PHIGS_EL_INT_STYLE,     PHIGS_EL_EDGE_FLAG,  PHIGS_EL_HLHSR_ID};
  const Row rows[] = {
      {1, 71, flag_on}, {1, 72, flag_on}, {1, 85, flag_on}, {1, 25, {}}, {1, 90, {}},
      {2, 71, flag_on}, {2, 81, flag_on}, {2, 72, m2},      {2, 75, m2}, {2, 82, m2},
      {3, 71, flag_on}, {3, 72, m3},      {3, 85, m3},      {3, 24, {}}, {4, 72, {}},
  };
  // A new view number for each row keeps the structures apart, so a listing holds the elements of
  // one call even where a class recurs.
  int32_t view = 1;
  for (const Row& r : rows) {
    dspstat.sh_method = r.method;
    const int32_t id = sid(r.cls, view++);
    gi_opnst(id);
    int32_t st = -1;
    dp_shading(r.cls == 71 ? 2 : 1, id, st);
    gi_clsst();
    EXPECT_EQ(st, 0);
    EXPECT_EQ(types(id), r.want) << r.method << " " << r.cls;
  }
  // Method 2 switches the edge flag off, method 3 on; method 3 reflects the fill colour.
  const int32_t id2 = sid(72, 90), id3 = sid(72, 91);
  for (int32_t m : {2, 3}) {
    dspstat.sh_method = m;
    const int32_t id = m == 2 ? id2 : id3;
    gi_opnst(id);
    int32_t st = 0;
    dp_shading(1, id, st);
    gi_clsst();
    const std::vector<std::string> l = listing(id);
    ASSERT_GE(l.size(), 3u);
    // The edge flag is the last element but one, before the HLHSR identifier: index 5 of method
    // 2's seven elements, index 4 of method 3's six.
    EXPECT_EQ(l[l.size() - 2], m == 2 ? "46 0" : "46 1");
  }
}

TEST_F(DpShade, LightsFollowTheProfileOrTheLineOfSight) {
  const int32_t w = window(0, 0, 0.5f, 0.5f, 2);
  WDO_REC* rec = wdo(w);
  ASSERT_NE(rec, nullptr);
  rec->view_plane_normal[0] = 0.0f;
  rec->view_plane_normal[1] = 0.6f;
  rec->view_plane_normal[2] = 0.8f;
  // dp_shading is given no window, so the line of sight has to come from the current one.
  wmca.curwdo = w;
  dspstat.sh_method = 2;
  for (int32_t sight : {0, 1}) {
    write_profile(sight == 0 ? "light-direction1 1 2 3" : "line-of-sight 1");
    // Clearing the mark makes the second pass read its own profile instead of keeping the first
    // pass's values.
    dspstat.sh_read = 0;
    const int32_t id = sid(72, 20 + sight);
    gi_opnst(id);
    int32_t st = 0;
    dp_shading(1, id, st);
    gi_clsst();
    int32_t type = 0;
    EXPECT_EQ(light(1, type), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(type, 1);
    const std::vector<float> l2 = light(2, type), l3 = light(3, type);
    // Both calls write to type, so this checks the value left by light 3.
    EXPECT_EQ(type, 2);
    if (sight == 0) {
      EXPECT_EQ(l2, (std::vector<float>{1, 2, 3, 1, 1, 1}));
      // The profile sets only the first direction, so light 3 shows the default second one.
      EXPECT_EQ(l3, (std::vector<float>{-1.0f, 0.75f, 0.0f, 1, 1, 1}));
    } else {
      EXPECT_EQ(l2, (std::vector<float>{0.0f, 0.6f, 0.8f, 1, 1, 1}));
      // Light 3 points opposite to light 2. Since -0.0f equals 0.0f, the sign of the zero is not
      // tested.
      EXPECT_EQ(l3, (std::vector<float>{-0.0f, -0.6f, -0.8f, 1, 1, 1}));
    }
  }
  int32_t st = 0;
  WMDELWDO(w, st);
}

TEST_F(DpShade, NothingWhenTheWorkstationCannotShade) {
  int32_t err = 0, conid = 0, wtype = 0, wk = 1;
  pqwkc(&wk, &err, &conid, &wtype);
  ASSERT_EQ(err, 0);
  int32_t can = -1;
  dp_shadcap(wk, err, can);
  EXPECT_EQ(can, 1);
  ASSERT_EQ(phigs_set_type_shading(wtype, 0), 0);
  dp_shadcap(wk, err, can);
  EXPECT_EQ(can, 0);
  dspstat.sh_method = 3;
  const int32_t id = sid(72, 2);
  gi_opnst(id);
  int32_t st = 0;
  dp_shading(1, id, st);
  gi_clsst();
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(listing(id).empty());
  // The capability is tested before the profile is read, so a refused call leaves the profile to
  // be read later.
  EXPECT_EQ(dspstat.sh_read, 0);
  phigs_set_type_shading(wtype, 1);
}

TEST_F(DpShade, ViewPlaneNormalOfAWindow) {
  const int32_t w = window(0, 0, 0.5f, 0.5f, 2);
  wdo(w)->view_plane_normal[2] = -1.0f;
  double v[3] = {9, 9, 9};
  int32_t st = -1;
  dp_qvpn(w, v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v[2], -1.0);
  // An id with no window behind it gives status 3, while cleared window manager flags give 4 even
  // for a valid window.
  dp_qvpn(w + 100, v, st);
  EXPECT_EQ(st, 3);
  const int32_t flags = wmca.flags;
  wmca.flags = 0;
  dp_qvpn(w, v, st);
  EXPECT_EQ(st, 4);
  // The flags go back before the window is deleted, because WMDELWDO works on the same window
  // manager state.
  wmca.flags = flags;
  WMDELWDO(w, st);
}
