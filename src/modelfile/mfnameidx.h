// The name index of the numbered-name families (groups 3012 with layer records 17000, and
// groups 3013 / layer records 17020 per subtype) of a model, for mf_uniqname: the names of
// the family by whole name, by the text after the number and by each prefix of that text,
// each list in the family's walk order with its highest number.
#pragma once

#include <cstdint>
#include <string>

#include "model/mdtab.h"

struct MF_UNIQRESULT {
  bool taken = false;
  int64_t cand = 1;
};

// A batch of namings (a copy of many elements): while one is open, mf_uniqname answers
// from the index. Inside a batch the family's names change only through mf_openel6, and
// elements are added or deleted freely (the index follows additions at the array's end and
// is rebuilt after any other change of the arrays). Batches nest; the last end drops the
// index.
void mf_nameidx_begin();
void mf_nameidx_end();
// The scan of mf_uniqname over the family of type/sub in model h: the base (20 characters)
// compared over L characters, the candidate starting at cand. False when the index cannot
// answer (no batch, or a numbered base): the caller scans.
bool mf_nameidx_scan(int32_t h, int32_t type, int32_t sub, const std::string& base, int32_t L,
                     MF_UNIQRESULT& r);
// Whether an element of the family bears the 20-character name: 1 or 0; -1 when the
// index cannot answer.
int32_t mf_nameidx_taken(int32_t h, int32_t type, int32_t sub, const std::string& name);
// The element was (re)named: its entry follows.
void mf_nameidx_renamed(const ELEM_REF& e);
