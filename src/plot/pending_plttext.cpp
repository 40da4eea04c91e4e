// pending: plotting's plot request area (the comment of the plot work area and its mode)
#include "plot/pending_plttext.h"

#include <cstring>

PLT_REQTEXT plt_reqtext;

void plt_reqtextstart() {
  std::memset(plt_reqtext.text, ' ', sizeof plt_reqtext.text);
  plt_reqtext.fixed = 0;
}
