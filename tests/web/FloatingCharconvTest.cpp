// The browser build's floating-point from_chars/to_chars stand-ins against the native
// standard library, which has the real ones: the same value, end and error for each text,
// and numbers that read back exactly with as few digits as the standard's.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "../../web/compat/FloatingCharconv.hpp"

namespace {

template <typename T>
void ExpectSameParse(const std::string& text) {
    T ours = T(-7), theirs = T(-7);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const std::from_chars_result a = whirlrun_compat::FromChars(first, last, ours);
    const std::from_chars_result b = std::from_chars(first, last, theirs);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
    if (std::isnan(theirs))
        EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
    else
        EXPECT_EQ(ours, theirs) << '"' << text << '"';
}

class FromCharsTest : public testing::TestWithParam<const char*> {};

TEST_P(FromCharsTest, ReadsAsTheStandardLibraryDoes) {
    ExpectSameParse<float>(GetParam());
    ExpectSameParse<double>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FromCharsTest,
    testing::Values(
        // plain numbers, and where a number stops
        "0", "-0", "1.5", "-2.25", ".5", "5.", "1e3", "1E-3", "2.5e+2", "12abc", "1.5.2", "1e",
        "1e+", "3.14159265358979323846",
        // what the standard refuses: nothing, spaces, '+', letters
        "", " 1", "\t1", "\n1", "+1", "abc", "-", ".", "e5",
        // hex is not the general format: "0x1" reads as 0 and stops at the x
        "0x1A", "-0x10",
        // infinities, NaN, and numbers that do not fit
        "inf", "-Infinity", "nan", "1e40", "1e400", "-1e400", "1e-50", "1e-400"));

template <typename T>
int SignificantDigits(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

template <typename T>
void ExpectShortestRoundTrip(T value) {
    char ours[64], theirs[64];
    const std::to_chars_result a = whirlrun_compat::ToChars(ours, ours + sizeof ours, value);
    const std::to_chars_result b = std::to_chars(theirs, theirs + sizeof theirs, value);
    ASSERT_EQ(a.ec, std::errc{});
    ASSERT_EQ(b.ec, std::errc{});
    const std::string text(ours, a.ptr), standard(theirs, b.ptr);
    T back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
    EXPECT_EQ(SignificantDigits<T>(text), SignificantDigits<T>(standard)) << text << " vs " << standard;
}

TEST(ToCharsTest, WritesNumbersThatReadBackWithTheStandardsDigits) {
    for (float f : {0.0f, 1.0f, -1.5f, 0.1f, 1.0f / 3.0f, 123456.7f, 1e-5f, 3.4e38f, 1.17549435e-38f,
                    std::numeric_limits<float>::denorm_min(), 16777217.0f, 0.3f})
        ExpectShortestRoundTrip(f);
    for (double d : {0.0, 2.0, -0.1, 1.0 / 3.0, 1e300, 5e-324, 9007199254740993.0, 0.1 + 0.2})
        ExpectShortestRoundTrip(d);
}

TEST(ToCharsTest, ReportsABufferTooSmallAndWritesNothingPastIt) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    const std::to_chars_result r = whirlrun_compat::ToChars(buffer, buffer + 3, 1.0f / 3.0f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buffer + 3);
    EXPECT_EQ(buffer[3], 'x');
}

}  // namespace
