// Opening PHIGS and the workstation, the error file, the error handler and the close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "display/dspstat.h"
#include "display/screen/dparea.h"
#include "gi_fixture.h"
#include "model/colrtab.h"
#include "nutc/nutc.h"
#include "session/inisig.h"

namespace {

using Wk = GiTest;

TEST_F(Wk, StartUpConfiguresTheWorkstation) {
  // Recording starts before start_ws so that the calls made during start-up are in the log.
  log_on();
  ASSERT_EQ(start_ws(), 0);
  EXPECT_EQ(calls("pxscpa"), (std::vector<std::string>{"pxscpa 1 \"%db no\""}));
  EXPECT_EQ(calls("copwk"), (std::vector<std::string>{"copwk 1 \"fort.010\" 8773"}));
  EXPECT_EQ(calls("pxslnd"), (std::vector<std::string>{"pxslnd 1 -200 1 2 pattern[6] 0",
                                                       "pxslnd 1 -201 1 2 pattern[6] 0",
                                                       "pxslnd 1 -202 1 2 pattern[8] 0"}));
  EXPECT_EQ(calls("pxstxt"), (std::vector<std::string>{"pxstxt 1 3"}));
  EXPECT_EQ(calls("psivft"), (std::vector<std::string>{"psivft 1 incl[1] excl[0]"}));
  EXPECT_EQ(calls("pspkft"), (std::vector<std::string>{"pspkft 1 1 incl[1] excl[0]"}));
  EXPECT_EQ(calls("pshlft"), (std::vector<std::string>{"pshlft 1 incl[4] excl[0]"}));
  EXPECT_EQ(calls("pscmd"), (std::vector<std::string>{"pscmd 1 1"}));
  // The range indexes 8 to 128 come first, 121 calls, followed by the special indexes 6 and 4. The
  // lists are compared whole, so the order counts too.
  std::vector<std::string> hl;
  for (int ci = 8; ci <= 128; ++ci)
    hl.push_back("pxshlr 1 " + std::to_string(ci) + " 0 " + std::to_string(ci));
  hl.push_back("pxshlr 1 6 0 6");
  hl.push_back("pxshlr 1 4 0 4");
  EXPECT_EQ(calls("pxshlr"), hl);
  int32_t wk = 1, err = 0, def = 0, mod = 0, empty = 0, state = 0;
  // This asks PHIGS itself for the update state; the phstat checks after it cover the program's
  // own copy, and the modification mode must be 2 in both.
  pqdus(&wk, &err, &def, &mod, &empty, &state);
  EXPECT_EQ(def, 4);
  EXPECT_EQ(mod, 2);
  EXPECT_EQ(phstat.modmode, 2);
  EXPECT_EQ(phstat.immupd, 2);
  EXPECT_EQ(phstat.wkid, 1);
  EXPECT_EQ(phstat.openwk, 1);
  EXPECT_EQ(phstat.curtype, 2);
  EXPECT_EQ(phstat.idxword, 2);
  EXPECT_EQ(phstat.wktypeidx, 2);
  // The type passed to copwk sits in element 1 while wktypeidx is 2, which fits an index that
  // counts from one.
  EXPECT_EQ(phstat.wktype[1], 8773);
  EXPECT_EQ(phstat.ctablen, 256);
  EXPECT_EQ(phstat.dsp_raster[0], 1024.0f);
  EXPECT_EQ(phstat.dsp_raster[1], 768.0f);
  EXPECT_EQ(dp_devscl.word3, 1);
  EXPECT_FLOAT_EQ(dp_devscl.nomlw, 1.0f);
  // The fixed colours reached the workstation, colour 1 on index 3.
  int32_t ci = 3, ccs = 3, type = 0, ol = 0;
  float c[3] = {};
  pqcr(&wk, &ci, &ccs, &type, &err, &ol, c);
  EXPECT_EQ(std::vector<float>(c, c + 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(Wk, AWorkstationWithoutColourGetsGreys) {
  open_phigs();
  // Colour has to be switched off for the type before gi_iniwk opens the workstation, which is why
  // this test does not use start_ws.
  ASSERT_EQ(phigs_set_type_colour_available(8773, 0), 0);
  phstat.wdomode = 2;
  int32_t st = -1;
  gi_iniwk(st);
  ASSERT_EQ(st, 0);
  // Element k - 1 belongs to fixed colour k, and a grey has the same value in all three
  // components. Colour 3 is therefore 0.9, the value expected from the workstation at the end.
  const float greys[7] = {0.1f, 0.65f, 0.9f, 0.8f, 0.7f, 0.6f, 0.87f};
  for (int k = 1; k <= 7; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(colrtab.fixed[k][c], greys[k - 1]) << k;
  int32_t wk = 1, ci = 1, ccs = 3, type = 0, err = 0, ol = 0;
  float c[3] = {};
  pqcr(&wk, &ci, &ccs, &type, &err, &ol, c);  // workstation index 1 is colour 3
  EXPECT_EQ(c[0], 0.9f);
}

TEST_F(Wk, OpenglMarkerChoosesTheType) {
  struct Case {
    const char* what;
    int content;  // -1 missing, 0 empty, 1 non-empty
    int32_t type;
  };
  const Case cases[] = {{"missing", -1, 8773}, {"empty", 0, 8773}, {"non-empty", 1, 7971}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens workstation 1 anew, so PHIGS must first be put back to its unopened state.
    phigs_reset();
    const std::string marker = root / "BIN/opengl";
    ::unlink(marker.c_str());
    ::mkdir((root / "BIN").c_str(), 0755);  // the file test prunes a directory it emptied
    if (c.content >= 0) write_file(marker, c.content ? "yes" : "");
    open_phigs();
    gi_opnwk(1, 0, 2);
    int32_t wk = 1, err = 0, conid = 0, type = 0;
    // The type is read back from PHIGS, so this checks what the workstation was really opened
    // with.
    pqwkc(&wk, &err, &conid, &type);
    EXPECT_EQ(type, c.type);
    struct stat s {};
    EXPECT_EQ(::stat(marker.c_str(), &s) == 0, c.content == 1) << "an empty marker is removed";
  }
}

TEST_F(Wk, NoWorkstationIsStatus1) {
  phstat.wdomode = 2;
  int32_t st = -1;
  gi_iniwk(st);  // PHIGS is not open: the workstation cannot open
  EXPECT_EQ(st, 1);
}

TEST_F(Wk, HighlightsNeedAColourTable) {
  int32_t st = -1;
  // A table length of zero means no colour table, and the call must report 1. start_ws below then
  // fills in a real length.
  phstat.ctablen = 0;
  gi_inishlr(0, 2, st);
  EXPECT_EQ(st, 1);
  ASSERT_EQ(start_ws(), 0);
  // A range of 10 covers the indexes 8 to 8 + 10 = 18, which is 11 calls, plus the two special
  // ones.
  colrtab.role[12] = 10;  // a colour range of 10
  log_on();
  gi_inishlr(0, 2, st);
  EXPECT_EQ(st, 0);
  std::vector<std::string> hl;
  for (int ci = 8; ci <= 18; ++ci)
    hl.push_back("pxshlr 1 " + std::to_string(ci) + " 0 " + std::to_string(ci));
  hl.push_back("pxshlr 1 6 0 6");
  hl.push_back("pxshlr 1 4 0 4");
  EXPECT_EQ(calls("pxshlr"), hl);
  colrtab.role[9] = 40;  // a special colour above the last range index is left out
  log_on();
  gi_inishlr(0, 2, st);
  EXPECT_EQ(calls("pxshlr").back(), "pxshlr 1 4 0 4");
  // The 11 range calls remain, but of the special ones only index 4 is left: 40 lies above 18, so
  // the call that was for index 6 is dropped.
  EXPECT_EQ(calls("pxshlr").size(), 12u);
}

// ---- error file --------------------------------------------------------------------------

class ErrFile : public GiTest {
 protected:
  // The number is padded to five digits, so gp(2) is TMP/GP00002 below the test root.
  std::string gp(int n, const char* dir = "TMP") const {
    char b[16];
    std::snprintf(b, sizeof b, "GP%05d", n);
    return root / (std::string(dir) + "/" + b);
  }
  // The Win32 form of a runtime path.
  static std::string w32(const std::string& p) {
    char out[NUT_MAX_PATH];
    EXPECT_EQ(_NutPathToWin32(p.c_str(), out, 0), 0);
    return out;
  }
  static bool exists(const std::string& p) {
    struct stat s {};
    // lstat looks at the name itself without following it, so a dangling symbolic link still
    // counts as existing.
    return ::lstat(p.c_str(), &s) == 0;
  }
};

TEST_F(ErrFile, NextFreeNumberIsTaken) {
  write_file(gp(0), "");
  write_file(gp(1), "");
  char name[GI_ERRFN_SIZE] = {};
  int32_t mode = 0, st = -1;
  cp_gperrfn(&mode, name, &st);
  EXPECT_EQ(st, 0);
  // cp_gperrfn returns the Win32 form of the path, while the file is examined under its runtime
  // path. Numbers 0 and 1 are taken, so 2 is next.
  EXPECT_EQ(std::string(name), w32(gp(2)));
  struct stat s {};
  ASSERT_EQ(::stat(gp(2).c_str(), &s), 0);
  // Allocation creates the file as well as choosing its name, and only the owner may read or write
  // it.
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  EXPECT_TRUE(S_ISREG(s.st_mode));
  // Mode 2 returns the name that mode 0 allocated, without taking another number.
  mode = 2;
  char again[GI_ERRFN_SIZE] = {};
  cp_gperrfn(&mode, again, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(again, name);
  mode = 1;
  cp_gperrfn(&mode, name, &st);
  EXPECT_EQ(st, 0);
  // Mode 1 names a file in PLOT/STATUS, where the number is 0 whatever is already taken in TMP.
  EXPECT_EQ(std::string(name), w32(gp(0, "PLOT/STATUS")));
}

TEST_F(ErrFile, PlantedNamesAreSkippedAndLeftAlone) {
  const std::string target = root / "victim";
  // The content lets the test see whether anything was written through the link that occupies
  // number 0.
  write_file(target, "keep");
  ASSERT_EQ(::symlink(target.c_str(), gp(0).c_str()), 0);
  ASSERT_EQ(::symlink((root / "nowhere").c_str(), gp(1).c_str()), 0);  // dangling
  ASSERT_EQ(::mkdir(gp(2).c_str(), 0755), 0);
  char name[GI_ERRFN_SIZE] = {};
  int32_t mode = 0, st = -1;
  cp_gperrfn(&mode, name, &st);
  EXPECT_EQ(st, 0);
  // A link to a file, a dangling link and a directory occupy 0 to 2. Opening through the dangling
  // link would have created "nowhere", which is checked below.
  EXPECT_EQ(std::string(name), w32(gp(3)));
  EXPECT_EQ(read_file(target), "keep");
  EXPECT_FALSE(exists(root / "nowhere"));
  open_phigs();
  gi_pclph();
  EXPECT_FALSE(exists(gp(3))) << "its own file is removed";
  EXPECT_TRUE(exists(gp(0)));
  EXPECT_TRUE(exists(gp(1)));
  EXPECT_TRUE(exists(gp(2)));
  EXPECT_EQ(read_file(target), "keep");
}

TEST_F(ErrFile, CloseRemovesOnlyTheFileItCreated) {
  char name[GI_ERRFN_SIZE] = {};
  int32_t mode = 0, st = -1;
  cp_gperrfn(&mode, name, &st);
  ASSERT_EQ(st, 0);
  // Replaced under the same name by something else: left alone.
  ASSERT_EQ(::rename(gp(0).c_str(), (gp(0) + ".moved").c_str()), 0);
  // The allocated file lives on under its ".moved" name, so the new file is certain to be a
  // different one although the name is the same.
  write_file(gp(0), "another");
  open_phigs();
  gi_pclph();
  EXPECT_EQ(read_file(gp(0)), "another");
  ::unlink(gp(0).c_str());
  // Now a directory bears the allocated name; the file inside shows that closing removes nothing
  // from it.
  ASSERT_EQ(::mkdir(gp(0).c_str(), 0700), 0);
  write_file(gp(0) + "/inside", "x");
  open_phigs();
  gi_pclph();
  EXPECT_TRUE(exists(gp(0) + "/inside"));
}

TEST_F(ErrFile, ModesWithoutAnAllocation) {
  // The preset text shows that a refused call does not touch the caller's buffer. Mode 2 fails
  // here because no mode 0 call came before it, and mode 5 is unknown.
  char name[GI_ERRFN_SIZE] = "unchanged";
  int32_t mode = 2, st = -1;
  cp_gperrfn(&mode, name, &st);
  EXPECT_EQ(st, 1);
  EXPECT_STREQ(name, "unchanged");
  mode = 5;
  cp_gperrfn(&mode, name, &st);
  EXPECT_EQ(st, 1);
}

TEST_F(ErrFile, NoDirectoryShowsTheMessage) {
  ASSERT_EQ(::rmdir((root / "TMP").c_str()), 0);
  char name[GI_ERRFN_SIZE] = {};
  int32_t mode = 0, st = -1;
  cp_gperrfn(&mode, name, &st);
  EXPECT_EQ(st, 1);
  ASSERT_EQ(winlib_host_state().message_boxes.size(), 1u);
  // rfind with position 0 can only match at the start, so this tests the beginning of the message
  // and leaves the rest open.
  EXPECT_EQ(winlib_host_state().message_boxes[0].rfind("Cannot allocate GPHIGS error file.\n", 0),
            0u);
  // A failed allocation leaves no name behind for mode 2 to return.
  mode = 2;
  cp_gperrfn(&mode, name, &st);
  EXPECT_EQ(st, 1);
  // Nor does the host's open go further.
  log_on();
  int32_t unit = 12, mem = 0;
  cp_popph(&unit, &mem);
  EXPECT_TRUE(calls("copph").empty());
}

TEST_F(ErrFile, HostOpenLogsErrorsToTheFile) {
  log_on();
  int32_t unit = 12, mem = 4096;
  cp_popph(&unit, &mem);
  // TMP holds no error file yet, so cp_popph is expected to take number 0.
  const std::string file = gp(0);
  ASSERT_EQ(calls("copph").size(), 1u);
  // PHIGS receives the runtime path, unlike the Win32 form that cp_gperrfn hands out, and the
  // memory size unchanged.
  EXPECT_EQ(calls("copph")[0], "copph \"" + file + "\" 4096");
  EXPECT_EQ(gi_unitname(12), nullptr) << "the unit is closed once PHIGS has the name";
  EXPECT_EQ(calls("pserhm"), (std::vector<std::string>{"pserhm 1"}));
  int32_t zero = 0;
  copph(&zero, "", &mem);  // PHIGS is open already: error 1 goes through the handler
  std::string text = read_file(file);
  EXPECT_NE(text.find("PHIGS error 1 "), std::string::npos) << text;
  gi_pclph();
  EXPECT_FALSE(exists(file));
}

TEST_F(ErrFile, UnitNames) {
  char out[GI_ERRFN_SIZE];
  // Unit 6 has an empty error file name, and a unit that was not opened gets one from its number,
  // padded to three digits.
  gi_errfname(6, out, sizeof out);
  EXPECT_STREQ(out, "");
  gi_errfname(7, out, sizeof out);
  EXPECT_STREQ(out, "fort.007");
  // The console name is what stands between the bracket and the semicolon, so "dev]term;2" gives
  // "term".
  ASSERT_TRUE(gi_unitopen(9, "dev]term;2"));
  gi_conname(9, out, sizeof out);
  EXPECT_STREQ(out, "term");
  gi_conname(6, out, sizeof out);
  EXPECT_STREQ(out, "/dev/tty");
  gi_conname(7, out, sizeof out);
  EXPECT_STREQ(out, "fort.007");
  // Trailing blanks are not part of the name that comes back.
  ASSERT_TRUE(gi_unitopen(11, "errors.txt   "));
  gi_errfname(11, out, sizeof out);
  EXPECT_STREQ(out, "errors.txt");
  log_on();
  gi_opnerrf(7, 0);
  EXPECT_EQ(calls("copph")[0], "copph \"fort.007\" 0");
  // gi_opnerrf has opened PHIGS, and a second open would report error 1, so PHIGS is reset first.
  phigs_reset();
  log_on();
  gi_opnerrf(6, 0);
  EXPECT_EQ(calls("copph")[0], "copph \"\" 0");
  // Unit 9 still has the name given above: unit names are kept apart from PHIGS and outlast
  // phigs_reset.
  gi_opnwkc(1, 9, 8773);
  EXPECT_EQ(calls("copwk")[0], "copwk 1 \"term\" 8773");
}

TEST_F(ErrFile, HandlerLogsAndKeepsTheLastError) {
  struct Case {
    int32_t err;
    bool logged;
    int32_t last;
  };
  // Error 1 is written to the file; 5, 205, 209 and 250 are only remembered in lasterr; 103, 157
  // and 255 are neither logged nor remembered.
  const Case cases[] = {{1, true, 0},      {5, false, 5},     {103, false, 0},   {157, false, 0},
                        {205, false, 205}, {209, false, 209}, {250, false, 250}, {255, false, 0}};
  const std::string file = root / "TMP/handler.log";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ::unlink(file.c_str());
    // Starting from -1 shows that the handler stores 0 for errors it does not remember, instead of
    // leaving the old value.
    phstat.lasterr = -1;
    int32_t e = c.err, fn = 3;
    gi_errhnd(&e, &fn, file.c_str());
    struct stat s {};
    EXPECT_EQ(::stat(file.c_str(), &s) == 0, c.logged);
    EXPECT_EQ(phstat.lasterr, c.last);
  }
}

TEST_F(Wk, CloseAndEmergencyClose) {
  ASSERT_EQ(start_ws(), 0);
  log_on();
  gi_clsph();
  // The workstation has to be closed before PHIGS itself.
  EXPECT_EQ(names(), (std::vector<std::string>{"pclwk", "pclph"}));
  open_phigs();
  int32_t wk = 2, len = 0, type = 8773;
  copwk(&wk, &len, "", &type);
  log_on();
  gi_clswk(2);
  // pdas deletes all structures, so closing this workstation also empties the structure store.
  EXPECT_EQ(names(), (std::vector<std::string>{"pclwk", "pdas"}));
  ASSERT_EQ(start_ws(), 0);
  // A structure is left open on purpose: the emergency close must work in that state and makes the
  // single call peclph.
  gi_opnst(5);
  log_on();
  gi_peclph();
  EXPECT_EQ(names(), (std::vector<std::string>{"peclph"}));
  int32_t n = 1, err = 0, count = 0, id = 0;
  open_phigs();
  // After PHIGS is opened again the count of open workstations is zero, so the emergency close
  // left none behind.
  pqopwk(&n, &err, &count, &id);
  EXPECT_EQ(count, 0);
  // The fatal-signal handler closes PHIGS the same way.
  ASSERT_EQ(start_ws(), 0);
  log_on();
  int32_t cls = 0, result = 0;
  ini_sigfatal(cls, result);
  EXPECT_EQ(names(), (std::vector<std::string>{"peclph"}));
  EXPECT_EQ(result, 1);
}

TEST_F(Wk, SavedRegion) {
  ASSERT_EQ(start_ws(), 0);
  log_on();
  // The four modes run in one sequence because the later ones work on the region saved earlier.
  for (int32_t m : {0, 1, 2, 3}) cp_psvrgn(&m);
  EXPECT_EQ(names(), (std::vector<std::string>{"pxqdptg", "pqwkt", "pxsvtr", "pxqdptg", "pxrstr",
                                               "pxdltr"}));
  EXPECT_EQ(calls("pxsvtr")[0], "pxsvtr 1 1 1 0");
  // phstat.svrgn is read after all four calls, so it must still hold the number that the restore
  // used.
  EXPECT_EQ(calls("pxrstr")[0], "pxrstr 1 " + std::to_string(phstat.svrgn) + " 1 1 0");
  EXPECT_EQ(phigs_error_count(), 0);
}

}  // namespace
