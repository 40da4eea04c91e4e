/*
 * Runs the import of one transfer drawing from the record buffer into the current model and writes
 * the transfer report. dt_restconv prepares the request and calls dt_import, which opens the
 * code-set converters, reads the options and hands over to convert for the stages that build the
 * model. Results travel in st, failed, fatal and warn, from which dt_import picks the closing
 * message and the returned status. The stages share DTIMP, DTCOM, DTRECTAB and DTRPT, so their
 * order matters: header bounds, units and layers must be in place before the elements are walked.
 */
#include "datatran/import/dtimport.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/fsops.h"
#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/common/dtrptline.h"
#include "datatran/import/dtdimpass.h"
#include "datatran/import/dthdr.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtinhdr.h"
#include "datatran/import/dtorient.h"
#include "datatran/common/dtread.h"
#include "datatran/import/dtrotview.h"
#include "model/attr.h"
#include "model/mdtab.h"
#include "modelfile/io/mfumrec.h"
#include "tavrin.h"
#include "ui/angfmt.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/txpath.h"

DT_ATTRTAB dt_attrtab{};

namespace {

enum : int32_t {
  kMsgModel = 800015,
  kMsgNotCardImage = 800407,
  kMsgAttrRecs = 800338,
  kMsgDimText = 800282,
  kMsgModelRef = 800085,
  kMsgStopped = 800190,
  kMsgSetNames = 800144,
  kMsgUnconv = 800393,
  kMsgCodes = 800367,
  kMsgKeepFlagged = 800404,
  kMsgFlagColour = 800405,
  kMsgUnreadable = 800249,
  kMsgNotTranslated = 800013,
  kMsgOmissions = 800162,
  kMsgTranslated = 800161,
  kMsgEnd = 800009,
  kMsgSeparator = 800186,
  kMsgConverter = 800401,
  kMsgRotated = 800396,
  kMsgRotGiven = 800397,
  kMsgRotDrawing = 800398,
};

constexpr int32_t kNameLen = 256, kTextLen = 72;

// The request the restore-and-convert entry holds while its import runs.
char req_class[20];

void msg(const int32_t m) {
  dt_rptmsg(m, DTRPT, 0);
}

// The converter of code set cs in direction dir; false (with 800401) when it cannot be opened.
bool open_cv(const int32_t dir, const int32_t cs) {
  int32_t st = 0;
  cs_opencv(dir, cs, st);
  // Only 1 and 3 count as failures; with another status the run goes on.
  if (st == 1 || st == 3) {
    msg(kMsgConverter);
    return false;
  }
  return true;
}

void copy_field(char* out, const char* in, const int32_t width, const bool lower) {
  std::memset(out, ' ', static_cast<size_t>(width));
  if (in == nullptr) return;
  if (lower) {
    char tmp[64] = {};
    std::memcpy(tmp, in, static_cast<size_t>(width));
    int32_t n = width;
    tx_lowerpath(tmp, n, out);
    // NUL characters become blanks again, so the field keeps its full blank-padded width.
    for (int32_t k = 0; k < width; ++k)
      if (out[k] == '\0') out[k] = ' ';
  } else {
    std::memcpy(out, in, static_cast<size_t>(width));
  }
}

// The view rotation stage.
void rotate_view(const int32_t lplot) {
  double angle = 0.0;
  // A rotation given by the drawing's own component wins, even when it is zero. The header angle
  // is used only if lplot and the header flag are set and the angle is not zero.
  if (DTIMP.rotflag != 0) {
    angle = DTIMP.viewrot;
  } else if (lplot != 0 && DTIMP.hdrflag != 0 && DTIMP.viewangle != 0.0) {
    angle = DTIMP.viewangle;
  } else {
    return;
  }
  int32_t st = 0;
  dt_rotview(DTIMP.model, angle, st);
  const double deg = dt_rotdegrees(angle);
  if (deg == 0.0) {
    const int32_t zero = 0;
    dt_rptline2(kMsgRotated, DTRPT, 0, 1, &zero);
  } else {
    dt_rptline3(kMsgRotated, DTRPT, 0, 1, &deg);
  }
  msg(DTIMP.rotflag != 0 ? kMsgRotGiven : kMsgRotDrawing);
}

// The untranslatable codes: 800393 and lines of five codes.
void report_unconv() {
  // unconv starts at 1 in dt_import, so it stands one above the number of codes met.
  const int32_t n = DTRPT.unconv - 1;
  if (n <= 0) return;
  msg(kMsgUnconv);
  // The counter may exceed the table, so only the stored codes are listed. Seven codes give two
  // lines, of five and of two; five codes of 4 characters with a blank between them fill the 24
  // columns.
  const int32_t count = n > DT_UNCONVMAX ? DT_UNCONVMAX : n;
  for (int32_t k = 0; k < count; k += 5) {
    char text[24];
    std::memset(text, ' ', sizeof text);
    for (int32_t j = 0; j < 5 && k + j < count; ++j)
      std::memcpy(text + 5 * j, dt_unconv.code[k + j], 4);
    dt_rptval(kMsgCodes, DTRPT, 0, 1, text, 24);
  }
}

// The stages up to the transfer report. Returns false when the run ends without it.
bool convert(const char* name1, const char* name2, const int32_t spare, const int32_t dpflag,
             const double dfltupi, const int32_t lplot, int32_t& st, int32_t& failed,
             int32_t& fatal, int32_t& warn) {
  // 5. Transfer start.
  dt_attrtab = DT_ATTRTAB{};
  DTIMP.suspectdim = 0;
  DTIMP.setnamepos = 0;
  // 6. Name record.
  char name[kNameLen], text[kTextLen + 1];
  dt_intext(name, text);
  text[kTextLen] = '\0';
  // 7. Version.
  double upi = 0.0;
  // Sets the element area that the later walk relies on. It also acts on DTOPTS.fixup, so the
  // marker files have to be read before convert is called.
  dt_inversion(upi);
  msg(kMsgSeparator);
  // 8. Drawing start.
  dt_inlang(name1, name2, name, dpflag, spare, st);
  // Returning true while failed is still 1 makes dt_import report the drawing as not translated
  // and return 101.
  if (st != 0) return true;
  // 9. Transfer file check.
  char path[257];
  int32_t plen = 0;
  dt_reqitem(23, nullptr, path, plen, 256);
  int32_t end = 256;
  while (end > 0 && path[end - 1] == ' ') --end;
  path[end] = '\0';
  int32_t fst = 0;
  filechk(path, &fst);
  char nm[kNameLen];
  std::memcpy(nm, name, sizeof nm);
  dt_rptval(kMsgModel, DTRPT, 0, 1, nm, kNameLen);
  msg(kMsgSeparator);
  if (fst == 1) msg(kMsgNotCardImage);
  // 10. Units.
  ut_chunitcv(1, 1.0f);
  // The drawing's own factor takes precedence; 0.0 means that it gave none.
  double factor = upi == 0.0 ? dfltupi : upi;
  chunit(&factor);
  // The default height is scaled and txtbase is not, since dt_dimcomptxt only divides text
  // proportions by it. With basetxt 0.125 and factor 25.4 the height is 3.175 and the base stays
  // 0.125.
  DTIMP.dflttxth = DTCOM.basetxt * factor;
  DTIMP.txtbase = static_cast<float>(DTCOM.basetxt);
  DTIMP.viewrot = 0.0;
  DTIMP.rotflag = 0;
  // 11. Layers.
  dt_inlayers(st);
  // Here even a 100 ends the run, whereas the element loop only records it.
  if (st == 100) warn = 1;
  if (st == 101) fatal = 1;
  if (st != 0) return true;
  // 12. Model set-up.
  DTIMP.curview = DTIMP.layer = DTIMP.curset = 0;
  DTIMP.model = 0;
  DTIMP.once338 = 0;
  DTIMP.basemade = 0;
  DTRPT.setnames = 0;
  dt_rptmodel();
  DTIMP.viewangle = 0.0;
  std::memset(DTIMP.warned, 0, sizeof DTIMP.warned);
  int32_t cur = 0;
  getmdl(&cur);
  // dt_elemref puts this handle into the references it makes, so it must be set before elements
  // are converted.
  DTIMP.model = cur;
  pmdtxt(&cur, text);
  dt_inhdr();
  if (DTRECTAB.hdrval < -10) msg(kMsgAttrRecs);
  // 13. Element records.
  int32_t prev = 0, next = 0;
  dt_skiprec(prev, next);
  while (next != 0) {
    ELEM_REF ref{};
    dt_indisp(next, ref, st);
    // An unreadable record ends the walk at once, and st is left as it is because dt_import
    // chooses the message by it.
    if (st == -1 || st == -3) return true;
    // A fatal element is only noted: the walk, the dimension pass and the rotation still run, and
    // the stop comes at stage 14.5.
    if (st == 101) fatal = 1;
    if (st == 100) warn = 1;
    prev = next;
    dt_skiprec(prev, next);
    if (next <= prev) break;  // the walk only goes forward
  }
  // What the elements returned is already held in warn and fatal; the last element's status must
  // not decide the outcome.
  st = 0;
  // 14.1 Dimension pass.
  int32_t value = 0;
  dt_convstat(118, kMsgDimText, value, st);
  // Returning false suppresses the transfer report; failed is still 1, so the status becomes 101.
  if (st != 0) return false;
  if (value == 2) {
    dt_indims(st);
    if (st == 100) warn = 1;
    else if (st != 0) return true;
  }
  // 14.2 View rotation.
  rotate_view(lplot);
  // 14.3 Attribute defaults.
  dt_convstat(59, kMsgModelRef, value, st);
  if (st != 0) return false;
  // dt_attrtab was cleared at the start of the transfer, so its rows are used only if its model
  // now matches the one being built.
  if (value == 0 && dt_attrtab.model == DTIMP.model) {
    for (int32_t i = 1; i <= 11; ++i) {
      int32_t* w = dt_attrtab.words[i - 1];
      // A row with all four words zero holds nothing to write.
      if (w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 0) continue;
      int32_t cst = 0, out = 0;
      dt_colnumchk(2, i, 0, cst);
      at_ctlrec(-8, i, w, out, cst);
    }
  }
  // 14.4 Set names.
  if (DTIMP.setnamepos != 0) dt_insetnames(st);
  if (st == 101) fatal = 1;
  if (st == 100) warn = 1;
  st = 0;
  // 14.5 A fatal element stops the run.
  if (fatal != 0) {
    msg(kMsgStopped);
    return true;
  }
  // 14.6 Success.
  if (DTRPT.setnames > 0) dt_rptline2(kMsgSetNames, DTRPT, 0, 1, &DTRPT.setnames);
  report_unconv();
  // The only place where failed is cleared; a run that leaves earlier counts as failed.
  failed = 0;
  return true;
}

}  // namespace

double dt_rotdegrees(double radians) {
  double deg = 0.0;
  int32_t dms[3] = {0, 0, 0};
  tx_num2fmt(1, radians, deg, dms);
  deg = radians / 6.283185307179586 * 360.0;
  // Folds the angle into -180 to 180, both ends kept. fmod keeps the sign and leaves less than a
  // full turn, so one correction is enough: 270 becomes -90, -270 becomes 90 and 540 becomes 180.
  if (deg < -180.0 || deg > 180.0) {
    deg = std::fmod(deg, 360.0);
    if (deg > 180.0) deg -= 360.0;
    else if (deg < -180.0) deg += 360.0;
  }
  return deg;
}

void dt_import(const char* reqclass, const char* xfername, const char* name1, const char* name2,
               const int32_t& spare, const int32_t& dpflag, const double& dfltupi,
               const int32_t* xferlist, const int32_t& caseswitch, int32_t& status) {
  static_cast<void>(xfername);
  static_cast<void>(xferlist);
  // 1. Start.
  DTOPTS = DTOPTS_AREA{};
  DTIMP.suspectdim = 0;
  DTIMP.blocks = 1;
  DTRPT.unconv = 1;
  // Failure is assumed until convert reaches its end.
  int32_t failed = 1, fatal = 0, warn = 0, st = 0;
  if (reqclass != nullptr && std::strncmp(reqclass, "ICF", 3) == 0) DTCOM.icf = 1;
  char f1[12], f2[12];
  copy_field(f1, name1, 12, caseswitch == 1);
  copy_field(f2, name2, 12, caseswitch == 1);
  if (caseswitch == 1) msg(kMsgSeparator);
  bool transfer_report = true;
  // 2. Code-set converters.
  const char* lang = DTCOM.language;
  // The language is matched by its leading letters in either case. KATAKANA replaces both code
  // sets, HANGEUL and CHINESE only the second.
  int32_t cs1 = 1000, cs2 = 1010;
  if (strncasecmp(lang, "KATAKANA", 8) == 0) {
    cs1 = 1001;
    cs2 = 1012;
  } else if (strncasecmp(lang, "HANGEUL", 7) == 0) {
    cs2 = 1013;
  } else if (strncasecmp(lang, "CHINESE", 7) == 0) {
    cs2 = 1011;
  }
  DTCOM.hcset = cs1;
  DTCOM.hcset2 = cs2;
  // The second converter is not tried when the first fails, so 800401 appears once.
  bool opened = open_cv(1, cs1) && open_cv(1, cs2);
  if (opened) {
    // This changes the shared langwords, and the new value remains after the import.
    if (langwords.native == 8) langwords.native = 302;
    opened = open_cv(2, langwords.native);
  }
  if (!opened) {
    transfer_report = false;
  } else {
    // 3. Orientation.
    int32_t lplot = 0, pplot = 0, notrn = 0;
    dt_rdorient(lplot, pplot, notrn, st);
    // A failed orientation read does not stop the import.
    st = 0;
    if (notrn == 1) DTIMP.notrans = 1;
    // 4. Marker files.
    DTOPTS.areafill = dt_markerfile("/DATATRAN/.areafill");
    DTOPTS.fixup = dt_markerfile("/DATATRAN/.fixup");
    DTRECTAB.pelto = dt_markerfile("/DATATRAN/.pelto");
    DTOPTS.ro = dt_markerfile("/DATATRAN/.ro");
    DTOPTS.varlow = dt_markerfile("/DATATRAN/.varlow");
    DTOPTS.kvzdatum = dt_markerfile("/DATATRAN/.kvz_datum");
    DTCOM.romark = DTOPTS.ro;
    DTCOM.varlowmark = DTOPTS.varlow;
    transfer_report = convert(f1, f2, spare, dpflag, dfltupi, lplot, st, failed, fatal, warn);
  }
  // 15. Transfer report.
  if (transfer_report) {
    if (DTIMP.suspectdim != 0) {
      for (int32_t m = 800380; m <= 800383; ++m) msg(m);
      // The fifth line of the suspect-dimension text depends on whether flagged dimensions are
      // kept; the colour line is added only for keepflagged 1.
      msg(DTCOM.keepflagged == 0 ? 800384 : kMsgKeepFlagged);
      for (int32_t m = 800385; m <= 800388; ++m) msg(m);
      if (DTCOM.keepflagged == 1) {
        msg(kMsgSeparator);
        dt_rptline2(kMsgFlagColour, DTRPT, 0, 1, &DTCOM.flagcolour);
      }
      msg(800389);
    }
    // One verdict is printed, the gravest first: unreadable, not translated, translated with
    // omissions, translated. A warning therefore shows only when nothing failed.
    if (st == -1 || st == -3) {
      msg(kMsgUnreadable);
      msg(kMsgNotTranslated);
    } else if (st != 0 || fatal != 0 || failed != 0) {
      msg(kMsgNotTranslated);
    } else if (warn != 0) {
      msg(kMsgOmissions);
    } else {
      msg(kMsgTranslated);
    }
  }
  // 17. End.
  msg(kMsgSeparator);
  msg(kMsgEnd);
  msg(kMsgSeparator);
  msg(kMsgSeparator);
  // A failed run gives 101 whatever worst holds; otherwise worst is returned, with 999 counted as
  // 0.
  if (failed != 0) status = 101;
  else if (DTCOM.worst != 0 && DTCOM.worst != 999) status = DTCOM.worst;
  else status = 0;
}

void dt_reqitem(const int32_t& item, const int32_t* index, char* text, int32_t& length,
                const int32_t& textlen) {
  static_cast<void>(index);
  // An item without a width gives length -1 and leaves text untouched. Items 23 and 50 give blanks
  // with length 0.
  const int32_t width = item == 1 ? 8 : item == 23 ? 256 : item == 50 ? 60 : 0;
  const int32_t room = textlen < width ? textlen : width;
  if (room > 0) std::memset(text, ' ', static_cast<size_t>(room));
  length = 0;
  if (width == 0) {
    length = -1;
    return;
  }
  if (item == 1) {
    int32_t n = 0;
    // Reads the class stored by dt_restconv, not the argument of dt_import, up to a blank, a NUL
    // or the room given; "ICF" gives length 3.
    while (n < 8 && n < room && req_class[n] != ' ' && req_class[n] != '\0') {
      text[n] = req_class[n];
      ++n;
    }
    length = n;
  }
}

void dt_restconv(int32_t& status) {
  DTIMP.codebase = 1;
  // DTCOM.version must already be set on entry, as dt_convstat uses this column throughout the
  // import.
  DTIMP.codecol = DTCOM.version == 2010 ? 2 : 3;
  const uint8_t* rec = reinterpret_cast<const uint8_t*>(DTREC.w);
  // Selects the header layout that dt_inversion reads; the flag is only set here, and dt_impstart
  // clears it.
  if (rec[105] == 20) DTIMP.form20 = 1;
  std::memset(req_class, ' ', sizeof req_class);
  std::memcpy(req_class, "ICF", 3);
  char blank20[20], blank12a[12], blank12b[12];
  std::memset(blank20, ' ', sizeof blank20);
  std::memset(blank12a, ' ', sizeof blank12a);
  std::memset(blank12b, ' ', sizeof blank12b);
  const int32_t spare = 0, dpflag = get_dpflag(), list[1] = {0}, caseswitch = 1;
  const double upi = curupi();
  // The drawing may use only the words of the record staged in the buffer.
  DTRECTAB.staged = mf_cvtat() / 4;
  dt_import(req_class, blank20, blank12a, blank12b, spare, dpflag, upi, list, caseswitch, status);
  // Zero means that no record is staged and the whole buffer counts, so a later import is not held
  // to this record's length.
  DTRECTAB.staged = 0;
}
