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
    index(v, gap_begin_);
    buf_[gap_begin_++] = std::move(v);
  }

  // Inserts copies of `items` before position `pos`.
  void insert(size_t pos, const std::vector<T>& items) {
    reserve_gap(items.size());
    move_gap(pos);
    for (const T& v : items) {
      index(v, gap_begin_);
      buf_[gap_begin_++] = v;
    }
  }

  // Replaces the value at position `pos` (0..size()-1).
  void replace(size_t pos, T v) {
    const size_t at = slot(pos);
    unindex(buf_[at], at);
    index(v, at);
    buf_[at] = std::move(v);
  }

  // Removes the positions [first, last).
  void erase(size_t first, size_t last) {
    if (last <= first) return;
    move_gap(first);
    for (size_t k = gap_end_; k < gap_end_ + (last - first); ++k) {
      unindex(buf_[k], k);
      buf_[k] = T();  // frees their storage
    }
    gap_end_ += last - first;
  }

  void clear() {
    buf_.clear();
    gap_begin_ = gap_end_ = 0;
    index_.clear();
  }

  // Position of the first value of key `k` at position `from` or later; npos when none.
  size_t find(uint64_t k, size_t from) const {
    if (from >= size()) return npos;
    auto it = index_.find(k);
    if (it == index_.end()) return npos;
    const Slots& s = it->second;
    const size_t want = slot(from);
    if (s.more.empty()) return s.one >= want ? position(s.one) : npos;
    auto at = std::lower_bound(s.more.begin(), s.more.end(), want);
    return at == s.more.end() ? npos : position(*at);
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
    std::vector<size_t> more;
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
    if (s.more.empty()) s.more.push_back(s.one);
    s.more.insert(std::lower_bound(s.more.begin(), s.more.end(), at), at);
  }
  void unindex(const T& v, size_t at) {
    uint64_t k = 0;
    if (!kKeyed || !Keys::key(v, k)) return;
    auto it = index_.find(k);
    if (it == index_.end()) return;
    Slots& s = it->second;
    if (s.more.empty()) {
      index_.erase(it);
      return;
    }
    auto p = std::lower_bound(s.more.begin(), s.more.end(), at);
    if (p != s.more.end() && *p == at) s.more.erase(p);
    if (s.more.size() == 1) {
      s.one = s.more.front();
      std::vector<size_t>().swap(s.more);
    }
  }
  // The value in slot `from` is moving to slot `to`, past no value of its key.
  void reslot(size_t from, size_t to) {
    uint64_t k = 0;
    if (!Keys::key(buf_[from], k)) return;
    auto it = index_.find(k);
    if (it == index_.end()) return;
    Slots& s = it->second;
    if (s.more.empty()) {
      s.one = to;
      return;
    }
    auto p = std::lower_bound(s.more.begin(), s.more.end(), from);
    if (p != s.more.end() && *p == from) *p = to;
  }

  // Moves the gap so that it starts at position `pos`: only the elements between the old and
  // the new place of the gap move.
  void move_gap(size_t pos) {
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
        for (size_t& at : s.more) shift(at);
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
};

}  // namespace phigs_impl
