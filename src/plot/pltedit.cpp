#include "plot/pltedit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/words.h"
#include "datamgmt/dmlist.h"
#include "datamgmt/dmtmpl.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/mdtab.h"
#include "model/names.h"
#include "modelfile/views/mfdview.h"
#include "plot/dwglist.h"
#include "plot/pltpick.h"
#include "plot/pltreq.h"
#include "plot/pltsch.h"
#include "plot/pltwork.h"
#include "plot/preview.h"
#include "session/evrec.h"
#include "tasks/view/vwplt.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msglist.h"
#include "ui/msgparm.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr int32_t kReadFlags = 0x433B;
constexpr std::size_t kNameMax = 20;  // characters of a model name in a slot

void msg(int32_t n) {
  pcmsg(&n);
}

// Length of a fixed field without its trailing blanks, ending at a zero byte.
std::size_t trimmed_len(const char* s, std::size_t n) {
  std::size_t len = strnlen(s, n);
  while (len > 0 && s[len - 1] == ' ') --len;
  return len;
}

// A fixed field as a text ended by a zero byte after its last non-blank character.
std::string ctext(const char* s, std::size_t n) {
  return std::string(s, trimmed_len(s, n));
}

bool blank(const char* s, std::size_t n) {
  return trimmed_len(s, n) == 0;
}

// Discards the new-plot request file while no requests are batched.
void discard_when_unbatched() {
  if (psuca.batch != 0) return;
  int32_t op = 3, st = 0;
  char name[21];
  std::memcpy(name, psuca.reqfile, 20);
  name[20] = '\0';
  pltu_reqfil(&op, name, &st);
}

// Starts the scheduler program of the set-up values on the request file.
void start_program(const char* reqfile) {
  std::string file = ctext(reqfile, 20), program = ctext(psuca.program, sizeof psuca.program);
  int32_t st = 0;
  schreq(file.data(), program.data(), &st);
}

// The request editor's window over the whole graphics area, made current and showing the
// model, its view fitted; 0 when no window could be made.
int32_t editor_window(bool has_record, const double* v, const char* name, int32_t kind) {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  const float ll[3] = {x0, y0, 0.0f}, ur[3] = {x1, y1, 0.0f};
  int32_t win = 0, st = 0;
  WMCRTWDO(win, ll, ur, 1, st);
  if (st != 0 || win == 0) return 0;
  WMACTWDO(win, st);
  const int32_t ids[1] = {win};
  wm_shwmdl(0, 1, ids, st);
  float w = 0, h = 0, sw = 0, sh = 0;
  dp_qgeowd2(w, h);
  wm_qscrsz(sw, sh);
  const double upi = curupi();
  double hm = 0, vm = 0;
  bool found = false;
  if (has_record && !blank(name, 20) && kind == 0) found = plt_editmargins(name, upi, hm, vm);
  double ext[4] = {1e10, 1e10, -1e10, -1e10};
  if (!has_record) wm_ctxext(0, ext[0], ext[1], ext[2], ext[3]);
  const PLT_EDITFIT f = plt_editfit(has_record, v, found, hm, vm, ext, w, h, upi);
  const float s = static_cast<float>(f.scale * upi);
  const float view[6] = {
      s,    static_cast<float>(f.angle), static_cast<float>(f.cx), static_cast<float>(f.cy), s * w,
      s * h};
  const int32_t parms[2] = {word_fromflt(sw > 0 ? s * w / sw : 0.0f),
                            word_fromflt(static_cast<float>(upi))};
  WMSETVW2(win, view, 2, parms, st);
  int32_t token = 0, code = 3;
  TAVRIN_DPFN routine = nullptr;
  wmdprq(&win, &token, &routine, &code, &st);
  wmupd(&st);
  return win;
}

// The request whose number is the set-up request number changed to carry the confirmed
// placement of the work area. Status of the request operations.
int32_t store_into_request(int32_t format) {
  char plotter[81], group[21], subgroup[21], newplot[PRQ_NAMELEN], sheetname[49], comment[129],
      formatname[41];
  for (char* b : {plotter, group, subgroup, sheetname, comment, formatname}) b[0] = '\0';
  std::memset(newplot, ' ', sizeof newplot);
  newplot[0] = '\0';
  int32_t op = 2, number = psuca.reqnum, sheetkind = 0, copies = 0, count = 0, placement = 0,
          fflag = 0, st = 0;
  double values[6] = {0, 0, 0, 0, 0, 0};
  pltu_reqinf(&op, &number, plotter, group, subgroup, newplot, &sheetkind, sheetname, comment,
              &copies, &count, nullptr, &placement, &fflag, formatname, values, &st);
  std::vector<char> names(static_cast<std::size_t>(std::max(count, 0)) * PRQ_NAMELEN + 1, ' ');
  if (st == 0 && count > 0)
    pltu_reqinf(&op, &number, plotter, group, subgroup, newplot, &sheetkind, sheetname, comment,
                &copies, &count, names.data(), &placement, &fflag, formatname, values, &st);
  if (st != 0) count = 0;
  op = 3;
  number = psuca.reqnum;
  int32_t kind = pltwork.sheetkind, one = 1, ff = format;
  char sname[48], fname[40];
  std::memcpy(sname, pltwork.sheetname, sizeof sname);
  sname[47] = '\0';
  std::memcpy(fname, pltwork.format, sizeof fname);
  fname[39] = '\0';
  double place[6];
  std::memcpy(place, pltwork.place, sizeof place);
  int32_t st3 = 0;
  pltu_reqinf(&op, &number, plotter, group, subgroup, newplot, &kind, sname, comment, &copies,
              &count, count > 0 ? names.data() : nullptr, &one, &ff, fname, place, &st3);
  return st3;
}

// The draft step: the draft list run and a chosen draft view opened. Returns false when the
// list was left (by its menu or a function key); view and open tell the chosen view.
bool draft_step(int32_t model, ELEM_REF& view, bool& open) {
  open = false;
  ELEM_REF draft{0, 0};
  view = ELEM_REF{0, 0};
  int32_t st = 0;
  plt_dwglist(draft, view, st);
  md_select(model);
  if (st == 5 || st == 6) return false;
  if (st != -1 && view.hdl != 0) {
    md_select(view.hdl);
    mf_draftvu2(1, view);
    open = true;
  }
  return true;
}

// Ends the editor's work on the scratch page: the context popped, the page released, the
// request list shown again and the message area restored.
void end_scratch(int32_t depth, int32_t page) {
  int32_t st = 0;
  ctx_popto(depth, st);
  md_scratchfree(page, st);
  if (pltwork.listvp != 0) plt_vwvis(1, pltwork.listvp);
  statem(4);
}

}  // namespace

bool plt_editmargins(const char name[20], double upi, double& hmargin, double& vmargin) {
  hmargin = vmargin = 0;
  int32_t title = 0, sheet = 0, st = 0;
  double f[7] = {0, 0, 0, 0, 0, 0, 0};
  gtfmrc(name, &title, f, &sheet, &st);
  if (st == 3) {
    int32_t mode = 0, nt = 0, nf = 0, rst = 0;
    rdfmtb(&mode, &nt, &nf, &rst);
    gtfmrc(name, &title, f, &sheet, &st);
  }
  if (st != 0 || f[6] == 0) return false;
  const double k = upi / f[6];
  hmargin = k * (std::fabs(f[4] - f[2]) - f[0]);
  vmargin = k * (std::fabs(f[5] - f[3]) - f[1]);
  return true;
}

PLT_EDITFIT plt_editfit(bool has_record, const double* v, bool found, double hmargin,
                        double vmargin, const double* extent, double w, double h, double upi) {
  PLT_EDITFIT f{1.0, 0.0, 0.0, 0.0};
  const double aw = 0.9 * w * upi, ah = 0.675 * h * upi;
  if (has_record) {
    const double W = v[5], H = v[4], S = v[3] != 0 ? v[3] : 1.0, a = v[2];
    f.scale = found ? std::max(((W + hmargin) / S) / aw, ((H + vmargin) / S) / ah)
                    : std::max(W / aw, H / ah);
    const double sw = found ? W / S : W, sh = found ? H / S : H;
    const double c = std::cos(a), s = std::sin(a);
    // The load point in the placement's frame, moved to the sheet's middle and lowered.
    double px = c * v[0] + s * v[1], py = -s * v[0] + c * v[1];
    px -= sw / 2;
    py += sh / 2;
    py -= 0.125 * h * f.scale * upi;
    f.cx = c * px - s * py;
    f.cy = s * px + c * py;
    f.angle = a;
    return f;
  }
  f.scale = std::max((extent[2] - extent[0]) / aw, (extent[3] - extent[1]) / ah);
  if (!(f.scale >= 0.001)) f.scale = 1.0;
  f.cx = (extent[0] + extent[2]) / 2;
  f.cy = (extent[1] + extent[3]) / 2 - 0.125 * h * f.scale * upi;
  return f;
}

void plt_reqedit(const char* model, int32_t& status) {
  status = 0;
  PLTWORK& wk = pltwork;
  std::memset(wk.sheetname, 0, sizeof wk.sheetname);
  wk.sheetkind = psuca.sheet != 0 ? 1 : 0;
  const int32_t noted = md_curhdl();
  int32_t notedwin = 0, st = 0;
  WMQCURWD(notedwin, st);
  wk.placed = 1;
  const int32_t depth = ctx_stack.top;
  static const int32_t kinds[2] = {-1, 0};
  ctx_push(-1, kinds, -1, -1, -99, st);
  int32_t page = 0, pst = 0;
  md_scratch(page, pst);
  // The model designation up to its first zero byte, without trailing blanks.
  std::string path = model != nullptr ? ctext(model, PRQ_NAMELEN) : std::string();
  // A bare model name is a model of the list's group and subgroup: its file is found there.
  if (!path.empty() && path.find_first_of("/\\") == std::string::npos && wk.group[0] != '\0') {
    char found[PAT_RESULT + 1] = {};
    struct stat sb {};
    int32_t nfiles = 0, ftype = 0, pbit = 0, err = 0, fst = 0;
    dm_mdlpath(wk.group, wk.subgroup, path.c_str(), found, sb, nfiles, ftype, pbit, err, fst);
    if (fst == 0 && err == 0 && nfiles == 1) path = found;
  }
  char name[21];
  std::memset(name, ' ', 20);
  name[20] = '\0';
  int32_t handle = 0, rst = 1;
  if (pst == 0 && !path.empty()) {
    int32_t flags = kReadFlags;
    rdmfil(&flags, &handle, name, path.c_str(), &rst);
  }
  if (pst != 0 || rst != 0) {
    ctx_popto(depth, st);
    if (pst == 0) md_scratchfree(page, st);
    ev_clear();
    discard_when_unbatched();
    status = 2;
    md_select(noted);
    return;
  }
  const int32_t readmodel = md_curhdl();
  statem(3);
  // Without a request list (command 107) there is no list viewport to hide.
  if (wk.listvp != 0) plt_vwvis(0, wk.listvp);
  mn_remove(0);

  double v[6] = {0, 0, 0, 0, 0, 0};
  char fname[20];
  int32_t kind = 0, result = 1;
  ELEM_REF view{0, 0};
  bool open = false;
  // Bounded: each pass asks the user once more; a script that never ends is cut off.
  for (int pass = 0; pass < 1000; ++pass) {
    if (psuca.sheet != 0 && !draft_step(readmodel, view, open)) {
      end_scratch(depth, page);
      discard_when_unbatched();
      status = 4;
      md_select(noted);
      return;
    }
    std::memset(fname, ' ', sizeof fname);
    int32_t nosheet = 1;
    vw_pltrec(v, fname, kind, nosheet);
    wk.fromrec = nosheet == 0 ? 1 : 0;
    for (int round = 0; round < 1000; ++round) {
      const int32_t sescur = phstat.ses_curwdo;
      const int32_t win = editor_window(wk.fromrec != 0, v, fname, kind);
      // The session's window commands work on the editor's window while it is open.
      if (win != 0) phstat.ses_curwdo = win;
      plt_prvedit(wk.fromrec, v, fname, kind, result);
      if (win != 0) WMDELWDO(win, st);
      phstat.ses_curwdo = sescur;
      WMACTWDO(notedwin, st);
      if (result != 2) break;
      wk.fromrec = 0;
    }
    if (psuca.sheet == 0) break;
    if (result == 0) {
      wk.sheetkind = 0;
      if (open) {
        TEXT16 n16[EL_NAME16MAX + 1];
        std::memset(n16, 0, sizeof n16);
        int32_t nst = 0;
        el_getname16(view, n16, nst);
        char native[1026];
        int32_t cset = 0, cst = 1;
        if (nst == 0) uc2nat(&cset, reinterpret_cast<const uint16_t*>(n16), native, &cst);
        if (nst == 0 && cst == 0) {
          wk.sheetkind = 2;
          std::memset(wk.sheetname, 0, sizeof wk.sheetname);
          std::memcpy(wk.sheetname, native, strnlen(native, 47));
        }
        mf_draftvu2(0, view);
      }
      break;
    }
    if (open) mf_draftvu2(0, view);
    if (!open) break;
  }

  end_scratch(depth, page);
  const bool several = phstat.ses_nslots != 1 || phstat.ses_auxwdo != 0;
  if (phstat.ses_multi == 1 && several) WMSETMLT(1, st);

  if (result != 0) {
    if (wk.fromrec == 0) msg(9183);
    discard_when_unbatched();
    status = 4;
    md_select(noted);
    return;
  }
  for (int i = 0; i < 6; ++i) wk.place[i] = v[i];
  wk.place[2] = v[2] * kDegrees;
  std::memset(wk.format, ' ', sizeof wk.format);
  int32_t format = 0;
  if (!blank(fname, 20) && kind == 0) {
    std::memset(wk.format, 0, sizeof wk.format);
    std::memcpy(wk.format, fname, trimmed_len(fname, 20));
    format = 1;
  }
  // For the request list the placement stays in the work area: that list keys its
  // requests by list row and makes them itself.
  if (wk.forlist == 0) {
    if (store_into_request(format) != 0) {
      msg(9183);
      status = 4;
      md_select(noted);
      return;
    }
    if (psuca.batch == 0) {
      int32_t op = 2, wst = 0;
      char file[21];
      std::memcpy(file, psuca.reqfile, 20);
      file[20] = '\0';
      pltu_reqfil(&op, file, &wst);
      if (wst != 0) {
        // Nothing was written: the scheduler is not started and nothing is "submitted".
        msg(9183);
        status = 4;
        md_select(noted);
        return;
      }
      start_program(psuca.reqfile);
    }
  }
  status = 0;
  md_select(noted);
}

void plt_addreq(int32_t& status) {
  status = 0;
  PLTWORK& wk = pltwork;
  if (wk.rows[0] == 0) return;
  char plotter[81], group[21], subgroup[21], newplot[PRQ_NAMELEN], sheetname[49], comment[129],
      fname[41];
  std::memset(plotter, 0, sizeof plotter);
  std::memcpy(plotter, psuca.plottext, strnlen(psuca.plottext, 80));
  std::memset(group, 0, sizeof group);
  std::memcpy(group, wk.group, strnlen(wk.group, 20));
  std::memset(subgroup, 0, sizeof subgroup);
  std::memcpy(subgroup, wk.subgroup, strnlen(wk.subgroup, 20));
  std::memcpy(newplot, wk.slots[0], PRQ_NAMELEN);
  newplot[PRQ_NAMELEN - 1] = '\0';
  std::memset(sheetname, 0, sizeof sheetname);
  if (wk.sheetkind == 2) std::memcpy(sheetname, wk.sheetname, 47);
  int32_t copies = psuca.copies;
  int32_t count = std::clamp(wk.noverlays, 0, PLTW_ROWS - 1);
  std::vector<char> names(static_cast<std::size_t>(count) * PRQ_NAMELEN + 1, ' ');
  for (int32_t k = 1; k <= count; ++k)
    std::memcpy(names.data() + static_cast<std::size_t>(k - 1) * PRQ_NAMELEN, wk.slots[k],
                trimmed_len(wk.slots[k], kNameMax));
  std::memset(comment, 0, sizeof comment);
  if (wk.cmode == 1) std::memcpy(comment, wk.comment, strnlen(wk.comment, 79));
  int32_t placed = wk.placed;
  std::memset(fname, 0, sizeof fname);
  std::memcpy(fname, wk.format, strnlen(wk.format, 40));
  int32_t format = blank(wk.format, 40) ? 0 : 1;
  double values[6] = {0, 0, 0, 0, 0, 0};
  if (placed != 0) std::memcpy(values, wk.place, sizeof values);

  const bool newplot_kind = wk.kind == 1;
  if (newplot_kind ? wk.nnamed == 0 : wk.onamed == 0) {
    int32_t op = newplot_kind ? 1 : -1, st = 0;
    char reserved[21] = "";
    pltu_reqfil(&op, reserved, &st);
    if (st != 0) {
      status = st;
      return;
    }
    char* into = newplot_kind ? psuca.reqfile : wk.ofile;
    std::memset(into, ' ', 20);
    std::memcpy(into, reserved, strnlen(reserved, 20));
    (newplot_kind ? wk.nnamed : wk.onamed) = 1;
  }
  int32_t op = newplot_kind ? 1 : -1, number = wk.rows[0], kind = wk.sheetkind, st = 0;
  pltu_reqinf(&op, &number, plotter, group, subgroup, newplot, &kind, sheetname, comment, &copies,
              &count, count > 0 ? names.data() : nullptr, &placed, &format, fname, values, &st);
  if (st != 0) {
    status = st;
    return;
  }
  if (newplot_kind) {
    psuca.batch = 1;
    psuca.reqnum += 1;
    wk.ncopies += copies;
  } else {
    wk.obatch = 1;
    wk.ocount += 1;
    wk.ocopies += copies;
  }
  for (int32_t k = 0; k <= count; ++k) {
    const int32_t row = wk.rows[k];
    if (row != 0) {
      const int32_t plain = 0;
      int32_t ast = 0;
      ld_setattr(1, &row, &plain, ast);
      bool listed = false;
      int32_t free = -1;
      for (int32_t i = 0; i < PLTW_LISTED; ++i) {
        if (wk.listed[i] == row) listed = true;
        if (wk.listed[i] == 0) {
          free = i;
          break;
        }
      }
      if (!listed && free >= 0) wk.listed[free] = row;
    }
    wk.rows[k] = 0;
  }
  wk.noverlays = 0;
  status = 0;
}

namespace {

void append(std::vector<TEXT16>& t, const TEXT16* s) {
  for (int32_t k = 0; k < MP_RESULT && !s[k].is_end(); ++k) t.push_back(s[k]);
}
void append(std::vector<TEXT16>& t, const std::string& s) {
  for (char c : s) t.push_back(TEXT16::of(static_cast<unsigned char>(c)));
}
void append_msg(std::vector<TEXT16>& t, int32_t n) {
  TEXT16 m[MP_RESULT + 1];
  ms_text16(n, m);
  append(t, m);
}
void append_counts(std::vector<TEXT16>& t, int32_t requests, int32_t copies) {
  TEXT16 m[MP_RESULT + 1];
  int32_t count = 2;
  const int32_t values[2] = {requests, copies};
  ms_inttext16(9307, count, values, m);
  append(t, m);
}

// The scheduler's name of a request file: its first "IRQ" becomes "USR".
std::string scheduler_name(const std::string& file) {
  std::string s = file;
  const std::size_t at = s.find("IRQ");
  if (at != std::string::npos) s.replace(at, 3, "USR");
  return s;
}

// Writes one list's request file (op 2 or -2), then (schedule) starts the plot scheduler for
// it. False when the file could not be written (nothing is started).
bool write_and_schedule(int32_t op, const std::string& file, bool schedule) {
  char name[21];
  std::memset(name, 0, sizeof name);
  std::memcpy(name, file.data(), std::min<std::size_t>(file.size(), 20));
  int32_t st = 0;
  pltu_reqfil(&op, name, &st);
  if (st != 0) return false;
  if (!schedule) return true;
  const std::string s = scheduler_name(file);
  plt_schstart(static_cast<int32_t>(s.size()), s.c_str());
  return true;
}

}  // namespace

void plt_submit(int32_t& /*toprow*/, int32_t& /*user*/, int32_t& status) {
  status = 0;
  if (pltwork.rows[0] != 0) {
    int32_t st = 0;
    plt_addreq(st);
    if (st != 0) {
      status = -1;
      return;
    }
  }
  plt_sendpending(true, status);
}

void plt_sendpending(bool schedule, int32_t& status) {
  status = 0;
  PLTWORK& wk = pltwork;
  std::vector<TEXT16> text;
  if (psuca.batch != 0) {
    const std::string file = ctext(psuca.reqfile, 20);
    if (!write_and_schedule(2, file, schedule)) {
      status = -1;
      return;
    }
    start_program(psuca.reqfile);
    append_msg(text, 9296);
    append(text, " " + file + " ");
    append_counts(text, psuca.reqnum, wk.ncopies);
    append(text, "  ");
    psuca.batch = 0;
    std::memset(psuca.reqfile, ' ', sizeof psuca.reqfile);
    wk.nnamed = 0;
    psuca.reqnum = 0;
    wk.ncopies = 0;
  }
  if (wk.obatch != 0) {
    const std::string file = ctext(wk.ofile, 20);
    if (!write_and_schedule(-2, file, schedule)) {
      status = -1;
      return;
    }
    append_msg(text, 9297);
    append(text, " " + file + " ");
    append_counts(text, wk.ocount, wk.ocopies);
    wk.obatch = 0;
    std::memset(wk.ofile, ' ', sizeof wk.ofile);
    wk.onamed = 0;
    wk.ocount = 0;
    wk.ocopies = 0;
  }
  if (schedule && wk.overlay != 0) {
    wk.overlay = 0;
    mn_show(0, 9020, 2);
    mn_show(1, 9020, 1);
  }
  int32_t n = 0;
  while (n < PLTW_LISTED && wk.listed[n] != 0) ++n;
  if (n > 0) {
    // The submitted mark, 40 characters, once for every listed row (one text per row when
    // the rows are redrawn, the first one for all rows otherwise).
    char native[1026];
    std::memset(native, 0, sizeof native);
    int32_t m = 9298;
    ntmsg(&m, native);
    char mark[40];
    std::memset(mark, ' ', sizeof mark);
    std::memcpy(mark, native, trimmed_len(native, 40));
    std::vector<char> marks(static_cast<std::size_t>(n) * 40);
    for (int32_t i = 0; i < n; ++i) std::memcpy(marks.data() + 40 * i, mark, 40);
    int32_t st = 0;
    dm_mlstat(n, wk.listed, 40, marks.data(), st);
  }
  std::memset(wk.listed, 0, sizeof wk.listed);
  text.push_back(TX_END);
  const int32_t bytes = static_cast<int32_t>(2 * (text.size() - 1));
  ml_list10a(9189, bytes, 1, text.data());
  status = 0;
}
