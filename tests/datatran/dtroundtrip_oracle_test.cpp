// The round-trip oracle: one drawing that holds every element kind the export writes, put to
// a host through the host-record conversion and fetched back into another slot, for each
// host release and for short and long reals. The two models are compared element by
// element: kind and sub-kind, the attribute and colour words field by field, the layer, the
// text unit by unit, the geometry within the host real's precision, and the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "base/memory.h"
#include "base/units.h"
#include "datamgmt/dmfstab.h"
#include "datatran/common/dtrec.h"
#include "datatran/export/dtexp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfvset.h"
#include "regen/afrec.h"
#include "regen/pasym.h"
#include "remotefs/kfssess.h"
#include "support/dm_fixture.h"
#include "support/fstable_file.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/ldlist.h"

namespace {

// ---------------------------------------------------------------------------------------
// Differences that the mends under way remove. Each entry names the case, the field that
// differs and the fault it comes from; the comparison passes over a difference listed here.
// This set empties as the mends land.
struct Known {
  const char* item;         // the case, as the oracle names it (a prefix names its members too)
  const char* field;        // the field that differs; "*" the element is missing or extra
  const char* when;         // "" every run, "short" or "long" the runs of those reals only
  const char* why;          // the fault (or the rule) the difference comes from
  const char* report = "";  // a prescribed loss: the report line that names it
  const char* detail = "";  // when given, what the difference must show
};
const Known kNotYetMended[] = {
    // Faults found by this oracle and not mended yet, each named in the closing note.
    {"line of font 24", "font class", "", "a patterned font comes back with the class bits 2"},
    {"conic 12/4", "font", "",
     "a conic 12/4 written as one whole curve comes back without the font of its record"},
    {"curve with weights", "weights", "",
     "the import stores a curve's weights only when the curve also brings point sets"},
    {"dimension 3022/3 1002/10", "text attribute 12", "",
     "a compact dimension's value text comes back of one part"},
    {"3-D point 10000", "*", "", "the import does not convert the export's 3-D curve records"},
    {"3-D arc 11004", "*", "", "the import does not convert the export's 3-D curve records"},
};

// ---------------------------------------------------------------------------------------
// Losses the host form itself prescribes, each with the rule that prescribes it.
const Known kPrescribed[] = {
    // The circle record holds the line font in its 3-bit class, which has no fill: a filled
    // full circle goes out as the host's filled disc, which comes back as the disc element.
    {"filled circle", "*", "", "a filled circle goes out as the host's disc"},
    {"3/2", "*", "", "a filled circle comes back as the host's disc"},
    // The polyline record holds the line font in its class, not reduced, and no fill: a
    // filled polygon goes out as its outline, reported.
    {"filled polygon", "font", "", "the polyline record holds no fill", "DTR0342W"},
    {"filled polygon", "font class", "", "the polyline record holds no fill", "DTR0342W"},
    // The mark record says only whether a mark is filled: an outline mark comes back in
    // line font 0.
    {"outline symbol mark", "font", "", "the mark record holds no line font"},
    // In the translation modes 0 and 1 a dimension goes out by its kind alone and comes back
    // as a dimension of type 3020, which the import lays out by that type's rules: one
    // dimension line of the whole length, the text placed and turned as a 3020's, the
    // radius line to the text's position.
    {"dimension 3016/3 2/1", "byte 3", "", "a 3020 has one dimension line"},
    {"dimension 3016/3 2/1", "geometry", "", "a 3020 has one dimension line"},
    {"dimension 3016/3 2/6", "*", "", "a 3020 has one dimension line"},
    {"fixed dimension 3016/3 2/1", "byte 3", "", "a 3020 has one dimension line"},
    {"fixed dimension 3016/3 2/1", "geometry", "", "a 3020 has one dimension line"},
    {"fixed dimension 3016/3 2/6", "*", "", "a 3020 has one dimension line"},
    {"dimension 3016/3 1002/10", "text attribute 6", "", "a 3020's text is turned by its rule"},
    {"dimension 3016/3 1002/10", "text attribute 7", "", "a 3020's text is placed by its rule"},
    {"fixed dimension 3016/3 1002/10", "text attribute 6", "",
     "a 3020's text is turned by its rule"},
    {"fixed dimension 3016/3 1002/10", "text attribute 7", "",
     "a 3020's text is placed by its rule"},
    {"dimension 3016/9 1002/10", "text attribute 7", "", "a 3020's text is placed by its rule"},
    {"fixed dimension 3016/9 1002/10", "text attribute 7", "",
     "a 3020's text is placed by its rule"},
    {"dimension 3016/9 2/5", "geometry", "", "a 3020's radius line ends at its text"},
    {"fixed dimension 3016/9 2/5", "geometry", "", "a 3020's radius line ends at its text"},
    // The drawing's view table holds main views only: a view of the further kind loses its
    // placement and its transformation, each reported; the walk gives a named further view
    // a point at its origin before its elements are written.
    {"further view AV placement", "*", "", "the view table holds main views only", "DTR0107W"},
    {"further view AV transformation", "*", "", "the view table holds main views only",
     "DTR0026W"},
    {"further view AV beside another placement", "*", "", "the view table holds main views only",
     "DTR0107W"},
    {"further view AV beside another transformation", "*", "",
     "the view table holds main views only", "DTR0026W"},
    {"1/0", "*", "", "a named further view gets a point at its origin"},
    // The import makes the model's base record for its first curve record, with the plane
    // of its filter record.
    {"16000/1", "*", "", "the base record's plane"},
    // A rectangle's record holds the centre, the half width and the half height; the half
    // width's sign says only whether the line font is 0, and the rectangle comes back in
    // line font -1 otherwise.
    {"rectangle", "font", "", "the rectangle's record carries only font 0 or not"},

    // The fill record carries neither of the fill's first two words; the import's fill
    // description puts the negated pattern number in the first.
    {"area fill", "fill word 1", "", "the fill description starts with the negated pattern"},
    {"fill of colour", "fill word 1", "", "the fill description starts with the negated pattern"},
    // With record code 2 the interior colour takes one byte: one outside 0-255 is reported
    // and does not come back as another colour.
    {"fill of colour -5 under code 2", "fill word 3", "", "the record's colour byte", "",
     "-5 -> 0"},
    // With record code 1 the interior colour is not kept: it is reported and written as 0.
    {"area fill", "fill word 3", "", "record code 1 drops the interior colour", "DTR0302"},
    // The compact dimension record holds no text attributes: the import gives the value text
    // the default attribute record with its placement word 3.
    {"dimension 3022/3 1002/10", "text attribute 9", "",
     "the compact record's text takes the default attributes"},
    // The records of reference elements with texts hold their points and text words only:
    // the text comes back in the drawing's text size with the default text block, and the
    // text generation lays out what depends on the text's extent (the underline of a
    // leader text, the place of an arc's text) from that size.
    {"reference 3018/1 1002/0", "text attribute*", "", "the reference record holds no text block"},
    {"reference 3018/2 1002/0", "text attribute*", "", "the reference record holds no text block"},
    {"reference 3018/4 1002/0", "text attribute*", "", "the reference record holds no text block"},
    {"reference 3018/1 2/11", "geometry", "", "the underline follows the text's extent"},
    // Fill elements standing alone have no host form: each is left out and named.
    {"fill element 2010", "*", "", "stand-alone fill elements have no host form", "DTR0026W"},
    {"fill part 2011", "*", "", "stand-alone fill elements have no host form", "DTR0026W"},
    {"fill part 2012", "*", "", "stand-alone fill elements have no host form", "DTR0026W"},
    // The conic that goes out as a composite curve comes back as one, with its chain.
    {"3011/1 3009/0", "*", "", "the composite curve of a conic 12/4 brings its chain"},
    {"reference 3018/2 1002/0", "geometry", "", "the arc's text is placed by its extent"},
    {"reference 3018/4 2/9", "geometry", "", "the note's line stops at the text's extent"},
    {"reference 3018/4 2/10", "geometry", "", "the note's line starts at the text's extent"},
};

// Cases whose reals the host form always writes short, whatever the host takes: the group
// records of dimensions and the compact dimension record clear the long-real switch for
// their duration.
const char* const kShortForm[] = {"dimension", "fixed dimension"};

// Kinds the host form writes as another: a conic of subtype 4 goes out as the composite
// curve made from it, and comes back as that curve.
// In the import's translation modes 0 and 1 every dimension group record becomes a
// dimension of type 3020 of its kind (sub -1: any subtype, kept).
struct Becomes {
  int32_t type, sub, as_type, as_sub;
};
const Becomes kBecomes[] = {
    {12, 4, 3011, 1}, {3015, -1, 3020, -1}, {3016, -1, 3020, -1}, {3021, -1, 3020, -1}};

// Texts longer than the host form holds come back cut to what it holds: a text record
// keeps 129 host words, 516 characters.
struct Cut {
  const char* item;
  size_t units;
};
const Cut kCuts[] = {{"text of 600 characters", 516}};

// The host's reals are hexadecimal: a sign, an exponent of 16 and a fraction of 24 bits
// (short) or 56 bits (long). A normalised fraction may lead with three zero bits, so a
// short real keeps at least 21 significant bits, a long one at least 53; the conversion
// truncates, so a value comes back within 2^-20 (short) or 2^-52 (long) of itself,
// relative to its size (and absolutely below 1). The runs with long reals use models of
// double precision on both sides (the fetched model takes the precision of the session's
// display flag word); the runs with short reals single-precision ones, whose own rounding
// lies within the short bound. Records that the host form always writes short are
// compared with the short bound in every run (kShortForm).
double tolerance(bool longreal, double a) {
  const double rel = longreal ? std::ldexp(1.0, -52) : std::ldexp(1.0, -20);
  return rel * std::max(1.0, std::fabs(a));
}

// The largest host real is 16^63 less a unit of its last place: a value beyond it comes
// back as the largest value of its own sign, and is reported.
double host_range(double a) {
  const double top = std::ldexp(1.0, 252);
  return std::fabs(a) < top ? a : std::copysign(top, a);
}

// Types of the drawing's own elements.
bool drawing_type(int32_t t) {
  return (t >= 1 && t <= 21) || t == 1002 || t == 2000 || t == 2001 || t == 2002 ||
         (t >= 2010 && t <= 2012) || t == 3006 || t == 3008 || t == 3009 || t == 3011 ||
         t == 3012 || t == 3014 || (t >= 3015 && t <= 3025) || (t >= 10000 && t <= 19999);
}

// Types whose values are geometry (the others hold member references and words).
bool geometry_type(int32_t t) {
  return (t >= 1 && t <= 21) || t == 2000 || t == 3006 || t == 3009 || t == 2001 || t == 2002 ||
         (t >= 10000 && t <= 19999);
}

struct Elem {
  int32_t type = 0, sub = 0;
  uint32_t attr = 0, colr = 0;
  int32_t disp = 0;  // display state
  std::vector<double> v;
  std::vector<uint16_t> text;
  std::vector<int32_t> tattr;             // a text's attribute record
  std::vector<int32_t> fill;              // an area fill's words, then count and flag of each loop
  double dval = std::nan("");             // a dimension's measured value
  std::string refname;                    // a model reference's group, subgroup and model names
  std::vector<double> weights;            // a curve's node weights
  std::string owner;                      // "type/sub" of the element it belongs to, or ""
  int32_t otype = 0, osub = 0, ooff = 0;  // that element
  std::vector<double> sig;                // a dimension's or group's text origin, for matching
  std::string layer;                      // name of the layer that lists it
  int32_t off = 0;
  std::string name;  // the case it stands for (the source model's elements only)
};

std::string key_of(int32_t type, int32_t sub) {
  return std::to_string(type) + "/" + std::to_string(sub);
}

// A text element's units, its origin and its attribute record.
void text_of(const ELEM_REF& e, Elem& x) {
  std::vector<TEXT16> s(TXT_TEXTMAX + 1, TEXT16::of(0));
  double at[TXT_QPOINTS] = {};
  int32_t attrs[TXT_ATTRWORDS] = {}, type = 0, bytes = 0, st = -1;
  txt_settext(0, e, type, at, attrs, bytes, s.data(), st);
  if (st != 0) return;
  for (const TEXT16& u : s) {
    if (u.is_end()) break;
    x.text.push_back(u.value());
  }
  x.v = {at[0], at[1]};
  x.tattr.assign(attrs, attrs + TXT_ATTRWORDS);
}

// A dimension's measured value; NaN when it has none.
double dim_value(const ELEM_REF& e) {
  int32_t w[2] = {}, form = 0, n = 0, st = -1;
  el_propget(e, DIMSR_VALUE, 0, 2, 0, form, w, n, st);
  if (st != 0 || n != 2) return std::nan("");
  double v = 0.0;
  std::memcpy(&v, w, sizeof v);
  return v;
}

// An area fill's words and reals, and the points of its loops after them.
void fill_of(const ELEM_REF& e, Elem& x) {
  int32_t rec[8] = {}, st = -1;
  double r[6] = {};
  el_fillgeom(e, rec, r, st);
  if (st != 0) return;
  x.fill.assign(rec, rec + 8);
  x.v.assign(r, r + 6);
  for (int32_t k = 1; k <= 64; ++k) {
    std::vector<double> p(4096);
    int32_t n = 0, flag = 0;
    af_getloop(0, e, k, static_cast<int32_t>(p.size()), p.data(), n, flag, st);
    if (st != 0) break;
    x.fill.push_back(n);
    x.fill.push_back(flag);
    x.v.insert(x.v.end(), p.begin(), p.begin() + std::min<int32_t>(n, 4096));
  }
}

// The layers of model h: the name of each 3012 element for every member it lists.
std::map<int32_t, std::string> layers_of(int32_t h) {
  std::map<int32_t, std::string> out;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return out;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e) || el_gettype(e) != 3012) continue;
    char name[21] = {};
    int32_t st = 0;
    el_getname40(e, name, st, 20);
    std::string n(name, 20);
    n.erase(n.find_last_not_of(' ') + 1);
    const int32_t k = el_datlen(e);
    if (k <= 0 || k > 100000) continue;
    std::vector<ELEM_REF> m(static_cast<size_t>(k));
    el_getrefs(e, k, 0, m.data());
    for (const ELEM_REF& x : m)
      if (x.off != 0) out[x.off] = n;
  }
  return out;
}

std::vector<Elem> elements_of(int32_t h, const std::map<int32_t, std::string>& names = {}) {
  std::vector<Elem> out;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return out;
  const auto layers = layers_of(h);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e)) continue;
    ELEM_INFO i{};
    int32_t count = 0;
    el_unpack(e, i, count);
    if (!drawing_type(i.w[0]) || i.w[0] == 3012) continue;
    Elem x;
    x.type = i.w[0];
    x.sub = i.w[1];
    x.attr = el_hw(e, EH_ATTR);
    x.colr = el_hw(e, EH_COLR);
    x.disp = i.w[2];
    x.off = off;
    ELEM_REF owner{0, 0};
    el_relfind(e, owner);
    // The standard records and a filter record's plane belong to the model's base record,
    // which the import makes for its first curve record: they are no drawing elements of
    // either model.
    const int32_t ot = owner.off != 0 ? el_gettype(owner) : 0;
    if ((x.type >= 19000 && x.type <= 19899) || (x.type == 16000 && (ot == 20501 || ot == 20502)))
      continue;
    if (owner.off != 0) {
      x.otype = el_gettype(owner);
      x.osub = el_getsubtype(owner);
      x.ooff = owner.off;
      x.owner = key_of(x.otype, x.osub);
    }
    const auto n = names.find(off);
    const auto on = names.find(owner.off);
    if (n != names.end())
      x.name = n->second;
    else if (owner.off != 0 && on != names.end())
      x.name = on->second + " " + key_of(x.type, x.sub);
    else
      x.name = (x.owner.empty() ? "" : x.owner + " ") + key_of(x.type, x.sub);
    const auto l = layers.find(off);
    if (l != layers.end()) x.layer = l->second;
    if (x.type == 1002) {
      text_of(e, x);
    } else if (x.type == 3025) {
      fill_of(e, x);
    } else if (x.type >= 3015 && x.type <= 3022) {
      x.dval = dim_value(e);
    } else if (x.type == 3011) {
      int32_t form = 0, n = 0, fsub = 0, fst = -1;
      el_findsub(e, 22, 2, form, n, fsub, fst);
      if (fst == 0 && n > 0 && n < 2000) {
        std::vector<int32_t> w(static_cast<size_t>(n));
        int32_t got = 0;
        el_propget(e, 22, 2, n, 0, form, w.data(), got, fst);
        x.weights.resize(static_cast<size_t>(got / 2));
        std::memcpy(x.weights.data(), w.data(), 8 * x.weights.size());
      }
    } else if (x.type == 2002 && x.sub == 20) {
      int32_t word = 0, rst = -1;
      char g[16] = {}, sg[16] = {}, nm[22] = {};
      double place[5] = {};
      el_getmdlref(e, word, g, sg, nm, place, rst);
      if (rst == 0) x.refname = std::string(g) + "|" + std::string(sg) + "|" + std::string(nm);
      x.v.assign(place, place + 5);
    } else if (count > 0 && count < 4096 && geometry_type(x.type)) {
      x.v.resize(static_cast<size_t>(count));
      el_getpts(e, count, 0, x.v.data());
    }
    out.push_back(x);
  }
  // A composite curve's chain (its value group) belongs to the curve.
  for (const Elem& c : out) {
    if (c.type != 3011) continue;
    ELEM_REF grp{0, 0};
    el_owngroup(ELEM_REF{h, c.off}, grp);
    for (Elem& g : out)
      if (grp.off != 0 && g.off == grp.off && g.ooff == 0) {
        g.otype = c.type, g.osub = c.sub, g.ooff = c.off;
        g.owner = key_of(c.type, c.sub);
        const auto on = names.find(c.off);
        g.name = (on != names.end() ? on->second : g.owner) + " " + key_of(g.type, g.sub);
      }
  }
  // Each dimension and group is found by the origin of its text.
  for (const Elem& t : out)
    if (t.type == 1002 && t.ooff != 0)
      for (Elem& o : out)
        if (o.off == t.ooff && o.sig.empty()) o.sig = t.v;
  return out;
}

std::string hex(uint32_t w) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", w);
  return b;
}

std::string describe(const Elem& x) {
  std::ostringstream s;
  s << key_of(x.type, x.sub) << " attr " << hex(x.attr) << " colr " << hex(x.colr);
  if (!x.owner.empty()) s << " in " << x.owner;
  if (!x.layer.empty()) s << " layer " << x.layer;
  s << " v[";
  for (size_t k = 0; k < x.v.size() && k < 12; ++k) s << (k ? " " : "") << x.v[k];
  if (x.v.size() > 12) s << " ... (" << x.v.size() << ")";
  s << "]";
  if (!x.text.empty()) {
    s << " text(" << x.text.size() << ") \"";
    for (size_t k = 0; k < x.text.size() && k < 40; ++k) {
      const uint16_t u = x.text[k];
      if (u >= 0x20 && u < 0x7F)
        s << static_cast<char>(u);
      else
        s << "<" << std::hex << u << std::dec << ">";
    }
    s << "\"";
  }
  return s.str();
}

class DtOracle : public DtImpTest {
 protected:
  std::string dir;
  int32_t release = 3300;
  bool longreal = false;

  void host(int32_t rel, bool lr) {
    release = rel;
    longreal = lr;
    std::string e = fstable_entry("HOST", 1, rel, 1, DT_RECWORDS);
    fstable_put32(e, 156, lr ? 1 : 0);
    std::ofstream(dir + "/PROFILE/FSTABLE", std::ios::binary) << fstable_file({e});
    rdm_fsfree();
    std::strcpy(kfs_sessdef.fsname, "HOST");
  }
  void SetUp() override {
    DtImpTest::SetUp();
    char r[1024] = {};
    int32_t n = 0, st = 0;
    csqzel(r, &n, &st);
    dir = std::string(r, static_cast<size_t>(n > 0 ? n : 0));
    for (const char* d : {"PROFILE", "TMP", "DATATRAN/TEMP"})
      std::filesystem::create_directories(dir + "/" + d);
    std::ofstream(dir + "/PROFILE/format_name") << "% sheet formats\nA0                  1\n";
    std::filesystem::create_directories(dir + "/SYSTEM/MSGFILS");
    for (const char* f : {"pmofil", "mpofil"})
      std::filesystem::copy_file(
          std::string(TAVRIN_SOURCE_DIR) + "/installation/SYSTEM/MSGFILS/" + f,
          dir + "/SYSTEM/MSGFILS/" + f, std::filesystem::copy_options::overwrite_existing);
    store_start();
    mf_storestart();
    cs_langinit(st);
    cs_txtcodes();
    drwunits.upi = 1.0;
    drwunits.pttol = 0.0001;
  }
  void TearDown() override {
    rdm_fsfree();
    kfs_sessdef.fsname[0] = '\0';
    DtImpTest::TearDown();
  }
  static std::string report_text() {
    const char* path = nullptr;
    int32_t st = 0;
    ms_icfname(path, st);
    if (st != 0 || path == nullptr) return "";
    std::ifstream in(path);
    std::string s, l;
    while (std::getline(in, l)) s += l + "\n";
    return s;
  }
  static void clear_report() {
    const char* path = nullptr;
    int32_t st = 0;
    ms_icfname(path, st);
    if (st == 0 && path != nullptr) std::filesystem::remove(path);
  }
  static std::vector<uint8_t> put(int32_t h, int32_t& status) {
    int32_t record = 0, len = 0;
    status = -9;
    mf_cvtrec(1, h, record, len, "oracle", status);
    std::vector<uint8_t> out;
    if (record != 0 && len > 0) {
      const uint8_t* p = arena_as<uint8_t>(static_cast<addr32>(record));
      out.assign(p, p + len);
      int32_t z = 0;
      rlvmem(&z, record);
    }
    return out;
  }
  static int32_t fetch(const std::vector<uint8_t>& rec, int32_t h) {
    int32_t st = 0;
    int32_t a = ut_getmem(0, static_cast<int32_t>(rec.size()), &st);
    std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
    int32_t len = static_cast<int32_t>(rec.size());
    int32_t status = -9;
    mf_cvtrec(0, h, a, len, "oracle", status);
    return status;
  }

  // -------------------------------------------------------------------------------------
  // The drawing.
  int32_t src = 2;
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font = 0,
                int32_t width = 0, int32_t colour = 0, int32_t b2 = 0, int32_t b3 = 0) {
    const int32_t desc[8] = {type, sub, 1, font, width, colour, b2, b3};
    ELEM_REF e{0, 0};
    int32_t st = 0, id = 0;
    el_newrec(desc, static_cast<int32_t>(v.size()), v.data(), id, e, st);
    EXPECT_EQ(st, 0) << key_of(type, sub);
    return e;
  }
  ELEM_REF text(int32_t sub, const std::u16string& s, double x, double y) {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, 0.5f);
    txt_setreal(a.data(), 1, 0.4f);
    txt_setreal(a.data(), 2, 0.5f);
    txt_setreal(a.data(), 3, 0.75f);
    return dtexp_test::make_text(sub, s, x, y, a);
  }
  ELEM_REF layer(const std::string& name, const std::vector<ELEM_REF>& m) {
    ELEM_REF g = make(3012, 0, {0.0});
    char field[72];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, name.data(), name.size());
    int32_t st = -1;
    mf_openel6(g, field, st);
    EXPECT_EQ(st, 0);
    el_insrels(g, static_cast<int32_t>(m.size()), 0, m.data(), st);
    EXPECT_EQ(st, 0);
    return g;
  }
  ELEM_REF dimension(int32_t type, int32_t kind, std::vector<double> desc) {
    desc.resize(DIM_DESCLEN, 0.0);
    dimca.dtype = type, dimca.kind = kind;
    dim_initca();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    if (kind <= 7) dimca.dir[0] = desc[7], dimca.dir[1] = desc[8];
    dimca.regen = 1;
    ELEM_REF d{0, 0};
    int32_t st = -1;
    dim_recompute(1, type, kind, desc.data(), d, st);
    dimca.regen = 0;
    EXPECT_EQ(st, 0) << type << "/" << kind;
    return d;
  }

  // Names of the source's elements by offset: the cases the comparison reports.
  std::map<int32_t, std::string> names;
  ELEM_REF named(const ELEM_REF& e, const std::string& n) {
    names[e.off] = n;
    return e;
  }

  void views_of_kind(int32_t& st) {
    // A further view (of the main kind; in a drawing of its own, one of the further kind),
    // with its placement and transformation, holding a line and a text.
    {
      ELEM_REF first{0, 0};
      md_nextroot(ELEM_REF{src, 0}, first);
      for (const int32_t kind : {0, 1}) {
        if (kind == 1 ? views == 0 : views == 1) continue;
        const std::string vn = std::string(kind == 0 ? "main view SV" : "further view AV") +
                               (views == 2 ? " beside another" : "");
        int32_t xf[32] = {};
        const double place[5] = {500.0 + 100 * kind, 20, 0.8, 0.6, 2.0};
        char nm[4] = {kind == 0 ? 'S' : 'A', 'V', ' ', ' '};
        ELEM_REF v{0, 0};
        mf_strvset(kind, nm, xf, place, v, st);
        EXPECT_EQ(st, 0);
        ELEM_REF x{0, 0};
        el_firstof(v, x);
        const double t[12] = {0.8, -0.6, 0, 0.6, 0.8, 0, 0, 0, 1, 500.0 + 100 * kind, 20, 0};
        el_putpts(x, 12, 0, t);
        named(x, vn + " transformation");
        ELEM_REF pl{0, 0};
        mf_find2000(v, pl);
        named(pl, vn + " placement");
        md_setview(v);
        named(make(2, 0, {0.0, 1.0, 3.0 + kind, 1.0, 5.0}, 2, 1, 3), "line in the " + vn);
        named(text(1, u"IN VIEW", 2.0, 2.0 + kind), "text in the " + vn);
        md_setview(first);
      }
    }
  }
  // The drawing of every kind, or (further) one of a view of the further kind and what
  // follows it.
  // 0 the drawing of every kind; 1 a view of the further kind and what follows it; 2 a
  // view of each kind and what follows them.
  int32_t views = 0;
  bool further = false;
  // Area fills only, under record code 2 for the fill record.
  bool fills = false;
  size_t expected_names(bool dp) const {
    return fills ? 2u : views == 1 ? 6u : views == 2 ? 10u : dp ? 49u : 48u;
  }
  // An area fill of the interior colour with a square loop at x and a triangular hole.
  ELEM_REF area_fill(int32_t colour, double x) {
    AF_INFO in{};
    in.colour = colour;
    in.pattern = 4;
    in.field = 3;
    const double pv[6] = {0.5, 1.5, 0.0, 2.0, 1.0, 0.25};
    ELEM_REF f{0, 0};
    int32_t st = -1;
    af_newfill(0, 0, in, pv, f, st);
    EXPECT_EQ(st, 0);
    const std::vector<double> outer = {x, 0, x + 10, 0, x + 10, 10, x, 10},
                              hole = {x + 2, 2, x + 4, 2, x + 3, 4};
    af_updrecs(f, 1, static_cast<int32_t>(outer.size()), outer.data(), st);
    EXPECT_EQ(st, 0);
    af_updrecs(f, 2, static_cast<int32_t>(hole.size()), hole.data(), st);
    EXPECT_EQ(st, 0);
    return f;
  }
  // The export's record-code file with code 2 for the fill record in both host columns.
  void fill_code2() {
    const std::string path = dir + "/SYSTEM/MSGFILS/pmofil";
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // A count word, then three words a record kind: kind 60's second and third words.
    for (const int32_t word : {3 * 60 - 1, 3 * 60}) {
      const size_t at = 4 * static_cast<size_t>(word);
      ASSERT_LE(at + 4, b.size());
      const int32_t two = 2;
      std::memcpy(&b[at], &two, 4);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  void build(bool dp) {
    names.clear();
    int32_t st = -1;
    mf_readdrw(src, dp ? 1 : 0, "ORACLE", st);
    ASSERT_EQ(st, 0);
    md_select(src);
    further = views != 0 || fills;
    if (fills) {
      named(area_fill(4, 0), "fill of colour 4 under code 2");
      named(area_fill(-5, 20), "fill of colour -5 under code 2");
      return;
    }
    if (further) {
      views_of_kind(st);
      const std::string n = views == 1 ? " after the further view" : " after both views";
      const ELEM_REF after = named(make(2, 0, {0.0, 1.0, 40.0, 0.0, 4.0}, 1, 2, 3), "line" + n);
      named(text(1, u"AFTER", 0.0, 44.0), "text" + n);
      layer("RED", {after});
      return;
    }
    std::vector<ELEM_REF> red, blue;
    // Points, lines, arcs, circles, with widths, a patterned font, colours and layers.
    red.push_back(named(make(1, 0, {1.25, 2.5}, 0, 0, 3), "point"));
    red.push_back(named(make(2, 0, {0.6, 0.8, 5.0, -1.5, 7.25}, 1, 4, 2), "line of width 4"));
    red.push_back(named(make(2, 0, {1.0, 0.0, 3.0, 0.0, 4.0}, 24, 2, 5), "line of font 24"));
    blue.push_back(
        named(make(3, 0, {10.0, 10.0, 2.5, 0.0, 6.283185307179586}, 2, 3, 4), "circle of width 3"));
    blue.push_back(named(make(3, 0, {14.0, 10.0, 1.0, 0.5, 2.0}, 0, 1, 6), "arc of width 1"));
    blue.push_back(
        named(make(3, 0, {10.0, 16.0, 2.0, 0.0, 6.283185307179586}, 21, 0, 2), "circle of font 21"));
    named(make(3, 0, {18.0, 10.0, 1.0, 0.0, 6.283185307179586}, -1, 0, 7), "filled circle");
    named(make(3, 2, {22.0, 10.0, 1.5, 0.0, 6.283185307179586}, 0, 0, 6), "circle 3/2");
    // Conics of subtypes 3 and 4.
    named(make(12, 3, {1.5, 2.5, 3.5, 4.5}, 2, 0, 2), "conic 12/3");
    named(make(12, 4, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 4, 0}, 3, 0, 5), "conic 12/4");
    // Polylines (an outline and a filled polygon) and a rectangle.
    named(make(21, 0, {0.0, 0.1, 1.5, 2.5, -3.5, 4.5, 0.7}, 3, 0, 2), "polyline");
    named(make(21, 0, {0.0, 30.0, 30.0, 34.0, 30.0, 34.0, 33.0, 30.0, 33.0}, -1, 0, 3),
          "filled polygon");
    named(make(21, 1, {0.0, 40.0, 40.0, 44.0, 40.0, 44.0, 43.0, 40.0, 43.0}, 1, 0, 4), "rectangle");
    // Symbol marks, filled and outline: five placement values and the mark's kind less one.
    for (int32_t font : {0, 1}) {
      const ELEM_REF m = make(2002, 4, {1.0 + 4 * font, 2.0, 0.0, 0.0, 2.0, 0.0}, font, 0, 1);
      const int32_t three = 3;
      el_putints(m, 1, 5, &three);
      named(m, font == 0 ? "filled symbol mark" : "outline symbol mark");
    }
    // Texts: one line, two lines, 8, 256 and 516 characters.
    named(text(1, u"ONE LINE", 0.0, 20.0), "text of one line");
    named(text(1, u"FIRST\uF700SECOND", 0.0, 22.0), "text of two lines");
    named(text(1, u"ABCDEFGH", 0.0, 24.0), "text of 8 characters");
    std::u16string t256, t516;
    for (int k = 0; k < 256; ++k) t256 += static_cast<char16_t>(u'A' + k % 26);
    for (int k = 0; k < 516; ++k) t516 += static_cast<char16_t>(u'a' + k % 26);
    named(text(1, t256, 0.0, 26.0), "text of 256 characters");
    named(text(1, t516, 0.0, 28.0), "text of 516 characters");
    // An area fill with a hole.
    named(area_fill(4, 50), "area fill");
    // Dimensions of every type the builder makes, with their value marks.
    const double s = std::sqrt(0.5);
    named(dimension(3015, 1, {5, 63, 10, 0, 60, 10, 60, 0, 1}), "dimension 3015/1");
    named(dimension(3016, 3, {63, 5, 10, 60, 0, 60, 10, -1, 0}), "dimension 3016/3");
    named(dimension(3016, 9, {75, 3, 2, 70, 0.5, 70, 0, 2, 1}), "dimension 3016/9");
    named(dimension(3020, 1, {85, 63, 10, 80, 60, 90, 60, 0, 1}), "dimension 3020/1");
    named(dimension(3021, 3, {103, 5, 10, 100, 0, 100, 10, -1, 0}), "dimension 3021/3");
    named(dimension(3022, 3, {113, 7, 14.142135623730951, 110, 0, 120, 10, -s, s}),
          "dimension 3022/3");
    // The same kinds with their value texts fixed as they stand (the marks around the
    // computed value taken out), so that they go out as the host's dimensions.
    const std::vector<std::pair<const char*, ELEM_REF>> fixed = {
        {"fixed dimension 3015/1", dimension(3015, 1, {5, 163, 10, 0, 160, 10, 160, 0, 1})},
        {"fixed dimension 3016/3", dimension(3016, 3, {63, 105, 10, 60, 100, 60, 110, -1, 0})},
        {"fixed dimension 3016/9", dimension(3016, 9, {75, 103, 2, 70, 100.5, 70, 100, 2, 1})},
        {"fixed dimension 3020/1", dimension(3020, 1, {85, 163, 10, 80, 160, 90, 160, 0, 1})},
        {"fixed dimension 3021/3", dimension(3021, 3, {103, 105, 10, 100, 100, 100, 110, -1, 0})},
    };
    for (const auto& [n, d] : fixed) {
      std::vector<TEXT16> work(TXT_TEXTMAX + 1);
      dim_textfix(d, work.data(), st);
      EXPECT_EQ(st, 0) << n;
      named(d, n);
    }
    // Groups of a reference element with its text.
    named(reference(1, {200, 200, 204, 200, 205.5, 200}, u"LEADER"), "reference 3018/1");
    named(reference(2, {210, 3, 1.5}, u"ARC"), "reference 3018/2");
    named(reference(4, {220, 220, 228, 220, 222, 220}, u"NOTE"), "reference 3018/4");
    // Curves: a chain of two segments without weights, and one with a weight at each node.
    for (const bool weighted : {false, true}) {
      const double o[2] = {300.0, 10.0 * weighted};
      // The chain is smooth: the host form holds one tangent a node, in which the end
      // tangent of a segment and the start tangent of the next differ by a factor only.
      const std::vector<dtexp_test::Seg> segs = {
          {{1, 0}, {1, 0, 1, 0}, {3, 1}, {301, 1 + 10.0 * weighted}},
          {{6, 2}, {1, 0, 1, 0}, {5, -1}, {303, 1 + 10.0 * weighted}}};
      ELEM_REF curve{0, 0}, piece{0, 0};
      dtexp_test::make_chain(o, segs, curve, piece);
      if (weighted) {
        const std::vector<double> w = {2.0, 4.0, 8.0};
        el_putsub_v(curve, 22, 2, 6, static_cast<int32_t>(2 * w.size()), w.data(), st);
        EXPECT_EQ(st, 0);
      }
      named(curve, weighted ? "curve with weights" : "curve");
    }
    // A model reference.
    {
      const double place[5] = {320, 10, 1, 0, 1};
      ELEM_REF e{0, 0};
      el_syminst(0, "GRP", "SUBGRP", "MODELNAME", place, e, st);
      EXPECT_TRUE(st == 0 || st == 201) << st;
      named(e, "model reference");
    }
    views_of_kind(st);
    // Curves and surfaces of the 3-D kinds: a point and an arc.
    for (const auto& [type, v, n] :
         {std::tuple<int32_t, std::vector<double>, const char*>{
              10000, {1.5, -2.25, 3.0}, "3-D point 10000"},
          {11004, {430, 2, 3, 0, 0, 1, 1, 0, 0, 0, 1}, "3-D arc 11004"}}) {
      const int32_t desc[8] = {type, 0, 1, 0, 0, 2, 0, 0};
      ELEM_REF e{0, 0};
      el_createv(desc, static_cast<int32_t>(v.size()), v.data(), 0, e, st);
      EXPECT_EQ(st, 0) << n;
      named(e, n);
    }
    // Fill elements standing alone, without their area fill.
    named(make(2010, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 400, 0, 404, 0, 404, 4}),
          "fill element 2010");
    named(make(2011, 0, {410, 0, 414, 4}), "fill part 2011");
    named(make(2012, 0, {420, 0, 424, 4}), "fill part 2012");
    // A text longer than the host form holds.
    std::u16string t600;
    for (int k = 0; k < 600; ++k) t600 += static_cast<char16_t>(u'0' + k % 10);
    named(text(1, t600, 0.0, 30.0), "text of 600 characters");
    // A value beyond the host real's range, in a model that can hold it.
    if (dp) named(make(1, 0, {-1e80, 2.0}, 0, 0, 1), "point beyond the host's range");
    if (layers) {
      layer("RED", red);
      layer("BLUE", blue);
    }
  }
  bool layers = true;
  void run_oracle();
  // A reference element with its text (type 3018) as the text generation lays it out.
  ELEM_REF reference(int32_t sub, const std::vector<double>& pts, const std::u16string& s) {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, 0.5f);
    txt_setreal(a.data(), 1, 0.4f);
    txt_setreal(a.data(), 2, 0.5f);
    txt_setreal(a.data(), 3, 0.75f);
    std::vector<TEXT16> t;
    for (const char16_t c : s) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    t.push_back(TX_END);
    const int32_t types[2] = {3018, sub};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    mf_setstep(0, types, pts.data(), a.data(), 0, t.data(), e, st);
    EXPECT_EQ(st, 0) << "3018/" << sub;
    return e;
  }

  // The comparison: each element of the source against its partner, found by kind and
  // nearest geometry; every difference as a line naming the case and the field, unless the
  // tables above account for it.
  struct Diff {
    std::string item, field, detail;
  };
  static bool short_form(const std::string& item) {
    for (const char* p : kShortForm)
      if (item.compare(0, std::strlen(p), p) == 0) return true;
    return false;
  }
  bool accounted(const Diff& d, std::vector<const Known*>& hit) const {
    if (getenv("ORACLE_STRICT") != nullptr) return false;
    for (const std::span<const Known> table :
         {std::span<const Known>(kPrescribed), std::span<const Known>(kNotYetMended)})
      for (const Known& k : table) {
        const std::string item = k.item;
        if (item.empty() || d.item.compare(0, item.size(), item) != 0) continue;
        const std::string f = k.field;
        const bool any = f.size() > 1 && f.back() == '*';
        if (f != "any" &&
            (any ? d.field.compare(0, f.size() - 1, f, 0, f.size() - 1) != 0 : d.field != f))
          continue;
        if (std::string(k.when) == "long" && !longreal) continue;
        if (*k.detail != '\0' && d.detail.find(k.detail) == std::string::npos) continue;
        if (std::string(k.when) == "short" && longreal) continue;
        hit.push_back(&k);
        return true;
      }
    return false;
  }
  std::vector<Diff> compare(const std::vector<Elem>& a, const std::vector<Elem>& b) const {
    std::vector<Diff> out;
    // The source's elements as the host form gives them back: kinds it writes as another,
    // texts cut to what it holds.
    std::vector<Elem> xs;
    for (const Elem& x0 : a) {
      Elem x = x0;
      const auto becomes = [](int32_t& type, int32_t& sub) {
        for (const Becomes& r : kBecomes)
          if (type == r.type && (r.sub == -1 || sub == r.sub)) {
            type = r.as_type;
            if (r.as_sub != -1) sub = r.as_sub;
            return;
          }
      };
      const int32_t was = x.type;
      becomes(x.type, x.sub);
      if (x.type != was) x.v.clear();
      if (x.ooff != 0) {
        becomes(x.otype, x.osub);
        x.owner = key_of(x.otype, x.osub);
      }
      for (const Cut& c : kCuts)
        if (x.name == c.item && x.text.size() > c.units) x.text.resize(c.units);
      xs.push_back(x);
    }
    // Partners: of the same kind, owner kind and text, nearest in geometry; first those
    // that lie within a small distance, then the rest by nearness alone.
    const auto distance = [](const Elem& x, const Elem& y) {
      if (y.type != x.type || y.sub != x.sub || y.owner != x.owner) return 1e300;
      double d = y.v.size() == x.v.size() ? 0.0 : 1e100;
      for (size_t j = 0; j < x.v.size() && j < y.v.size(); ++j) d += std::fabs(x.v[j] - y.v[j]);
      if (y.text != x.text) d += 1e50;
      for (size_t j = 0; j < x.sig.size() && j < y.sig.size(); ++j)
        d += std::fabs(x.sig[j] - y.sig[j]);
      return d;
    };
    std::vector<bool> used(b.size(), false);
    std::vector<size_t> partner(xs.size(), b.size());
    std::map<int32_t, size_t> index;
    for (size_t i = 0; i < xs.size(); ++i) index[xs[i].off] = i;
    // Elements of their own first, then members, each within its owner's partner.
    for (const bool members : {false, true})
      for (const double limit : {1e-3, 1e299})
        for (size_t i = 0; i < xs.size(); ++i) {
          if (partner[i] != b.size() || (xs[i].ooff != 0) != members) continue;
          int32_t owner = 0;
          if (members) {
            const auto o = index.find(xs[i].ooff);
            if (o == index.end() || partner[o->second] == b.size()) continue;
            owner = b[partner[o->second]].off;
          }
          size_t best = b.size();
          double bd = limit;
          for (size_t k = 0; k < b.size(); ++k) {
            if (used[k] || (members && b[k].ooff != owner)) continue;
            const double d = distance(xs[i], b[k]);
            if (d < bd) bd = d, best = k;
          }
          if (best == b.size()) continue;
          partner[i] = best;
          used[best] = true;
        }
    for (size_t i = 0; i < xs.size(); ++i) {
      Elem x = xs[i];
      const std::string item = x.name;
      if (partner[i] == b.size()) {
        out.push_back({item, "*", "missing: " + describe(x)});
        continue;
      }
      Elem y = b[partner[i]];
      if (x.type == 21 && x.sub == 1) rectangle_corners(x, y);
      const auto field = [&](const char* name, uint32_t p, uint32_t q) {
        if (p != q) out.push_back({item, name, std::to_string(p) + " -> " + std::to_string(q)});
      };
      field("display state", static_cast<uint32_t>(x.disp), static_cast<uint32_t>(y.disp));
      field("width", x.attr & 0xFF, y.attr & 0xFF);
      field("pattern flag", (x.attr >> 8) & 1, (y.attr >> 8) & 1);
      field("flags 9-15", (x.attr >> 9) & 0x7F, (y.attr >> 9) & 0x7F);
      field("font", (x.attr >> 16) & 0x3FFF, (y.attr >> 16) & 0x3FFF);
      field("font class", x.attr >> 30, y.attr >> 30);
      field("byte 3", x.colr & 0xFF, y.colr & 0xFF);
      field("byte 2", (x.colr >> 8) & 0xFF, (y.colr >> 8) & 0xFF);
      field("colour", (x.colr >> 16) & 0xFF, (y.colr >> 16) & 0xFF);
      field("second colour", x.colr >> 24, y.colr >> 24);
      if (x.layer != y.layer) out.push_back({item, "layer", x.layer + " -> " + y.layer});
      if (x.text != y.text) out.push_back({item, "text", describe(x) + "  ->  " + describe(y)});
      if (x.tattr.size() == y.tattr.size()) {
        for (size_t j = 0; j < x.tattr.size(); ++j) {
          const std::string f = "text attribute " + std::to_string(j + 1);
          if (j < 5) {
            // Heights, width, pitches and weight: single-precision reals.
            const double p = txt_real(x.tattr.data(), static_cast<int32_t>(j)),
                         q = txt_real(y.tattr.data(), static_cast<int32_t>(j));
            if (!(std::fabs(p - q) <= tolerance(false, p)))
              out.push_back({item, f, std::to_string(p) + " -> " + std::to_string(q)});
          } else if (x.tattr[j] != y.tattr[j]) {
            out.push_back(
                {item, f, std::to_string(x.tattr[j]) + " -> " + std::to_string(y.tattr[j])});
          }
        }
      } else {
        out.push_back({item, "text attributes", "record missing on one side"});
      }
      for (size_t j = 0; j < std::max(x.fill.size(), y.fill.size()); ++j) {
        const int64_t p = j < x.fill.size() ? x.fill[j] : -999999,
                      q = j < y.fill.size() ? y.fill[j] : -999999;
        if (p != q)
          out.push_back({item, "fill word " + std::to_string(j + 1),
                         std::to_string(p) + " -> " + std::to_string(q)});
      }
      // Names fold to lower case when the file system asks for it, as this one does.
      const auto folded = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
      };
      if (folded(x.refname) != folded(y.refname))
        out.push_back({item, "names", x.refname + " -> " + y.refname});
      if (x.weights.size() != y.weights.size()) {
        out.push_back(
            {item, "weights",
             std::to_string(x.weights.size()) + " -> " + std::to_string(y.weights.size())});
      } else {
        for (size_t j = 0; j < x.weights.size(); ++j)
          if (!(std::fabs(x.weights[j] - y.weights[j]) <= tolerance(longreal, x.weights[j])))
            out.push_back({item, "weights",
                           std::to_string(x.weights[j]) + " -> " + std::to_string(y.weights[j])});
      }
      if (!std::isnan(x.dval) || !std::isnan(y.dval)) {
        // The measured value, with its sign; written as a short real.
        if (!(std::fabs(x.dval - y.dval) <= tolerance(false, x.dval)))
          out.push_back(
              {item, "measured value", std::to_string(x.dval) + " -> " + std::to_string(y.dval)});
      }
      if (x.v.size() != y.v.size()) {
        out.push_back({item, "value count", describe(x) + "  ->  " + describe(y)});
      } else {
        for (size_t j = 0; j < x.v.size(); ++j)
          if (!(std::fabs(host_range(x.v[j]) - y.v[j]) <=
                tolerance(longreal && !short_form(item), host_range(x.v[j])))) {
            std::ostringstream o;
            o.precision(17);
            o << "value " << j << ": " << x.v[j] << " -> " << y.v[j];
            out.push_back({item, "geometry", o.str()});
          }
      }
    }
    for (size_t k = 0; k < b.size(); ++k)
      if (!used[k]) out.push_back({b[k].name, "*", "extra: " + describe(b[k])});
    return out;
  }
  // The rectangle comes back as its closed outline of five corners after the leading word;
  // both sides are compared as the leading word and the sorted set of four corners.
  static void rectangle_corners(Elem& x, Elem& y) {
    const auto corners = [](const std::vector<double>& v, size_t n) {
      std::vector<std::pair<double, double>> c;
      for (size_t k = 0; k < n && 2 + 2 * k < v.size(); ++k)
        c.emplace_back(v[1 + 2 * k], v[2 + 2 * k]);
      std::sort(c.begin(), c.end());
      std::vector<double> out{v.empty() ? 0.0 : v[0]};
      for (const auto& [p, q] : c) out.push_back(p), out.push_back(q);
      return out;
    };
    if (y.v.size() == 11 && y.v[1] == y.v[9] && y.v[2] == y.v[10]) y.v = corners(y.v, 4);
    x.v = corners(x.v, 4);
  }
};

void DtOracle::run_oracle() {
  std::set<const Known*> seen;
  for (int32_t rel : {2010, 2100, 3300}) {
    for (bool lr : {false, true}) {
      SCOPED_TRACE(std::to_string(rel) + (lr ? " long" : " short"));
      host(rel, lr);
      build(lr);
      const auto before = elements_of(src, names);
      ASSERT_EQ(names.size(), expected_names(lr));
      int32_t st = 0;
      const std::vector<uint8_t> rec = put(src, st);
      ASSERT_TRUE(st == 0 || st == 103 || st == 104) << st << report_text();
      // The fetched drawing is of the precision of the session's display flag word.
      int32_t dpflag = lr ? 1 : 0;
      set_dpflag(&dpflag);
      const int32_t fst = fetch(rec, 3);
      dpflag = 0;
      set_dpflag(&dpflag);
      ASSERT_TRUE(fst == 0 || fst == 103 || fst == 104) << fst;
      const auto after = elements_of(3);
      // The fetched model holds together and every real in it is a number.
      EXPECT_EQ(md_check(3), "");
      EXPECT_EQ(md_checkreals(3), "");
      const std::string report = report_text();
      std::vector<Diff> diffs = compare(before, after);
      // Each element left out is named in the report: a line besides those of the
      // dimensions for each stand-alone fill element.
      {
        size_t named_out = 0;
        for (size_t at = report.find("DTR0026W"); at != std::string::npos;
             at = report.find("DTR0026W", at + 1))
          if (report.substr(at, report.find('\n', at) - at).find("dimension") == std::string::npos)
            ++named_out;
        if (!further && named_out < 3)
          diffs.push_back({"stand-alone fill elements", "report",
                           std::to_string(named_out) + " of 3 named as left out"});
      }
      for (const Diff& d : diffs) {
        std::vector<const Known*> hit;
        if (!accounted(d, hit)) {
          ADD_FAILURE() << d.item << " | " << d.field << " | " << d.detail;
          continue;
        }
        seen.insert(hit.begin(), hit.end());
        // A prescribed loss is named in the report.
        for (const Known* k : hit)
          if (*k->report != '\0') {
            EXPECT_NE(report.find(k->report), std::string::npos) << k->item << " | " << k->field;
          }
      }
      if (getenv("ORACLE_REPORT") != nullptr) std::printf("%s\n", report_text().c_str());
      clear_report();
    }
  }
  if (getenv("ORACLE_SEEN") != nullptr)
    for (const Known& k : kNotYetMended)
      if (seen.count(&k) != 0) std::printf("SEEN %s | %s\n", k.item, k.field);
  // Every prescribed loss is seen: the table holds no entry that the drawing does not show.
  // Every prescribed loss of the drawing's own cases is seen: the table holds no entry that
  // the drawing does not show (an entry bound to a detail is one outcome of its case).
  for (const Known& k : kPrescribed) {
    if (*k.detail != '\0') continue;
    bool drawn = false;
    for (const auto& [off, n] : names)
      drawn = drawn || n.compare(0, std::strlen(k.item), k.item) == 0;
    if (drawn) {
      EXPECT_EQ(seen.count(&k), 1u) << "prescribed loss not seen: " << k.item << " | " << k.field;
    }
  }
}

// The bytes the export writes, as FNV-1a digests recorded from an earlier build: the
// drawing of every kind with a layer nested in another, and the drawing of views of both
// kinds, for each host release and both real lengths. A change of the export's walk, its
// marks or its record writers must leave them as they are.
TEST_F(DtOracle, TheTransferBytesStayAsTheyWere) {
  auto fnv = [](const std::vector<uint8_t>& b) {
    uint64_t d = 14695981039346656037ull;
    for (const uint8_t c : b) d = (d ^ c) * 1099511628211ull;
    return d;
  };
  // Release, long reals, views of both kinds; the digest and the length.
  struct Case {
    int32_t rel;
    bool lr;
    int32_t views;
    uint64_t digest;
    size_t length;
  };
  const Case cases[] = {
      {2010, false, 0, 0xf47eb5f124c23b2dull, 6096}, {2010, true, 0, 0x0d13af1c7bd77ea4ull, 7108},
      {2100, false, 0, 0xa60a269007bae893ull, 6096}, {2100, true, 0, 0x102057353454d12aull, 7108},
      {3300, false, 0, 0x430000e9f13fab80ull, 4428}, {3300, true, 0, 0x02a824b3d3cb821aull, 4892},
      {2100, false, 2, 0xc4870b683f25ef93ull, 1768}, {3300, true, 2, 0x12eb1f00ae1e5d9aull, 1108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rel) + (c.lr ? " long" : " short") +
                 (c.views != 0 ? " views" : ""));
    views = c.views;
    host(c.rel, c.lr);
    build(c.lr);
    if (c.views == 0) {
      // A layer within a layer, beside the layers of the drawing.
      const ELEM_REF l = make(2, 0, {0.0, 1.0, 7.0, 0.0, 9.0}, 1, 2, 3);
      layer("OUTER", {layer("INNER", {l})});
    }
    int32_t st = 0;
    const std::vector<uint8_t> rec = put(src, st);
    ASSERT_TRUE(st == 0 || st == 103 || st == 104) << st << report_text();
    EXPECT_EQ(rec.size(), c.length);
    EXPECT_EQ(fnv(rec), c.digest) << std::hex << "0x" << fnv(rec) << std::dec << " " << rec.size();
    clear_report();
  }
}

TEST_F(DtOracle, EveryElementComesBack) {
  run_oracle();
}

// A view of the further kind, and what the drawing holds after it.
TEST_F(DtOracle, AFurtherViewAndWhatFollowsItComeBack) {
  views = 1;
  run_oracle();
}

// Area fills under the record code that keeps their interior colour: a colour in one byte
// comes back, one outside 0-255 is reported as a loss.
TEST_F(DtOracle, AnInteriorColourComesBackOrIsReported) {
  fills = true;
  fill_code2();
  run_oracle();
}

// A view of each kind, and what the drawing holds after them.
TEST_F(DtOracle, ViewsOfBothKindsAndWhatFollowsThemComeBack) {
  views = 2;
  run_oracle();
}

}  // namespace
