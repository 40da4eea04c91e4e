// A sequence kept in runs: the values lie in runs of at most a bounded count of
// consecutive values, each run a small array of its own, so an edit moves only values of the
// run it falls in, wherever that is. The runs are held in order with their lengths: the first
// positions of runs asked for in order are kept until an edit in front of them, and a binary
// indexed tree of the lengths gives the run of any other position in a few steps, so no edit
// or look-up walks the runs between it and the last one. Two neighbouring runs never fit in
// one, so the runs stay more than half full on average.
//
// A store given a Keys type also indexes the values that have a key, so that the next value of
// a key from a position is found without walking the values between: each run keeps the keys
// of its values beside them, and each key the runs that hold one of its values, in position
// order. An edit inside a run changes the index only when a run gains its first or loses its
// last value of a key. Values of such a store change only through replace, never through a
// reference.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace phigs_impl {

// Keys of a store without an index: no value has one.
struct NoKeys {
  template <typename T>
  static bool key(const T&, uint64_t&) {
    return false;
  }
};

// What a user of a store keeps about one run of its values (see GapStore::run).
struct RunMemo {
  virtual ~RunMemo() = default;
};

// A store whose Keys type names a run length kRun cuts its values into runs of at most that
// many (others into runs of kDefaultRun). Each run has a version that changes whenever its
// values change (an insert, erase or replace in it, or touch), so an edit leaves every run it
// does not fall in, and its version, as they were.
template <typename T, typename Keys = NoKeys>
class GapStore {
  static constexpr bool kKeyed = !std::is_same_v<Keys, NoKeys>;
  static constexpr size_t kDefaultRun = 128;
  static constexpr size_t run_length() {
    if constexpr (requires { Keys::kRun; })
      return Keys::kRun;
    else
      return kDefaultRun;
  }
  static constexpr size_t kRun = run_length();
  static_assert(kRun >= 2, "a run holds at least two values");

  struct KeyAt {
    size_t slot;
    uint64_t key;
  };
  struct KeySlot {
    uint64_t key = 0;
    bool has = false;
  };
  struct Run {
    std::vector<T> vals;
    std::vector<KeyAt> keys;  // the slots of its values that have a key, in order
    size_t index = 0;         // in runs_
    mutable std::unique_ptr<RunMemo> memo;  // what a user keeps of the run
  };
  // The runs holding a value of one key, in position order: the first in place, more only in
  // a list of their own, so a key that one run holds costs nothing beyond its entry.
  class Holders {
   public:
    Run* const* begin() const { return more_ ? more_->data() : &one_; }
    Run* const* end() const {
      return more_ ? more_->data() + more_->size() : &one_ + (one_ != nullptr ? 1 : 0);
    }
    size_t size() const { return static_cast<size_t>(end() - begin()); }
    bool empty() const { return size() == 0; }
    void insert(size_t at, Run* run) {
      if (!more_ && one_ == nullptr) {
        one_ = run;
        return;
      }
      if (!more_) more_ = std::make_unique<std::vector<Run*>>(1, one_);
      more_->insert(more_->begin() + static_cast<std::ptrdiff_t>(at), run);
    }
    void erase(size_t at) {
      if (!more_) {
        one_ = nullptr;
        return;
      }
      more_->erase(more_->begin() + static_cast<std::ptrdiff_t>(at));
      if (more_->size() == 1) {
        one_ = more_->front();
        more_.reset();
      }
    }
    void set(size_t at, Run* run) {
      if (more_)
        (*more_)[at] = run;
      else
        one_ = run;
    }

   private:
    Run* one_ = nullptr;
    std::unique_ptr<std::vector<Run*>> more_;  // all of them, when more than one
  };

 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  template <typename Store, typename Ref>
  class Iter {
   public:
    Iter(Store* s, size_t k) : s_(s), k_(k) {
      if (k < s->size()) {
        r_ = s->locate(k);
        slot_ = k - s->located_;
      } else {
        r_ = s->runs_.size();
      }
    }
    Ref operator*() const { return s_->runs_[r_]->vals[slot_]; }
    auto operator->() const { return &s_->runs_[r_]->vals[slot_]; }
    Iter& operator++() {
      ++k_;
      if (++slot_ == s_->lens_[r_]) {
        ++r_;
        slot_ = 0;
      }
      return *this;
    }
    bool operator==(const Iter& o) const { return k_ == o.k_; }
    bool operator!=(const Iter& o) const { return k_ != o.k_; }

   private:
    Store* s_;
    size_t k_;
    size_t r_ = 0, slot_ = 0;
  };
  using iterator = Iter<GapStore, T&>;
  using const_iterator = Iter<const GapStore, const T&>;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t k) requires(!kKeyed) { return at(k); }
  const T& operator[](size_t k) const { return at(k); }

  iterator begin() requires(!kKeyed) { return iterator(this, 0); }
  iterator end() requires(!kKeyed) { return iterator(this, size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // Inserts `v` before position `pos` (0..size()).
  void insert(size_t pos, T v) {
    if (pos > size_) pos = size_;
    if (runs_.empty()) new_runs(0, 1);
    auto [r, s] = place(pos);
    // The end of the run in front, not the start of this one.
    if (s == 0 && r > 0 && pos < size_) s = lens_[--r];
    // A value put at either end of a full run starts a run of its own (so values added one
    // after another fill their runs); anywhere else the full run is cut in half first.
    size_t cut = npos;
    if (lens_[r] == kRun) {
      if (s == kRun) {
        new_runs(++r, 1);
        s = 0;
        // Values added one after another at the end fill this run too.
        if (r + 1 == runs_.size()) runs_[r]->vals.reserve(kRun);
      } else if (s == 0) {
        new_runs(r, 1);
      } else {
        cut = r;
        split(r, kRun / 2);
        if (s > kRun / 2) {
          ++r;
          s -= kRun / 2;
        }
      }
    }
    Run& run = *runs_[r];
    if constexpr (kKeyed) {
      const KeySlot k = key_of(v);
      if (k.has) add_holder(k.key, &run);
      auto at = lower(run, s);
      for (auto p = at; p != run.keys.end(); ++p) ++p->slot;
      if (k.has) run.keys.insert(at, KeyAt{s, k.key});
    }
    run.vals.insert(run.vals.begin() + static_cast<std::ptrdiff_t>(s), std::move(v));
    grew(r, 1);
    if (cut != npos) {
      settle(cut + 1);
      settle(cut);
    } else {
      settle(r);
    }
  }

  // Inserts copies of `items` before position `pos`.
  void insert(size_t pos, const std::vector<T>& items) {
    if (items.empty()) return;
    if (items.size() == 1) return insert(pos, T(items.front()));
    if (pos > size_) pos = size_;
    // The run the items go into is cut where they go in and made again, with the items
    // between its halves, as full runs.
    std::vector<T> seq;
    seq.reserve(items.size() + kRun);
    size_t r = runs_.size(), s = 0;
    if (!runs_.empty()) {
      std::tie(r, s) = place(pos);
      Run& run = *runs_[r];
      release_all(run);
      seq.insert(seq.end(), std::make_move_iterator(run.vals.begin()),
                 std::make_move_iterator(run.vals.begin() + static_cast<std::ptrdiff_t>(s)));
    } else {
      r = 0;
    }
    seq.insert(seq.end(), items.begin(), items.end());
    if (r < runs_.size()) {
      Run& run = *runs_[r];
      seq.insert(seq.end(),
                 std::make_move_iterator(run.vals.begin() + static_cast<std::ptrdiff_t>(s)),
                 std::make_move_iterator(run.vals.end()));
      remove_runs(r, r + 1);
    }
    const size_t count = (seq.size() + kRun - 1) / kRun;
    new_runs(r, count);
    size_t from = 0;
    for (size_t k = 0; k < count; ++k) {
      size_t len = std::min(kRun, seq.size() - from);
      // The last two runs share what the last would lack, so each is at least half full.
      if (k + 2 == count) len = (seq.size() - from + 1) / 2;
      Run& run = *runs_[r + k];
      run.vals.assign(
          std::make_move_iterator(seq.begin() + static_cast<std::ptrdiff_t>(from)),
          std::make_move_iterator(seq.begin() + static_cast<std::ptrdiff_t>(from + len)));
      set_len(r + k, len);
      from += len;
      if constexpr (kKeyed) {
        run.keys.clear();
        for (size_t j = 0; j < len; ++j)
          if (const KeySlot x = key_of(run.vals[j]); x.has) run.keys.push_back(KeyAt{j, x.key});
        hold_all(run);
      }
    }
    size_ += items.size();
    settle(r + count - 1);
    settle(r);
  }

  // Replaces the value at position `pos` (0..size()-1).
  void replace(size_t pos, T v) {
    const size_t r = locate(pos);
    const size_t s = pos - located_;
    Run& run = *runs_[r];
    if constexpr (kKeyed) {
      const KeySlot k = key_of(v);
      KeySlot was;
      auto at = lower(run, s);
      if (at != run.keys.end() && at->slot == s) {
        was = KeySlot{at->key, true};
        if (k.has)
          at->key = k.key;
        else
          run.keys.erase(at);
      } else if (k.has) {
        run.keys.insert(at, KeyAt{s, k.key});
      }
      if (was.has) drop_if_gone(run, was.key);
      if (k.has) add_holder(k.key, &run);
    }
    run.vals[s] = std::move(v);
    versions_[r] = ++run_seq_;
  }

  // Gives the run holding position `pos` a new version, as if its values had changed.
  void touch(size_t pos) {
    if (pos >= size_) return;
    versions_[locate(pos)] = ++run_seq_;
  }

  // Number of runs, and run k (0..run_count()-1) in position order: its positions
  // [first, last), its version, and a slot where the caller may keep what it knows of the
  // run (it stays with the run while the run lasts; compare the version to trust it).
  struct RunRef {
    size_t first, last;
    uint64_t version;
    std::unique_ptr<RunMemo>& memo;
  };
  size_t run_count() const { return runs_.size(); }
  // The values of run k, in position order; good until the next edit.
  std::span<const T> values(size_t k) const { return runs_[k]->vals; }
  // The version of run k alone: the versions lie side by side, so a walk over many runs that
  // reads only their versions touches no run.
  uint64_t version(size_t k) const { return versions_[k]; }
  RunRef run(size_t k) const {
    const size_t first = start_of(k);
    return RunRef{first, first + lens_[k], versions_[k], runs_[k]->memo};
  }

  // Removes the positions [first, last).
  void erase(size_t first, size_t last) {
    last = std::min(last, size_);
    if (last <= first) return;
    const size_t r1 = locate(first), s1 = first - located_;
    const size_t r2 = locate(last - 1), e2 = last - located_;  // slots [0, e2) of run r2
    size_ -= last - first;
    if (r1 == r2) {
      Run& run = *runs_[r1];
      cut(run, s1, e2);
      shrank(r1, e2 - s1);
      if (!run.vals.empty()) return settle(r1);
      remove_runs(r1, r1 + 1);
      if (r1 > 0) settle(r1 - 1);
      return;
    }
    Run& head = *runs_[r1];
    Run& tail = *runs_[r2];
    for (size_t r = r1 + 1; r < r2; ++r) release_all(*runs_[r]);
    cut(head, s1, head.vals.size());
    cut(tail, 0, e2);
    versions_[r1] = ++run_seq_;
    versions_[r2] = ++run_seq_;
    set_len(r1, head.vals.size());
    set_len(r2, tail.vals.size());
    // The runs between go whole, and so do the two ends when nothing is left of them.
    const bool keep_head = !head.vals.empty(), keep_tail = !tail.vals.empty();
    const size_t from = keep_head ? r1 + 1 : r1;
    remove_runs(from, keep_tail ? r2 : r2 + 1);
    invalidate_from(r1 + 1);
    if (keep_tail) settle(from);
    if (keep_head)
      settle(r1);
    else if (r1 > 0)
      settle(r1 - 1);
  }

  void clear() {
    runs_.clear();
    lens_.clear();
    starts_.clear();
    versions_.clear();
    valid_ = 0;
    finger_ = npos;
    sums_.clear();
    sums_stale_ = true;
    size_ = 0;
    index_.clear();
  }

  // Position of the first value of key `k` at position `from` or later; npos when none.
  size_t find(uint64_t k, size_t from) const {
    if (from >= size_) return npos;
    auto it = index_.find(k);
    if (it == index_.end()) return npos;
    const size_t r = locate(from), first = located_;
    const Run& run = *runs_[r];
    for (auto p = lower(run, from - first); p != run.keys.end(); ++p)
      if (p->key == k) return first + p->slot;
    const Holders& list = it->second;
    auto p = std::upper_bound(list.begin(), list.end(), r,
                              [](size_t at, const Run* x) { return at < x->index; });
    if (p == list.end()) return npos;
    const Run& next = **p;
    for (const KeyAt& x : next.keys)
      if (x.key == k) return start_of(next.index) + x.slot;
    return npos;
  }

  std::vector<T> to_vector() const {
    std::vector<T> out;
    out.reserve(size());
    for (const auto& run : runs_) out.insert(out.end(), run->vals.begin(), run->vals.end());
    return out;
  }

 private:
  // ---- positions. starts_[0, valid_) are the first positions of those runs, filled in as
  // the runs are asked for in order; sums_ is a binary indexed tree of the run lengths, for
  // the first position of any run and the run of any position in a few steps, kept through
  // edits and built again when runs come or go.
  void invalidate_from(size_t r) const {
    valid_ = std::min(valid_, r);
    if (finger_ != npos && finger_ >= r) finger_ = npos;
  }
  // Run r now holds `len` values.
  void set_len(size_t r, size_t len) {
    if (!sums_stale_)
      for (size_t i = r + 1; i < sums_.size(); i += i & (~i + 1)) sums_[i] += len - lens_[r];
    lens_[r] = len;
    invalidate_from(r + 1);
  }
  void build_sums() const {
    if (!sums_stale_) return;
    const size_t n = lens_.size();
    sums_.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
      sums_[i] += lens_[i - 1];
      const size_t up = i + (i & (~i + 1));
      if (up <= n) sums_[up] += sums_[i];
    }
    sums_stale_ = false;
  }
  // The first position of run r.
  size_t start_of(size_t r) const {
    if (r < valid_) return starts_[r];
    if (r < valid_ + 32) {  // the next runs in order: the known starts grow
      if (valid_ == 0) {
        starts_[0] = 0;
        valid_ = 1;
      }
      for (; valid_ <= r; ++valid_) starts_[valid_] = starts_[valid_ - 1] + lens_[valid_ - 1];
      return starts_[r];
    }
    build_sums();
    size_t sum = 0;
    for (size_t i = r; i > 0; i -= i & (~i + 1)) sum += sums_[i];
    return sum;
  }
  // The run and slot of position `pos` (0..size(), the end being the last run's end); the
  // store holds a run.
  std::pair<size_t, size_t> place(size_t pos) const {
    if (pos == size_) return {runs_.size() - 1, lens_.back()};
    const size_t r = locate(pos);
    return {r, pos - located_};
  }
  // The run holding position `pos` (< size()); its first position is left in located_.
  size_t locate(size_t pos) const {
    if (finger_ != npos) {
      const size_t f = finger_, end = finger_first_ + lens_[f];
      if (finger_first_ <= pos && pos < end) return found(f, finger_first_);
      if (pos >= end && f + 1 < runs_.size() && pos < end + lens_[f + 1]) return found(f + 1, end);
    }
    if (valid_ > 0 && pos < starts_[valid_ - 1] + lens_[valid_ - 1]) {
      const auto known = starts_.begin() + static_cast<std::ptrdiff_t>(valid_);
      const size_t r =
          static_cast<size_t>(std::upper_bound(starts_.begin(), known, pos) - starts_.begin()) - 1;
      return found(r, starts_[r]);
    }
    build_sums();
    const size_t n = lens_.size();
    size_t step = 1, at = 0, rest = pos;
    while (step * 2 <= n) step *= 2;
    for (; step > 0; step /= 2)
      if (at + step <= n && sums_[at + step] <= rest) {
        at += step;
        rest -= sums_[at];
      }
    return found(at, pos - rest);
  }
  size_t found(size_t r, size_t first) const {
    finger_ = r;
    finger_first_ = first;
    located_ = first;
    return r;
  }
  const T& at(size_t k) const {
    const size_t r = locate(k);
    return runs_[r]->vals[k - located_];
  }
  T& at(size_t k) {
    const size_t r = locate(k);
    return runs_[r]->vals[k - located_];
  }

  // ---- runs
  // Run r gained or lost `n` values.
  void grew(size_t r, size_t n) {
    set_len(r, lens_[r] + n);
    size_ += n;
    versions_[r] = ++run_seq_;
    invalidate_from(r + 1);
  }
  void shrank(size_t r, size_t n) {
    set_len(r, lens_[r] - n);
    versions_[r] = ++run_seq_;
    invalidate_from(r + 1);
  }
  // Gives the runs from r on their indices.
  void renumber(size_t r) {
    for (; r < runs_.size(); ++r) runs_[r]->index = r;
  }
  // Puts `n` empty runs at index r.
  void new_runs(size_t r, size_t n) {
    std::vector<std::unique_ptr<Run>> fresh(n);
    for (auto& run : fresh) run = std::make_unique<Run>();
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(r),
                 std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    versions_.insert(versions_.begin() + static_cast<std::ptrdiff_t>(r), n, 0);
    for (size_t k = r; k < r + n; ++k) versions_[k] = ++run_seq_;
    lens_.insert(lens_.begin() + static_cast<std::ptrdiff_t>(r), n, 0);
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(r), n, 0);
    invalidate_from(r);
    renumber(r);
    sums_stale_ = true;
  }
  // Takes away the runs [a, b); what they hold is out of the index already.
  void remove_runs(size_t a, size_t b) {
    if (b <= a) return;
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(a),
                runs_.begin() + static_cast<std::ptrdiff_t>(b));
    lens_.erase(lens_.begin() + static_cast<std::ptrdiff_t>(a),
                lens_.begin() + static_cast<std::ptrdiff_t>(b));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(a),
                  starts_.begin() + static_cast<std::ptrdiff_t>(b));
    versions_.erase(versions_.begin() + static_cast<std::ptrdiff_t>(a),
                    versions_.begin() + static_cast<std::ptrdiff_t>(b));
    invalidate_from(a);
    renumber(a);
    sums_stale_ = true;
  }
  // Cuts run r before its slot h into two runs.
  void split(size_t r, size_t h) {
    new_runs(r + 1, 1);
    Run& a = *runs_[r];
    Run& b = *runs_[r + 1];
    const size_t len = a.vals.size();
    b.vals.assign(std::make_move_iterator(a.vals.begin() + static_cast<std::ptrdiff_t>(h)),
                  std::make_move_iterator(a.vals.end()));
    a.vals.erase(a.vals.begin() + static_cast<std::ptrdiff_t>(h), a.vals.end());
    if constexpr (kKeyed) {
      const auto at = lower(a, h);
      for (auto p = at; p != a.keys.end(); ++p) b.keys.push_back(KeyAt{p->slot - h, p->key});
      a.keys.erase(at, a.keys.end());
      hold_all(b);
      drop_gone(a, keys_of(b));
    }
    set_len(r, h);
    set_len(r + 1, len - h);
    versions_[r] = ++run_seq_;
    invalidate_from(r + 1);
  }
  // Run r takes in run r + 1.
  void merge(size_t r) {
    Run& a = *runs_[r];
    Run& b = *runs_[r + 1];
    if constexpr (kKeyed) {
      const size_t la = a.vals.size();
      const std::vector<uint64_t> held = keys_of(a);
      for (const uint64_t k : keys_of(b)) {
        if (std::binary_search(held.begin(), held.end(), k))
          drop_holder(k, &b);
        else
          swap_holder(k, &b, &a);
      }
      for (const KeyAt& k : b.keys) a.keys.push_back(KeyAt{k.slot + la, k.key});
    }
    a.vals.insert(a.vals.end(), std::make_move_iterator(b.vals.begin()),
                  std::make_move_iterator(b.vals.end()));
    set_len(r, a.vals.size());
    versions_[r] = ++run_seq_;
    remove_runs(r + 1, r + 2);
  }
  // Joins run r with its neighbours while two of them fit in one.
  void settle(size_t r) {
    if (r >= runs_.size()) return;
    while (r + 1 < runs_.size() && lens_[r] + lens_[r + 1] <= kRun) merge(r);
    while (r > 0 && lens_[r - 1] + lens_[r] <= kRun) merge(--r);
  }

  // ---- the index: the runs holding a value of each key, in position order.
  static KeySlot key_of(const T& v) {
    KeySlot k;
    k.has = Keys::key(v, k.key);
    return k;
  }
  // The first of a run's keyed slots at `slot` or after it.
  static auto lower(Run& run, size_t slot) {
    return std::lower_bound(run.keys.begin(), run.keys.end(), slot,
                            [](const KeyAt& x, size_t at) { return x.slot < at; });
  }
  static auto lower(const Run& run, size_t slot) {
    return std::lower_bound(run.keys.begin(), run.keys.end(), slot,
                            [](const KeyAt& x, size_t at) { return x.slot < at; });
  }
  // The keys a run holds, sorted, each once.
  static std::vector<uint64_t> keys_of(const Run& run) {
    std::vector<uint64_t> out;
    out.reserve(run.keys.size());
    for (const KeyAt& x : run.keys) out.push_back(x.key);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  static bool holds(const Run& run, uint64_t k) {
    for (const KeyAt& x : run.keys)
      if (x.key == k) return true;
    return false;
  }
  static bool before(const Run* a, const Run* b) { return a->index < b->index; }
  void add_holder(uint64_t k, Run* run) {
    Holders& list = index_[k];
    auto p = std::lower_bound(list.begin(), list.end(), run, before);
    if (p == list.end() || *p != run) list.insert(static_cast<size_t>(p - list.begin()), run);
  }
  void drop_holder(uint64_t k, Run* run) {
    auto it = index_.find(k);
    if (it == index_.end()) return;
    Holders& list = it->second;
    auto p = std::lower_bound(list.begin(), list.end(), run, before);
    if (p != list.end() && *p == run) list.erase(static_cast<size_t>(p - list.begin()));
    if (list.empty()) index_.erase(it);
  }
  // Run `to`, which holds no value of key k and lies next to `from`, takes its place.
  void swap_holder(uint64_t k, Run* from, Run* to) {
    auto it = index_.find(k);
    if (it == index_.end()) return;
    Holders& list = it->second;
    auto p = std::lower_bound(list.begin(), list.end(), from, before);
    if (p != list.end() && *p == from) list.set(static_cast<size_t>(p - list.begin()), to);
  }
  void drop_if_gone(Run& run, uint64_t k) {
    if (!holds(run, k)) drop_holder(k, &run);
  }
  // Of the sorted keys `gone`, those the run no longer holds leave its place in the index:
  // for more than a few, one sort of the run's keys, not a walk of them per key.
  void drop_gone(Run& run, const std::vector<uint64_t>& gone) {
    if (gone.size() <= 4) {
      for (const uint64_t k : gone) drop_if_gone(run, k);
      return;
    }
    const std::vector<uint64_t> held = keys_of(run);
    for (const uint64_t k : gone)
      if (!std::binary_search(held.begin(), held.end(), k)) drop_holder(k, &run);
  }
  void hold_all(Run& run) {
    for (const KeyAt& k : run.keys) add_holder(k.key, &run);
  }
  void release_all(Run& run) {
    if constexpr (kKeyed)
      for (const KeyAt& k : run.keys) drop_holder(k.key, &run);
  }
  // Takes the slots [a, b) out of a run (its length and version are the caller's).
  void cut(Run& run, size_t a, size_t b) {
    if constexpr (kKeyed) {
      std::vector<uint64_t> gone;
      const auto from = lower(run, a), to = lower(run, b);
      for (auto p = from; p != to; ++p) gone.push_back(p->key);
      for (auto p = to; p != run.keys.end(); ++p) p->slot -= b - a;
      run.keys.erase(from, to);
      std::sort(gone.begin(), gone.end());
      gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
      drop_gone(run, gone);
    }
    run.vals.erase(run.vals.begin() + static_cast<std::ptrdiff_t>(a),
                   run.vals.begin() + static_cast<std::ptrdiff_t>(b));
  }

  std::vector<std::unique_ptr<Run>> runs_;
  std::vector<size_t> lens_;
  mutable std::vector<size_t> starts_;
  std::vector<uint64_t> versions_;  // of each run
  mutable size_t valid_ = 0;          // starts_[0, valid_) are known
  mutable size_t finger_ = npos;      // the run of the last look-up, while its start holds
  mutable size_t finger_first_ = 0;   // and its first position
  mutable size_t located_ = 0;        // the first position of the run locate found
  mutable std::vector<size_t> sums_;  // binary indexed tree of lens_
  mutable bool sums_stale_ = true;
  size_t size_ = 0;
  std::unordered_map<uint64_t, Holders> index_;  // key: the runs holding it
  uint64_t run_seq_ = 0;
};

}  // namespace phigs_impl
