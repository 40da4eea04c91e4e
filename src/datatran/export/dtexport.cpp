#include "datatran/export/dtexport.h"

#include <cstring>
#include <string>

#include "base/fsops.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dttranslate.h"
#include "datatran/export/dtoutgroups.h"
#include "datatran/export/dtouthead.h"
#include "datatran/export/dtoutnames.h"
#include "datatran/export/dtoutview.h"
#include "datatran/export/dtwalk.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdtab.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupgw.h"
#include "session/profgroups.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"

namespace {

constexpr int32_t kMsgSep = 800186, kMsgModel = 800015, kMsgEnd = 800017, kMsgWritten = 800161,
                  kMsgOmitted = 800162, kMsgNotWritten = 800013, kMsgAborted = 800190,
                  kMsgFull = 800359, kMsgNoConv = 800401, kMsgCodeSet = 800402;

void msg(int32_t m) {
  dt_rptmsg(m, DTRPT, 0);
}

bool named(const char* language, const char* name) {
  return std::strncmp(language, name, std::strlen(name)) == 0;
}

// The host code sets for the model's code set and class. Returns false when no row fits
// (the last row's sets are taken).
bool host_sets(int32_t byname, int32_t cset, int32_t cls, int32_t& one, int32_t& two) {
  one = 1000;
  two = 1010;
  const char* lang = DTCOM.language;
  if (byname == 1) {
    if (named(lang, "KATAKANA")) {
      one = 1001;
      two = 1012;
    } else if (named(lang, "HANGEUL")) {
      two = 1013;
    } else {
      two = 1011;
    }
    return true;
  }
  if ((cset == 8 && cls == 0) || cset == 10) return true;
  if (cset == 6) {
    one = 1001;
    two = 1012;
    return true;
  }
  if (cset == 9) {
    two = 1013;
    return true;
  }
  if (cset == 8 && cls == 130) {
    two = 1011;
    return true;
  }
  return false;
}

bool opened(int32_t dir, int32_t cset) {
  int32_t st = 0;
  cs_opencv(dir, cset, st);
  return st != 1 && st != 3;
}

// Pops every selection context pushed after it was made.
struct ContextGuard {
  int32_t depth = ctx_stack.top;
  ~ContextGuard() {
    for (int32_t n = 0; ctx_stack.top > depth && n < 1024; ++n) {
      int32_t st = 0;
      ctx_pop(st);
      if (st != 0) break;
    }
  }
};

// A writer's status of the model part: 101 and 100 set the run's flags and become 0.
int32_t outcome(int32_t st) {
  if (st == 101) DTEXP.abortflag = 1;
  if (st == 100) DTEXP.omitflag = 1;
  return st == 101 || st == 100 ? 0 : st;
}

// The open layer-table record is cut back to end just before its next name entry; the
// words reserved past it become a filler record.
void fix_layer_table() {
  const int32_t table = dt_layerstate[DT_LAYTABPOS], end = dt_layerstate[DT_LAYNAMEPOS];
  if (table == 0 || end <= table) return;
  int32_t h = 0;
  dt_getwords(table, 1, -1, &h);
  const int32_t old = h & 0xFFFF, now = end - table;
  h = static_cast<int32_t>((static_cast<uint32_t>(h) & 0xFFFF0000u) | static_cast<uint32_t>(now));
  dt_putwords(table, 1, -1, &h);
  const int32_t d = old - now;
  if (d <= 0) return;
  dt_putwords(end, 1, -1, &d);
  for (int32_t k = 1; k < d; ++k) {
    const int32_t z = 0;
    dt_putwords(end + k, 1, -1, &z);
  }
}

// The model's part after the code sets: view records, the pattern-list and model-reference
// part, the walk, the fix-up, the summary and the leading records. Returns false for the
// early end of the record-code checks; written tells whether the leading records stand.
bool export_model(bool patpart, const char* name, bool& written, int32_t& status) {
  char text[60];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, name, 20);
  dt_rptval(kMsgModel, DTRPT, 0, 1, text, 60);
  msg(kMsgSep);
  // The view count check, then the view records (the buffer cleared, fill position 128).
  int32_t vst = 0;
  dt_chkviews(vst);
  if (vst == 0) dt_outviews(vst);
  if (vst != 0) {
    status = vst;
    return true;
  }
  if (patpart) {
    int32_t code = 0;
    dt_getrec(115, 800213, code, status);
    if (status != 0) return false;
    dt_outhead(code, status);
    status = outcome(status);
    if (status == DTREC.stop) return true;
    dt_getrec(59, 800085, code, status);
    if (status != 0) return false;
    char blank[256], path[1024];
    std::memset(blank, ' ', sizeof blank);
    std::memset(path, ' ', sizeof path);
    int32_t h = DTCOM.model;
    gtpath(&h, path);
    dt_outgroups(blank, blank, 0, code, path, status);
    status = outcome(status);
    if (status == DTREC.stop) return true;
  }
  dt_walkmodel(status);
  if (status == DTREC.stop) return true;
  status = outcome(status);
  fix_layer_table();
  dt_rptsummary();
  if (DTEXP.abortflag == 0) {
    char sub[256], mname[256], t[20];
    std::memset(sub, ' ', sizeof sub);
    std::memset(t, ' ', sizeof t);
    std::memset(mname, ' ', sizeof mname);
    std::memcpy(mname, name, 20);
    int32_t trailend = 0, e = 0, start = 0;
    dt_outnames(sub, mname, t, DTEXP.mainviews, DTEXP.auxviews, trailend, e, start, status);
    if (status != DTREC.stop) written = true;
  } else {
    msg(kMsgAborted);
  }
  return true;
}

}  // namespace


void dt_export(int32_t& status) {
  ContextGuard contexts;
  // 1. Start of the run.
  status = 0;
  DTREC.stop = DT_STOP;
  bool written = false;
  DTEXP.shortover = 0;
  DTEXP.longreal = DTCOM.longreal;
  DTRPT.unconv = 1;
  DTRPT.subent = 0;
  DTCOM.noglobal = 0;
  DTCOM.varlowmark = 0;
  DTCOM.inmemory = 1;
  DTCOM.reswords = DTCOM.respos = 0;
  dt_reccapacity(dt_capacity);
  // 2. Marker files.
  if (dt_markerfile("/DATATRAN/.noglobal") == 1) DTCOM.noglobal = 1;
  if (dt_markerfile("/DATATRAN/.ro") == 1) DTCOM.romark = 1;
  if (dt_markerfile("/DATATRAN/.varlow") == 1) DTCOM.varlowmark = 1;
  // 3. The text option for the run.
  const int32_t txtopt = pf_gettxtopt();
  pf_settxtopt(1);
  // 4. The model's words.
  dt_expmodel();
  DTEXP.abortflag = DTEXP.omitflag = 0;
  dt_rptmodel();
  msg(kMsgSep);
  // 5. The model current, its kind and name.
  const int32_t h = DTCOM.model;
  md_select(h);
  const bool patpart = el_getsubtype(ELEM_REF{h, 1}) == 1;
  char name[20];
  std::memset(name, ' ', sizeof name);
  int32_t st = 0;
  mf_mdlname(h, name, st, 20);
  // 6. Code sets.
  int32_t cset = 8, cls = 0;
  mf_upg_w9(h, cset);
  el_rd3words(h, cls);
  langwords.native = cset;
  int32_t one = 0, two = 0;
  if (!host_sets(DTCOM.leadsw[1], cset, cls, one, two)) msg(kMsgCodeSet);
  DTCOM.hcset = one;
  DTCOM.hcset2 = two;
  bool ok = opened(2, one) && opened(2, two);
  if (ok) {
    if (langwords.native == 8) langwords.native = 302;
    ok = opened(1, langwords.native);
  }
  if (!ok) {
    msg(kMsgNoConv);
    msg(kMsgNotWritten);
  } else {
    // 7 to 12.
    if (!export_model(patpart, name, written, status)) {
      // A record kind of the pattern-list or model-reference part the host does not take:
      // the model is not written, and the run says so.
      pf_settxtopt(txtopt);
      DTCOM.reswords = DTCOM.respos = 0;
      status = 101;
      return;
    }
    // 13. The model's closing lines.
    if (status == DTREC.stop) msg(kMsgFull);
    if (status == 0 && DTEXP.abortflag == 0)
      msg(DTEXP.omitflag == 0 ? kMsgWritten : kMsgOmitted);
    else
      msg(kMsgNotWritten);
  }
  // 14.
  DTEXP.abortflag = DTEXP.omitflag = 0;
  status = 0;
  msg(kMsgSep);
  // 15. End of the run.
  if (!written) {
    status = 101;
    DTCOM.reswords = DTCOM.respos = 0;
  } else {
    status = DTCOM.worst == 999 ? 0 : DTCOM.worst;
  }
  msg(kMsgSep);
  msg(kMsgEnd);
  msg(kMsgSep);
  msg(kMsgSep);
  pf_settxtopt(txtopt);
}
