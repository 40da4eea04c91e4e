// Model-file services of the layers and symbols work that the model copy calls.
// pending: these stand in until the layers and symbols routines join: mf_upg_w10 splits and
// joins a text at its value delimiters, mf_upg_w11 gives an unrotated box from the text
// point and sizes. The text mirror (mf_txtmirror) is in mfsymhelp.h and the parametric
// dimension notes (pa_dimparam) in mfdimtext.h.
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"
#include "modelfile/mfdimtext.h"
#include "modelfile/mfsymhelp.h"
#include "modelfile/mfupgview.h"
#include "ui/text16.h"

constexpr int32_t MF_PIECELEN = 257;
// Mode 2 joins five pieces into the element's text; other modes split it into five pieces
// (leading text, first group, middle text, second group, trailing text).
void mf_upg_w10(const int32_t& mode, const ELEM_REF& ref, int32_t* counts, TEXT16* pieces,
                int32_t& status);
// The four corners of a text element's box.
void mf_upg_w11(const ELEM_REF& ref, double* box, int32_t& status);
// The text of a text element.
void mf_txtstring(const ELEM_REF& ref, TEXT16* text, int32_t& len);
