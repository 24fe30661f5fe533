#pragma once
// std::bit_cast where the standard library lacks it (the browser toolchain's libc++ 14;
// its compiler has the builtin the standard's own version is made of). Force-included into
// the browser build, so code written for C++20 compiles there unchanged.

#include <type_traits>
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {

template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
             is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
