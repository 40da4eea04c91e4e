// Every catalogue number that the engine's code hands to a message routine has its entry in
// the shipped catalogues. The numbers come from msgnums.py beside this test, which scans
// src/ for the numbers written at those calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/lang_fixture.h"
#include "ui/cvtext.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"

namespace {

struct Use {
  std::string kind;  // msg, mnu, pop
  int32_t number;
  std::string where;
};

// The scanner's lines "KIND NUMBER FILE:LINE" for the tree under dir.
std::vector<Use> scan(const std::string& dir) {
  const std::string cmd =
      "python3 '" + std::string(TAVRIN_SOURCE_DIR) + "/tests/ui/msgnums.py' '" + dir + "'";
  std::FILE* p = popen(cmd.c_str(), "r");
  std::vector<Use> uses;
  if (p == nullptr) return uses;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << "the scanner failed";
  std::istringstream in(out);
  for (Use u; in >> u.kind >> u.number >> u.where;) uses.push_back(u);
  return uses;
}

// The shipped catalogues read into the session's tables.
class ShippedCatalogue : public ::testing::Test {
 protected:
  LangInstall inst;
  TempDir work;
  void SetUp() override {
    const std::string src = std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/MSGFILS";
    const std::string dst = inst.dir / "En_US/MSGFILS";
    std::filesystem::create_directories(dst);
    for (const auto& e : std::filesystem::directory_iterator(src))
      std::filesystem::copy_file(e.path(), dst + "/" + e.path().filename().string());
    ASSERT_EQ(inst.start(1252), 0);
    testing::internal::CaptureStdout();
    int32_t st = -1;
    ms_catinit(work.path.c_str(), st);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(st, 0);
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
  }

  // True when the catalogue holds an entry of its own for the number (a filler entry that
  // mkcatalog writes at a free position does not count); why not in reason.
  static bool holds(const Use& u, std::string& reason) {
    int32_t index = 0, k = 0;
    const int64_t v = u.kind == "pop" ? int64_t{u.number} - MS_POPBASE : u.number;
    if (v < 0 || (index = ms_catnum(static_cast<int32_t>(v / 1000))) == 0) {
      reason = "no category " + std::to_string(v / 1000);
      return false;
    }
    k = static_cast<int32_t>(v % 1000);
    const MSGCAT_SLOT& c = MSGCAT.cat[index - 1];
    if (u.kind == "pop") {
      if (c.pop == nullptr || k >= c.pop->count()) {
        reason = "no pop-up";
        return false;
      }
      if (std::strncmp(c.pop->e[k].name, "UNUSED", 6) == 0) {
        reason = "a filler entry";
        return false;
      }
      return true;
    }
    const MS_TABLE* t = u.kind == "mnu" ? c.mnu.get() : c.msg.get();
    if (t == nullptr || k >= t->count()) {
      reason = "no entry";
      return false;
    }
    if (std::strncmp(t->e[k].name, "UNUSED", 6) == 0) {
      reason = "a filler entry";
      return false;
    }
    return true;
  }
};

}  // namespace

TEST_F(ShippedCatalogue, HoldsATextForEveryNumberTheCodeUses) {
  const std::vector<Use> uses = scan(std::string(TAVRIN_SOURCE_DIR) + "/src");
  // The scan finds numbers of each kind and of the known call forms, so an empty or broken
  // scan cannot pass.
  std::set<std::pair<std::string, int32_t>> seen;
  for (const Use& u : uses) seen.insert({u.kind, u.number});
  for (const auto& known : std::set<std::pair<std::string, int32_t>>{
           {"msg", 9023},      // int32_t n = 9023; pcmsg(&n);
           {"msg", 24026},     // msg = 24026; pcmsg(&msg);
           {"msg", 25046},     // a named constant
           {"msg", 3026},      // a literal at the call
           {"msg", 3065},      // a key label of the task registration
           {"msg", 9489},      // through a routine of one file that passes its parameter on
           {"pop", 10003010},  // a pop-up
       })
    EXPECT_EQ(seen.count(known), 1u) << known.first << " " << known.second;
  EXPECT_GT(uses.size(), 50u);
  // Numbers that the code computes, which the scan does not follow: the data-management
  // message of a failed model-file read (9000 + status, and the negative file statuses).
  std::vector<Use> all = uses;
  for (int32_t n : {9527, 9528, 9531, 9533, 9534, 9535, 9536, 9538, 9539, 3000, 3025, 3094})
    all.push_back({"msg", n, "a data-management status"});
  for (const Use& u : all) {
    std::string reason;
    EXPECT_TRUE(holds(u, reason)) << u.kind << " " << u.number << " at " << u.where << ": "
                                  << reason;
  }
}

TEST(MessageNumberScan, FollowsEachCallForm) {
  TempDir tree;
  std::filesystem::create_directories(tree.path + "/x");
  write_file(tree / "x/a.h", "void shown(const int32_t& n);\n");
  write_file(tree / "x/a.cpp",
             "namespace { constexpr int32_t kOne = 4001, kTwo = 4002; }\n"
             "enum : int32_t { E_ONE = 4003 };\n"
             "#define DEF_ONE 4004\n"
             "void local(int32_t n) { pcmsg(&n); }\n"
             "void shown(const int32_t& n) { ms_clearmsg(n); }\n"
             "void f(int x) {\n"
             "  int32_t a = 4005, b = 4006;\n"
             "  pcmsg(&a); pcmsg(&b);\n"
             "  ms_shownum(kOne, 1, v); ms_shownum(kTwo + 12, 1, v);\n"
             "  ms_textv(x == 2 ? 4007 : 4008, t, 4, n);\n"
             "  ms_show16(E_ONE, 1, one, t); ms_show16(DEF_ONE, 1, one, t);\n"
             "  local(4009); shown(4010);\n"
             "  // pcmsg(4999) in a comment, and \"pcmsg(4998)\" in a string\n"
             "  int32_t m = 9000 + x; pcmsg(&m);\n"
             "  mn_getmenu(4011, w, l, t, s); ms_popitem(10004000, w, t);\n"
             "  static constexpr int32_t labels[2] = {4012, 4013};\n"
             "  fk_regtask(1, 1, 2, s, k, labels, prompts, r, f, st);\n"
             "}\n");
  std::map<std::string, std::set<int32_t>> got;
  for (const Use& u : scan(tree.path)) got[u.kind].insert(u.number);
  EXPECT_EQ(got["msg"], (std::set<int32_t>{4001, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010,
                                           4012, 4013, 4014}));
  EXPECT_EQ(got["mnu"], std::set<int32_t>{4011});
  EXPECT_EQ(got["pop"], std::set<int32_t>{10004000});
}

// The menus that the model-management list shows beside the list's own: the list's paging
// menu (the widest of its three forms) is zone 1 and its "/Exit/" zone 4, so what the
// dialogs show in zones 2 and 3 must leave zone 4 its own columns, or the exit is drawn over
// and cannot be seen or picked.
TEST_F(ShippedCatalogue, TheModelManagementListMenusLeaveTheExitInView) {
  auto width = [](int32_t n) {
    int32_t zone = 0, len = 0, st = -1;
    TEXT16 text[MS_TEXTMAX];
    mn_getmenu(n, zone, len, text, st);
    EXPECT_EQ(st, 0) << "menu " << n;
    return len;
  };
  int32_t paging = 0;
  for (int32_t n : {3001, 3002, 3003}) paging = std::max(paging, width(n));
  const int32_t exit = width(3000);
  EXPECT_GT(paging, 0);
  EXPECT_GT(exit, 0);
  // Zone 2 and zone 3 together, as the list, the move-copy-rename dialog in its single and
  // several modes, the permission dialog and the confirmation list of several models show
  // them.
  const std::vector<std::vector<int32_t>> shown = {
      {9023}, {9051}, {9032, 9033}, {9032, 9034}, {9050, 9033}, {9050, 9034}, {9035, 9038}};
  for (const std::vector<int32_t>& menus : shown) {
    int32_t used = paging + exit;
    std::string names;
    for (int32_t n : menus) {
      used += width(n);
      names += " " + std::to_string(n);
    }
    EXPECT_LE(used, MAXCHARS) << "menus" << names;
  }
}
