// A drawing shown through the window manager with a known graphics area, for the result
// view windows of the geometry task.
#pragma once

#include "display/mdlwin_fixture.h"
#include "graphics/giscreen.h"

class EdWin : public MdlWin {
 protected:
  static constexpr float X0 = 0.1f, X1 = 0.9f, Y0 = 0.1f, Y1 = 0.7f;
  void SetUp() override {
    MdlWin::SetUp();
    // Graphics geometry x 0.1-0.9, y 0.1-0.7; the area 10 by 7.5 inches; 1000 pixels wide.
    float* w = scrgeo.w;
    w[0] = 1000.0f;
    w[7] = X0, w[8] = X1, w[9] = Y0, w[10] = Y1;
    w[13] = 10.0f, w[14] = 7.5f;
  }
};
