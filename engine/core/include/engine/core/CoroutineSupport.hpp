#pragma once
/// The C++20 coroutine library under its standard names (std::coroutine_handle,
/// std::suspend_always, std::noop_coroutine, ...) on every toolchain we build with.
/// Compilers whose standard library still ships it as <experimental/coroutine> (the
/// browser toolchain's libc++) get the experimental names declared under std as well:
/// the compiler itself already accepts either namespace. Include this, never
/// <coroutine> directly. Declarations only; nothing here owns anything.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
