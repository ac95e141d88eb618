#pragma once
// The browser toolchain's library still keeps coroutines under std::experimental.
#if __has_include(<coroutine>) && !defined(TR_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
