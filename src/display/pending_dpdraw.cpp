// pending: the display routines of instance, grid and frame parts, symbols
// and placement records: each records its call.
#include "display/pending_dpdraw.h"

#include "display/dspstat.h"
#include "graphics/bd_graphics.h"

std::vector<DP_DRWCALL> dp_drwlog;
void (*dp_drwhook)(const DP_DRWCALL& call, const ELEM_REF& elref, int32_t& drawn) = nullptr;
void (*dp_drwwatch)(const DP_DRWCALL& call, const ELEM_REF& elref) = nullptr;

namespace {

void note(const char* name, const ELEM_REF& elref, const int32_t& action, int32_t& drawn) {
  DP_DRWCALL c{name, elref.off, action, phstat.elcount, phstat.elcntsw, dspstat.sym_nested};
  dp_drwlog.push_back(c);
  if (dp_drwwatch != nullptr) dp_drwwatch(c, elref);
  if (dp_drwhook != nullptr) dp_drwhook(c, elref, drawn);
}

}  // namespace

void dp_drw2000(int32_t* data, int32_t& drawn, const int32_t& a, const int32_t&) {
  note("dp_drw2000", ELEM_REF{0, data != nullptr ? data[0] : 0}, a, drawn);
}
void dp_drw2004(int32_t* data, int32_t& drawn, const int32_t& a, const int32_t&) {
  note("dp_drw2004", ELEM_REF{0, data != nullptr ? data[0] : 0}, a, drawn);
}

void dp_drwnote(const char* name, const ELEM_REF& elref, const int32_t& action) {
  dp_drwlog.push_back(
      DP_DRWCALL{name, elref.off, action, phstat.elcount, phstat.elcntsw, dspstat.sym_nested});
  if (dp_drwwatch != nullptr) dp_drwwatch(dp_drwlog.back(), elref);
}

void dp_drwstart() {
  dp_drwlog.clear();
  dp_drwhook = nullptr;
  dp_drwwatch = nullptr;
}
