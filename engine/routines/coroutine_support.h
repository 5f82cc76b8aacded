#pragma once
// std::coroutine_handle and friends. The browser toolchain's C++ library still keeps them in
// <experimental/coroutine>; there they are brought into std under their standard names, so the
// routines are written once against the standard ones.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
