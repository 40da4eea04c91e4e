#include "base/blkall.h"

#include <cstring>

#include "annotation/dimca.h"
#include "base/dllqueue.h"
#include "base/instroot.h"
#include "base/sllqueue.h"
#include "base/units.h"
#include "calc/calc.h"
#include "calc/mcstream.h"
#include "curves/spline.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "datamgmt/dmulenv.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/mdlnamefmt.h"
#include "display/bd_display.h"
#include "display/screen/dpcpanel.h"
#include "display/screen/dpwidth.h"
#include "display/screen/dpwpanel.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "model/colrtab.h"
#include "model/eltype.h"
#include "model/hatch.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/sets/mfsession.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/io/mfwrite.h"
#include "plot/bd_plot.h"
#include "plot/pltstatus.h"
#include "plot/pltstlist.h"
#include "regen/bd_regen.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfslogon.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"
#include "session/bd_session.h"
#include "session/fkmask.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edcpanel.h"
#include "tasks/geometry/edtrim.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "ui/bd_ui.h"
#include "ui/ldlist.h"
#include "ui/pnrec.h"

BD_VERSION bd_version;
BD_DRAFT bd_draft;
DIMPARM dm_cur;
DIMPARM dm_def;
uint16_t drw_degsym = DRW_DEGSYM_DEFAULT;
BD_PANEL bd_panel;
VWCOM bd_wintask;
MF_CA mf_ca;
BD_DMDEF bd_dmdef;
BD_INSTFILES bd_instfiles;
int32_t bd_chclass[257];

namespace {

// A blank-padded field of n characters holding text (cut to n).
void field(char* f, std::size_t n, const char* text) {
  std::memset(f, ' ', n);
  std::size_t k = std::strlen(text);
  std::memcpy(f, text, k < n ? k : n);
}

template <std::size_t N>
void field(char (&f)[N], const char* text) {
  field(f, N, text);
}

void dimparm(DIMPARM& p, bool defaults) {
  p = DIMPARM{};
  p.p0 = 1;
  p.d[0] = 60.0;
  p.d[2] = 0.39;
  p.d[5] = 0.1;
  p.d[9] = 0.25;
  p.d[10] = 0.09;
  p.d[11] = 0.1640625;
  p.d[12] = defaults ? 0.05 : 0.06;
  p.d[13] = 0.5;
  p.d[14] = 0.79;
  static constexpr int32_t ints[18] = {5, 0, 10, 1, 2, -3, 2, -3, 2, 3016, 1, 0, 1, 1, 0, 0, 1, 0};
  std::memcpy(p.i, ints, sizeof ints);
  p.w[0] = 0;
  p.w[1] = defaults ? 0 : 1;
  p.w[2] = 0;
  p.w[3] = 1;
  for (auto& f : p.text)
    for (uint16_t& u : f) u = 0x2000;
  // Units are 1-based in the descriptions: t(f, u).
  auto t = [&p](int f, int u) -> uint16_t& { return p.text[f - 1][u - 1]; };
  for (int f : {1, 8, 9, 10}) {
    t(f, 9) = 0x5200;
    t(f, 10) = f == 8 ? 0x0023 : 0x45F0;
    t(f, 13) = 0x4300;
  }
  t(11, 13) = 0x4300;
  for (int f : {1, 2, 5, 8, 9, 10, 11}) t(f, 17) = 0;
  for (int f : {3, 4, 6, 7, 13, 14}) t(f, 1) = 0;
  t(12, 1) = 0xB000;
  for (int u = 2; u <= DM_TEXTLEN; ++u) t(12, u) = 0;
}

}  // namespace

void bd_versionstart() {
  field(bd_version.wkid, "wkid");
  field(bd_version.title, "TAVRIN 2-D Drafting");
  static const char* const notice[5] = {"TAVRIN Version 0.1", "Interactive drafting engine",
                                        "Markup and annotation", "", ""};
  for (int k = 0; k < 5; ++k) field(bd_version.notice[k], sizeof bd_version.notice[k], notice[k]);
  field(bd_version.shortnote, "TAVRIN 0.1");
  static const char* const legend[7] = {"TAVRIN drafting engine", "", "", "", "", "", ""};
  for (int k = 0; k < 7; ++k) field(bd_version.legend[k], sizeof bd_version.legend[k], legend[k]);
}

void bd_fifnotation() {
  field(bd_draft.fifden, "16");
  bd_draft.fifword = 0;
  bd_draft.footmark = '\'';
  bd_draft.inchmark = '"';
  bd_draft.fifsep = '\\';
}

void bd_draftstart() {
  bd_draft = BD_DRAFT{};
  static constexpr int32_t dsp[5] = {0, 1, 2, 1, 1};
  std::memcpy(bd_draft.dspstate, dsp, sizeof dsp);
  bd_draft.scrgrp1[0] = bd_draft.scrgrp1[1] = 1;
  bd_draft.scrgrp2[2] = 1;
  bd_fifnotation();
  field(bd_draft.sysname, "system");
  field(bd_draft.fmtname, "format");
  field(bd_draft.libblank, "");
  field(bd_draft.stdlib, "stdlib");
  char root[ROOT_AREA] = {};
  int32_t len = 0, status = -1;
  sys_rootw32(root, len, status);
  if (status != ROOT_FOUND || len < 0 || len >= ROOT_AREA) len = 0;
  root[len] = '\0';
  char path[ROOT_AREA + 32];
  std::memcpy(path, root, static_cast<std::size_t>(len));
  std::memcpy(path + len, "\\drawings\\system\\stdnote", sizeof "\\drawings\\system\\stdnote");
  field(bd_draft.stdpath, path);
  field(bd_draft.stdnote, "stdnote");
  static constexpr int32_t dm[7] = {20, 1, 20, 0, 0, 0, 0};
  std::memcpy(bd_draft.dmwords, dm, sizeof dm);
  static constexpr int32_t fw[11] = {1, 20, 0, 0, 0, 0, 0, 0666, 040777, 040777, 0};
  std::memcpy(bd_draft.filewords, fw, sizeof fw);
  bd_draft.plotlist[0] = 1;
  bd_draft.plotlist[1] = 0;
  field(bd_draft.path1, "");
  field(bd_draft.path2, "");
  field(bd_draft.path3, "");
  bd_draft.pathword = 1;
  bd_draft.regendist = static_cast<float>(0.5f * drwunits.upi);
}

void bd_dimparmstart() {
  dimparm(dm_cur, false);
  dimparm(dm_def, true);
  drw_degsym = DRW_DEGSYM_DEFAULT;
}

void bd_panelstart() {
  for (auto& f : bd_panel.fmtsel) field(f, "");
  for (auto& f : bd_panel.plotreq) field(f, "");
  bd_panel.panelstate = '0';
  bd_panel.dpflag = 0;
  for (int32_t& w : bd_panel.vwconv) w = 1;
  bd_panel.dspmthd = 0;
  bd_panel.filena = 1;
  bd_panel.ntwthdsp = 0;
  bd_panel.wthdsp = 1;
}

void bd_wintaskstart() {
  bd_wintask = VWCOM{};
  bd_wintask.zoommin = 0.001f;
  bd_wintask.zoommax = 1000.0f;
  field(bd_wintask.refname, "");
  bd_wintask.storetoggle = 1;
}

void bd_mfcastart() {
  static constexpr int32_t w[MF_CANWORDS] = {29, 0, 0, 32000, 0, 1, 1, 1, 0, 2100, 0, 64, 1000};
  std::memcpy(mf_ca.w, w, sizeof w);
  ini_compbits = 1;
  bd_dmdef.flag = 0;
  bd_dmdef.first = 128;
}

void bd_instfilestart() {
  field(bd_instfiles.installation, "installation");
  field(bd_instfiles.plotter_table, "plotter_table");
  field(bd_instfiles.host_list, "host_list");
  field(bd_instfiles.inter_sys, "inter_sys");
  bd_instfiles.hostslot = 0;
}

void bd_chclassstart() {
  for (int c = 0; c <= 256; ++c) bd_chclass[c] = c >= 33 && c <= 128 ? 1 : 0;
}

namespace {

// The steps without readers (13, 16, 20, 23, 26) set nothing.
void blkall_steps() {
  sll_chkstart();  // check switches of the queue and stack packages
  dll_chkstart();
  gi_castart();        // graphics interface debug switch word (bitmap checks)
  bsp_cachestart();    // the element store's curve evaluation cache
  bd_regen();          // 1 profile, pattern and regeneration values
  bd_versionstart();   // 2 version block and title field
  bd_scrareas();       // 3 screen area layout
  el_catstart();       // 4 element category names
  bd_colrtab();        // 5 colour table COLRTAB and the display attribute words DSPATTR
  bd_phstat();         // 6 graphics workstation state
  gi_areastart();      // 6 viewport manager, screen geometry and the other graphics areas
  bd_dspstat();        // 7 display state block
  ut_unitstart();      // 8 drawing units first: the regeneration distance follows them
  bd_draftstart();     // 8 drafting, library and notation settings
  bd_dtcom();          // 9 data-translation block
  dt_rptstart();       // the translation report context, its code list and code table
  dt_recstart();       // the transfer record buffer and the export state
  dt_impstart();       // the import state, its options and the drawing bounds
  dt_convstart();      // the import's converter of each record kind
  dt_mdlfmtstart();    // the model-name layout: one field of 20
  bd_langwords();      // 10 language and code-set words
  bd_dimparmstart();   // 11 drawing and dimension parameters and their defaults
  bd_panelstart();     // 12 plot and data-management panel words, display option flags
  bd_mdllist();        // 14 active-model list state
  bd_profdef();        // 15 profile value defaults
  bd_wintaskstart();   // 17 window-task values
  bd_mfcastart();      // 18 model-file control words and the component bit set
  mf_savestart();      // model-file writer and warm-start option words
  mf_storestart();     // model-file store words and the format upgrade steps
  mf_vsmapstart();     // the copy map of a model copy (none)
  dim_castart();       // dimension work area and the text-and-value option
  mf_sessionstart();   // drafting settings, autosave and warm-start state
  mf_fspacestart();    // font-spacing table
  bd_plotsizes();      // 19 plotting sizes
  plt_ststart();       // plot status writer: no current status file
  plt_stliststart();   // plot queue list: no rows, browse mode
  bd_instfilestart();  // 21 installation file names
  bd_evwin();          // 22 graphics-window and event values
  bd_setup();          // 24 personal set-up file values
  bd_dtparm();         // 25 data-translation parameter blocks
  bd_dspareas();       // 27 display area values
  dp_cpanelstart();    // colour panel words
  dp_widthstart();     // width panel table and marker
  dp_wpanelstart();    // width panel words
  bd_hatchtab();       // 28 hatch and material pattern tables
  bd_chclassstart();   // 29 character class table
  bd_pltcom();         // 30 plot control block
  fk_maskstart();      // function-key mask character of the dialogs
  calc_start();        // desk calculator settings, variables and equations
  mc_start();          // standard macro streams and the macro scanner state
  pn_areastart();      // panel manager, panel screen areas and panel input areas
  ld_start();          // list display area, session report and list-file table
  kfs_trcstart();      // protocol trace state
  kfs_scrstart();      // protocol command-script state
  kfs_sessstart();     // protocol session: no file system, no log-on
  rdm_fsfree();        // file-system table: not loaded
  kfs_memstart();      // protocol memory manager counters
  kfs_mbufstart();     // protocol message-buffer settings
  dmca_start();        // data-management control area and its model-file slots
  ed_castart();        // construction area of the chain modes
  ed_trimstart();      // trim state of the chain modes
  ed_cpanelstart();    // the command panel, not open
  wl_qstart();         // markup item queue: no anchor, no current item
  wl_optstart();       // markup option words, settings and program-wide words
  wl_panelstart();     // markup panel record: every entry empty
  kfs_txnstart();      // protocol transactions: statistics, last codes, client mode
  kfs_srvstart();      // protocol servers: error report cleared
  kfs_castart();       // protocol session: not initialised, start-up script kfs.ini
  dm_rmdlgstart();     // remote dialog record and the key-23 switch words
  dm_rmtcurstart();    // no current remote group or subgroup
  dm_mlstart();        // no model-list environment open
  dm_ulstart();        // no user-list environment open
  kfs_logonstart();    // file-server log-on fields; no protocol session started
}

}  // namespace

extern "C" TAVRIN_API void blkall(void) {
  try {
    blkall_steps();
  } catch (...) {
    // Memory ran out in a step; nothing may leave an exported routine, and the start-up
    // steps that follow report their own failures.
  }
}
