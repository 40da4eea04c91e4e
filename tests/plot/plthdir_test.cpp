// The directory work of host requests on a temporary installation: new requests under the
// first free number (created exclusively, whole or not at all), the reload and sort of the
// user's requests, other users' requests of the group, and the host code settings.
#include "plot/plthdir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hrq_fixture.h"
#include "base/fsops.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "win32/win32.h"

namespace fs = std::filesystem;
using namespace hrqtest;

namespace {

// The fixture adds views of the request directory to HrqTest: what it holds, a file put there by
// name, and the bytes a stored request must have.
class HostDir : public HrqTest {
 protected:
  // Directory order is unspecified, so the names are sorted to compare with a fixed list. The
  // order is that of characters: RP10 would come before RP2.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  void put(const std::string& name, const std::string& img) { write_file(dir + "/" + name, img); }
  // The bytes of a request file as the directory work writes them.
  static std::string as_written(const std::string& img) {
    // After the image come its length in two bytes, in the machine's byte order, and a newline. A
    // header with two cards is 80 + 160 = 240 bytes, so its file has 243.
    const auto n = static_cast<uint16_t>(img.size());
    std::string two(2, '\0');
    std::memcpy(two.data(), &n, 2);
    return img + two + "\n";
  }
};

// Numbers 0, 1 and 3 are taken, so the first request fills the gap at 2. The second finds 0 to 3
// in use and gets 4.
TEST_F(HostDir, ANewRequestTakesTheFirstFreeNumber) {
  for (const char* n : {"BOB_G_S_RP0", "BOB_G_S_RP1", "BOB_G_S_RP3"}) put(n, image(1, ""));
  const std::string img = image(1, card("REQUEST,") + card("  GROUP (G),"));
  int32_t off = 0, node = node_with(img, off);
  // A successful store sets the caller's node to 0, so its index is kept here to find it again in
  // the list.
  const int32_t first = node;
  // 77 is a value the calls under test do not give: a later 0 proves that the result was set.
  pltcom().result = 77;
  sch(1, off, static_cast<int32_t>(img.size()), &node);
  EXPECT_EQ(node, 0) << "the node passed to the user's list";
  EXPECT_EQ(pltcom().result, 0);
  EXPECT_EQ(read_file(dir + "/BOB_G_S_RP2"), as_written(img));
  EXPECT_EQ(fs::status(dir + "/BOB_G_S_RP2").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(pltcom().reqfirst, first);
  EXPECT_EQ(numbers(pltcom().reqfirst), std::vector<std::string>{"2"});
  EXPECT_EQ(*hrq_nodeword(first, HRQ_NBODY), 160) << "the body length, as for a loaded request";
  EXPECT_EQ(pltcom().reqcount, 1);
  // The next one goes to 4 and heads the list; no temporary file is left.
  int32_t off2 = 0, node2 = node_with(img, off2);
  sch(1, off2, static_cast<int32_t>(img.size()), &node2);
  EXPECT_EQ(node2, 0);
  EXPECT_EQ(numbers(pltcom().reqfirst), (std::vector<std::string>{"4", "2"}));
  // The new head is linked in front, so the older node must point back to it.
  EXPECT_EQ(*hrq_nodeword(first, HRQ_NPREV), pltcom().reqfirst);
  EXPECT_EQ(names(), (std::vector<std::string>{"BOB_G_S_RP0", "BOB_G_S_RP1", "BOB_G_S_RP2",
                                               "BOB_G_S_RP3", "BOB_G_S_RP4"}));
}

TEST_F(HostDir, SuffixesThatAreNoNumberMarkNothing) {
  // Names of the stem whose suffix is no number are other files, not request 0.
  put("BOB_G_S_RPX", image(1, ""));
  // Reading only the leading digits would take this name for request 0 and push the new one to 1.
  put("BOB_G_S_RP0.bak", image(1, ""));
  const std::string img = image(1, card("REQUEST,"));
  int32_t off = 0, node = node_with(img, off);
  sch(1, off, static_cast<int32_t>(img.size()), &node);
  EXPECT_EQ(node, 0);
  EXPECT_TRUE(fs::exists(dir + "/BOB_G_S_RP0"));
  // Reloading takes neither of them.
  int32_t mode = 4, st = 0;
  // The stored request is still in the list from the write. Mode 4 releases it, so the 0 found
  // after the reload was read from the file.
  rpledt(&mode, nullptr, nullptr, nullptr, &st);
  sch(3);
  EXPECT_EQ(numbers(pltcom().reqfirst), std::vector<std::string>{"0"});
  EXPECT_EQ(pltcom().reqcount, 1);
}

TEST_F(HostDir, EveryNumberInUseWritesNothing) {
  // Empty files are enough, as a number is taken by the name's existence, not by its contents.
  for (int k = 0; k <= 999; ++k) write_file(dir + "/BOB_G_S_RP" + std::to_string(k), "");
  const std::string img = image(1, card("REQUEST,"));
  int32_t off = 0, node = node_with(img, off);
  sch(1, off, static_cast<int32_t>(img.size()), &node);
  EXPECT_NE(node, 0) << "the node stays with the caller";
  EXPECT_EQ(names().size(), 1000u);
  EXPECT_EQ(pltcom().result, 9480) << "and nothing is loaded";
  // With no request stored the list did not take the node, so the test still owns it and must
  // release it.
  release(node);
}

// The third argument of image is the sort key: 30, 20 and 10 give the order 1, 2, 0. The two files
// to be left out have keys 99 and 50, so either would head the list if it were loaded.
TEST_F(HostDir, ReloadSortsByTheKeyHighestFirst) {
  put("BOB_G_S_RP0", image(1, card("A"), 10));
  put("BOB_G_S_RP1", image(1, card("B"), 30));
  put("BOB_G_S_RP2", image(1, card("C"), 20));
  put("BOB_G_S_RP3", image(2, card("D"), 99));  // another host job kind
  put("BOB_G_S2_RP4", image(1, card("E"), 50));  // another subgroup
  // Mode 3 starts the count afresh: 3 is expected below, not 7 + 3.
  pltcom().reqcount = 7;
  pltcom().result = 77;
  sch(3);
  EXPECT_EQ(numbers(pltcom().reqfirst), (std::vector<std::string>{"1", "2", "0"}));
  EXPECT_EQ(pltcom().reqcount, 3);
  EXPECT_EQ(pltcom().result, 0);
  // The links both ways and the tail.
  const int32_t head = pltcom().reqfirst, second = *hrq_nodeword(head, HRQ_NNEXT);
  EXPECT_EQ(*hrq_nodeword(head, HRQ_NPREV), 0);
  EXPECT_EQ(*hrq_nodeword(second, HRQ_NPREV), head);
  EXPECT_EQ(pltcom().reqlast, *hrq_nodeword(second, HRQ_NNEXT));
  EXPECT_EQ(*hrq_nodeword(pltcom().reqlast, HRQ_NNEXT), 0);
  // Mode 4 keeps the count and adds what it loads; the sort takes every node of the list.
  sch(4);
  EXPECT_EQ(pltcom().reqcount, 6);
  // The second load brings the same three files again. Sorting the whole list puts equal keys side
  // by side; appending alone would give 1, 2, 0, 1, 2, 0.
  EXPECT_EQ(numbers(pltcom().reqfirst), (std::vector<std::string>{"1", "1", "2", "2", "0", "0"}));
}

TEST_F(HostDir, NothingLoadedIsTold) {
  put("BOB_G_S_RP0", image(2, card("A")));
  sch(3);
  // A directory without a matching request gives 9480, while a missing directory gives 0, as a
  // later test shows.
  EXPECT_EQ(pltcom().result, 9480);
  EXPECT_EQ(pltcom().reqfirst, 0);
  EXPECT_EQ(pltcom().reqcount, 0);
  int32_t st = -1;
  rpl_sortreq(st);
  EXPECT_EQ(st, 2);
}

TEST_F(HostDir, OtherUsersOfTheSameGroupAndSubgroup) {
  put("BOB_G_S_RP0", image(1, card("A")));
  put("ALICE_G_S_RP4", image(1, card("B")));
  put("ALICE_G2_S_RP1", image(1, card("C")));
  put("ALICE_G_S2_RP1", image(1, card("D")));
  put("BOBBY_G_S_RP7", image(1, card("E")));  // begins with the user's name: not another's
  put("CAROL_G_S_RPX", image(1, card("F")));
  // Mode 5 fills both lists: the user's own requests go to reqfirst, those of others to othfirst.
  // ALICE's files in G2 or S2 fail on group or subgroup, and CAROL's has no number.
  sch(5);
  EXPECT_EQ(numbers(pltcom().reqfirst), std::vector<std::string>{"0"});
  EXPECT_EQ(numbers(pltcom().othfirst), std::vector<std::string>{"4"});
}

TEST_F(HostDir, AMissingDirectoryAndAFailedWrite) {
  const std::string img = image(1, card("REQUEST,"));
  int32_t off = 0, node = node_with(img, off);
  fs::remove_all(dir);
  pltcom().result = 77;
  sch(3);
  EXPECT_EQ(pltcom().result, 0) << "nothing to load";
  // The same node serves each failing call in this test, because a failed store leaves it with the
  // caller.
  sch(1, off, static_cast<int32_t>(img.size()), &node);
  EXPECT_EQ(pltcom().result, 9477) << "a request that cannot be stored is told";
  EXPECT_NE(node, 0);
  // A write that fails (the file size limit): told, and no file, whole or part, is left.
  fs::create_directories(dir);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // the code can handle.
  auto* was = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // 40 bytes is less than the 160 of the image, so the file cannot be completed. Only the soft
  // limit is lowered, which lets it be raised again.
  small.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  pltcom().result = 0;
  sch(1, off, static_cast<int32_t>(img.size()), &node);
  // The limit is lifted before the checks, since it holds for every file the process writes, test
  // output included.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, was);
  EXPECT_EQ(pltcom().result, 9477);
  EXPECT_NE(node, 0);
  EXPECT_TRUE(names().empty());
  // Bytes that do not lie inside the node given are not written.
  sch(1, off, static_cast<int32_t>(img.size()) + 4096, &node);
  EXPECT_EQ(pltcom().result, 9477);
  // An image begins 80 bytes into its node, so 200 bytes back lies before the node's start.
  sch(1, off - 200, static_cast<int32_t>(img.size()), &node);
  EXPECT_EQ(pltcom().result, 9477);
  EXPECT_TRUE(names().empty());
  release(node);
}

// Each child has its own copy of the request area, so the directory is all they share and only
// exclusive creation keeps their numbers apart.
TEST_F(HostDir, TwoProcessesWritingAtOnceGetDistinctNumbers) {
  constexpr int kEach = 25;
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = fork();
    ASSERT_GE(kids[k], 0);
    if (kids[k] == 0) {
      const std::string img = image(1, card(std::string(72, k == 0 ? 'A' : 'B')));
      for (int i = 0; i < kEach; ++i) {
        int32_t off = 0, node = node_with(img, off);
        sch(1, off, static_cast<int32_t>(img.size()), &node);
        // A failed expectation in a child would not reach the parent, so the exit status carries
        // it. _exit also keeps the child from running on into the parent's checks and the
        // fixture's cleanup.
        if (node != 0 || pltcom().result != 0) _exit(1);
      }
      _exit(0);
    }
  }
  for (pid_t p : kids) {
    int ws = 0;
    ASSERT_EQ(waitpid(p, &ws, 0), p);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  }
  const std::vector<std::string> got = names();
  ASSERT_EQ(got.size(), 2u * kEach) << "no request emptied or lost";
  std::set<int> seen;
  int a = 0, b = 0;
  for (const std::string& n : got) {
    ASSERT_EQ(n.rfind("BOB_G_S_RP", 0), 0u) << n;
    // The stem BOB_G_S_RP has 10 characters; the number follows.
    seen.insert(std::stoi(n.substr(10)));
    const std::string bytes = read_file(dir + "/" + n);
    // Header record, one card, then the two length bytes and the newline.
    ASSERT_EQ(bytes.size(), 80u + 80u + 3u) << n;
    const std::string text = asc(bytes.substr(80, 72));
    a += text == std::string(72, 'A');
    b += text == std::string(72, 'B');
  }
  EXPECT_EQ(seen.size(), 2u * kEach);
  // 50 distinct numbers with 49 as the highest leave no gap from 0.
  EXPECT_EQ(*seen.rbegin(), 2 * kEach - 1);
  EXPECT_EQ(a, kEach);
  EXPECT_EQ(b, kEach);
}

TEST_F(HostDir, NoLoginNameDoesNothing) {
  plt_reqtest.login = {false, ""};
  const std::string img = image(1, card("REQUEST,"));
  int32_t off = 0, node = node_with(img, off);
  pltcom().result = 77;
  sch(1, off, static_cast<int32_t>(img.size()), &node);
  // Without a login name the call returns before it touches the result, so 77 is still there.
  EXPECT_EQ(pltcom().result, 77);
  EXPECT_TRUE(names().empty());
  release(node);
}

TEST_F(HostDir, CountingAndListingADirectory) {
  for (const char* n : {"a", "b", ".hidden"}) write_file(dir + "/" + n, "x");
  int32_t count = -1, st = -1;
  rpl_dircount(dir.c_str(), count, st);
  EXPECT_EQ(st, 0);
  // The count leaves out the name with a leading dot, though the listing below returns it: 2
  // against 3.
  EXPECT_EQ(count, 2);
  rpl_dircount((dir + "/none").c_str(), count, st);
  EXPECT_EQ(st, 3);
  std::vector<std::string> got;
  int32_t index = 0, len = 0;
  const int32_t next = 1, end = 2;
  char name[DIRLIST_NAMEMAX + 1];
  // The bound ends the loop even if the end of the directory were never reported. Three names and
  // the end take four calls.
  for (int guard = 0; guard < 10; ++guard) {
    rpl_dirnext(next, dir.c_str(), index, name, len, st);
    if (st != 0) break;
    EXPECT_EQ(len, static_cast<int32_t>(std::strlen(name)));
    got.emplace_back(name);
  }
  EXPECT_EQ(st, 1);
  EXPECT_EQ(index, 3);
  rpl_dirnext(end, nullptr, index, name, len, st);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{".hidden", "a", "b"}));
}

TEST(HostCodes, FromTheHostLanguageAndTheSessionCodePage) {
  EnvGuard root{"ZLD_ROOT"};
  root.set(std::string(TAVRIN_SOURCE_DIR) + "/installation");
  rootcache_start();
  struct Row {
    int32_t lang, codeset, textclass;
  };
  // The code set and text class depend on the host language alone, so the same rows hold under
  // both code pages; only codepage follows the session.
  const Row rows[] = {{2, 1001, 6}, {3, 1000, 9}, {4, 1000, 8}, {7, 1000, 8}};
  for (int32_t cp : {932, 1252}) {
    kernel32_set_locale(static_cast<UINT>(cp), cp == 932 ? "Japanese" : "English");
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    for (const Row& r : rows) {
      // The area is set up anew for each row, so a value left by the row before cannot pass for a
      // result.
      bd_pltcom();
      pltcom().hostlang = r.lang;
      rplsrl();
      EXPECT_EQ(pltcom().codeset, r.codeset) << cp << " " << r.lang;
      EXPECT_EQ(pltcom().textclass, r.textclass) << cp << " " << r.lang;
      EXPECT_EQ(pltcom().codepage, cp) << r.lang;
    }
    cs_closecv(0, 0, st);
  }
  kernel32_set_locale(1252, "English");
  rootcache_start();
}

}  // namespace
