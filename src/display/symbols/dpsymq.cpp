// The masking queues of the symbol display (definition and fill structures in build order),
// the structure-existence test and the modelling-clipping and data-record calls.
#include <deque>

#include "display/dpstruct.h"
#include "display/symbols/dpsym.h"
#include "phigs/phigs.h"

namespace {

struct SymNode {
  int32_t model, pos, id;
};
// New nodes go to the back and are taken from the front, so structures come out in the order they
// were queued.
std::deque<SymNode> q_def, q_fill;

void pop(std::deque<SymNode>& q, int32_t& model, int32_t& pos, int32_t& id) {
  // Popping an empty queue answers "none": the callers then compute the id themselves.
  if (q.empty()) {
    model = pos = id = 0;
    return;
  }
  model = q.front().model;
  pos = q.front().pos;
  id = q.front().id;
  q.pop_front();
}

}  // namespace

void dp_symq1clear() {
  q_def.clear();
}
void dp_symq2clear() {
  q_fill.clear();
}
void dp_symq1add(const int32_t& model, const int32_t& pos, const int32_t& id) {
  q_def.push_back(SymNode{model, pos, id});
}
void dp_symq2add(const int32_t& model, const int32_t& pos, const int32_t& id) {
  q_fill.push_back(SymNode{model, pos, id});
}
void dp_symq1pop(int32_t& model, int32_t& pos, int32_t& id) {
  pop(q_def, model, pos, id);
}
void dp_symq2pop(int32_t& model, int32_t& pos, int32_t& id) {
  pop(q_fill, model, pos, id);
}

void dp_symq1first(int32_t& id, int32_t& model, int32_t& pos) {
  id = model = pos = 0;
  if (q_def.empty()) return;
  id = q_def.front().id;
  model = q_def.front().model;
  pos = q_def.front().pos;
}

void dp_symq1after(const int32_t& after, int32_t& id, int32_t& model, int32_t& pos) {
  id = model = pos = 0;
  // Starting at the size makes an unknown id end in the zero answer, like the last node. If an id
  // is queued twice, its last node counts: with ids 5, 8, 9, after 5 comes 8; with 5, 8, 5 nothing
  // follows 5.
  size_t last = q_def.size();
  for (size_t k = 0; k < q_def.size(); ++k)
    if (q_def[k].id == after) last = k;
  if (last + 1 >= q_def.size()) return;
  id = q_def[last + 1].id;
  model = q_def[last + 1].model;
  pos = q_def[last + 1].pos;
}

void dp_symq1find(const int32_t& id, int32_t& model, int32_t& pos) {
  // The first node of that id is taken, where dp_symq1after takes the last. Model 0 means not
  // found, and the text display then treats the structure as having no definition.
  model = pos = 0;
  for (const SymNode& n : q_def)
    if (n.id == id) {
      model = n.model;
      pos = n.pos;
      return;
    }
}

int32_t dp_symq1size() {
  return static_cast<int32_t>(q_def.size());
}
int32_t dp_symq2size() {
  return static_cast<int32_t>(q_fill.size());
}

void dp_strnew(const int32_t& id, int32_t& flag) {
  int32_t st = 0;
  // Inquiry status 0 stands for a structure that does not exist.
  gi_pqstst(id, st);
  flag = st == 0 ? 1 : 0;
}

void gi_psmcv(const int32_t& op, const int32_t& nhs, const float* halfsp) {
  // The binding takes its scalars by address, which these wrappers hide from callers.
  psmcv(&op, &nhs, halfsp);
}
void gi_psmcli(const int32_t& ind) {
  psmcli(&ind);
}
void gi_purec(const int32_t& ldr, const int32_t* rec, const int32_t& iil, const int32_t& irl,
              int32_t& err, int32_t& il, int32_t* ia, int32_t& rl, float* ra) {
  // No strings are requested, but the call still needs somewhere to put its string results.
  const int32_t isl = 0;
  int32_t sl = 0, lstr = 0;
  char str[4] = {};
  purec(&ldr, rec, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, &lstr, str);
}

void dp_symstart() {
  q_def.clear();
  q_fill.clear();
  // The depth counter rests at 1, not 0, so it must be set before the first instance is written.
  crd_depth = 1;
}
