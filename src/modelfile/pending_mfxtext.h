// Model-file services of the layers and symbols work that the model copy calls.
// pending: the text string reader stands in until the text subsystem gives one. The
// dimension text split and join and the text box (mf_upg_w10, mf_upg_w11) and the
// parametric dimension notes (pa_dimparam) are in mfdimtext.h, the text mirror
// (mf_txtmirror) in mfsymhelp.h.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfdimtext.h"
#include "modelfile/mfsymhelp.h"
#include "modelfile/mfupgview.h"
#include "ui/text16.h"

// The text of a text element (0-ended; room TXT_TEXTMAX + 1 units), len its unit count.
void mf_txtstring(const ELEM_REF& ref, TEXT16* text, int32_t& len);
