#include "base/blkall.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "base/arena.h"
#include "base/dllqueue.h"
#include "base/sllqueue.h"
#include "base/units.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "model/eltype.h"
#include "session/bd_session.h"
#include "session/ctxmode.h"

namespace {

std::string text(const char* f, std::size_t n) {
  return std::string(f, n);
}

struct Spot {
  const char* what;
  std::function<double()> get;
  double want;
};

const Spot kSpots[] = {
    // model-file control words
    {"format level written", [] { return mf_ca.w[MF_CA_LEVEL]; }, 29},
    {"model size limit", [] { return mf_ca.w[MF_CA_SIZELIM]; }, 32000},
    {"double-weight word", [] { return mf_ca.w[MF_CA_DBLWT]; }, 0},
    {"format version", [] { return mf_ca.w[MF_CA_VERSION]; }, 2100},
    {"view-record limit", [] { return mf_ca.w[MF_CA_VIEWLIM]; }, 64},
    {"MF_CA word 12", [] { return mf_ca.w[12]; }, 1000},
    {"component bit set", [] { return ini_compbits; }, 1},
    {"data-management defaults value", [] { return bd_dmdef.first; }, 128},
    // drawing parameters and their defaults
    {"D1", [] { return dm_cur.d[0]; }, 60.0},
    {"D12", [] { return dm_cur.d[11]; }, 0.1640625},
    {"D13 current", [] { return dm_cur.d[12]; }, 0.06},
    {"D13 default", [] { return dm_def.d[12]; }, 0.05},
    {"D15", [] { return dm_cur.d[14]; }, 0.79},
    {"D17", [] { return dm_cur.d[16]; }, 0.0},
    {"I1 unit kind", [] { return dm_cur.i[0]; }, 5},
    {"I6", [] { return dm_def.i[5]; }, -3},
    {"I10 dimension type", [] { return dm_cur.i[9]; }, 3016},
    {"I17", [] { return dm_cur.i[16]; }, 1},
    {"word 0", [] { return dm_cur.p0; }, 1},
    {"word 57 current", [] { return dm_cur.w[1]; }, 1},
    {"word 57 default", [] { return dm_def.w[1]; }, 0},
    {"word 59", [] { return dm_def.w[3]; }, 1},
    // 16-bit text fields (field, unit)
    {"text 1.9", [] { return dm_cur.text[0][8]; }, 0x5200},
    {"text 1.10", [] { return dm_cur.text[0][9]; }, 0x45F0},
    {"text 1.13", [] { return dm_def.text[0][12]; }, 0x4300},
    {"text 1.17", [] { return dm_cur.text[0][16]; }, 0},
    {"text 1.1", [] { return dm_cur.text[0][0]; }, 0x2000},
    {"text 8.10", [] { return dm_cur.text[7][9]; }, 0x0023},
    {"text 10.9", [] { return dm_cur.text[9][8]; }, 0x5200},
    {"text 11.13", [] { return dm_cur.text[10][12]; }, 0x4300},
    {"text 11.10", [] { return dm_cur.text[10][9]; }, 0x2000},
    {"text 2.17", [] { return dm_cur.text[1][16]; }, 0},
    {"text 3.1", [] { return dm_cur.text[2][0]; }, 0},
    {"text 3.2", [] { return dm_cur.text[2][1]; }, 0x2000},
    {"text 12.1", [] { return dm_cur.text[11][0]; }, 0xB000},
    {"text 12.2", [] { return dm_def.text[11][1]; }, 0},
    {"text 12.17", [] { return dm_cur.text[11][16]; }, 0},
    {"text 14.17", [] { return dm_cur.text[13][16]; }, 0x2000},
    // character class table
    {"class 32", [] { return bd_chclass[32]; }, 0},
    {"class 33", [] { return bd_chclass[33]; }, 1},
    {"class 128", [] { return bd_chclass[128]; }, 1},
    {"class 129", [] { return bd_chclass[129]; }, 0},
    {"class 256", [] { return bd_chclass[256]; }, 0},
    // drafting settings, panel and window-task words, workstation state
    {"display state 3", [] { return bd_draft.dspstate[2]; }, 2},
    {"screen flags", [] { return bd_draft.scrgrp1[1] * 10 + bd_draft.scrgrp2[2]; }, 11},
    {"file mode", [] { return bd_draft.filewords[7]; }, 438},
    {"directory mode", [] { return bd_draft.filewords[9]; }, 16895},
    {"data-management word 3", [] { return bd_draft.dmwords[2]; }, 20},
    {"plot list", [] { return bd_draft.plotlist[0]; }, 1},
    {"path word", [] { return bd_draft.pathword; }, 1},
    {"regeneration distance", [] { return bd_draft.regendist; }, 0.5},
    {"units per inch", [] { return drwunits.upi; }, 1.0},
    {"point tolerance", [] { return drwunits.pttol; }, 0.0001},
    {"view-conversion word 7", [] { return bd_panel.vwconv[6]; }, 1},
    {"display flag", [] { return bd_panel.dpflag; }, 0},
    {"smallest view scale", [] { return bd_wintask.zoommin; }, 0.001f},
    {"largest view scale", [] { return bd_wintask.zoommax; }, 1000.0f},
    {"window-task word", [] { return bd_wintask.storetoggle; }, 1},
    {"host list slot", [] { return bd_instfiles.hostslot; }, 0},
    {"display width", [] { return phstat.dsp_raster[0]; }, 1024.0f},
    {"display height", [] { return phstat.dsp_raster[1]; }, 768.0f},
    {"display metres x", [] { return phstat.dsp_metres[0]; }, 0.345f},
    {"display metres y", [] { return phstat.dsp_metres[1]; }, 0.259f},
};

struct TextSpot {
  const char* what;
  std::function<std::string()> get;
  std::string want;
};

const TextSpot kTexts[] = {
    {"workstation text", [] { return text(bd_version.wkid, 4); }, "wkid"},
    {"fraction denominator", [] { return text(bd_draft.fifden, 4); }, "16  "},
    {"feet-inch marks",
     [] {
       return std::string{bd_draft.footmark, bd_draft.inchmark, bd_draft.fifsep};
     },
     "'\"\\"},
    {"format name", [] { return text(bd_draft.fmtname, 14); }, "format        "},
    {"library blanks", [] { return text(bd_draft.libblank, 14); }, std::string(14, ' ')},
    {"system name", [] { return text(bd_draft.sysname, 256); }, "system" + std::string(250, ' ')},
    {"standard note", [] { return text(bd_draft.stdnote, 14); }, "stdnote       "},
    {"panel state", [] { return std::string(1, bd_panel.panelstate); }, "0"},
    {"format selection", [] { return text(bd_panel.fmtsel[3], 16); }, std::string(16, ' ')},
    {"window-task text", [] { return text(bd_wintask.refname, 40); }, std::string(40, ' ')},
    {"installation", [] { return text(bd_instfiles.installation, 20); }, "installation        "},
    {"plotter table", [] { return text(bd_instfiles.plotter_table, 20); }, "plotter_table       "},
    {"host list", [] { return text(bd_instfiles.host_list, 20); }, "host_list           "},
    {"category 1", [] { return text(el_catnames, 18); }, "2-D GEOMETRY      "},
};

class BlkallTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset_for_tests(); }
  void TearDown() override { arena_reset_for_tests(); }
  void check(const char* when) {
    for (const Spot& s : kSpots) EXPECT_EQ(s.get(), s.want) << s.what << " " << when;
    for (const TextSpot& s : kTexts) EXPECT_EQ(s.get(), s.want) << s.what << " " << when;
    const std::string path = text(bd_draft.stdpath, 256);
    const std::string tail = "\\drawings\\system\\stdnote";
    auto at = path.find(tail);
    ASSERT_NE(at, std::string::npos) << path;
    EXPECT_EQ(path.find_first_not_of(' ', at + tail.size()), std::string::npos) << path;
  }
};

TEST_F(BlkallTest, SpotValuesAndRunTwiceResets) {
  blkall();
  check("first run");
  // Later code changes the areas freely; a second run gives the start values again.
  std::memset(&mf_ca, 0x5A, sizeof mf_ca);
  std::memset(&dm_cur, 0x5A, sizeof dm_cur);
  std::memset(&dm_def, 0x5A, sizeof dm_def);
  std::memset(&bd_draft, 0x5A, sizeof bd_draft);
  std::memset(&bd_panel, 0x5A, sizeof bd_panel);
  std::memset(&bd_wintask, 0x5A, sizeof bd_wintask);
  std::memset(&bd_instfiles, 0x5A, sizeof bd_instfiles);
  std::memset(&bd_version, 0x5A, sizeof bd_version);
  std::memset(bd_chclass, 0x5A, sizeof bd_chclass);
  std::memset(&phstat, 0x5A, sizeof phstat);
  ini_compbits = 7;
  bd_dmdef.first = 3;
  drwunits.upi = 25.4;
  sll_chksw = 1;
  dll_chksw = 1;
  gica.chksw = 0;
  blkall();
  check("second run");
  EXPECT_EQ(sll_chksw, 0) << "queue and stack checks start off";
  EXPECT_EQ(dll_chksw, 0);
  EXPECT_EQ(gica.chksw, 7) << "bitmap checks start on";
}

TEST_F(BlkallTest, ComponentBitSetStartsAtOne) {
  blkall();
  int32_t st = 0;
  ini_ctxmode(0, 4, st);
  ini_ctxmode(2, 0, st);
  EXPECT_EQ(st, 16) << "the first bit set replaces the start value";
  blkall();
  ini_ctxmode(2, 0, st);
  EXPECT_EQ(st, 1) << "blkall resets the set the session reads";
}

TEST_F(BlkallTest, EveryUnitOfTheTextFieldsIsSet) {
  blkall();
  // Fields 3, 4, 6, 7, 13, 14: a leading 0 unit, then blanks; field 12: 0xB000 then 0.
  for (int f : {3, 4, 6, 7, 13, 14}) {
    EXPECT_EQ(dm_cur.text[f - 1][0], 0) << f;
    for (int u = 2; u <= DM_TEXTLEN; ++u) EXPECT_EQ(dm_def.text[f - 1][u - 1], 0x2000) << f;
  }
  for (int u = 2; u <= DM_TEXTLEN; ++u) EXPECT_EQ(dm_cur.text[11][u - 1], 0);
  // The two blocks differ only in D13 and word 57.
  DIMPARM a = dm_cur, b = dm_def;
  a.d[12] = b.d[12];
  a.w[1] = b.w[1];
  EXPECT_EQ(std::memcmp(&a, &b, offsetof(DIMPARM, text) + sizeof a.text), 0);  // no tail padding
}

}  // namespace
