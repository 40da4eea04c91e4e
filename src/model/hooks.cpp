// Model event hooks: the hook table, registration and the running of an event's chain.
#include "model/hooks.h"

#include <new>
#include <vector>

#include "base/arena.h"

MD_HOOKS md_hooks;

namespace {
// While a chain is being run, removed nodes are unlinked but kept until the outermost run
// ends, so a routine may remove any routine, also the one to be called next.
int32_t run_depth = 0;
std::vector<MD_HOOKNODE*> retired;

void release_retired() {
  for (MD_HOOKNODE* node : retired) arena_free(arena_addr(node));
  retired.clear();
}
}  // namespace

void md_hookstart() {
  md_hooks = MD_HOOKS{0, 0, nullptr};
  run_depth = 0;
  retired.clear();
}

void md_hookinit(const int32_t& count, int32_t& status) {
  if (md_hooks.init != 0) {
    status = 2;
    return;
  }
  if (count < 1) {
    status = 1;
    return;
  }
  const addr32 a = arena_calloc(static_cast<std::size_t>(count) * sizeof(MD_HOOKNODE*));
  if (a == 0) {
    status = 4;
    return;
  }
  md_hooks.chains = arena_as<MD_HOOKNODE*>(a);
  md_hooks.count = count;
  md_hooks.init = 1;
  status = 0;
}

namespace {
bool bad_event(int32_t event) {
  return md_hooks.init == 0 || event < 0 || event >= md_hooks.count;
}
}  // namespace

void md_hookadd(const int32_t& event, const MD_HOOKFN& routine, int32_t& status) {
  if (bad_event(event)) {
    status = 1;
    return;
  }
  const addr32 a = arena_alloc(sizeof(MD_HOOKNODE));
  if (a == 0) {
    status = 4;
    return;
  }
  auto* node = new (arena_ptr(a)) MD_HOOKNODE{md_hooks.chains[event], routine};
  md_hooks.chains[event] = node;
  status = 0;
}

void md_hookdel(const int32_t& event, const MD_HOOKFN& routine, int32_t& status) {
  if (bad_event(event)) {
    status = 1;
    return;
  }
  for (MD_HOOKNODE** link = &md_hooks.chains[event]; *link != nullptr; link = &(*link)->next) {
    MD_HOOKNODE* node = *link;
    if (node->fn == routine) {
      *link = node->next;
      if (run_depth > 0) {
        node->fn = nullptr;  // its next link stays, for a run standing on it
        retired.push_back(node);
      } else {
        arena_free(arena_addr(node));
      }
      status = 0;
      return;
    }
  }
  status = 3;
}

void md_hookrun(const int32_t& event, const int32_t& c1, int32_t* a1, const int32_t& c2,
                int32_t* a2, const int32_t& c3, int32_t* a3, int32_t& status) {
  if (bad_event(event)) {
    status = 1;
    return;
  }
  // A routine may register further routines (they go to the head and are not called in
  // this run), raise events, or remove routines: removed nodes are skipped and released
  // when the outermost run ends.
  struct Run {
    Run() { ++run_depth; }
    ~Run() {
      if (--run_depth == 0) release_retired();
    }
  } run;  // also when a routine throws
  MD_HOOKNODE* node = md_hooks.chains[event];
  while (node != nullptr) {
    MD_HOOKNODE* next = node->next;
    if (node->fn != nullptr) node->fn(c1, a1, c2, a2, c3, a3);
    node = next;
  }
  status = 0;
}
