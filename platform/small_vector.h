// A vector of trivially copyable elements that keeps up to N of them in
// place and moves to the heap only beyond that. The byte sets and word
// arrays of the one-time code are all a few dozen elements, and a value
// made and dropped at every step would otherwise cost an allocation each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>

namespace qorvane {

// Stores a run of elements in one contiguous buffer, which is the in-place array until a larger
// one is needed and a heap block from then on. Element access goes through data(), which picks the
// buffer by whether the heap pointer is set, so size, capacity and that pointer must change
// together. Additions make room first and then write past the current end. A pointer or iterator
// into the vector is invalid after growth or a move.
template <typename T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;

  SmallVector() = default;
  explicit SmallVector(size_type count, const T& value = T{}) { assign(count, value); }
  SmallVector(std::initializer_list<T> values) { append(values.begin(), values.end()); }
  // The iterator constraint keeps a pair of integers out, so (3, 7) on integer elements means
  // three sevens.
  template <std::input_iterator It>
  SmallVector(It first, It last) {
    append(first, last);
  }

  SmallVector(const SmallVector& other) { append(other.begin(), other.end()); }
  SmallVector(SmallVector&& other) noexcept { TakeFrom(other); }
  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) {
      size_ = 0;
      append(other.begin(), other.end());
    }
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      // TakeFrom leaves heap_ alone when the source is in place, so an old block kept here would
      // hide the elements copied into inline_.
      heap_.reset();
      size_ = 0;
      capacity_ = N;
      TakeFrom(other);
    }
    return *this;
  }
  ~SmallVector() = default;

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_type capacity() const { return capacity_; }
  T* data() { return heap_ ? heap_.get() : inline_; }
  const T* data() const { return heap_ ? heap_.get() : inline_; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  T& operator[](size_type i) { return data()[i]; }
  const T& operator[](size_type i) const { return data()[i]; }
  // The vector must not be empty: size_ - 1 would wrap round.
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void reserve(size_type count) {
    if (count <= capacity_) {
      return;
    }
    // Allocating before any member changes leaves the vector intact if the allocation throws.
    auto grown = std::make_unique_for_overwrite<T[]>(count);
    if (size_ != 0) {
      std::memcpy(grown.get(), data(), size_ * sizeof(T));
    }
    heap_ = std::move(grown);
    capacity_ = count;
  }

  // Keeps the buffer and its capacity for reuse.
  void clear() { size_ = 0; }

  // New elements are value-initialised (0).
  void resize(size_type count) {
    if (count > size_) {
      reserve(count);
      std::fill(data() + size_, data() + count, T{});
    }
    size_ = count;
  }

  void assign(size_type count, const T& value) {
    size_ = 0;
    reserve(count);
    std::fill(data(), data() + count, value);
    size_ = count;
  }

  void push_back(const T& value) {
    Grow(size_ + 1);
    data()[size_++] = value;
  }

  template <std::input_iterator It>
  void append(It first, It last) {
    // A single-pass range cannot be measured without consuming it, so it is added one element at a
    // time.
    if constexpr (std::forward_iterator<It>) {
      const auto count = static_cast<size_type>(std::distance(first, last));
      if constexpr (std::is_same_v<It, T*> || std::is_same_v<It, const T*>) {
        // Our own elements would move away when the buffer grows.
        const std::less<const T*> before;
        const bool own = !before(first, data()) && before(first, data() + size_);
        // With N = 4 and three elements, appending the vector to itself needs 6 places, so it goes
        // through a copy; the second call sees a foreign range and grows to 8.
        if (count != 0 && own && size_ + count > capacity_) {
          const SmallVector copy(first, last);
          append(copy.begin(), copy.end());
          return;
        }
      }
      Grow(size_ + count);
      std::copy(first, last, data() + size_);
      size_ += count;
    } else {
      for (; first != last; ++first) {
        push_back(*first);
      }
    }
  }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // Room for at least `count`, doubling so that appends stay linear.
  void Grow(size_type count) {
    if (count > capacity_) {
      // With capacity 4, a fifth element gives 8, while appending 20 to 4 gives 24.
      reserve(std::max(count, 2 * capacity_));
    }
  }

  void TakeFrom(SmallVector& other) {
    if (other.heap_) {
      heap_ = std::move(other.heap_);
      capacity_ = other.capacity_;
    } else {
      std::copy(other.inline_, other.inline_ + other.size_, inline_);
    }
    size_ = other.size_;
    other.size_ = 0;
    // The source is left empty and in place, ready for reuse.
    other.capacity_ = N;
  }

  size_type size_ = 0;
  size_type capacity_ = N;
  std::unique_ptr<T[]> heap_;
  // Only the first size_ elements of the current buffer hold values.
  T inline_[N];
};

}  // namespace qorvane
