#pragma once
// std::from_chars and std::to_chars for float and double where the standard library has
// only the integer forms (the browser toolchain's libc++). Force-included into the browser
// build, so the engine's readers and writers compile there unchanged.
// from_chars: the standard's contract for format `general`: no leading spaces or '+', no
// hex; `ptr` ends after the longest number read; invalid_argument when there is none,
// result_out_of_range (value untouched) when it does not fit.
// to_chars (no format): the fewest significant digits that read back as the same value
// (the standard picks the same digits, and may write them in the other notation).
// The page's C locale is fixed, so strtod and snprintf use '.' as the point.

#include <charconv>
#include <version>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace whirlrun_compat {

template <typename T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    // strtod also takes spaces, '+', hex and its own spellings of infinity: refuse what
    // from_chars refuses before handing over a terminated copy.
    if (first == last || *first == ' ' || *first == '+' || (*first >= '\t' && *first <= '\r'))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    const size_t digitsAt = text[0] == '-' ? 1 : 0;
    if (text.size() > digitsAt + 1 && text[digitsAt] == '0' &&
        (text[digitsAt + 1] == 'x' || text[digitsAt + 1] == 'X'))
        text.resize(digitsAt + 1);  // "0x1" reads as 0 and stops at the x
    char* end = nullptr;
    errno = 0;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                                : static_cast<T>(std::strtod(text.c_str(), &end));
    const char* stop = first + (end - text.c_str());
    if (stop == first) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

template <typename T>
T ReadBack(const char* text) {
    return sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text, nullptr))
                                      : static_cast<T>(std::strtod(text, nullptr));
}

template <typename T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    // The fewest significant digits that survive the round trip; 9 always do for a float
    // and 17 for a double.
    char text[40];
    int length = 0;
    const int most = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= most; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (value != value || ReadBack<T>(text) == value) break;  // NaN never compares equal
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = text[i];
    return {first + length, std::errc{}};
}

}  // namespace whirlrun_compat

// The helpers above are compiled everywhere (the native test compares them with the
// standard library's); they stand in for the standard only where it has none.
#if !defined(__cpp_lib_to_chars)

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return whirlrun_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return whirlrun_compat::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return whirlrun_compat::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return whirlrun_compat::ToChars(first, last, value);
}

}  // namespace std

#endif
