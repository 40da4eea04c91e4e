#include "datatran/dttranslate.h"

#include <cstring>
#include <string>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtfmtnam.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtexport.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtimport.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "model/attr.h"
#include "model/mdtab.h"
#include "session/ctxmode.h"
#include "tavrin.h"

const int32_t* dt_hostentry = nullptr;
int32_t dt_capacity = 0;
int32_t dt_translatecalls = 0;

namespace {

constexpr int32_t kMsgVersion = 800024, kMsgNoNames = 800271, kMsgNamesShort = 800273,
                  kMsgWritten = 800406;

void put_text(char* field, size_t width, const char* text) {
  std::memset(field, ' ', width);
  const size_t n = std::strlen(text);
  std::memcpy(field, text, n < width ? n : width);
}

// The installation root followed by tail.
std::string rooted(const char* tail) {
  char root[1024] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0 || len < 0) len = 0;
  if (len > 1023) len = 1023;
  return std::string(root, static_cast<size_t>(len)) + tail;
}

}  // namespace

void dt_setmode(const int32_t& arg) {
  DTCOM.longreal = arg == 1 ? 1 : 0;
}

void dt_busyflag(const int32_t& op, int32_t& status) {
  status = 0;
  switch (op) {
    case 1:
      if (dspstat.keep_open != 0) status = 1;
      dspstat.keep_open = 1;
      break;
    case 2:
      if (dspstat.keep_open == 0) status = 1;
      dspstat.keep_open = 0;
      dp_opnelst(ELEM_REF{0, 0}, 0);
      break;
    case 3:
      if (dspstat.disp_off != 0) status = 1;
      dspstat.disp_off = 1;
      break;
    case 4:
      if (dspstat.disp_off == 0) status = 1;
      dspstat.disp_off = 0;
      break;
    default:
      break;
  }
}

void dt_translate(const int32_t& dir, const int32_t& report, const int32_t& version,
                  const int32_t& language, const int32_t& longreal, const int32_t* hostentry,
                  const int32_t& capacity, const int32_t& byname, const int32_t& marker20,
                  const int32_t& model, int32_t& nwords, int32_t& start, const char* name,
                  int32_t& status) {
  ++dt_translatecalls;
  status = 0;
  // 1. The run's words.
  dt_hostentry = hostentry;
  DTCOM.inmemory = 0;
  DTRPT.report = report;
  nwords = 0;
  start = 0;
  dt_capacity = capacity;
  DTCOM.model = model;
  DTCOM.target = model;
  DTCOM.leadsw[1] = byname == 1 ? 1 : 0;
  DTCOM.worst = 999;
  // Report error level 1 for the whole run: an element the host has no form for is reported
  // and left out, and the model is written with the rest.
  const int32_t oldonerror = DTCOM.onerror;
  DTCOM.onerror = 1;
  DTIMP.form20 = marker20 == 1 ? 1 : 0;
  // 2. Busy flag, model-file mode 0 for the run, the version code kept.
  int32_t bst = 0;
  dt_busyflag(3, bst);
  int32_t oldmode = mfmode(), force = 1, zero = 0, st = 0;
  scmpat(&force, &zero, &st);
  const int32_t oldversion = DTCOM.version;
  char oldtext[sizeof DTCOM.vertext];
  std::memcpy(oldtext, DTCOM.vertext, sizeof oldtext);
  const int32_t oldcol = DTCOM.codecol;
  int32_t ovmd = 0;
  bool ovsaved = false;
  // 3. Version.
  const char* vtext = nullptr;
  int32_t col = 3;
  if (version == 2010) {
    vtext = "20.2";
    col = 2;
  } else if (version == 2100) {
    vtext = "21.4";
  } else if (version == 3300) {
    vtext = "V3R3";
  }
  if (vtext == nullptr) {
    dt_rptmsg(kMsgVersion, DTRPT, 0);
    status = 3;
  } else {
    DTCOM.version = version;
    put_text(DTCOM.vertext, sizeof DTCOM.vertext, vtext);
    DTCOM.codecol = col;
    // 4. Language.
    const char* lang = language == 4 ? "CHINESE" : language == 3 ? "HANGEUL"
                       : language == 2 ? "KATAKANA" : "ENGLISH";
    put_text(DTCOM.language, sizeof DTCOM.language, lang);
    // 5. Context words.
    ini_ctxmode(2, 0, st);
    // 6. The record-code table.
    dt_rdcodefil(DTCODES, rooted(dir == 1 ? "/SYSTEM/MSGFILS/pmofil" : "/SYSTEM/MSGFILS/mpofil").c_str());
    // 7. The format-name table; the run goes on either way.
    dt_rdfmtnam(st);
    if (st == 1) dt_rptmsg(kMsgNoNames, DTRPT, 0);
    if (st == 2) dt_rptmsg(kMsgNamesShort, DTRPT, 0);
    // 8. Overlay/view mode 0 for the run.
    gtovmd(&ovmd);
    ovsaved = true;
    md_setovmd(0, st);
    if (dir != 1) {
      // 9. Import, with the current attributes switched off around it.
      const bool active = at_isactive() != 0;
      if (active) at_setactive(0);
      dt_restconv(status);
      if (active) at_setactive(-1);
    } else {
      // 10. Export.
      dt_setmode(longreal);
      dt_export(status);
      // The line that names the model written to the host follows only an export that wrote
      // it: after 101 the report has said that the model was not translated, and nothing is
      // sent.
      if (status != 101) {
        char text[40];
        put_text(text, sizeof text, "");
        for (int k = 0; name != nullptr && k < 20 && name[k] != '\0'; ++k) text[k] = name[k];
        dt_rptval(kMsgWritten, DTRPT, 0, 1, text, sizeof text);
      }
      nwords = DTCOM.reswords;
      start = DTCOM.respos;
    }
  }
  // 11. Restore what the run changed.
  if (ovsaved) md_setovmd(ovmd, st);
  dt_busyflag(4, bst);
  scmpat(&force, &oldmode, &st);
  DTCOM.version = oldversion;
  std::memcpy(DTCOM.vertext, oldtext, sizeof oldtext);
  DTCOM.codecol = oldcol;
  DTCOM.onerror = oldonerror;
}
