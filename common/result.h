// A value that is either what an operation gives or the named problem that kept it from giving it,
// so that the reason for a failure travels with it to whoever tells the user.
#pragma once

#include <utility>
#include <variant>

// The problem half of a Result, to be returned where the Result is expected: `return Failure(e);`.
template <typename E>
struct Failure {
  E problem;
};

template <typename T, typename E>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit, as a return value
  Result(Failure<E> failure) : state_(std::in_place_index<1>, std::move(failure.problem)) {}  // NOLINT: likewise

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  // The value; only when there is one.
  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

  // The problem; only when there is no value.
  const E& error() const { return std::get<1>(state_); }

  T value_or(T otherwise) const& { return has_value() ? **this : std::move(otherwise); }
  T value_or(T otherwise) && { return has_value() ? std::move(**this) : std::move(otherwise); }

 private:
  std::variant<T, E> state_;
};
