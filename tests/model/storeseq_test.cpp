// Random sequences of creation, component insertion, relations, view-set links, detaching,
// unrelating, deletion and compaction, with the model checker after every step and a
// plain shadow of the elements, their lists and their cascades as the oracle.
#include <algorithm>
#include <map>
#include <random>

#include "support/elstore_fixture.h"

namespace {

// Composites are stored as type 3010 and relation elements as 3008. With lines they are the types
// compare() looks for when it searches the store for leftovers.
enum Kind { kLine, kComp, kRel };

// Relations and view-set links are recorded on both ends, so a change to one node must be made on
// its partner too. Components are recorded on the composite only, which is why sdel() has to
// search for owners.
struct Node {
  Kind kind = kLine;
  std::vector<int32_t> words;  // line values
  std::vector<int32_t> comps;  // composite: components in order
  std::vector<int32_t> rels;   // related elements
  std::vector<int32_t> deps;   // view-set dependants (kind 2)
  std::vector<int32_t> drvs;   // view-set drivers (kind 2)
};

// Keeps the order of what remains, which matters because components are compared in order.
void erase_all(std::vector<int32_t>& v, int32_t x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

class StoreSeq : public ElStore {
 protected:
  // Keyed by the offset of the element header, the same number the store's lists hold.
  std::map<int32_t, Node> sh;
  // The fixed seed repeats the same sequence on each run with a given standard library, so a
  // reported step number can be reached again.
  std::mt19937 rng{2024};

  int32_t pick(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  }
  // Returns 0 when no element of the kind exists; 0 is free for this because element offsets start
  // at 1.
  int32_t any(Kind k) {
    std::vector<int32_t> v;
    for (auto& [off, n] : sh)
      if (n.kind == k) v.push_back(off);
    return v.empty() ? 0 : v[static_cast<std::size_t>(pick(0, static_cast<int32_t>(v.size()) - 1))];
  }
  ELEM_REF R(int32_t off) { return ELEM_REF{h, off}; }

  // What deletion takes with it: components of a composite, view-set dependants, a
  // composite left without components, a relation element left without relations.
  void sdel(int32_t x) {
    auto it = sh.find(x);
    if (it == sh.end()) return;
    // A copy, because the erase below destroys the node while its lists are still needed.
    Node n = it->second;
    // Erasing before following any list is what ends the recursion. Lines can drive each other: if
    // 1 and 2 are mutual dependants, sdel(1) calls sdel(2), which calls sdel(1) again and finds
    // nothing.
    sh.erase(it);
    for (auto c = n.comps.rbegin(); c != n.comps.rend(); ++c) sdel(*c);
    for (int32_t d : n.deps) sdel(d);
    for (int32_t d : n.deps)
      if (sh.count(d) != 0) erase_all(sh[d].drvs, x);
    for (int32_t d : n.drvs)
      if (sh.count(d) != 0) erase_all(sh[d].deps, x);
    // Owners are gathered first, since the recursive calls below erase entries and would upset a
    // loop over the map.
    std::vector<int32_t> owners;
    for (auto& [off, o] : sh)
      if (o.kind == kComp && std::count(o.comps.begin(), o.comps.end(), x) != 0)
        owners.push_back(off);
    for (int32_t o : owners) {
      // An earlier owner's deletion may have taken this one already, and sh[o] would then create
      // an empty node.
      if (sh.count(o) == 0) continue;
      erase_all(sh[o].comps, x);
      if (sh[o].comps.empty()) sdel(o);
    }
    for (int32_t q : n.rels) {
      if (sh.count(q) == 0) continue;
      erase_all(sh[q].rels, x);
      // Only relation elements go with their last relation; a line that loses its last one stays.
      if (sh[q].kind == kRel && sh[q].rels.empty()) sdel(q);
    }
  }

  // Zero words in a list read from the store do not count as entries.
  std::vector<int32_t> nonzero(std::vector<int32_t> v) {
    erase_all(v, 0);
    return v;
  }
  std::vector<int32_t> sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  std::vector<int32_t> vs(const ELEM_REF& e, int32_t code) {
    auto p = tm_props(e);
    auto it = p.find({code, 2});
    return it == p.end() ? std::vector<int32_t>{} : it->second.second;
  }

  // Returns the first difference found, or an empty string. The first loop finds elements the
  // store kept but the shadow dropped; the second finds lost elements and differing lists.
  std::string compare() {
    const int32_t* rec = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      int32_t t = el_gettype(R(off));
      bool ours = t == 3 || t == 3010 || t == 3008;
      if (alive(R(off)) && ours && sh.count(off) == 0) return "store keeps " + std::to_string(off);
    }
    for (auto& [off, n] : sh) {
      ELEM_REF e = R(off);
      std::string at = " at " + std::to_string(off);
      if (!alive(e)) return "store lost" + at;
      if (n.kind == kLine && comps(e) != n.words) return "values differ" + at;
      if (n.kind == kComp && nonzero(comps(e)) != n.comps) return "components differ" + at;
      // Relations and view-set links are compared as sorted lists, so their order is free, unlike
      // that of components.
      if (sorted(nonzero(rels(e))) != sorted(n.rels)) return "relations differ" + at;
      if (sorted(vs(e, 34000)) != sorted(n.deps)) return "dependants differ" + at;
      if (sorted(vs(e, 34001)) != sorted(n.drvs)) return "drivers differ" + at;
    }
    return "";
  }

  // An operation that finds no suitable element returns without a change; the caller still runs
  // both checks after it.
  void step(int op) {
    int32_t st = 0;
    switch (op) {
      case 0: {
        ELEM_REF l = line();
        Node n;
        n.words = comps(l);
        sh[l.off] = n;
        break;
      }
      case 1: {
        std::vector<ELEM_REF> cs;
        for (int k = pick(1, 3); k > 0; --k) {
          int32_t x = any(kLine);
          // A line drawn twice is left out, so three draws may give a composite of one or two
          // components.
          if (x != 0 &&
              std::none_of(cs.begin(), cs.end(), [&](const ELEM_REF& r) { return r.off == x; }))
            cs.push_back(R(x));
        }
        if (cs.empty()) return;
        ELEM_REF c = line(3010, 0, 0);
        el_insrels(c, static_cast<int32_t>(cs.size()), 0, cs.data(), st);
        ASSERT_EQ(st, 0);
        Node n;
        n.kind = kComp;
        for (auto& r : cs) n.comps.push_back(r.off);
        sh[c.off] = n;
        break;
      }
      case 2: {
        int32_t a = any(kLine), b = any(kLine);
        if (a == 0) return;
        int32_t d[8] = {3008, 0, 1, 0, 0, 0, 0, 0};
        ELEM_REF r{0, 0};
        int32_t idx = 0;
        el_create(d, 1, r, idx, st);
        Node n;
        n.kind = kRel;
        for (int32_t x : {a, b}) {
          // Both draws may give the same line, which then gets a single relation.
          if (x == 0 || std::count(n.rels.begin(), n.rels.end(), x) != 0) continue;
          relate(r, R(x));
          n.rels.push_back(x);
          sh[x].rels.push_back(r.off);
        }
        sh[r.off] = n;
        break;
      }
      case 3: {
        int32_t dep = any(kLine), drv = any(kLine);
        if (dep == 0 || dep == drv || drv == 0) return;
        // Self links and repeated links are left out, but the reverse of an existing link is
        // allowed, so rings of dependants do occur.
        if (std::count(sh[dep].drvs.begin(), sh[dep].drvs.end(), drv) != 0) return;
        ELEM_REF dr = R(drv);
        el_linkvset(3, 2, R(dep), 1, -1, &dr, st);
        ASSERT_EQ(st, 0);
        sh[dep].drvs.push_back(drv);
        sh[drv].deps.push_back(dep);
        break;
      }
      case 4: {
        if (sh.empty()) return;
        auto it = sh.begin();
        std::advance(it, pick(0, static_cast<int32_t>(sh.size()) - 1));
        int32_t x = it->first;
        el_delete(R(x), st);
        ASSERT_EQ(st, 0);
        // The shadow follows only after the store reported success.
        sdel(x);
        break;
      }
      case 5: {
        int32_t c = any(kComp);
        if (c == 0) return;
        // The list is never empty here, because a composite leaves the shadow along with its last
        // component.
        int32_t m = sh[c].comps[static_cast<std::size_t>(
            pick(0, static_cast<int32_t>(sh[c].comps.size()) - 1))];
        el_delmember(R(c), R(m), st);
        EXPECT_EQ(st, 0);
        erase_all(sh[c].comps, m);
        if (sh[c].comps.empty()) sh.erase(c);  // an emptied composite goes (no components to take)
        break;
      }
      case 6: {
        int32_t r = any(kRel);
        if (r == 0 || sh[r].rels.empty()) return;
        int32_t x = sh[r].rels[0];
        el_unrelate(R(r), R(x), st);
        EXPECT_EQ(st, 0);
        erase_all(sh[r].rels, x);
        erase_all(sh[x].rels, r);
        // A plain erase is enough: x has already dropped r, and no other list can name a relation
        // element.
        if (sh[r].rels.empty()) sh.erase(r);
        break;
      }
      default:
        // The shadow is left alone, so compaction must keep every offset and list as it was.
        PAKDAT(h, 0);
        break;
    }
  }
};

TEST_F(StoreSeq, CheckerAndShadowAgreeAfterEveryStep) {
  // Out of a total of 20, creating a line has 6 and deleting has 4, so the store keeps gaining
  // elements to work on while deletions stay frequent.
  const int weights[8] = {6, 2, 2, 3, 4, 1, 1, 1};
  std::discrete_distribution<int> ops(std::begin(weights), std::end(weights));
  for (int i = 0; i < 3000; ++i) {
    int op = ops(rng);
    step(op);
    // A failed ASSERT inside step() leaves only that function, so the loop has to stop itself.
    if (HasFatalFailure()) return;
    ASSERT_EQ(check(), "") << "step " << i << " op " << op;
    ASSERT_EQ(compare(), "") << "step " << i << " op " << op;
  }
}

}  // namespace
