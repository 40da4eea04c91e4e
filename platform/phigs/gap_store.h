// A sequence kept as a gap buffer: the free slots sit where the last edit happened, so a run
// of inserts or deletes at one place (the element pointer of the open structure) moves only
// the gap, not every later element. Indexing stays constant time.
//
// A store given a Keys type also indexes the positions of the values that have a key, so
// that the next value of a key from a position is found without walking the values between.
// A value in front of the gap is indexed by its position, one behind it by its distance from
// the end: an edit at the gap changes neither, so only the values the gap passes over (the
// ones that move anyway) are indexed again. Values of such a store change only through
// replace, never through a reference.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <type_traits>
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

template <typename T, typename Keys = NoKeys>
class GapStore {
  static constexpr bool kKeyed = !std::is_same_v<Keys, NoKeys>;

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
    index_front(v, gap_begin_);
    buf_[gap_begin_++] = std::move(v);
  }

  // Inserts copies of `items` before position `pos`.
  void insert(size_t pos, const std::vector<T>& items) {
    reserve_gap(items.size());
    move_gap(pos);
    for (const T& v : items) {
      index_front(v, gap_begin_);
      buf_[gap_begin_++] = v;
    }
  }

  // Replaces the value at position `pos` (0..size()-1).
  void replace(size_t pos, T v) {
    unindex(pos);
    T& at = buf_[slot(pos)];
    at = std::move(v);
    index(pos);
  }

  // Removes the positions [first, last).
  void erase(size_t first, size_t last) {
    if (last <= first) return;
    move_gap(first);
    for (size_t k = 0; k < last - first; ++k) {
      unindex(first + k);
      buf_[gap_end_ + k] = T();  // frees their storage
    }
    gap_end_ += last - first;
  }

  void clear() {
    buf_.clear();
    gap_begin_ = gap_end_ = 0;
    front_.clear();
    back_.clear();
  }

  // Position of the first value of key `k` at position `from` or later; npos when none.
  size_t find(uint64_t k, size_t from) const {
    if (from < gap_begin_) {
      auto it = front_.lower_bound({k, from});
      if (it != front_.end() && it->first == k) return it->second;
    }
    const size_t lo = std::max(from, gap_begin_);
    if (lo >= size()) return npos;
    // Behind the gap the first position is the largest distance from the end.
    auto it = back_.upper_bound({k, size() - lo});
    if (it == back_.begin()) return npos;
    --it;
    return it->first == k ? size() - it->second : npos;
  }

  std::vector<T> to_vector() const {
    std::vector<T> out;
    out.reserve(size());
    for (const T& v : *this) out.push_back(v);
    return out;
  }

 private:
  size_t slot(size_t k) const { return k < gap_begin_ ? k : k + (gap_end_ - gap_begin_); }

  // Index entries: front ones by position, back ones by distance from the end.
  void index_front(const T& v, size_t pos) {
    uint64_t k = 0;
    if (kKeyed && Keys::key(v, k)) front_.insert({k, pos});
  }
  void index(size_t pos) {
    uint64_t k = 0;
    if (!kKeyed || !Keys::key(buf_[slot(pos)], k)) return;
    if (pos < gap_begin_)
      front_.insert({k, pos});
    else
      back_.insert({k, size() - pos});
  }
  void unindex(size_t pos) {
    uint64_t k = 0;
    if (!kKeyed || !Keys::key(buf_[slot(pos)], k)) return;
    if (pos < gap_begin_)
      front_.erase({k, pos});
    else
      back_.erase({k, size() - pos});
  }
  // The values at positions [a, b) cross from one side of the gap to the other.
  void reindex(size_t a, size_t b, bool to_back) {
    if (!kKeyed) return;
    for (size_t pos = a; pos < b; ++pos) {
      uint64_t k = 0;
      if (!Keys::key(buf_[slot(pos)], k)) continue;
      if (to_back) {
        front_.erase({k, pos});
        back_.insert({k, size() - pos});
      } else {
        back_.erase({k, size() - pos});
        front_.insert({k, pos});
      }
    }
  }

  // Moves the gap so that it starts at position `pos`: only the elements between the old and
  // the new place of the gap move.
  void move_gap(size_t pos) {
    if (pos < gap_begin_)
      reindex(pos, gap_begin_, true);
    else if (pos > gap_begin_)
      reindex(gap_begin_, pos, false);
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
  // Positions in front of the gap and distances from the end behind it stay as they were.
  void reserve_gap(size_t n) {
    if (gap_end_ - gap_begin_ >= n) return;
    size_t used = size();
    size_t cap = std::max<size_t>({16, 2 * buf_.size(), used + n});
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
  std::set<std::pair<uint64_t, size_t>> front_, back_;  // (key, position or distance)
};

}  // namespace phigs_impl
