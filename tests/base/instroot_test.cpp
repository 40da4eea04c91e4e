/*
 * Checks how the installation and local roots are found and remembered, how paths change between
 * Unix and Win32 form, and how names are split, expanded, normalised and joined. The root lookups
 * read ZLD_ROOT and ZLD_LOCAL and keep a successful answer, so a test that changes a variable
 * halfway has to call rootcache_start first. Normalisation is tested three ways: with a table,
 * against a second implementation built on the same patterns, and against realpath on a real tree.
 * Results in shared areas are compared before the next call can overwrite them.
 */
#include "base/instroot.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/regex.h"
#include "base/syserr.h"
#include "nutc/nutc.h"
#include "support/tempdir.h"
#include "winlib/winlib.h"

namespace {

// Creates the file, or cuts an existing one down to the given content; the directory must already
// exist.
void touch(const std::string& p, const char* content = "") {
  std::ofstream f(p);
  f << content;
}

// Gives the expected Win32 form of a path, so that tests need not spell out the temporary
// directory's name themselves.
std::string win32(const std::string& p) {
  char out[NUT_MAX_PATH];
  EXPECT_EQ(_NutPathToWin32(p.c_str(), out, 0), 0);
  return out;
}

// The remembered roots, the error history, the compiled patterns and the winlib call log are
// global, so each test begins by restarting them.
class InstrootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    errhist_start();
    sysids_start();
    rootcache_start();
    normpath_start();
    rx_cache_reset();
    winlib_reset();
  }
  // The remembered root may name this test's temporary directory, so it is forgotten before
  // another suite can ask for it.
  void TearDown() override { rootcache_start(); }
  EnvGuard root_env{"ZLD_ROOT"};
  EnvGuard local_env{"ZLD_LOCAL"};
  TempDir tmp;
};

// ---- Roots --------------------------------------------------------------------------

TEST_F(InstrootTest, InstallationRootFromTheEnvironmentIsRemembered) {
  root_env.set(tmp.path);
  char root[ROOT_AREA];
  // The status starts at a value the checks do not expect, so a call that fails to set it is
  // noticed.
  int32_t len = 0, st = -9;
  csqzel(root, &len, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root, tmp.path);
  EXPECT_EQ(len, static_cast<int32_t>(tmp.path.size()));
  // A second look at the environment would now end in ROOT_MISSING. Status 0 and the old path show
  // that the answer came from memory.
  root_env.set("/nonexistent-elsewhere");
  csqzel(root, &len, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root, tmp.path);
}

// The same path is in turn missing, a plain file and a directory. Each call must look again, or
// the first failure would stick after the directory has been made.
TEST_F(InstrootTest, FailedLookupIsNotRemembered) {
  std::string later = tmp / "later";
  root_env.set(later);
  char root[ROOT_AREA];
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  EXPECT_EQ(st, ROOT_MISSING);
  touch(later);
  csqzel(root, &len, &st);
  EXPECT_EQ(st, ROOT_NOTDIR);
  std::filesystem::remove(later);
  std::filesystem::create_directory(later);
  csqzel(root, &len, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root, later);
}

TEST_F(InstrootTest, OverlongRootValue) {
  // A value of 256 characters. No such directory exists, yet the status is ROOT_TOOLONG and not
  // ROOT_MISSING, so the length is judged first.
  root_env.set("/" + std::string(255, 'x'));
  char root[ROOT_AREA];
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  EXPECT_EQ(st, ROOT_TOOLONG);
  local_env.set("/" + std::string(300, 'y'));
  sys_localroot(root, len, st);
  EXPECT_EQ(st, ROOT_TOOLONG);
}

TEST_F(InstrootTest, DefaultRootIsZld) {
  root_env.clear();
  char root[ROOT_AREA];
  int32_t len = 0, st = -9;
  csqzel(root, &len, &st);
  EXPECT_STREQ(root, "/ZLD");
  EXPECT_EQ(len, 4);
  struct stat sb {};
  // The expected status depends on whether this machine has a /ZLD. The path and its length are
  // filled in whatever the status is.
  int32_t want = stat("/ZLD", &sb) != 0 ? ROOT_MISSING : S_ISDIR(sb.st_mode) ? 0 : ROOT_NOTDIR;
  EXPECT_EQ(st, want);
}

TEST_F(InstrootTest, LocalRootIsNotExaminedAndDefaultsToTheInstallationRoot) {
  root_env.set(tmp.path);
  char root[ROOT_AREA];
  int32_t len = 0, st = -9;
  local_env.clear();
  sys_localroot(root, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root, tmp.path);
  // Forgets the earlier answers so that the new ZLD_LOCAL is read.
  rootcache_start();
  local_env.set(tmp / "no-such-dir");
  sys_localroot(root, len, st);
  // Status 0 for a directory that does not exist: unlike the installation root, the local one is
  // taken as given.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root, tmp / "no-such-dir");
}

TEST_F(InstrootTest, Win32FormsOfTheRoots) {
  root_env.set(tmp.path);
  local_env.set(tmp / "local");
  char root[ROOT_AREA];
  int32_t len = 0, st = -9;
  int32_t r = sys_rootw32(root, len, st);
  EXPECT_EQ(st, 0);
  // The length is handed back twice, as the result and in len.
  EXPECT_EQ(r, len);
  EXPECT_EQ(std::string(root, 2), "C:");
  EXPECT_EQ(std::string(root), win32(tmp.path));
  sys_localw32(root, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(root), win32(tmp / "local"));
}

TEST_F(InstrootTest, FindinstPrefersTheLocalRootOnlyWhenTheFileIsThere) {
  std::filesystem::create_directories(tmp / "inst/tables");
  std::filesystem::create_directories(tmp / "local/tables");
  touch(tmp / "inst/tables/a.tbl");
  touch(tmp / "inst/tables/b.tbl");
  touch(tmp / "local/tables/b.tbl");
  root_env.set(tmp / "inst");
  local_env.set(tmp / "local");
  char root[ROOT_AREA];
  int32_t len = 0, st = 0;
  // The first argument selects the form of the answer: 0 for Unix, 1 for Win32. Other values, such
  // as the 2 below, give status -1.
  sys_findinst(0, "tables/a.tbl", root, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root, tmp / "inst");
  sys_findinst(0, "tables/b.tbl", root, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root, tmp / "local");
  EXPECT_EQ(len, static_cast<int32_t>((tmp / "local").size()));
  // A slash at the start of the relative path is accepted and does not make it absolute.
  sys_findinst(1, "/tables/a.tbl", root, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(root), win32(tmp / "inst"));
  sys_findinst(1, "tables/b.tbl", root, len, st);
  EXPECT_EQ(std::string(root), win32(tmp / "local"));
  // A missing file is not looked for under the installation root either.
  sys_findinst(0, "tables/none.tbl", root, len, st);
  EXPECT_EQ(root, tmp / "inst");
  // Reset so that the -1 below can only come from the call.
  st = 0;
  sys_findinst(2, "tables/a.tbl", root, len, st);
  EXPECT_EQ(st, -1);
}

TEST_F(InstrootTest, FindinstRefusesAPathThatDoesNotFit) {
  root_env.set(tmp.path);
  char root[ROOT_AREA];
  int32_t len = 0, st = 0;
  // The root alone fits. With the slash and this name the path comes to ROOT_AREA + 1 characters,
  // too long even without its final NUL.
  std::string rel(ROOT_AREA - tmp.path.size(), 'r');
  sys_findinst(0, rel.c_str(), root, len, st);
  EXPECT_EQ(st, ROOT_TOOLONG);
  EXPECT_STREQ(root, "");
}

// ---- Names ----------------------------------------------------------------------------

TEST_F(InstrootTest, ModelPathSplit) {
  // A path ending in .rvd or .rvo, in upper or lower case, gives the bare name, and a capital D_
  // or O_ in front is dropped. Names are cut to 20 characters: cutting the 30 character file name
  // sets status 1, while cutting the O_ name leaves it 0. Text of neither form is passed on whole
  // with status 1.
  struct Case {
    const char* path;
    const char* dir;
    const char* model;
    int32_t status;
  } cases[] = {
      {"/data/u1/ABC.RVD", "C:\\data\\u1", "ABC", 0},
      {"/data/u1/abc.Rvo", "C:\\data\\u1", "abc", 0},
      {"D_PLAN", "", "PLAN", 0},
      {"O_ABCDEFGHIJKLMNOPQRSTUVWXY", "", "ABCDEFGHIJKLMNOPQRST", 0},
      {"d_plan", "", "d_plan", 1},
      {"g/plan.txt", "g", "plan.txt", 1},
      {"/x/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.rvd", "C:\\x", "ABCDEFGHIJKLMNOPQRST", 1},
      {"/x/ABCDEFGHIJKLMNOPQRST.rvd", "C:\\x", "ABCDEFGHIJKLMNOPQRST", 0},
      {"/x/Pl\xc3\xa4n.RVD", "C:\\x", "Pl\xc3\xa4n", 0},
  };
  for (const auto& c : cases) {
    // Twenty characters of the model name and the final NUL.
    char dir[NUT_MAX_PATH], model[21];
    int32_t st = -9;
    pth2nm(c.path, dir, model, &st);
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(model, c.model) << c.path;
    EXPECT_EQ(st, c.status) << c.path;
  }
}

TEST_F(InstrootTest, FnmatchAnswers) {
  int32_t flags = 0;
  // A match is reported as -2 and a mismatch as 0, so the result cannot be read like that of
  // fnmatch, where 0 means a match.
  EXPECT_EQ(nutc_fnmatch("*.tbl", "format.tbl", &flags), -2);
  EXPECT_EQ(nutc_fnmatch("*.tbl", "format.txt", &flags), 0);
  // With FNM_PERIOD a leading period must be matched by a period in the pattern. The star may not
  // take its place, so ".tbl" no longer fits.
  flags = FNM_PERIOD;
  EXPECT_EQ(nutc_fnmatch("*.tbl", ".tbl", &flags), 0);
}

TEST_F(InstrootTest, PathFormsRoundTrip) {
  char w[NUT_MAX_PATH], u[NUT_MAX_PATH];
  EXPECT_EQ(nutpathtowin32("/a/b c/d.rvd", w), 0);
  EXPECT_STREQ(w, "C:\\a\\b c\\d.rvd");
  EXPECT_EQ(nutpathtonutc(w, u), 0);
  EXPECT_STREQ(u, "/a/b c/d.rvd");
  // A relative path gets no drive letter; only its slashes turn.
  EXPECT_EQ(nutpathtowin32("rel/x", w), 0);
  EXPECT_STREQ(w, "rel\\x");
}

TEST_F(InstrootTest, FileChoiceListSeparatedByNuls) {
  const char text[] = "C:\\dir\0a.txt\0b.txt\0";  // the literal adds the second NUL
  // Offsets count from 0. The directory fills 0 to 5 and its NUL is at 6, so the first name starts
  // at 7 and the second at 13. After the last name the offset goes back to 0.
  int32_t off = 7, st = -9;
  char path[EXPTHNM_AREA];
  expthnm(text, &off, path, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(path, "C:\\dir\\a.txt");
  EXPECT_EQ(off, 13);
  expthnm(text, &off, path, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(path, "C:\\dir\\b.txt");
  EXPECT_EQ(off, 0);
}

TEST_F(InstrootTest, FileChoiceListSeparatedByBlanksAndSinglePath) {
  const char* text = "C:\\dir a.txt b.";
  int32_t off = 7, st = -9;
  char path[EXPTHNM_AREA];
  expthnm(text, &off, path, &st);
  EXPECT_STREQ(path, "C:\\dir\\a.txt");
  EXPECT_EQ(off, 13);
  expthnm(text, &off, path, &st);
  EXPECT_STREQ(path, "C:\\dir\\b");  // the final "." goes
  EXPECT_EQ(off, 0);
  const char* one = "C:\\dir\\file.rvd";
  // Offset 7 is the f of file.rvd, with a backslash before it and no separator. The text is
  // therefore one whole path and is returned as it stands.
  off = 7;
  expthnm(one, &off, path, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(path, one);
  EXPECT_EQ(off, 0);
  // A finished list leaves the offset at 0, so calling once more gives status 1 and ends a
  // caller's loop.
  off = 0;
  expthnm(one, &off, path, &st);
  EXPECT_EQ(st, 1);
}

// A blank before the offset but none in the directory text (a NUL ends it first):
// status 1 and nothing else, neither the path area nor the offset changes.
TEST_F(InstrootTest, FileChoiceWithoutADirectoryBlankTouchesNothing) {
  const char text[] = "C:\\dir\0 a.txt";
  // The NUL is at 6, the blank at 7 and the name at 8.
  int32_t off = 8, st = -9;
  char path[EXPTHNM_AREA] = "kept";
  expthnm(text, &off, path, &st);
  EXPECT_EQ(st, 1);
  EXPECT_STREQ(path, "kept");
  EXPECT_EQ(off, 8);
}

TEST_F(InstrootTest, FileChoiceNameExpandedToItsStoredForm) {
  touch(tmp / "Report.TXT");
  std::string dir = win32(tmp.path);
  std::string text = dir + " report.txt";
  // One past the directory's length steps over the blank to the first letter of the name.
  int32_t off = static_cast<int32_t>(dir.size()) + 1, st = -9;
  char path[EXPTHNM_AREA];
  expthnm(text.c_str(), &off, path, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(path), dir + "\\Report.TXT");
  // Stops here on an empty log, since back() on an empty container is undefined.
  ASSERT_FALSE(winlib_log().empty());
  // The stored spelling was asked for through winlib ordinal 16, which a later test calls
  // directly.
  EXPECT_EQ(winlib_log().back().ordinal, 16);
  // A name with no file behind it stays as the choice gave it.
  text = dir + " other.txt";
  off = static_cast<int32_t>(dir.size()) + 1;
  expthnm(text.c_str(), &off, path, &st);
  EXPECT_EQ(std::string(path), dir + "\\other.txt");
}

TEST_F(InstrootTest, FileChoicePathThatDoesNotFitIsRefused) {
  std::string text = "C:\\" + std::string(250, 'd') + " " + "name.txt next";
  // The directory takes 3 + 250 = 253 characters and the blank is at 253, so the name starts at
  // 254. Joined with a backslash and the 8 characters of name.txt it makes 262, and the next name
  // starts at 263.
  int32_t off = 254, st = 0;
  char path[EXPTHNM_AREA];
  expthnm(text.c_str(), &off, path, &st);
  EXPECT_EQ(st, EXPTHNM_TOOLONG);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(off, 263);  // the list still moves on
}

TEST_F(InstrootTest, PathExpansionOrdinalDirectly) {
  touch(tmp / "Mixed.Case");
  // Both spellings can exist side by side only on a file system that tells case apart.
  touch(tmp / "twin");
  touch(tmp / "TWIN");
  char out[32] = "unchanged";
  int32_t size = 32;
  std::string p = tmp / "mixed.case";
  // The answer is the last component alone, not the whole path. The size argument gives the room
  // in the output area.
  EXPECT_EQ(winlib_call(16, {p.data(), out, &size}), 1);
  EXPECT_STREQ(out, "Mixed.Case");
  p = tmp / "Twin";  // two candidates that differ only in case: no answer
  std::strcpy(out, "unchanged");
  EXPECT_EQ(winlib_call(16, {p.data(), out, &size}), 0);
  EXPECT_STREQ(out, "unchanged");
  // Four bytes cannot hold the ten characters of Mixed.Case, so the call answers 0.
  size = 4;
  p = tmp / "mixed.case";
  EXPECT_EQ(winlib_call(16, {p.data(), out, &size}), 0);
}

// ---- Normalisation ------------------------------------------------------------------

TEST_F(InstrootTest, NormalisationTable) {
  // A ".." with nothing left to cancel is kept, even after the root: "/x/../../y" becomes "/../y".
  // A final slash stays when nothing else needs doing, as in "a/b/", but goes once the text is
  // rewritten, as in "/a/./". Two leading slashes are kept, and an empty result becomes ".".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a/./b/../c", "a/c"},
      {"/x/../../y", "/../y"},
      {"./a", "a"},
      {"a//b", "a/b"},
      {"a/..", "."},
      {"../a/../..", "../.."},
      {"a/b/", "a/b/"},
      {".", "."},
      {"/", "/"},
      {"", "."},
      {"..", ".."},
      {"/a/./", "/a"},
      {"//srv/./x", "//srv/x"},
      {"/..", "/.."},
      {"a/b/../../..", ".."},
      {"./", "."},
  };
  for (const auto& c : cases) {
    const char* r = sys_normpath(c.in, 1, 0);
    ASSERT_NE(r, nullptr) << c.in;
    EXPECT_STREQ(r, c.out) << c.in;
  }
}

TEST_F(InstrootTest, NormalisationReturnsTheCallersTextWhenNothingToDo) {
  const char* t = "a/b/";
  // The pointers are compared, not the characters: a text that needs no change comes back as the
  // caller's own.
  EXPECT_EQ(sys_normpath(t, 1, 0), t);
  const char* u = "a/./b";
  // With 0 as the second argument the text is not normalised, even though it contains "/./".
  EXPECT_EQ(sys_normpath(u, 0, 0), u);
  // A counted text without a NUL is copied into the shared area first.
  char field[6] = {'a', '/', '.', '/', 'b', 'X'};
  // The count of 5 ends the text before the X.
  const char* r = sys_normpath(field, 1, 5);
  EXPECT_STREQ(r, "a/b");
  r = sys_normpath(field, 0, 5);
  EXPECT_STREQ(r, "a/./b");
  // Even without normalising, a counted text moves to the shared area, because the result must end
  // in a NUL and the field has none.
  EXPECT_NE(r, field);
}

TEST_F(InstrootTest, NormalisationRefusesATextLongerThanTheSharedArea) {
  // The longest text that fits the shared area together with its NUL.
  std::string ok(NORMPATH_AREA - 1, 'a');
  EXPECT_NE(sys_normpath(ok.c_str(), 1, 0), nullptr);
  std::string lng(NORMPATH_AREA, 'a');
  // The doubled slash gives the normaliser something to do, so the long text cannot simply be
  // handed back.
  lng[5] = '/';
  lng[6] = '/';
  EXPECT_EQ(sys_normpath(lng.c_str(), 1, 0), nullptr);
  EXPECT_EQ(NutQueryErrno(), ENAMETOOLONG);
  EXPECT_EQ(sys_normpath(lng.c_str(), 1, static_cast<int32_t>(lng.size())), nullptr);
}

// The Part's algorithm written out with the compiled patterns themselves.
std::string normalise_by_patterns(const std::string& t) {
  // rx_search answers 0 for a match and puts the position of the match in a, counted from 1.
  auto hit = [](int i, const std::string& s) {
    int32_t a = 0, b = 0;
    return rx_search(s.c_str(), sys_pathpattern(i), a, b) == 0;
  };
  if (t.empty()) return ".";
  // These three patterns are tried first and settle the matter: a text that fits one is returned
  // as it is, whatever the later patterns would say.
  if (hit(1, t) || hit(2, t) || hit(3, t)) return t;
  bool work = false;
  for (int i = 4; i <= 9; ++i) work = work || hit(i, t);
  if (!work) return t;
  std::string prefix;
  std::vector<std::string> comps;
  std::size_t pos = 0;
  // The start of the text decides the prefix and where the walk begins, and the first pattern that
  // fits wins. A leading ".." becomes the first component and its three characters are passed
  // over.
  if (hit(10, t)) {
    comps.push_back("..");
    pos = 3;
  } else if (hit(6, t)) {
    pos = 2;
  } else if (hit(11, t)) {
    prefix = "//";
    pos = 2;
  } else if (hit(12, t)) {
    prefix = "/";
    pos = 1;
  }
  for (;;) {
    std::string rest = t.substr(pos);
    int32_t a = 0, b = 0;
    bool sep = rx_search(rest.c_str(), sys_pathpattern(13), a, b) == 0;
    // Since a counts from 1, a - 1 characters stand before the separator, and adding a to pos
    // steps just past it. For "b/c" a is 2: the component is "b" and the walk goes on at "c".
    std::string comp = sep ? rest.substr(0, static_cast<std::size_t>(a - 1)) : rest;
    if (comp == "..") {
      // A ".." cancels only a named component before it. In "a/../../b" the first removes a, the
      // second finds nothing and is kept, and the result is "../b".
      if (comps.empty() || comps.back() == "..")
        comps.push_back("..");
      else
        comps.pop_back();
    } else if (!comp.empty() && comp != ".") {
      comps.push_back(comp);
    }
    // Without a further separator this was the last component.
    if (!sep) break;
    pos += static_cast<std::size_t>(a);
  }
  std::string w = prefix;
  for (const auto& c : comps) w += c + "/";
  if (w.empty()) return ".";
  // A single character can only be the "/" prefix and must stay, as each component adds at least
  // two. Longer texts lose the final slash, so a bare "//" prefix shrinks to "/".
  if (w.size() == 1) return w;
  w.pop_back();
  return w;
}

TEST_F(InstrootTest, NormalisationAgreesWithThePatternsOnRandomTexts) {
  ASSERT_EQ(sys_pathpat(), 0);
  // The fixed seed gives the same texts in each run, so a failing round can be repeated.
  std::mt19937 rng(99);
  const char* parts[] = {"/", ".", "..", "a", "bc", "/", "//", "./", "../"};
  for (int round = 0; round < 20000; ++round) {
    std::string t;
    // From 0 to 6 parts, so the empty text is covered as well.
    int n = static_cast<int>(rng() % 7);
    for (int i = 0; i < n; ++i) t += parts[rng() % (sizeof parts / sizeof *parts)];
    const char* r = sys_normpath(t.c_str(), 1, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r), normalise_by_patterns(t)) << "'" << t << "'";
  }
}

TEST_F(InstrootTest, NormalisationAgreesWithRealpathOnATree) {
  char real[PATH_MAX];
  ASSERT_NE(realpath(tmp.path.c_str(), real), nullptr);
  // The base is resolved first. A symbolic link in the temporary directory's own path would
  // otherwise make realpath differ from a purely textual normalisation.
  const std::string base = real;
  const char* names[] = {"a", "bb", "c"};
  for (const char* x : names)
    for (const char* y : names)
      for (const char* z : names)
        std::filesystem::create_directories(base + "/" + x + "/" + y + "/" + z);
  // realpath succeeds only for paths that exist, so the walk stays within the three levels just
  // created.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string p = base;
    int depth = 0;
    int steps = 1 + static_cast<int>(rng() % 10);
    for (int i = 0; i < steps; ++i) {
      switch (rng() % 5) {
        case 0:
          p += "/.";
          break;
        case 1:
          // The walk never climbs above the base. This keeps each path on the tree and away from a
          // ".." at the root, which sys_normpath keeps and realpath drops.
          if (depth > 0) {
            p += "/..";
            --depth;
          }
          break;
        case 2:
          if (depth < 3) {
            p += std::string("//") + names[rng() % 3];
            ++depth;
          }
          break;
        // Takes two of the five draws, so a plain step down is twice as likely as each other kind.
        default:
          if (depth < 3) {
            p += std::string("/") + names[rng() % 3];
            ++depth;
          }
          break;
      }
    }
    char want[PATH_MAX];
    ASSERT_NE(realpath(p.c_str(), want), nullptr) << p;
    const char* got = sys_normpath(p.c_str(), 1, 0);
    ASSERT_NE(got, nullptr) << p;
    EXPECT_STREQ(got, want) << p;
  }
}

TEST_F(InstrootTest, FixedWidthNormalisation) {
  char out[12];
  char text[16];
  std::memcpy(text, "a/./b/../c      ", 16);
  // Both fields have a fixed width. The blanks that pad the input to 16 are not part of the path,
  // and the result is padded with blanks to 12.
  EXPECT_EQ(sys_normpathf(text, 1, out, 16, 12), 3);
  EXPECT_EQ(std::string(out, 12), "a/c         ");
  std::memcpy(text, "                ", 16);
  EXPECT_EQ(sys_normpathf(text, 1, out, 16, 12), 1);
  EXPECT_EQ(std::string(out, 12), ".           ");
  std::memcpy(text, "abcdefgh/./xyz  ", 16);
  // The result is the full length, 12 for "abcdefgh/xyz", although only 5 characters fit. A length
  // above the output width tells the caller that the text was cut.
  EXPECT_EQ(sys_normpathf(text, 1, out, 16, 5), 12);
  EXPECT_EQ(std::string(out, 5), "abcde");
  // A text whose first byte is NUL: "." as a word array, one character per word.
  std::memset(out, 'Z', sizeof out);
  text[0] = '\0';
  EXPECT_EQ(sys_normpathf(text, 1, out, 16, 12), 1);
  int32_t w[2];
  std::memcpy(w, out, 8);
  EXPECT_EQ(w[0], '.');
  EXPECT_EQ(w[1], 0);
  // The two words fill eight bytes, and the ninth still holds its old Z: this form adds no blanks.
  EXPECT_EQ(out[8], 'Z');
}

TEST_F(InstrootTest, ParentDirectory) {
  // Kind 1 cuts off the last component whatever it is, so "a/.." gives "a". Kind 4 cuts a named
  // one but adds another ".." after a "..", so "a/.." gives "a/../..". When nothing is left the
  // parent is ".", or "/" for a path from the root.
  struct Case {
    const char* path;
    int32_t kind;
    const char* out;
  } cases[] = {
      {"a/..", 4, "a/../.."}, {"a/..", 1, "a"},   {"a/b", 1, "a"}, {"/a", 1, "/"},
      {"a", 1, "."},          {"..", 4, "../.."}, {"..", 1, "."},  {"/x/y/z", 4, "/x/y"},
  };
  for (const auto& c : cases) {
    char out[64];
    sys_parent(c.path, c.kind, out);
    EXPECT_STREQ(out, c.out) << c.path << " kind " << c.kind;
    sys_relpath(c.path, c.kind, out);
    EXPECT_STREQ(out, c.out);
  }
}

// ---- Checked join -------------------------------------------------------------------

TEST_F(InstrootTest, CheckedJoinRefusesOutsideNames) {
  // The name must be a single component that stays inside the directory. Separators of both kinds,
  // a colon, control characters, "." and ".." are refused with EINVAL, while "..." is an ordinary
  // name. The length limit lies at 255 characters, and one more gives ENAMETOOLONG.
  struct Case {
    std::string name;
    int32_t rc;
  } cases[] = {
      {"model1", 0},
      {"a.rvd", 0},
      {"...", 0},
      {"", EINVAL},
      {".", EINVAL},
      {"..", EINVAL},
      {"a/b", EINVAL},
      {"a\\b", EINVAL},
      {"/etc", EINVAL},
      {"C:x", EINVAL},
      {"x\ny", EINVAL},
      {std::string("a\x7f"), EINVAL},
      {std::string(255, 'n'), 0},
      {std::string(256, 'n'), ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(sys_joinchecked("/data/u1", c.name, out), c.rc) << c.name;
    if (c.rc == 0) {
      EXPECT_EQ(out, "/data/u1/" + c.name);
    } else {
      // A refusal leaves no partial path that a caller who skips the result could go on to use.
      EXPECT_TRUE(out.empty());
      EXPECT_EQ(errhist.entry[0], c.rc);
    }
  }
  char buf[16];
  // A directory that already ends in a slash gets no second one.
  EXPECT_EQ(sys_joinchecked("/r/", "abc", buf, 16), 0);
  EXPECT_STREQ(buf, "/r/abc");
  // "/r/" and 14 letters make 17 characters, too many for 16 bytes. The area is emptied, so the
  // "/r/abc" from the call before does not remain.
  EXPECT_EQ(sys_joinchecked("/r", "abcdefghijklmn", buf, 16), ENAMETOOLONG);
  EXPECT_STREQ(buf, "");
}

}  // namespace
