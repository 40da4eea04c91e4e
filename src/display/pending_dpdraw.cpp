// pending: the display routines of pattern, hatch, instance and frame parts and symbols:
// each records its call.
#include "display/pending_dpdraw.h"

#include "display/dspstat.h"
#include "graphics/bd_graphics.h"

std::vector<DP_DRWCALL> dp_drwlog;
void (*dp_drwhook)(const DP_DRWCALL& call, const ELEM_REF& elref, int32_t& drawn) = nullptr;

namespace {

// The record goes into the log before the hook runs, so a hook that reads dp_drwlog finds its own
// call last. The counters are those of phstat and dspstat at that moment. drawn is changed through
// the hook alone; with no hook set it keeps the caller's value.
void note(const char* name, const ELEM_REF& elref, const int32_t& action, int32_t& drawn) {
  DP_DRWCALL c{name, elref.off, action, phstat.elcount, phstat.elcntsw, dspstat.sym_nested};
  dp_drwlog.push_back(c);
  if (dp_drwhook != nullptr) dp_drwhook(c, elref, drawn);
}

}  // namespace

void dp_drwsym(const ELEM_REF& e, int32_t*, int32_t& drawn, const int32_t& a, const int32_t&) {
  note("dp_drwsym", e, a, drawn);
}
void dp_drw2011(const ELEM_REF& e, int32_t*, int32_t& drawn, const int32_t& a, const int32_t&) {
  note("dp_drw2011", e, a, drawn);
}
void srdlta(int32_t* data, int32_t& drawn, const int32_t& a, const int32_t&) {
  // This routine gets no element reference, so one is built from 0 and the first data word, or
  // from two zeros when data is null.
  note("srdlta", ELEM_REF{0, data != nullptr ? data[0] : 0}, a, drawn);
}
void dp_drw2002(const ELEM_REF& e, int32_t*, const int32_t&, int32_t& drawn, const int32_t& a,
                const int32_t&) {
  note("dp_drw2002", e, a, drawn);
}
void dp_drw2012(const ELEM_REF& e, const int32_t&, int32_t*, int32_t*, int32_t& drawn,
                const int32_t& a, const int32_t&, const int32_t&) {
  note("dp_drw2012", e, a, drawn);
}

void dp_drwnote(const char* name, const ELEM_REF& elref, const int32_t& action) {
  dp_drwlog.push_back(
      DP_DRWCALL{name, elref.off, action, phstat.elcount, phstat.elcntsw, dspstat.sym_nested});
}

void dp_drwstart() {
  dp_drwlog.clear();
  // The hook goes with the log, so one set earlier cannot act on calls recorded after this.
  dp_drwhook = nullptr;
}
