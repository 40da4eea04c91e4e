/*
 * Finds the four box corners of a text element through the text display kernel. txt_boxcorners
 * reads the text record and passes its status and buffers on to txt_boxfrom, which a caller that
 * has already read the record can enter directly; a failed read is turned into the point fallback
 * there.
 */
#include "modelfile/text/mftxtbox.h"

#include "annotation/txtattr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"

void txt_boxcorners(const ELEM_REF& e, double corners[8]) {
  double origin[2] = {0.0, 0.0};
  TXT_ATTRW attr{};
  int32_t bytes = 0, st = 0;
  // Room for the longest text, left unfilled: the reading writes the units and their end.
  TEXT16 text[TXT_TEXTMAX + 1];
  txt_getattr(origin, attr, bytes, text, e, st);
  txt_boxfrom(e, st, origin, attr.data(), bytes, text, corners);
}

void txt_boxfrom(const ELEM_REF& e, const int32_t& status, const double* origin,
                 const int32_t* attrs, const int32_t& bytes, const TEXT16* text,
                 double corners[8]) {
  if (status == 0) {
    const int32_t box_mode = 1;
    el_txtbox(&box_mode, origin, attrs, bytes, text, corners);
    return;
  }
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  double p[2] = {0.0, 0.0};
  // With fewer than two values the point stays (0, 0), so corners is filled either way.
  if (n >= 2) el_getpts(e, 2, 0, p);
  for (int k = 0; k < 4; ++k) {
    corners[2 * k] = p[0];
    corners[2 * k + 1] = p[1];
  }
}

void txt_boxpts(const ELEM_REF& e, double corners[8]) {
  txt_boxcorners(e, corners);
}
