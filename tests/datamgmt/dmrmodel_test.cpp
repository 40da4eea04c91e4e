// Models stored in and fetched from a file server's library: the round trip through a
// storing peer in both record forms, the owner stamp, the activation of the fetched model,
// the empty model of a failed fetch, and records built here as one table.
#include "datamgmt/dmrmodel.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "base/units.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmremote.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "model/mdtab.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/io/mfwrite.h"
#include "modelfile/vectol.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

using namespace kfstcp;

std::string hexkey(const std::string& g, const std::string& s, const std::string& m) {
  static const char d[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : g + "|" + s + "|" + m) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

class RModel : public ::testing::Test {
 protected:
  TempDir root;
  TempDir lib;
  EnvGuard env{"ZLD_ROOT"};
  Peer* peer = nullptr;
  void start(int32_t level) {
    env.set(root.path);
    for (const char* d : {"PROFILE", "TMP"}) ::mkdir((root / d).c_str(), 0755);
    std::string e = fs_entry("PEER", "127.0.0.1", "default");
    put32(e, 148, level);
    std::ofstream(root / "PROFILE/FSTABLE", std::ios::binary) << fs_table({e});
    rootcache_start();
    blkall();
    store_start();
    bd_mfcastart();
    ut_unitstart();
    mf_vectolstart();
    mf_writestart();
    rdm_fsfree();
    ASSERT_EQ(ObjRegisterAll(), 0);
    dmca.initialised = 1;
    std::strcpy(kfs_sessdef.fsname, "PEER");
    std::strcpy(kfs_sessdef.login, "user");
    std::strcpy(kfs_sessdef.password, "pw");
    peer = new Peer("store " + lib.path + " 2");
    TcpSetCliPort(peer->port);
  }
  void TearDown() override {
    delete peer;
    dmca.initialised = 0;
    mf_ownstamp = 0;
    rdm_fsfree();
    kfs_tcpstart();
    rootcache_start();
  }
  std::vector<uint8_t> stored(const std::string& g, const std::string& s, const std::string& m) {
    std::ifstream in(lib / hexkey(g, s, m), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void arrays(int32_t h, std::vector<int32_t>& e, std::vector<int32_t>& d) {
    int32_t fh = 0;
    mf_arrays(h, e, d, fh);
  }
};

// The peer keeps the record's bytes as they travelled: the record's words are turned
// before sending and the model object's words once more on the way, so they arrive in the
// engine's own order.
uint32_t word_at(const std::vector<uint8_t>& b, size_t at) {
  uint32_t w = 0;
  std::memcpy(&w, b.data() + at, 4);
  return w;
}

TEST_F(RModel, StoredAndFetchedInTheHeaderForm) {
  start(3);
  ASSERT_NE(mf_testmodel(1), 0);
  int32_t flags = 0, one = 1, st = -1;
  rwrum(&flags, &one, "grp", "sub", "part1", &st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> e0, d0;
  arrays(1, e0, d0);
  const std::vector<uint8_t> bytes = stored("GRP", "SUB", "part1");
  ASSERT_GE(bytes.size(), size_t{UM_ARRAYS});
  EXPECT_EQ(word_at(bytes, UM_FORM) >> 8, 100u);  // the header form's marker
  EXPECT_EQ(bytes.size() % 4, 0u);
  // Fetched into slot 5: the arrays come back, the active model stays.
  ASSERT_NE(mf_testmodel(3), 0);
  int32_t two = 2, three = 3, query = 1, active = 0;
  actvmd(&two, &three);
  int32_t five = 5;
  rrdum(&flags, &five, "grp", "sub", "part1", &st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> e1, d1;
  arrays(5, e1, d1);
  EXPECT_EQ(e1, e0);
  EXPECT_EQ(d1, d0);
  actvmd(&query, &active);
  EXPECT_EQ(active, 3);
  // Into handle 0: slot 1, made the active model.
  int32_t zero = 0;
  rrdum(&flags, &zero, "grp", "sub", "part1", &st);
  ASSERT_EQ(st, 0);
  actvmd(&query, &active);
  EXPECT_EQ(active, 1);
  std::vector<int32_t> e2, d2;
  arrays(1, e2, d2);
  EXPECT_EQ(e2, e0);
}

// A model list of the current model with model-reference elements at given positions.
void list_of_current(int32_t h, const std::vector<std::pair<int32_t, ELEM_REF>>& at) {
  int32_t top = 0;
  for (const auto& a : at) top = a.first > top ? a.first : top;
  std::vector<int32_t> offs(static_cast<size_t>(top) + 2, 0);
  for (const auto& a : at) offs[static_cast<size_t>(a.first) + 1] = a.second.off;
  ELEM_REF list = tm_newelem(h, 3002, 0, static_cast<int32_t>(offs.size()));
  el_putwords(list, static_cast<int32_t>(offs.size()), 0, offs.data());
  int32_t st = 0;
  md_setrootent(1, 17, ELEM_REF{h, 1}, list, 0, st);  // value 16: root entry 16
  ASSERT_EQ(st, 0);
}

TEST_F(RModel, TheFetchedNameGoesIntoItsSlotsListEntry) {
  start(3);
  ASSERT_NE(mf_testmodel(1), 0);
  int32_t flags = 0, one = 1, st = -1;
  rwrum(&flags, &one, "grp", "sub", "part5", &st);
  ASSERT_EQ(st, 0);
  md_select(1);
  // Slot 5 is listed as a registered model, slot 6 as a kept reference: each under an
  // older name, with a group and subgroup of its own.
  ELEM_REF reg = tm_newelem(1, 3101, 0, 13), kept = tm_newelem(1, 4700, 0, 13);
  el_setmdlname(reg, "lib", "team", "a-much-older-name", st);
  ASSERT_EQ(st, 0);
  el_setmdlname(kept, "lib", "team", "a-much-older-name", st);
  ASSERT_EQ(st, 0);
  list_of_current(1, {{5, reg}, {6, kept}});
  const struct {
    int32_t handle;
    ELEM_REF entry;
    char pad;
  } cases[] = {{5, reg, ' '}, {6, kept, '\0'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handle);
    md_select(1);  // the model whose list shows the slots
    int32_t h = c.handle;
    rrdum(&flags, &h, "grp", "sub", "part5", &st);
    ASSERT_EQ(st, 0);
    int32_t w[13] = {};
    el_getwords(c.entry, 13, 0, w);
    char b[52];
    std::memcpy(b, w, sizeof b);
    EXPECT_EQ(std::string(b + 32, 5), "part5");
    EXPECT_EQ(std::string(b + 37, 15), std::string(15, c.pad)) << "the older name is gone";
    char g[15] = {}, sg[15] = {}, n[21] = {};
    el_getmdlname(c.entry, g, sg, n, st);
    EXPECT_STREQ(g, "lib");
    EXPECT_STREQ(sg, "team");
    EXPECT_STREQ(n, "part5");
  }
  // The fetched model is current afterwards; a failed fetch changes no entry.
  int32_t cur = 0;
  getmdl(&cur);
  EXPECT_EQ(cur, 6);
  md_select(1);
  int32_t seven = 7;
  rrdum(&flags, &seven, "grp", "sub", "other", &st);
  EXPECT_EQ(st, 2010);
  char g[15] = {}, sg[15] = {}, n[21] = {};
  el_getmdlname(reg, g, sg, n, st);
  EXPECT_STREQ(n, "part5");
}

TEST_F(RModel, AModelSetLoadsTheMembersTheLibraryHolds) {
  start(3);
  int32_t flags = 0, two = 2, four = 4, st = -1;
  for (const char* m : {"m1", "m3"}) {
    ASSERT_NE(mf_testmodel(2), 0);
    rwrum(&flags, &two, "grp", "sub", m, &st);
    ASSERT_EQ(st, 0) << m;
  }
  md_free(2, st);
  // The set: its first element marks it, its model list names three members.
  ASSERT_NE(mf_testmodel(4), 0);
  md_select(4);
  std::vector<std::pair<int32_t, ELEM_REF>> members;
  for (int32_t k = 1; k <= 3; ++k) {
    ELEM_REF r = tm_newelem(4, 4700, 0, 13);
    const int32_t w0 = 1 << 16;  // visible
    el_putwords(r, 1, 0, &w0);
    el_setmdlname(r, "grp", "sub", ("m" + std::to_string(k)).c_str(), st);
    ASSERT_EQ(st, 0);
    members.emplace_back(k, r);
  }
  list_of_current(4, members);
  el_setsubtype(1, ELEM_REF{4, 1});
  rwrum(&flags, &four, "grp", "sub", "set", &st);
  ASSERT_EQ(st, 0);
  md_free(4, st);
  // The members come from the current group and subgroup.
  std::strcpy(dm_rmtcur.group, "GRP");
  std::strcpy(dm_rmtcur.subgroup, "SUB");
  int32_t set = MF_LSET | 2048, zero = 0;
  rrdum(&set, &zero, "grp", "sub", "set", &st);
  EXPECT_EQ(st, 550);
  EXPECT_NE(md_recaddr(MD_SLOT_OVERLAY), 0u) << "the set is shown around its members";
  EXPECT_NE(md_recaddr(1), 0u);
  EXPECT_EQ(md_recaddr(2), 0u) << "the library has no m2";
  EXPECT_NE(md_recaddr(3), 0u);
  char name[41] = {};
  int32_t three = 3;
  gtcslt(&three, name);
  EXPECT_EQ(std::string(name).substr(0, 2), "m3");
  std::memset(&dm_rmtcur, 0, sizeof dm_rmtcur);
}

TEST_F(RModel, TheHostFormWaitsForTheTranslation) {
  start(1);
  ASSERT_NE(mf_testmodel(1), 0);
  int32_t flags = 0, one = 1, st = -1, before = 0;
  getmdl(&before);
  // Below server level 2 the record is the translation's host form, which produces
  // nothing yet: nothing is sent, the spare slot is closed and the current model kept.
  rwrum(&flags, &one, "grp", "sub", "part2", &st);
  EXPECT_EQ(st, 101);
  EXPECT_TRUE(std::filesystem::is_empty(lib.path));
  EXPECT_EQ(md_recaddr(DM_SLOT_ASIDE), 0u);
  int32_t after = 0;
  getmdl(&after);
  EXPECT_EQ(after, before);
  // A host record from the library: the translation builds no model from it.
  std::string host(UM_PREFIX + 8, '\0');
  const int32_t words = 29;
  std::memcpy(&host[UM_WORDS], &words, 4);
  std::ofstream(lib / hexkey("GRP", "SUB", "PART3"), std::ios::binary) << host;
  int32_t five = 5;
  rrdum(&flags, &five, "grp", "sub", "part3", &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(md_recaddr(5), 0u);
}

TEST_F(RModel, AFailedFetchLeavesAnEmptyModelWhenAsked) {
  start(3);
  int32_t flags = MF_LUNTITLED, three = 3, st = -1;
  rrdum(&flags, &three, "grp", "sub", "nothere", &st);
  EXPECT_EQ(st, 2010);
  EXPECT_NE(md_recaddr(3), 0u);
  char name[41] = {};
  int32_t h = 3;
  gtcslt(&h, name);
  EXPECT_EQ(std::string(name).substr(0, 7), "nothere");
  // Without the flag nothing is made; a refused name sends nothing.
  flags = 0;
  int32_t four = 4;
  rrdum(&flags, &four, "grp", "sub", "nothere", &st);
  EXPECT_EQ(st, 2010);
  EXPECT_EQ(md_recaddr(4), 0u);
  rrdum(&flags, &four, "a,b", "sub", "m", &st);
  EXPECT_EQ(st, 531);
}

TEST_F(RModel, TheOwnerStampEndsAtByte94InEbcdic) {
  start(3);
  ASSERT_NE(mf_testmodel(1), 0);
  mf_ownstamp = 1;
  int32_t flags = 0, one = 1, st = -1;
  rwrum(&flags, &one, "grp", "sub", "owned", &st);
  ASSERT_EQ(st, 0);
  std::vector<uint8_t> bytes = stored("GRP", "SUB", "owned");
  ASSERT_GE(bytes.size(), size_t{UM_ARRAYS});
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  const std::string user = pw->pw_name;
  // Code page 037 for letters and digits.
  auto ebcdic = [](char c) -> uint8_t {
    if (c >= 'a' && c <= 'i') return static_cast<uint8_t>(0x81 + (c - 'a'));
    if (c >= 'j' && c <= 'r') return static_cast<uint8_t>(0x91 + (c - 'j'));
    if (c >= 's' && c <= 'z') return static_cast<uint8_t>(0xA2 + (c - 's'));
    if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
    if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
    if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
    return 0;
  };
  ASSERT_EQ(word_at(bytes, UM_FORM) >> 8, 100u);
  const size_t n = user.size() > 63 ? 63 : user.size();
  for (size_t k = 0; k < n; ++k) {
    const char c = user[user.size() - n + k];
    if (ebcdic(c) == 0) continue;  // only letters and digits are checked
    EXPECT_EQ(bytes[95 - n + k], ebcdic(c)) << k;
  }
}

// Records made here: the prefix with its marker, then a model file's bytes.
std::vector<uint8_t> header_record(const MfFile& f) {
  std::vector<uint8_t> r(UM_PREFIX, 0x40);
  const int32_t marker = UM_FORMVALUE;
  std::memcpy(r.data() + UM_FORM, &marker, 4);
  const std::vector<uint8_t> file = mf_filebytes(f);
  r.insert(r.end(), file.begin(), file.end());
  return r;
}

TEST_F(RModel, RecordsAsOneTable) {
  start(3);
  ASSERT_NE(mf_testmodel(1), 0);
  MfFile base;
  int32_t fh = 0;
  mf_arrays(1, base.elem, base.data, fh);
  base.freehead = fh;
  const struct {
    const char* what;
    int32_t level;
    bool packed;
    int32_t cut;  // bytes taken off the end
    size_t keep;  // 0: all, else the first bytes only
    int32_t status;
  } cases[] = {
      {"level 12 plain, 240-byte blocks", 12, false, 0, 0, 0},
      {"level 20 compressed", 20, true, 0, 0, 0},
      {"shorter than its header", 29, false, 0, 200, -1},
      {"arrays beyond its bytes", 29, false, 40, 0, -1},
      {"compressed arrays beyond its bytes", 20, true, 12, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MfFile f = base;
    f.level = c.level;
    f.packed = c.packed;
    std::vector<uint8_t> r = header_record(f);
    if (c.cut > 0) r.resize(r.size() - static_cast<size_t>(c.cut));
    if (c.keep > 0) r.resize(c.keep);
    // The record in a block of its own size, so a read beyond it is caught.
    int32_t st = 0;
    const int32_t a = ut_getmem(0, static_cast<int32_t>(r.size()), &st);
    std::memcpy(arena_ptr(static_cast<addr32>(a)), r.data(), r.size());
    bool header = false;
    int32_t status = -99, seven = 7;
    dm_loadrec(0, seven, "rec", arena_as<uint8_t>(static_cast<addr32>(a)),
               static_cast<int32_t>(r.size()), header, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(header, c.keep == 0 || c.keep >= UM_PREFIX);
    if (c.status == 0) {
      std::vector<int32_t> e, d;
      arrays(7, e, d);
      EXPECT_EQ(e, base.elem);
      EXPECT_EQ(d, base.data);
    } else {
      EXPECT_EQ(md_recaddr(7), 0u);
    }
    int32_t zone = 0;
    rlvmem(&zone, a);
    md_free(7, st);
  }
  // A host-form record whose word count claims more than it holds.
  std::vector<uint8_t> host(UM_PREFIX + 40, 0);
  const int32_t words = 1000;
  std::memcpy(host.data() + UM_WORDS, &words, 4);
  int32_t st = 0;
  const int32_t a = ut_getmem(0, static_cast<int32_t>(host.size()), &st);
  std::memcpy(arena_ptr(static_cast<addr32>(a)), host.data(), host.size());
  bool header = true;
  int32_t status = -99, seven = 7;
  dm_loadrec(0, seven, "rec", arena_as<uint8_t>(static_cast<addr32>(a)),
             static_cast<int32_t>(host.size()), header, status);
  EXPECT_FALSE(header);
  EXPECT_EQ(status, -1);
  int32_t zone = 0;
  rlvmem(&zone, a);
}

TEST_F(RModel, ATenByteRecordIsSwappedAsThreeWords) {
  start(3);
  // A record of 10 bytes is neither form: the fetch swaps it within its 12-byte block and
  // the load refuses it.
  std::ofstream(lib / hexkey("GRP", "SUB", "tiny"), std::ios::binary) << std::string(10, 'x');
  int32_t flags = 0, two = 2, st = -1;
  rrdum(&flags, &two, "grp", "sub", "tiny", &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(md_recaddr(2), 0u);
}

}  // namespace
