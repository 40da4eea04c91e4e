// A sequence kept as a gap buffer: the free slots sit where the last edit happened, so a run
// of inserts or deletes at one place (the element pointer of the open structure) moves only
// the gap, not every later element. Indexing stays constant time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace phigs_impl {

template <typename T>
class GapStore {
 public:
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

  T& operator[](size_t k) { return buf_[k < gap_begin_ ? k : k + (gap_end_ - gap_begin_)]; }
  const T& operator[](size_t k) const {
    return buf_[k < gap_begin_ ? k : k + (gap_end_ - gap_begin_)];
  }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // Inserts `v` before position `pos` (0..size()).
  void insert(size_t pos, T v) {
    reserve_gap(1);
    move_gap(pos);
    buf_[gap_begin_++] = std::move(v);
  }

  // Inserts copies of `items` before position `pos`.
  void insert(size_t pos, const std::vector<T>& items) {
    reserve_gap(items.size());
    move_gap(pos);
    for (const T& v : items) buf_[gap_begin_++] = v;
  }

  // Removes the positions [first, last).
  void erase(size_t first, size_t last) {
    if (last <= first) return;
    move_gap(first);
    for (size_t k = 0; k < last - first; ++k) buf_[gap_end_ + k] = T();  // frees their storage
    gap_end_ += last - first;
  }

  void clear() {
    buf_.clear();
    gap_begin_ = gap_end_ = 0;
  }

  std::vector<T> to_vector() const {
    std::vector<T> out;
    out.reserve(size());
    for (const T& v : *this) out.push_back(v);
    return out;
  }

 private:
  // Moves the gap so that it starts at position `pos`: only the elements between the old and
  // the new place of the gap move.
  void move_gap(size_t pos) {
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
};

}  // namespace phigs_impl
