// Next-element iteration: ctx_next and its four walks (owner walk in element mode and in
// filter mode, the element reference list, the list of root entry 12), the owner walk by
// view scope, the model walk by model scope and the element tests of a context.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// -1 and the next element the current context selects after prev; 0 and (0, 0) at the
// end. prev (0, 0) or (handle, 0) starts the walk. The returned element's model is current.
int32_t ctx_next(const ELEM_REF& prev, ELEM_REF& next);
// 1 and the next owner the view scope admits over the models of the model scope; 0 at
// the end. prev (0, 0) starts with the first model.
int32_t ctx_nextrel(const ELEM_REF& prev, ELEM_REF& next);
// 1 and the next model of the model scope, made current; 0 at the end (the first model
// visited made current again). prev 0 starts.
int32_t ctx_nextmdl(const int32_t& prev, int32_t& next);
// 1 when the element passes the tests, else 0 (status 1).
int32_t el_ctxmatch(const ELEM_REF& e, const int32_t* kinds, const int32_t& mscope,
                    const int32_t& vscope, const int32_t& mview, const int32_t& filter,
                    int32_t& status);
// Status 0 when the element passes the pick context (or the pick-kind record while its
// flag is 1), else 1; a passing element's handle takes page byte 0 when its page shares
// the current page's block.
void el_ctxfilt(ELEM_REF& e, int32_t& status);
