/*
 * Pins down the text helpers with tables of inputs and wanted results: cutting and searching,
 * character codes, and conversion between text and numbers. Positions count from 1 and a search
 * answers 0 for not found. Input out of range is clipped or saturated and unreadable numbers give
 * 0, so callers get a value and not an error. Text is handled as bytes, with codes above 127 and
 * embedded zero bytes kept.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "text.h"

namespace {

TEST(Text, MidCountsFromOneAndClipsAtBothEnds) {
  // A negative size means up to the end. Positions before 1 use up size without giving characters:
  // from -2 a size of 4 covers -2, -1, 0 and 1, which leaves "h", while a size of 3 leaves
  // nothing. The INT_MAX cases fail if position plus size is added up in an int.
  const struct {
    const char* s;
    int pos, size;
    const char* want;
  } cases[] = {{"hello", 1, 2, "he"},  {"hello", 2, -1, "ello"}, {"hello", 4, 10, "lo"}, {"hello", 5, 1, "o"},
               {"hello", 6, 1, ""},    {"hello", 0, 2, "h"},     {"hello", -2, 4, "h"},  {"hello", -2, 3, ""},
               {"hello", 0, -1, "hello"}, {"hello", 3, 0, ""},   {"", 1, 1, ""},       {"hello", INT_MIN, INT_MAX, ""},
               {"hello", 2, INT_MAX, "ello"}, {"hello", INT_MAX, 1, ""}};
  for (const auto& c : cases) EXPECT_EQ(Mid(c.s, c.pos, c.size), c.want) << c.s << " " << c.pos << " " << c.size;
}

TEST(Text, InstrFindsFromAStartPosition) {
  // A start below 1 counts as 1. An empty search text is found at the start itself, up to one past
  // the end: 4 for "abc", but not 5.
  const struct {
    const char* s;
    const char* sub;
    int start, want;
  } cases[] = {{"a,b,c", ",", 1, 2}, {"a,b,c", ",", 2, 2}, {"a,b,c", ",", 3, 4}, {"a,b,c", ",", 5, 0},
               {"a,b,c", "b,c", 1, 3}, {"a,b,c", "x", 1, 0}, {"a,b,c", ",", 0, 2}, {"a,b,c", ",", -7, 2},
               {"a,b,c", ",", 99, 0}, {"", "a", 1, 0}, {"abc", "", 2, 2}, {"abc", "", 4, 4}, {"abc", "", 5, 0}};
  for (const auto& c : cases) EXPECT_EQ(Instr(c.s, c.sub, c.start), c.want) << c.s << " " << c.sub << " " << c.start;
}

TEST(Text, LeftRightTrimLen) {
  EXPECT_EQ(Left("hello", 2), "he");
  EXPECT_EQ(Left("hello", 9), "hello");
  EXPECT_EQ(Left("hello", -1), "");
  EXPECT_EQ(Right("hello", 2), "lo");
  EXPECT_EQ(Right("hello", 9), "hello");
  EXPECT_EQ(Right("hello", 0), "");
  // The length of 12 is given because the text holds a zero byte, where a plain literal would end.
  EXPECT_EQ(Trim(std::string(" \t\r\n\x01 a b \x00 ", 12)), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xa4x\xa4"), "\xa4x\xa4");  // codes above 32 stay
  EXPECT_EQ(Len(std::string("a\0b", 3)), 3);
}

TEST(Text, CharacterCodesAreOneByteFrom0To255) {
  EXPECT_EQ(Chr(65), "A");
  EXPECT_EQ(Chr(0xA4), "\xa4");
  EXPECT_EQ(Chr(0), std::string(1, '\0'));
  EXPECT_EQ(Chr(300), ",");  // taken modulo 256
  EXPECT_EQ(Chr(-1), "\xff");
  EXPECT_EQ(Asc("A"), 65);
  EXPECT_EQ(Asc("\xa4z"), 0xA4);
  // No byte has the code -1, so an empty text differs from one that holds a zero byte, which gives
  // 0.
  EXPECT_EQ(Asc(""), -1);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(Asc(Chr(c)), c);
  EXPECT_EQ(Upper("abz AZ \xe9"), "ABZ AZ \xe9");
  EXPECT_EQ(Lower("ABZ az \xc9"), "abz az \xc9");
}

TEST(Text, TextToIntReadsALeadingNumberAndSaturates) {
  // Reading stops at the first character that does not fit, so "3.9" gives 3, and a sign must
  // stand directly before a digit.
  const struct {
    const char* s;
    int want;
  } cases[] = {{"42", 42},          {"-1", -1},         {"+7", 7},          {"  \t12abc", 12},
               {"0; ", 0},          {"", 0},            {"abc", 0},         {"-", 0},
               {"1 2", 1},          {"--3", 0},         {" - 3", 0},        {"2147483647", INT_MAX},
               {"2147483648", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN},
               {"99999999999999999999999", INT_MAX}, {"007", 7}, {"3.9", 3}};
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.s), c.want) << c.s;
  EXPECT_EQ(IntToText(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToText(0), "0");
}

TEST(Text, TextToDoubleReadsOnlyPlainDecimals) {
  // An exponent without digits is left out, so "2e+" is 2, and "0x10" stops at the x and gives 0.
  // Values too large for a double end at DBL_MAX and not at infinity.
  const struct {
    const char* s;
    double want;
  } cases[] = {{"1.5", 1.5}, {" -0.25x", -0.25}, {"+3", 3.0},  {".5", 0.5},   {"5.", 5.0},  {"1e3", 1000.0},
               {"1E-2", 0.01}, {"2e", 2.0},      {"2e+", 2.0}, {"", 0.0},     {".", 0.0},   {"-", 0.0},
               {"inf", 0.0},  {"nan", 0.0},      {"0x10", 0.0}, {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX},
               {"1e-999", 0.0}};
  for (const auto& c : cases) EXPECT_EQ(TextToDouble(c.s), c.want) << c.s;
}

TEST(Text, FloatToTextKeepsNineSignificantDigits) {
  // Nine significant digits are enough to tell any two floats apart. Floats near 123456789 lie 8
  // apart, so that one prints as its neighbour 123456792, with the point kept at the end.
  const struct {
    float f;
    const char* want;
  } cases[] = {{1.0f, "1.00000000"},   {0.5f, "0.500000000"}, {-2.0f, "-2.00000000"}, {0.0f, "0.00000000"},
               {0.57f, "0.569999993"}, {100.0f, "100.000000"}, {123456789.0f, "123456792."},
               {1e10f, "1.00000000e+10"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.f), c.want) << c.f;
}

}  // namespace
