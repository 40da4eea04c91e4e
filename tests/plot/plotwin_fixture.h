// A model shown through a real window manager with the sample catalogues, the message area
// and the screen areas: what the preview's windows, lists and band need to run headless.
#pragma once

#include "display/mdlwin_fixture.h"
#include "display/screen/dparea.h"
#include "graphics/giscreen.h"
#include "session/evseam.h"
#include "support/tempdir.h"
#include "ui/cvmap.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"

class PlotWin : public MdlWin {
 protected:
  EnvGuard root{"ZLD_ROOT"};
  TempDir work;
  void SetUp() override {
    MdlWin::SetUp();
    load_catalogues(root, work.path);
    int32_t st = -1;
    ms_areaids(st);
    dp_iniareas(st);
    ms_areainit(st);
    ev_ldclear();
    gi_setscrn();  // the message area's character cell
    // The graphics area: 10 by 7.5 inches.
    scrgeo.w[7] = 0.1f;
    scrgeo.w[8] = 0.9f;
    scrgeo.w[9] = 0.1f;
    scrgeo.w[10] = 0.7f;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
    leak_mark();
  }
  void TearDown() override {
    ev_ldclear();
    while (ldca.current != nullptr) {
      int32_t st = 0;
      ld_free(ldca.current, st);
    }
    int32_t st = 0;
    cs_closecv(0, 0, st);  // the converters the language start opened
    MdlWin::TearDown();
  }
  static LDINPUT pick(int32_t row) {
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = row;
    return in;
  }
};
