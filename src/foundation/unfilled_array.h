#pragma once

// N elements of T allocated once, when their owner is made, and not filled: for a table whose
// every element is written before it is read (the scratch points of a paint). Its pages are
// touched only when it is used, so a run that never paints does not pay for them.

#include <cstddef>
#include <memory>
#include <type_traits>

template <class T, std::size_t N>
class UnfilledArray {
  // Objects of such a type begin their lifetime in the allocated storage when written.
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  UnfilledArray() : data_(std::allocator<T>().allocate(N)) {}
  ~UnfilledArray() { std::allocator<T>().deallocate(data_, N); }
  UnfilledArray(const UnfilledArray&) = delete;
  UnfilledArray& operator=(const UnfilledArray&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  static constexpr std::size_t size() { return N; }

 private:
  T* data_;
};
