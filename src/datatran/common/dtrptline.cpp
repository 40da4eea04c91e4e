#include "datatran/common/dtrptline.h"

#include <cstring>

#include "base/fileunit.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtmsgtext.h"
#include "modelfile/text/mffmttxt.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/msgparm.h"

namespace {

char line[DT_RPTLINE];

int32_t severity(char c) {
  switch (c) {
    case 'E':
      return DT_SEVERR;
    case 'W':
      return DT_SEVWARN;
    case 'N':
      return DT_SEVNOTE;
    default:
      return 0;
  }
}

}  // namespace

const char* dt_rptlast() {
  return line;
}

void dt_rptline(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& /*word*/, const int32_t& count,
                const int32_t& kind, const int32_t* ints, const char* texts, const double* reals,
                const int32_t& width) {
  if (kind < 0 || kind > 3) return;
  // Every formatter writes into room of its own size; the line takes what fits.
  static char native[CV_MAXBYTES + 2];
  native[0] = '\0';
  int32_t n = count < 0 ? 0 : count;
  int32_t m = msg;
  switch (kind) {
    case 0:
      ntmsg(&m, native);
      break;
    case 1:
      if (ints == nullptr) n = 0;
      ms_show10b(msg, n, ints, native);
      break;
    case 2:
      if (reals == nullptr) n = 0;
      dt_msgtext(msg, n, reals, native);
      break;
    default:
      // The texts are values of the message's parameters, never part of a format.
      if (texts == nullptr || width < 1) n = 0;
      mf_fmttxtv(msg, n > 10 ? 10 : n, texts, native, static_cast<int32_t>(sizeof native), 0,
                 width < 1 ? 1 : width);
      break;
  }
  native[sizeof native - 1] = '\0';
  const std::size_t len = strnlen(native, static_cast<std::size_t>(DT_RPTLINE - 1));
  std::memcpy(line, native, len);
  line[len] = '\0';
  const int32_t code = len >= 8 ? severity(line[7]) : 0;
  if (code != 0 && code < DTCOM.worst) DTCOM.worst = code;
  // No report file open (unit word 0 or none): the line is kept, not written.
  if (rpt.report == 0 || rpt.report == FU_NOFILE) return;
  int32_t st = 0;
  sys_bufio(rpt.report, line, static_cast<int32_t>(len), 1, 0, st, 3, 1, 1);
}

void dt_rptline3(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word, const int32_t& count,
                 const double* reals) {
  const int32_t zero = 0;
  const char blank = ' ';
  dt_rptline(msg, rpt, word, count, 2, &zero, &blank, reals, 1);
}
