// The element store against a plain vector: the same edits at scattered and at
// repeated places must leave the same sequence, indexing and iteration included. The values
// are vectors, which a move onto themselves would empty.
#include "phigs/gap_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace phigs_test {
namespace {

using phigs_impl::GapStore;
using Val = std::vector<int>;

void expect_same(const GapStore<Val>& g, const std::vector<Val>& v) {
  ASSERT_EQ(g.size(), v.size());
  EXPECT_EQ(g.empty(), v.empty());
  for (size_t k = 0; k < v.size(); ++k) EXPECT_EQ(g[k], v[k]) << "at " << k;
  std::vector<Val> walked;
  for (const Val& s : g) walked.push_back(s);
  EXPECT_EQ(walked, v);
  EXPECT_EQ(g.to_vector(), v);
  std::vector<Val> by_runs;
  for (size_t k = 0; k < g.run_count(); ++k) {
    const auto vals = g.values(k);
    EXPECT_FALSE(vals.empty()) << "run " << k;
    by_runs.insert(by_runs.end(), vals.begin(), vals.end());
  }
  EXPECT_EQ(by_runs, v);
}

TEST(GapStoreTest, MixedEditsMatchAVector) {
  GapStore<Val> g;
  std::vector<Val> v;
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return n == 0 ? 0u : (seed >> 8) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    size_t n = v.size();
    switch (next(5)) {
      case 0:
      case 1: {  // one insert anywhere, the ends included
        size_t pos = next(static_cast<uint32_t>(n + 1));
        Val s{step, 0};
        g.insert(pos, s);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), s);
        break;
      }
      case 2: {  // several copies at once
        size_t pos = next(static_cast<uint32_t>(n + 1));
        std::vector<Val> items(next(40), Val{step, 1});
        g.insert(pos, items);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), items.begin(), items.end());
        break;
      }
      case 3: {  // a range, possibly empty
        size_t a = next(static_cast<uint32_t>(n + 1));
        size_t b = a + next(static_cast<uint32_t>(n - a + 1));
        g.erase(a, b);
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(a),
                v.begin() + static_cast<std::ptrdiff_t>(b));
        break;
      }
      default: {  // overwrite through the index
        if (n == 0) break;
        size_t pos = next(static_cast<uint32_t>(n));
        g[pos] = Val{step, 2};
        v[pos] = g[pos];
        break;
      }
    }
    if (step % 97 == 0) expect_same(g, v);
  }
  expect_same(g, v);
  g.clear();
  v.clear();
  expect_same(g, v);
  g.insert(0, Val{-1});
  v.push_back(Val{-1});
  expect_same(g, v);
}

TEST(GapStoreTest, EditsAtOneFrontPlaceKeepOrder) {
  GapStore<Val> g;
  for (int k = 0; k < 100; ++k) g.insert(0, Val{k});
  ASSERT_EQ(g.size(), 100u);
  EXPECT_EQ(g[0], Val{99});
  EXPECT_EQ(g[99], Val{0});
  for (int k = 0; k < 50; ++k) g.erase(0, 1);
  ASSERT_EQ(g.size(), 50u);
  EXPECT_EQ(g[0], Val{49});
  EXPECT_EQ(g[49], Val{0});
  g.erase(10, 10);  // empty range: nothing removed
  g.erase(20, 5);   // reversed range: nothing removed
  EXPECT_EQ(g.size(), 50u);
}

// Whatever the fill of the buffer (a full one included, where the gap is empty), an edit away
// from the gap keeps every other value.
TEST(GapStoreTest, EditsAfterAppendsOfEverySize) {
  for (int n = 1; n <= 70; ++n) {
    for (int at : {0, n / 2, n - 1}) {
      GapStore<Val> g;
      std::vector<Val> v;
      for (int k = 0; k < n; ++k) {
        g.insert(g.size(), Val{k});
        v.push_back(Val{k});
      }
      g.erase(static_cast<size_t>(at), static_cast<size_t>(at) + 1);
      v.erase(v.begin() + at);
      expect_same(g, v);
      g.insert(static_cast<size_t>(at) / 2, Val{-at});
      v.insert(v.begin() + at / 2, Val{-at});
      expect_same(g, v);
    }
  }
}

// Keyed values: {1, key} has the key, anything else none.
struct TagKeys {
  static bool key(const Val& v, uint64_t& k) {
    if (v.size() < 2 || v[0] != 1) return false;
    k = static_cast<uint64_t>(v[1]);
    return true;
  }
};
using Keyed = GapStore<Val, TagKeys>;

// The first position from `from` on whose value has key k, by walking a plain vector.
size_t scan(const std::vector<Val>& v, int k, size_t from) {
  for (size_t p = from; p < v.size(); ++p)
    if (v[p].size() >= 2 && v[p][0] == 1 && v[p][1] == k) return p;
  return Keyed::npos;
}

void expect_finds(const Keyed& g, const std::vector<Val>& v, int keys) {
  ASSERT_EQ(g.size(), v.size());
  for (size_t k = 0; k < v.size(); ++k) ASSERT_EQ(g[k], v[k]) << "at " << k;
  for (int k = 0; k < keys; ++k)
    for (size_t from = 0; from <= v.size() + 1; ++from)
      ASSERT_EQ(g.find(static_cast<uint64_t>(k), from), scan(v, k, from))
          << "key " << k << " from " << from;
}

// The index of a keyed store follows every kind of edit: values inserted one by one and in
// runs, ranges erased, values replaced by keyed and unkeyed ones, in front of, at and behind
// the gap; every search from every position agrees with a walk of a plain vector.
TEST(GapStoreTest, KeyedSearchesMatchAWalk) {
  Keyed g;
  std::vector<Val> v;
  uint32_t seed = 11;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return n == 0 ? 0u : (seed >> 8) % n;
  };
  constexpr int kKeys = 6;
  auto value = [&](int step) {
    return next(3) == 0 ? Val{0, step} : Val{1, static_cast<int>(next(kKeys)), step};
  };
  for (int step = 0; step < 2500; ++step) {
    const size_t n = v.size();
    switch (next(6)) {
      case 0:
      case 1: {
        const size_t pos = next(4) == 0 ? next(static_cast<uint32_t>(n + 1)) : n / 2;
        const Val x = value(step);
        g.insert(pos, x);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), x);
        break;
      }
      case 2: {
        const size_t pos = next(static_cast<uint32_t>(n + 1));
        std::vector<Val> items;
        for (uint32_t k = next(12); k > 0; --k) items.push_back(value(step));
        g.insert(pos, items);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), items.begin(), items.end());
        break;
      }
      case 3: {
        const size_t a = next(static_cast<uint32_t>(n + 1));
        const size_t b = a + next(static_cast<uint32_t>(std::min<size_t>(n - a, 8) + 1));
        g.erase(a, b);
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(a),
                v.begin() + static_cast<std::ptrdiff_t>(b));
        break;
      }
      default: {
        if (n == 0) break;
        const size_t pos = next(static_cast<uint32_t>(n));
        const Val x = value(step);
        g.replace(pos, x);
        v[pos] = x;
        break;
      }
    }
    if (step % 50 == 0) expect_finds(g, v, kKeys);
  }
  expect_finds(g, v, kKeys);
  g.clear();
  v.clear();
  expect_finds(g, v, kKeys);
}

// A buffer filled exactly (no gap) and then edited away from where the gap was.
TEST(GapStoreTest, KeyedSearchesAfterAppendsOfEverySize) {
  for (int n = 1; n <= 70; ++n) {
    for (int at : {0, n / 2, n - 1}) {
      Keyed g;
      std::vector<Val> v;
      for (int k = 0; k < n; ++k) {
        const Val x{1, k % 3, k};
        g.insert(g.size(), x);
        v.push_back(x);
      }
      g.erase(static_cast<size_t>(at), static_cast<size_t>(at) + 1);
      v.erase(v.begin() + at);
      expect_finds(g, v, 3);
      g.insert(static_cast<size_t>(at) / 2, Val{1, 2, -at});
      v.insert(v.begin() + at / 2, Val{1, 2, -at});
      expect_finds(g, v, 3);
    }
  }
}

// The edges of the index: an empty store; the gap moved to either end and back, so that
// every keyed value crosses it both ways; values of one key on both sides of the gap when
// the buffer grows; keys whose values come and go until one value or none is left.
TEST(GapStoreTest, KeyedSearchesAtTheEdgesOfTheGap) {
  Keyed g;
  std::vector<Val> v;
  expect_finds(g, v, 3);
  g.erase(0, 0);
  expect_finds(g, v, 3);
  for (int k = 0; k < 40; ++k) {
    const Val x{1, k % 3, k};
    g.insert(g.size(), x);
    v.push_back(x);
  }
  const size_t n = v.size();
  // Every value crosses to the back, then to the front, then halfway again.
  for (size_t at : {size_t{0}, n, size_t{0}, n / 2, n, n / 3}) {
    g.insert(at, Val{1, 1, -1});
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), Val{1, 1, -1});
    expect_finds(g, v, 3);
    g.erase(at, at + 1);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
    expect_finds(g, v, 3);
  }
  // Growth with the gap in the middle: the values behind it move.
  for (int k = 0; k < 200; ++k) {
    const size_t at = v.size() / 2;
    const Val x{1, k % 2, 1000 + k};
    g.insert(at, x);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), x);
    if (k % 37 == 0) expect_finds(g, v, 3);
  }
  expect_finds(g, v, 3);
  // Key 2 taken away value by value from the front: its list shrinks to one and to none.
  for (size_t p = 0; p < v.size();) {
    if (scan(v, 2, p) != p) {
      ++p;
      continue;
    }
    g.replace(p, Val{0, static_cast<int>(p)});
    v[p] = Val{0, static_cast<int>(p)};
    if (scan(v, 2, 0) == Keyed::npos || scan(v, 2, scan(v, 2, 0) + 1) == Keyed::npos)
      expect_finds(g, v, 3);
  }
  expect_finds(g, v, 3);
  // Everything erased from behind the gap and from in front of it.
  g.erase(v.size() / 2, v.size());
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  expect_finds(g, v, 3);
  g.erase(0, v.size());
  v.clear();
  expect_finds(g, v, 3);
  g.insert(0, Val{1, 0, 7});
  v.insert(v.begin(), Val{1, 0, 7});
  expect_finds(g, v, 3);
}

// Runs of at most four values.
struct RunKeys : TagKeys {
  static constexpr size_t kRun = 4;
};
using Cut = GapStore<Val, RunKeys>;

template <typename F>
void for_each_run(const Cut& g, F f) {
  for (size_t k = 0; k < g.run_count(); ++k) {
    const auto r = g.run(k);
    f(r.first, r.last, r.version);
  }
}

// The runs cover the positions in order, each with one to four values, and not many more of
// them than the values need; a version seen before names the same values as then.
void expect_runs(const Cut& g, const std::vector<Val>& v,
                 std::map<uint64_t, std::vector<Val>>& seen) {
  size_t at = 0, runs = 0;
  size_t run = 0;
  for_each_run(g, [&](size_t first, size_t last, uint64_t version) {
    ASSERT_EQ(first, at);
    const auto vals = g.values(run++);
    ASSERT_TRUE(std::equal(vals.begin(), vals.end(), v.begin() + static_cast<std::ptrdiff_t>(first),
                           v.begin() + static_cast<std::ptrdiff_t>(last)))
        << "run at " << first;
    ASSERT_GT(last, first);
    ASSERT_LE(last - first, RunKeys::kRun);
    const std::vector<Val> values(v.begin() + static_cast<std::ptrdiff_t>(first),
                                  v.begin() + static_cast<std::ptrdiff_t>(last));
    auto [it, fresh] = seen.try_emplace(version, values);
    if (!fresh) {
      ASSERT_EQ(it->second, values) << "version " << version << " at " << first;
    }
    at = last;
    ++runs;
  });
  ASSERT_EQ(at, v.size());
  EXPECT_EQ(runs, g.run_count());
  EXPECT_LE(runs, v.size() / 2 + 8);
}

// Every kind of edit at scattered places, and touch: the runs stay a partition of the
// values, and a run keeps its version exactly while its values stay the same values.
TEST(GapStoreTest, RunVersionsChangeWithTheirValues) {
  Cut g;
  std::vector<Val> v;
  std::map<uint64_t, std::vector<Val>> seen;
  uint32_t seed = 3;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return n == 0 ? 0u : (seed >> 8) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    const size_t n = v.size();
    const size_t pos = next(3) == 0 ? next(static_cast<uint32_t>(n + 1)) : n / 3;
    switch (next(7)) {
      case 0:
      case 1:
        g.insert(pos, Val{1, step % 5, step});
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), Val{1, step % 5, step});
        break;
      case 2: {
        std::vector<Val> items;
        for (uint32_t k = next(9); k > 0; --k) items.push_back(Val{0, step, static_cast<int>(k)});
        g.insert(pos, items);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), items.begin(), items.end());
        break;
      }
      case 3: {
        const size_t b = std::min(n, pos + next(7));
        g.erase(pos, b);
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(pos),
                v.begin() + static_cast<std::ptrdiff_t>(b));
        break;
      }
      case 4:
        if (pos < n) {
          g.replace(pos, Val{2, step});
          v[pos] = Val{2, step};
        }
        break;
      case 5:
        if (pos < n) {
          // A touched run takes a version never seen: its values are those of no other.
          uint64_t before = 0, after = 0;
          auto version_at = [&](uint64_t& out) {
            for_each_run(g, [&](size_t first, size_t last, uint64_t version) {
              if (first <= pos && pos < last) out = version;
            });
          };
          version_at(before);
          g.touch(pos);
          version_at(after);
          EXPECT_NE(before, after);
          EXPECT_EQ(seen.count(after), 0u);
        }
        break;
      default: {  // the gap moves far: the runs it passes keep their versions
        auto versions = [&] {
          std::set<uint64_t> out;
          for_each_run(g, [&](size_t, size_t, uint64_t version) { out.insert(version); });
          return out;
        };
        const std::set<uint64_t> before = versions();
        const size_t far = next(static_cast<uint32_t>(n + 1));
        g.insert(far, Val{3, step});
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(far), Val{3, step});
        size_t kept = 0;
        for (uint64_t version : versions()) kept += before.count(version);
        EXPECT_GE(kept + 6, before.size());
        break;
      }
    }
    expect_runs(g, v, seen);
    if (HasFatalFailure()) return;
  }
  g.clear();
  v.clear();
  expect_runs(g, v, seen);
}

// Runs of at most kRun values, for the tables below.
template <size_t N>
struct SmallRuns : TagKeys {
  static constexpr size_t kRun = N;
};

// One sequence of edits: how far apart its edits fall and how large they are.
struct EditPlan {
  const char* name;
  uint32_t seed;
  int steps;
  uint32_t jump;     // 1 in `jump` edits moves the element pointer to a random place
  uint32_t batch;    // largest count of values inserted at once
  uint32_t span;     // largest count of values erased at once
  uint32_t inserts;  // of 10 edits, how many insert (the others erase or replace)
};

const EditPlan kPlans[] = {
    {"far apart, single values", 21, 4000, 1, 1, 1, 6},
    {"far apart, batches and ranges", 22, 3000, 1, 40, 40, 5},
    {"at one place, then far", 23, 4000, 30, 3, 3, 6},
    {"growing by appends", 24, 3000, 1000000, 1, 1, 9},
    {"shrinking in ranges", 25, 3000, 2, 90, 30, 4},
    {"one value at a time, ends", 26, 4000, 1, 1, 1, 5},
};

// A model of a structure: the values in a plain vector and an element pointer (the position
// after which the next value goes in). The store takes the same edits; after each the value
// at the pointer, a sample of positions, every label search from the pointer and the runs'
// first and last positions are compared with the model's.
template <size_t N>
void play(const EditPlan& plan) {
  using Store = GapStore<Val, SmallRuns<N>>;
  SCOPED_TRACE(plan.name);
  SCOPED_TRACE(N);
  Store g;
  std::vector<Val> v;
  size_t ep = 0;  // values [0, ep) lie before the pointer
  uint32_t seed = plan.seed;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return n == 0 ? 0u : (seed >> 8) % n;
  };
  constexpr int kKeys = 5;
  auto value = [&](int step, int k) {
    return next(3) == 0 ? Val{0, step, k} : Val{1, static_cast<int>(next(kKeys)), step, k};
  };
  for (int step = 0; step < plan.steps; ++step) {
    if (next(plan.jump) == 0) ep = next(static_cast<uint32_t>(v.size() + 1));
    const uint32_t what = next(10);
    if (what < plan.inserts || v.empty()) {
      const size_t count = 1 + next(plan.batch);
      if (count == 1) {
        const Val x = value(step, 0);
        g.insert(ep, x);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(ep), x);
      } else {
        std::vector<Val> items;
        for (size_t k = 0; k < count; ++k) items.push_back(value(step, static_cast<int>(k)));
        g.insert(ep, items);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(ep), items.begin(), items.end());
      }
      ep += count;
    } else if (what < 9 && ep > 0) {  // the values before the pointer go
      const size_t count = std::min<size_t>(ep, 1 + next(plan.span));
      g.erase(ep - count, ep);
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(ep - count),
              v.begin() + static_cast<std::ptrdiff_t>(ep));
      ep -= count;
    } else if (ep > 0) {
      const Val x = value(step, -1);
      g.replace(ep - 1, x);
      v[ep - 1] = x;
    }
    ASSERT_EQ(g.size(), v.size()) << "step " << step;
    if (ep > 0) {
      ASSERT_EQ(g[ep - 1], v[ep - 1]) << "step " << step;
    }
    for (int k = 0; k < 3 && !v.empty(); ++k) {
      const size_t p = next(static_cast<uint32_t>(v.size()));
      ASSERT_EQ(g[p], v[p]) << "step " << step << " at " << p;
    }
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(g.find(static_cast<uint64_t>(k), ep), scan(v, k, ep))
          << "step " << step << " key " << k;
    if (step % 16 == 0) {
      // The runs: a partition of the positions, none longer than N, no two neighbours that
      // would fit in one.
      size_t at = 0;
      for (size_t k = 0; k < g.run_count(); ++k) {
        const auto r = g.run(k);
        ASSERT_EQ(r.first, at) << "step " << step << " run " << k;
        ASSERT_GT(r.last, r.first);
        ASSERT_LE(r.last - r.first, N);
        ASSERT_EQ(g.version(k), r.version) << "step " << step << " run " << k;
        // The run's values are the model's at its positions.
        const auto vals = g.values(k);
        ASSERT_TRUE(std::equal(vals.begin(), vals.end(),
                               v.begin() + static_cast<std::ptrdiff_t>(r.first),
                               v.begin() + static_cast<std::ptrdiff_t>(r.last)))
            << "step " << step << " run " << k;
        if (k > 0) {
          ASSERT_GT(r.last - g.run(k - 1).first, N) << "step " << step << " run " << k;
        }
        at = r.last;
      }
      ASSERT_EQ(at, v.size());
    }
    if (step % 256 == 0) {
      for (size_t p = 0; p < v.size(); ++p) ASSERT_EQ(g[p], v[p]) << "step " << step;
      ASSERT_EQ(g.to_vector(), v);
      std::vector<Val> walked;
      for (const Val& x : g) walked.push_back(x);
      ASSERT_EQ(walked, v);
      for (int k = 0; k < kKeys; ++k)
        for (size_t from = 0; from <= v.size(); from += 1 + v.size() / 64)
          ASSERT_EQ(g.find(static_cast<uint64_t>(k), from), scan(v, k, from));
    }
  }
  ASSERT_EQ(g.to_vector(), v);
}

// Edits far apart and near, single and in batches, against the model, for several run
// lengths (so that runs are cut and joined at every size).
TEST(GapStoreTest, RunsOfEditsMatchAVectorModel) {
  for (const EditPlan& plan : kPlans) {
    play<2>(plan);
    play<3>(plan);
    play<4>(plan);
    play<16>(plan);
    play<128>(plan);
    if (HasFatalFailure()) return;
  }
}

// Many values of one key spread over runs that are cut and joined: every search from every
// position finds the next of them.
TEST(GapStoreTest, OneKeyAcrossManyRuns) {
  GapStore<Val, SmallRuns<4>> g;
  std::vector<Val> v;
  for (int k = 0; k < 300; ++k) {
    const size_t at = (static_cast<size_t>(k) * 7919u) % (v.size() + 1);
    const Val x = k % 3 == 0 ? Val{1, 0, k} : Val{0, k};
    g.insert(at, x);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), x);
  }
  auto check = [&] {
    ASSERT_EQ(g.to_vector(), v);
    for (size_t from = 0; from <= v.size() + 1; ++from)
      ASSERT_EQ(g.find(0, from), scan(v, 0, from));
  };
  check();
  // Every other value erased, from the back, so that the runs shrink and join.
  for (size_t p = v.size(); p-- > 0;)
    if (p % 2 == 1) {
      g.erase(p, p + 1);
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(p));
    }
  check();
  // A batch of the key's values in the middle of a run, then a range across many runs.
  const std::vector<Val> items(23, Val{1, 0, -1});
  g.insert(v.size() / 2 + 1, items);
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2 + 1), items.begin(), items.end());
  check();
  g.erase(5, v.size() - 5);
  v.erase(v.begin() + 5, v.end() - 5);
  check();
}

// Many keys, most held once, entered and removed in a scattered order, so that the index's
// table grows and its entries are taken out between others: every key is still found where
// a walk finds it.
TEST(GapStoreTest, ManyKeysEnteredAndRemoved) {
  Keyed g;
  std::vector<Val> v;
  constexpr int kKeys = 3000;
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto check = [&] {
    ASSERT_EQ(g.to_vector(), v);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(g.find(static_cast<uint64_t>(k), 0), scan(v, k, 0)) << "key " << k;
      const size_t from = next(static_cast<uint32_t>(v.size() + 1));
      ASSERT_EQ(g.find(static_cast<uint64_t>(k), from), scan(v, k, from))
          << "key " << k << " from " << from;
    }
  };
  for (int k = 0; k < 2 * kKeys; ++k) {
    const size_t at = next(static_cast<uint32_t>(v.size() + 1));
    const Val x = k % 5 == 4 ? Val{0, k} : Val{1, static_cast<int>(next(kKeys)), k};
    g.insert(at, x);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), x);
  }
  check();
  for (int step = 0; step < kKeys; ++step) {  // about a third of the values go
    const size_t at = next(static_cast<uint32_t>(v.size()));
    const size_t count = std::min<size_t>(v.size() - at, 1 + next(2) * next(2));
    g.erase(at, at + count);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at),
            v.begin() + static_cast<std::ptrdiff_t>(at + count));
    if (step % 500 == 0) check();
  }
  check();
  for (size_t p = 0; p < v.size(); p += 3) {
    const Val x{1, static_cast<int>(next(kKeys)), -1};
    g.replace(p, x);
    v[p] = x;
  }
  check();
}

// Full runs of many keys, most of them distinct and some held twice in one run, cut by
// values put into their middles and joined again by erased ranges: the keys that go with
// each half, and those a join finds in both runs, are found where a walk finds them.
TEST(GapStoreTest, RunsOfManyKeysCutAndJoined) {
  Keyed g;
  std::vector<Val> v;
  constexpr int kKeys = 1200;
  auto value = [](int k) { return Val{1, k % 7 == 6 ? k - 3 : k, k}; };
  for (int k = 0; k < kKeys; ++k) {
    g.insert(v.size(), value(k));
    v.push_back(value(k));
  }
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(g.to_vector(), v);
    for (int k = 0; k < kKeys + 40; ++k)
      for (size_t from : {size_t{0}, v.size() / 3, v.size() / 2 + 7, v.size() - 1})
        ASSERT_EQ(g.find(static_cast<uint64_t>(k), from), scan(v, k, from))
            << "key " << k << " from " << from;
  };
  check("appended");
  // Into the middle of every full run, from the back: each is cut in two.
  for (size_t k = g.run_count(); k-- > 0;) {
    const auto r = g.run(k);
    const size_t at = r.first + (r.last - r.first) / 2 + 1;
    const Val x = value(kKeys + static_cast<int>(k));
    g.insert(at, x);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), x);
  }
  check("cut");
  // Ranges erased across the cuts, so that the halves left join their neighbours.
  for (size_t at = 40; at + 60 < v.size(); at += 150) {
    g.erase(at, at + 60);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at),
            v.begin() + static_cast<std::ptrdiff_t>(at + 60));
  }
  check("joined");
}

}  // namespace
}  // namespace phigs_test
