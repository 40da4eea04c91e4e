// A sequence kept as a gap buffer: the free slots sit where the last edit happened, so a run
// of inserts or deletes at one place (the element pointer of the open structure) moves only
// the gap, not every later element. Indexing stays constant time.
//
// A store given a Keys type also indexes the positions of the values that have a key, so
// that the next value of a key from a position is found without walking the values between.
// Each key keeps the buffer slots of its values in order. An edit at the gap moves no other
// value, so it leaves every other slot as it was; a value the gap passes over moves anyway,
// and its slot is changed in place where its key keeps it (the order of a key's slots stays
// the same, as the gap passes values without reordering them). Values of such a store change
// only through replace, never through a reference.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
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

// A store whose Keys type names a run length kRun also cuts its positions into runs of at
// most that many consecutive values, each with a version that changes whenever the values of
// the run change (an insert, erase or replace in it, or touch). The runs in front of the gap
// are kept by their first position, the ones behind it by the distance of their end from the
// store's end, so an edit at the gap and a move of the gap past whole runs leave every other
// run and its version as they were; only the run the gap stops in is cut in two.
template <typename T, typename Keys = NoKeys>
class GapStore {
  static constexpr bool kKeyed = !std::is_same_v<Keys, NoKeys>;
  static constexpr size_t run_length() {
    if constexpr (requires { Keys::kRun; })
      return Keys::kRun;
    else
      return 0;
  }
  static constexpr size_t kRun = run_length();

 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  template <typename Store, typename Ref>
  class Iter {
   public:
    Iter(Store* s, size_t k) : s_(s), k_(k) {}
    Ref operator*() const { return (*s_)[k_]; }
    auto operator->() const { return &(*s_)[k_]; }
    Iter& operator++() {
      ++k_;
      return *this;
    }
    bool operator==(const Iter& o) const { return k_ == o.k_; }
    bool operator!=(const Iter& o) const { return k_ != o.k_; }

   private:
    Store* s_;
    size_t k_;
  };
  using iterator = Iter<GapStore, T&>;
  using const_iterator = Iter<const GapStore, const T&>;

  size_t size() const { return buf_.size() - (gap_end_ - gap_begin_); }
  bool empty() const { return size() == 0; }

  T& operator[](size_t k) requires(!kKeyed) { return buf_[slot(k)]; }
  const T& operator[](size_t k) const { return buf_[slot(k)]; }

  iterator begin() requires(!kKeyed) { return iterator(this, 0); }
  iterator end() requires(!kKeyed) { return iterator(this, size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // Inserts `v` before position `pos` (0..size()).
  void insert(size_t pos, T v) {
    reserve_gap(1);
    move_gap(pos);
    index(v, gap_begin_);
    run_grow();
    buf_[gap_begin_++] = std::move(v);
  }

  // Inserts copies of `items` before position `pos`.
  void insert(size_t pos, const std::vector<T>& items) {
    reserve_gap(items.size());
    move_gap(pos);
    for (const T& v : items) {
      index(v, gap_begin_);
      run_grow();
      buf_[gap_begin_++] = v;
    }
  }

  // Replaces the value at position `pos` (0..size()-1).
  void replace(size_t pos, T v) {
    const size_t at = slot(pos);
    unindex(buf_[at], at);
    index(v, at);
    buf_[at] = std::move(v);
    touch(pos);
  }

  // Gives the run holding position `pos` a new version, as if its values had changed.
  void touch(size_t pos) {
    if constexpr (kRun > 0) {
      if (pos >= size()) return;
      if (pos < gap_begin_) {
        auto it = std::upper_bound(front_runs_.begin(), front_runs_.end(), pos,
                                   [](size_t p, const Run& r) { return p < r.anchor; });
        std::prev(it)->version = ++run_seq_;
      } else {
        // Behind the gap the anchors grow towards the gap; the run holding pos is the last
        // whose end lies after it.
        const size_t d = size() - pos;
        auto it = std::lower_bound(back_runs_.begin(), back_runs_.end(), d,
                                   [](const Run& r, size_t dd) { return r.anchor < dd; });
        std::prev(it)->version = ++run_seq_;
      }
    }
  }

  // Number of runs, and run k (0..run_count()-1) in position order: its positions
  // [first, last), its version, and a slot where the caller may keep what it knows of the
  // run (it stays with the run when the gap passes it; compare the version to trust it).
  struct RunRef {
    size_t first, last;
    uint64_t version;
    std::unique_ptr<RunMemo>& memo;
  };
  size_t run_count() const { return front_runs_.size() + back_runs_.size(); }
  RunRef run(size_t k) const {
    if (k < front_runs_.size()) {
      const Run& r = front_runs_[k];
      const size_t last = k + 1 < front_runs_.size() ? front_runs_[k + 1].anchor : gap_begin_;
      return RunRef{r.anchor, last, r.version, r.memo};
    }
    const size_t j = run_count() - 1 - k;  // behind the gap, the nearest run last
    const Run& r = back_runs_[j];
    const size_t first = j + 1 < back_runs_.size() ? size() - back_runs_[j + 1].anchor : gap_begin_;
    return RunRef{first, size() - r.anchor, r.version, r.memo};
  }

  // Removes the positions [first, last).
  void erase(size_t first, size_t last) {
    if (last <= first) return;
    move_gap(first);
    for (size_t k = gap_end_; k < gap_end_ + (last - first); ++k) {
      unindex(buf_[k], k);
      buf_[k] = T();  // frees their storage
    }
    run_erase(last - first);
    gap_end_ += last - first;
  }

  void clear() {
    buf_.clear();
    gap_begin_ = gap_end_ = 0;
    index_.clear();
    front_runs_.clear();
    back_runs_.clear();
  }

  // Position of the first value of key `k` at position `from` or later; npos when none.
  size_t find(uint64_t k, size_t from) const {
    if (from >= size()) return npos;
    auto it = index_.find(k);
    if (it == index_.end()) return npos;
    const Slots& s = it->second;
    const size_t want = slot(from);
    if (!s.more) return s.one >= want ? position(s.one) : npos;
    auto at = std::lower_bound(s.more->begin(), s.more->end(), want);
    return at == s.more->end() ? npos : position(*at);
  }

  std::vector<T> to_vector() const {
    std::vector<T> out;
    out.reserve(size());
    for (const T& v : *this) out.push_back(v);
    return out;
  }

 private:
  size_t slot(size_t k) const { return k < gap_begin_ ? k : k + (gap_end_ - gap_begin_); }
  size_t position(size_t slot) const {
    return slot < gap_begin_ ? slot : slot - (gap_end_ - gap_begin_);
  }

  // The slots of one key in increasing order: most keys have one value, kept in `one`; a
  // key with more keeps them all in `more`.
  struct Slots {
    size_t one = 0;
    std::unique_ptr<std::vector<size_t>> more;
  };

  void index(const T& v, size_t at) {
    uint64_t k = 0;
    if (!kKeyed || !Keys::key(v, k)) return;
    auto [it, fresh] = index_.try_emplace(k);
    Slots& s = it->second;
    if (fresh) {
      s.one = at;
      return;
    }
    if (!s.more) s.more = std::make_unique<std::vector<size_t>>(1, s.one);
    s.more->insert(std::lower_bound(s.more->begin(), s.more->end(), at), at);
  }
  void unindex(const T& v, size_t at) {
    uint64_t k = 0;
    if (!kKeyed || !Keys::key(v, k)) return;
    auto it = index_.find(k);
    if (it == index_.end()) return;
    Slots& s = it->second;
    if (!s.more) {
      index_.erase(it);
      return;
    }
    auto p = std::lower_bound(s.more->begin(), s.more->end(), at);
    if (p != s.more->end() && *p == at) s.more->erase(p);
    if (s.more->size() == 1) {
      s.one = s.more->front();
      s.more.reset();
    }
  }
  // The value in slot `from` is moving to slot `to`, past no value of its key.
  void reslot(size_t from, size_t to) {
    uint64_t k = 0;
    if (!Keys::key(buf_[from], k)) return;
    auto it = index_.find(k);
    if (it == index_.end()) return;
    Slots& s = it->second;
    if (!s.more) {
      s.one = to;
      return;
    }
    auto p = std::lower_bound(s.more->begin(), s.more->end(), from);
    if (p != s.more->end() && *p == from) *p = to;
  }

  // ---- runs: front ones by first position, back ones by the end's distance from the end,
  // the back run next to the gap last.
  struct Run {
    size_t anchor = 0;
    uint64_t version = 0;
    mutable std::unique_ptr<RunMemo> memo;
  };

  // A value is about to go in at position gap_begin_ (the end of the front runs).
  void run_grow() {
    if constexpr (kRun > 0) {
      if (front_runs_.empty() || gap_begin_ - front_runs_.back().anchor >= kRun)
        front_runs_.push_back(Run{gap_begin_, ++run_seq_, nullptr});
      else
        front_runs_.back().version = ++run_seq_;
    }
  }
  // The `n` values right behind the gap are about to go.
  void run_erase(size_t n) {
    if constexpr (kRun > 0) {
      const size_t total = size();
      size_t first = gap_begin_, left = n;
      while (left > 0 && !back_runs_.empty()) {
        Run& r = back_runs_.back();
        const size_t len = total - r.anchor - first;
        if (len > left) {
          r.version = ++run_seq_;  // loses its first values; its end stays
          break;
        }
        first += len;
        left -= len;
        back_runs_.pop_back();
      }
      merge_back(gap_begin_ + n, total);
    }
  }
  // Joins the two front runs next to the gap (the last ending at `end`) when they fit in one.
  void merge_front(size_t end) {
    if (front_runs_.size() >= 2 && end - front_runs_[front_runs_.size() - 2].anchor <= kRun) {
      front_runs_.pop_back();
      front_runs_.back().version = ++run_seq_;
    }
  }
  // The same behind the gap: the back run next to the gap starts at `first`; `total` values.
  void merge_back(size_t first, size_t total) {
    if (back_runs_.size() >= 2 &&
        total - back_runs_[back_runs_.size() - 2].anchor - first <= kRun) {
      back_runs_.pop_back();
      back_runs_.back().version = ++run_seq_;
    }
  }
  // The gap moves to start at `pos`: runs it passes change sides whole, the one it stops in
  // is cut in two.
  void run_move(size_t pos) {
    if constexpr (kRun > 0) {
      const size_t total = size();
      if (pos < gap_begin_) {
        size_t end = gap_begin_;
        while (!front_runs_.empty() && front_runs_.back().anchor >= pos) {
          Run r = std::move(front_runs_.back());
          front_runs_.pop_back();
          const size_t first = r.anchor;
          r.anchor = total - end;
          back_runs_.push_back(std::move(r));
          merge_back(first, total);
          end = first;
        }
        if (!front_runs_.empty() && end > pos) {
          front_runs_.back().version = ++run_seq_;
          back_runs_.push_back(Run{total - end, ++run_seq_, nullptr});
        }
        merge_back(pos, total);
        merge_front(pos);
      } else if (pos > gap_begin_) {
        size_t first = gap_begin_;
        while (!back_runs_.empty() && total - back_runs_.back().anchor <= pos) {
          Run r = std::move(back_runs_.back());
          back_runs_.pop_back();
          const size_t end = total - r.anchor;
          r.anchor = first;
          front_runs_.push_back(std::move(r));
          merge_front(end);
          first = end;
        }
        if (!back_runs_.empty() && first < pos) {
          back_runs_.back().version = ++run_seq_;
          front_runs_.push_back(Run{first, ++run_seq_, nullptr});
        }
        merge_front(pos);
        merge_back(pos, total);
      }
    }
  }

  // Moves the gap so that it starts at position `pos`: only the elements between the old and
  // the new place of the gap move.
  void move_gap(size_t pos) {
    run_move(pos);
    const size_t width = gap_end_ - gap_begin_;
    if (kKeyed && width > 0) {
      if (pos < gap_begin_)
        for (size_t k = gap_begin_; k-- > pos;) reslot(k, k + width);
      else
        for (size_t k = gap_begin_; k < pos; ++k) reslot(k + width, k);
    }
    if (gap_begin_ == gap_end_) {  // no gap: nothing moves (and no element is moved onto itself)
      gap_begin_ = gap_end_ = pos;
    } else if (pos < gap_begin_) {
      std::move_backward(buf_.begin() + static_cast<std::ptrdiff_t>(pos),
                         buf_.begin() + static_cast<std::ptrdiff_t>(gap_begin_),
                         buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_));
      gap_end_ -= gap_begin_ - pos;
      gap_begin_ = pos;
    } else if (pos > gap_begin_) {
      size_t n = pos - gap_begin_;
      std::move(buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_),
                buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_ + n),
                buf_.begin() + static_cast<std::ptrdiff_t>(gap_begin_));
      gap_begin_ += n;
      gap_end_ += n;
    }
  }

  // Makes the gap at least `n` slots wide, doubling the buffer so growth stays amortised.
  // The values behind the gap move by the growth, and so do their slots in the index.
  void reserve_gap(size_t n) {
    if (gap_end_ - gap_begin_ >= n) return;
    size_t used = size();
    size_t cap = std::max<size_t>({16, 2 * buf_.size(), used + n});
    if constexpr (kKeyed) {
      const size_t grow = cap - buf_.size(), behind = gap_end_;
      auto shift = [&](size_t& at) {
        if (at >= behind) at += grow;
      };
      for (auto& [k, s] : index_) {
        shift(s.one);
        if (s.more)
          for (size_t& at : *s.more) shift(at);
      }
    }
    std::vector<T> nb(cap);
    std::move(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(gap_begin_), nb.begin());
    size_t tail = buf_.size() - gap_end_;
    std::move(buf_.begin() + static_cast<std::ptrdiff_t>(gap_end_), buf_.end(),
              nb.end() - static_cast<std::ptrdiff_t>(tail));
    buf_ = std::move(nb);
    gap_end_ = cap - tail;
  }

  std::vector<T> buf_;
  size_t gap_begin_ = 0, gap_end_ = 0;
  std::unordered_map<uint64_t, Slots> index_;  // key: its slots
  std::vector<Run> front_runs_, back_runs_;
  uint64_t run_seq_ = 0;
};

}  // namespace phigs_impl
