// Damaged model files: small models built with the store's routines, damaged word by word
// and read back; each must be refused with its status (or read with the damage counted
// as empty) and never crash, and a save never replaces a good file by one the reader
// refuses. Also the load-save-reload round trip of the fixture models and the sample.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "base/units.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmwrite.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/io/mfcheck.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/symbols/mfmember.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/io/mfwrite.h"
#include "modelfile/vectol.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "support/mf_oldfixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

constexpr int32_t kSlot = 5;   // where the models are built
constexpr int32_t kLoad = 6;   // where they are read back

int32_t clock_v[4] = {2001, 5, 13, 7};
void fixed_clock(int32_t* v, int32_t& status) {
  for (int k = 0; k < 4; ++k) v[k] = clock_v[k];
  status = 0;
}

class MfDamage : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard env{"ZLD_ROOT"};
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    ut_unitstart();
    mf_pttolstart();
    mf_vectolstart();
    mf_writestart();
    ws_wrmstart();
    mf_upgstart();
    winlib_reset();
    env.set(dir.path);
    rootcache_start();
    mkdir((dir / "Drawings").c_str(), 0700);
    mf_setdateclock(fixed_clock);
    mf_setlogin("alice");
  }
  void TearDown() override {
    mf_setdateclock(nullptr);
    mf_setlogin(nullptr);
    EXPECT_EQ(dm_openslots(), 0);
  }

  // The fixture model with three more lines made by the store; the middle one deleted,
  // so that its header is on the free list. Returns the handle; a and c the live lines.
  int32_t model(ELEM_REF& a, ELEM_REF& b, ELEM_REF& c) {
    const int32_t h = mf_testmodel(kSlot);
    EXPECT_NE(h, 0);
    md_select(h);
    const int32_t desc[8] = {2, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0, st = 0;
    ELEM_REF* lines[3] = {&a, &b, &c};
    for (ELEM_REF* r : lines) {
      el_create(desc, 4, *r, idx, st);
      EXPECT_EQ(st, 0);
    }
    el_delete(b, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_hdrc(b)[EH_DATA], 0);
    return h;
  }

  // The model's arrays as a file; the words of the element array are changed by f first
  // (offsets 1-based, as in the store).
  template <typename F>
  static std::vector<uint8_t> file_of(int32_t h, F&& damage, bool packed = false) {
    MfFile f;
    mf_arrays(h, f.elem, f.data, f.freehead);
    f.packed = packed;
    damage(f.elem, f.data);
    return mf_filebytes(f);
  }

  int32_t save(int32_t handle, const std::string& path, int32_t flags = 0) {
    int32_t f = flags, h = handle, m = 1, st = -7;
    wrmfil(&f, &h, &m, path.c_str(), &st);
    return st;
  }
  int32_t load(const std::string& path, int32_t handle, int32_t flags = 2) {
    MF_HDR hdr{};
    int32_t slot = 0, st = 0;
    st = dm_openread(path, slot, hdr);
    if (st != 0) return st;
    mf_load(flags, handle, "loaded", slot, hdr, st);
    return st;
  }
  std::vector<std::string> files() {
    std::vector<std::string> out;
    DIR* d = opendir((dir / "Drawings").c_str());
    while (dirent* e = d != nullptr ? readdir(d) : nullptr)
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    if (d != nullptr) closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Loads bytes into a slot, saves that model, reads the file again and compares.
  void round_trip(const std::vector<uint8_t>& bytes, int32_t flags, const std::string& what) {
    SCOPED_TRACE(what);
    const std::string in = dir / "Drawings/in.rvd", out = dir / "Drawings/out.rvd";
    write_file(in, std::string(bytes.begin(), bytes.end()));
    round_trip_file(in, flags);
    unlink(in.c_str());
  }
  void round_trip_file(const std::string& in, int32_t flags) {
    const std::string out = dir / "Drawings/out.rvd";
    int32_t st = -1;
    mf_newdrw(kLoad, 0, "first", st);
    md_select(kLoad);
    ASSERT_EQ(load(in, kLoad, flags), 0);
    md_select(kLoad);
    ASSERT_EQ(save(kLoad, out), 0);
    std::vector<int32_t> e1, d1, e2, d2;
    int32_t f1 = 0, f2 = 0;
    mf_arrays(kLoad, e1, d1, f1);
    mf_newdrw(kLoad + 1, 0, "second", st);
    md_select(kLoad + 1);
    ASSERT_EQ(load(out, kLoad + 1, flags), 0);
    mf_arrays(kLoad + 1, e2, d2, f2);
    EXPECT_EQ(e1, e2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(md_check(kLoad + 1), "");
    md_free(kLoad, st);
    md_free(kLoad + 1, st);
    unlink(out.c_str());
  }
};

// Index into an element array copy of header word w of the slot at offset off.
std::size_t hw(int32_t off, int w) {
  return static_cast<std::size_t>(off - 1 + w);
}

}  // namespace

// The drafting parameter record is seven values; an entry of many more (a damaged or
// foreign file) gives its first seven and is written back as seven.
TEST_F(MfDamage, DraftingParameterEntryTakesAtMostSevenValues) {
  const int32_t h = mf_testmodel(kSlot);
  md_select(h);
  ELEM_REF base{0, 0};
  int32_t st = 0;
  md_mkbase(base, st);
  ASSERT_EQ(st, 0);
  drwunits.upi = 1.0;
  for (int32_t n : {8, 300, 2000}) {
    SCOPED_TRACE(n);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = 0.5 + k;
    mf_unitsub2(base, 12, 0, n, v.data(), st);
    ASSERT_EQ(st, 0);
    std::vector<double> out(4000);  // room for a reader that took every value
    int32_t count = 0;
    mf_unitsub1(base, 12, 0, out.data(), count, st);
    EXPECT_EQ(count, 7);
    EXPECT_DOUBLE_EQ(out[6], 6.5);
    mf_unitcvt(1000, 0.0, st);
    EXPECT_EQ(st, 0);
    for (int k = 0; k < 7; ++k) EXPECT_DOUBLE_EQ(mf_drparm.r[k], 0.5 + k) << k;
    mf_unitsub1(base, 12, 0, out.data(), count, st);
    EXPECT_EQ(count, 7) << "written back as the seven values of the record";
  }
  // The same through a file read with the session's units and drafting parameters.
  std::vector<double> v(300);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = 2.0 + static_cast<double>(k);
  mf_unitsub2(base, 12, 0, 300, v.data(), st);
  ASSERT_EQ(st, 0);
  MfFile f;
  mf_arrays(h, f.elem, f.data, f.freehead);
  mf_newdrw(kLoad, 0, "x", st);
  md_select(kLoad);
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2 | 16, kLoad), 0);
  EXPECT_DOUBLE_EQ(mf_drparm.r[3], 5.0);
  EXPECT_DOUBLE_EQ(mf_drparm.r[6], 8.0);
}

// Root entries that name no header slot count as empty: a directory of the main views
// that names the header record, the model text or a word inside a header finds no "PV  "
// element and the read ends with status 1; a layer list inside a header is no layer list.
TEST_F(MfDamage, RootEntriesThatNameNoHeaderCountAsEmpty) {
  ELEM_REF a{0, 0}, b{0, 0}, c{0, 0};
  const int32_t h = model(a, b, c);
  ELEM_REF hdrrec{h, 0}, text{h, 0};
  int32_t st = 0;
  md_rootent(h, 3, hdrrec, st);
  md_rootent(h, 4, text, st);
  ASSERT_NE(hdrrec.off, 0);
  ASSERT_NE(text.off, 0);
  const int32_t rootdata = el_hdrc(ELEM_REF{h, 1})[EH_DATA];
  struct Case {
    int32_t entry, value, status;
  } cases[] = {
      {0, hdrrec.off, 1}, {0, text.off, 1}, {0, 51, 1}, {0, 2, 1}, {0, 1 << 24, 1},
      {7, 51, 0},         {7, 13, 0},       {0, -12, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << k.entry << " := " << k.value);
    std::vector<uint8_t> bytes = file_of(h, [&](std::vector<int32_t>&, std::vector<int32_t>& d) {
      d[static_cast<std::size_t>(rootdata - 1 + 2 + k.entry)] = k.value;
    });
    int32_t s = -1;
    mf_newdrw(kLoad, 0, "x", s);
    md_select(kLoad);
    EXPECT_EQ(mf_loadbytes(bytes, 2 | 16 | 32, kLoad), k.status);
    if (k.status == 0) {
      ELEM_REF r{kLoad, 0};
      md_rootent(kLoad, k.entry, r, s);
      EXPECT_EQ(r.off, 0);
      EXPECT_EQ(s, -1);
      EXPECT_EQ(md_check(kLoad), "");
    } else {
      EXPECT_EQ(md_recaddr(kLoad), 0u) << "a refused model does not stay half-read";
    }
  }
  // In memory, too, the walk of the directory passes over such words.
  ELEM_REF list{h, 0};
  md_rootent(h, 0, list, st);
  ASSERT_EQ(st, 0);
  const int32_t words[3] = {hdrrec.off, 51, 0};
  el_datresize(1, list, 4, st);
  el_putwords(list, 3, 1, words);
  ELEM_REF next{0, 0};
  md_nextroot(ELEM_REF{h, 0}, next);
  const int32_t pv = next.off;
  EXPECT_NE(pv, 0);
  md_nextroot(next, next);
  EXPECT_EQ(next.off, pv) << "the other words name no header";
}

// The check refuses a live element whose owner or member links (header words 3, 9, 10)
// name a freed header: deleting it would thread a live element onto the free list.
TEST_F(MfDamage, MemberLinksToAFreedHeaderAreRefused) {
  ELEM_REF a{0, 0}, b{0, 0}, c{0, 0};
  const int32_t h = model(a, b, c);
  int32_t st = 0;
  EXPECT_EQ(mf_loadbytes(file_of(h, [](auto&, auto&) {}), 2, kLoad), 0);
  md_free(kLoad, st);
  for (int w : {EH_OWNER, EH_PREV, EH_NEXT})
    for (bool packed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "word " << w << (packed ? " packed" : ""));
      std::vector<uint8_t> bytes = file_of(
          h, [&](std::vector<int32_t>& e, std::vector<int32_t>&) { e[hw(a.off, w)] = b.off; }, packed);
      EXPECT_EQ(mf_loadbytes(bytes, 2, kLoad), 80);
      EXPECT_EQ(md_recaddr(kLoad), 0u);
      // A link to a live header is what a sound model has.
      bytes = file_of(
          h, [&](std::vector<int32_t>& e, std::vector<int32_t>&) { e[hw(a.off, w)] = c.off; }, packed);
      EXPECT_EQ(mf_loadbytes(bytes, 2, kLoad), 0);
      md_free(kLoad, st);
    }
  mf_validate(h, st);
  EXPECT_EQ(st, 0);
  el_hdrw(a)[EH_PREV] = b.off;
  mf_validate(h, st);
  EXPECT_EQ(st, 80);
}

// The member words of a container that a delete takes down name header slots: a word
// outside the array (one that would wrap round to a header in front of it) is refused by
// the load with status 80, so nothing of such a model is ever deleted. A 3100 container,
// which also serves as a table of reals, keeps any words (its delete passes over them).
TEST_F(MfDamage, ContainerMemberWordsOutsideTheArrayAreRefused) {
  ELEM_REF a{0, 0}, b{0, 0}, c{0, 0};
  const int32_t h = model(a, b, c);
  struct Kind {
    int32_t type, lead;
    bool checked;
  } kinds[] = {{4001, 0, true}, {3102, 0, true}, {3100, 2, false}};
  for (const Kind& k : kinds) {
    ELEM_REF box = tm_newelem(h, k.type, 0, k.lead + 3);
    ASSERT_NE(box.off, 0);
    const int32_t block = el_hdrc(box)[EH_DATA];
    const int32_t end = md_recptr(h)[MR_ELEMEND];
    ASSERT_EQ((end - 1) % EL_HDRWORDS, 0);
    const int32_t last = end - EL_HDRWORDS;  // the last header slot
    struct Case {
      int32_t word;
      bool sound;
    } cases[] = {
        {a.off, true},
        {last, true},
        {0, true},
        {INT32_MAX, false},
        {INT32_MAX - 10, false},
        {INT32_MAX - 21, false},
        {end, false},
        {last + 1, false},
        {-10, false},
        {2, false},
        {INT32_MIN + 1, false},
    };
    for (int32_t at = 0; at < 3; ++at)
      for (const Case& w : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << k.type << " value " << k.lead + at << " := " << w.word);
        std::vector<uint8_t> bytes = file_of(h, [&](auto&, std::vector<int32_t>& d) {
          d[static_cast<std::size_t>(block - 1 + 2 + k.lead + at)] = w.word;
        });
        int32_t s = -1;
        mf_newdrw(kLoad, 0, "x", s);
        md_select(kLoad);
        const bool refused = k.checked && !w.sound;
        EXPECT_EQ(mf_loadbytes(bytes, 2, kLoad), refused ? 80 : 0);
        if (refused) {
          EXPECT_EQ(md_recaddr(kLoad), 0u);
        } else {
          // A model that was read deletes the container and stays sound.
          const int32_t* rec = md_recptr(kLoad);
          ASSERT_NE(rec, nullptr);
          const std::vector<int32_t> root(el_hdrp(rec, 1), el_hdrp(rec, 1) + EL_HDRWORDS);
          el_delete(ELEM_REF{kLoad, box.off}, s);
          EXPECT_EQ(s, 0);
          rec = md_recptr(kLoad);
          EXPECT_EQ(std::vector<int32_t>(el_hdrp(rec, 1), el_hdrp(rec, 1) + EL_HDRWORDS), root);
          s = 0;
          mf_validate(kLoad, s);
          EXPECT_EQ(s, 0);
        }
        md_free(kLoad, s);
      }
    int32_t st = 0;
    md_select(h);
    el_delete(box, st);
    md_select(h);
  }
  // In memory the same check refuses it.
  int32_t st = 0;
  mf_validate(h, st);
  EXPECT_EQ(st, 0);
  ELEM_REF box = tm_newelem(h, 4001, 0, 1);
  el_datablk(box)[2] = INT32_MAX;
  mf_validate(h, st);
  EXPECT_EQ(st, 80);
}

// Every block a live header names is owned by that header, and no block is named twice:
// compaction drops any other block while a header still names it.
TEST_F(MfDamage, BlocksOwnedByNoneOrNamedTwiceAreRefused) {
  ELEM_REF a{0, 0}, b{0, 0}, c{0, 0};
  const int32_t h = model(a, b, c);
  // The "PV  " view carries its name in a property block (header word 5, bit 30).
  ELEM_REF list{h, 0}, pv{h, 0};
  int32_t st = 0;
  md_rootent(h, 0, list, st);
  el_getwords(list, 1, 0, &pv.off);
  ASSERT_NE((static_cast<uint32_t>(el_hdrc(pv)[EH_TYPE]) >> 30) & 1u, 0u);
  const int32_t adata = el_hdrc(a)[EH_DATA], pvprop = el_hdrc(pv)[EH_ID];
  for (int32_t owner : {0, 45, 51, 999, c.off})
    for (int32_t block : {adata, pvprop}) {
      SCOPED_TRACE(testing::Message() << "block " << block << " owner " << owner);
      std::vector<uint8_t> bytes = file_of(h, [&](auto&, std::vector<int32_t>& d) {
        d[static_cast<std::size_t>(block)] = owner;  // word 1 of the block
      });
      EXPECT_EQ(mf_loadbytes(bytes, 2, kLoad), 80);
      EXPECT_EQ(md_recaddr(kLoad), 0u);
    }
  for (int w : {EH_BREF, EH_REL}) {
    SCOPED_TRACE(w);
    std::vector<uint8_t> bytes =
        file_of(h, [&](std::vector<int32_t>& e, auto&) { e[hw(a.off, w)] = adata; });
    EXPECT_EQ(mf_loadbytes(bytes, 2, kLoad), 80);
  }
  // A second element naming the block as its own.
  std::vector<uint8_t> bytes =
      file_of(h, [&](std::vector<int32_t>& e, auto&) { e[hw(c.off, EH_DATA)] = adata; });
  EXPECT_EQ(mf_loadbytes(bytes, 2, kLoad), 80);
}

// A save whose arrays the reader would refuse is refused itself and leaves the file on
// disk as it was; a sound model saves and reloads.
TEST_F(MfDamage, SaveNeverReplacesAGoodFileByOneTheReaderRefuses) {
  const std::string path = dir / "Drawings/keep.rvd";
  struct Case {
    const char* what;
    int word;     // header word of the line to set, or -1 for the data block's owner word
    int32_t value;  // -2: the line's data block offset
  } cases[] = {
      {"owner word 0", -1, 0},       {"owner word 45", -1, 45},  {"owner word 51", -1, 51},
      {"owner word 999", -1, 999},   {"word 7 names the data block", EH_BREF, -2},
      {"word 8 names the data block", EH_REL, -2},
  };
  for (const Case& k : cases)
    for (int32_t flags : {0, 4}) {
      SCOPED_TRACE(testing::Message() << k.what << " flags " << flags);
      int32_t st = -1;
      strtdr("Part A", &st);
      ASSERT_EQ(st, 0);
      md_select(1);
      // Lines of the store; the first is deleted so that compaction moves the others.
      ELEM_REF lines[3];
      for (ELEM_REF& r : lines) {
        int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        double v[5] = {0.0, 1.0, 2.0, 3.0, 4.0};
        int32_t id = 0;
        el_newrec(d, 5, v, id, r, st);
        ASSERT_EQ(st, 0);
      }
      ASSERT_EQ(save(1, path, flags), 0);
      const std::string good = read_file(path);
      el_delete(lines[0], st);
      ASSERT_EQ(st, 0);
      int32_t* h = el_hdrw(lines[2]);
      const int32_t data = h[EH_DATA];
      if (k.word < 0)
        md_datw(md_recptr(1), data)[1] = k.value;
      else
        h[k.word] = k.value == -2 ? data : k.value;
      EXPECT_NE(save(1, path, flags), 0);
      EXPECT_TRUE(read_file(path) == good);
      EXPECT_EQ(files(), std::vector<std::string>{"keep.rvd"}) << "no backup or temporary file left";
      st = -1;
      mf_newdrw(kLoad, 0, "x", st);
      md_select(kLoad);
      EXPECT_EQ(load(path, kLoad), 0);
      md_free(kLoad, st);
      unlink(path.c_str());
    }
  // Sound: saved, reloaded word for word.
  int32_t st = -1;
  strtdr("Part B", &st);
  md_select(1);
  ELEM_REF r{0, 0};
  int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  double v[5] = {0.0, 1.0, 2.0, 3.0, 4.0};
  int32_t id = 0;
  el_newrec(d, 5, v, id, r, st);
  el_newrec(d, 5, v, id, r, st);
  EXPECT_EQ(save(1, path), 0);
  std::vector<uint8_t> none;
  std::string bytes = read_file(path);
  round_trip(std::vector<uint8_t>(bytes.begin(), bytes.end()), 2, "new drawing");
}

// The oldest levels: a ring end of the view's first link group moved to a word that is no
// header (inside a slot, or the word before one).
TEST_F(MfDamage, OldRingEndsThatAreNoHeader) {
  for (int32_t level : {1, 2, 3})
    for (int32_t end : {55, 57, 61, 68})
      for (int32_t word : {0, 1, 2, 3}) {  // 3: both ring ends
        SCOPED_TRACE(testing::Message() << "level " << level << " value " << word << " := " << end);
        OldModel m = mf_oldmodel(level);
        int32_t view = 0;
        for (std::size_t s = 0; s < m.hdrs.size(); ++s)
          if ((m.hdrs[s][0] & 0xFFFF) == 3005) view = static_cast<int32_t>(1 + 11 * s);
        ASSERT_NE(view, 0);
        if (word == 3)
          m.val(view, 0) = m.val(view, 1) = end;
        else
          m.val(view, word) = end;
        int32_t st = -1;
        mf_newdrw(kLoad, 0, "x", st);
        md_select(kLoad);
        st = mf_loadbytes(mf_filebytes(m.file()), 2, kLoad);
        // Below level 3 the link upgrade mends a group broken at one end from the other
        // (and empties one broken at both); at level 3 the rings are taken as they stand,
        // and a ring end that is no header refuses the file. The third word of a group is
        // no ring end.
        EXPECT_EQ(st, level == 3 && word != 2 ? 80 : 0);
        if (st == 0) {
          EXPECT_EQ(md_check(kLoad), "");
        }
      }
}

// Load, save and load again: every fixture model and the sample drawing give status 0
// and the same words.
TEST_F(MfDamage, FixtureModelsAndTheSampleRoundTrip) {
  for (int32_t level = 1; level <= 29; ++level)
    round_trip(mf_filebytes(mf_levelfile(level)), 2, "level " + std::to_string(level));
  for (int32_t level : {1, 2, 3, 5}) {
    round_trip(mf_filebytes(mf_oldmodel(level, "").file()), 2, "old blank " + std::to_string(level));
    round_trip(mf_filebytes(mf_oldbig(level, 40).file()), 2, "old big " + std::to_string(level));
  }
  ELEM_REF a{0, 0}, b{0, 0}, c{0, 0};
  const int32_t h = model(a, b, c);
  for (bool packed : {false, true})
    round_trip(file_of(h, [](auto&, auto&) {}, packed), 2 | 16 | 32, "fixture");
  SCOPED_TRACE("sample");
  round_trip_file(std::string(TAVRIN_SOURCE_DIR) + "/installation/Drawings/draft/parts/sample.rvd", 2 | 16);
}

// A file whose main-view list has a type the upgrade does not keep in root entry 0 loads
// (the main view is found before the upgrade clears the entry), but what it would save
// has no "PV  " element left: the writer refuses it and keeps the file on disk, rather
// than report success for a file the reader refuses with status 1.
TEST_F(MfDamage, SaveRefusesAModelTheReaderCannotOpenAgain) {
  MfFile crafted = mf_levelfile(20);
  const int32_t rootdata = crafted.elem[EH_DATA];
  const int32_t list = crafted.data[static_cast<std::size_t>(rootdata - 1 + 2)];
  ASSERT_EQ(crafted.elem[hw(list, EH_TYPE)] & 0xFFFF, 3002);
  crafted.elem[hw(list, EH_TYPE)] = (crafted.elem[hw(list, EH_TYPE)] & ~0xFFFF) | 2994;
  const std::vector<uint8_t> cb = mf_filebytes(crafted);
  const std::string fuzzed =
      read_file(std::string(TAVRIN_SOURCE_DIR) + "/fuzz/corpus/mfresave_fuzz/resave-loses-main-view");
  for (const std::string& bytes : {std::string(cb.begin(), cb.end()), fuzzed}) {
    const std::string in = dir / "Drawings/in.rvd", out = dir / "Drawings/out.rvd";
    write_file(in, bytes);
    write_file(out, "previous");
    int32_t st = -1;
    mf_newdrw(1, 0, "first", st);
    md_select(1);
    ASSERT_EQ(load(in, 1, 2 | 16 | 32), 0);
    ELEM_REF l{1, 0};
    md_rootent(1, 0, l, st);
    EXPECT_EQ(l.off, 0) << "the upgrade cleared the main-view list";
    EXPECT_EQ(save(1, out), 80);
    EXPECT_EQ(read_file(out), "previous");
    EXPECT_EQ(files(), (std::vector<std::string>{"in.rvd", "out.rvd"}));
    md_free(1, st);
  }
}
