/*
 * Checks splitting a text at separator characters, counting its fields, joining items into a
 * separated text, and reading a number out of a field. The separator argument is a set of
 * characters when splitting or counting, but one whole string when joining. Tables of cases drive
 * the splitting, counting and number tests, and a failure prints the input text. Each test builds
 * its own inputs, so nothing passes from one to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "StringModules.h"

namespace {

struct FieldCase {
  std::string text;
  std::string set;
  int field;
  std::string expected;
};

TEST(StringModules, FieldsAreSplitAtAnySeparatorOfTheSet) {
  const FieldCase cases[] = {
      {"", ",", 1, ""},
      {",", ",", 1, ""},
      {",", ",", 2, ""},
      {"a,b,", ",", 3, ""},
      {"a,b,", ",", 5, ""},     // past the end: the last field
      {"a,,b", ",", 2, ""},
      {"a,,b", ",", 3, "b"},
      {",a", ",", 1, ""},
      {"x,y", ",", 0, "x"},     // 0 and below: field 1
      {"x,y", ",", -3, "x"},
      {"a;b,c", ",;", 1, "a"},
      {"a;b,c", ",;", 2, "b"},
      {"a;b,c", ",;", 3, "c"},
      {"a;b,c", ",", 1, "a;b"},
      {"a;b,c", ",", 2, "c"},
      {"2\xA4T\xA4-1", "\xA4", 3, "-1"},
  };
  for (const FieldCase& c : cases)
    EXPECT_EQ(darabolo(c.text, c.set, c.field), c.expected) << '"' << c.text << "\" field " << c.field;
}

TEST(StringModules, FieldCountIsOneMoreThanTheSeparators) {
  const struct {
    std::string text, set;
    int count;
  } cases[] = {
      {"", ",", 1}, {",", ",", 2}, {"a,b,", ",", 3}, {"a;b,c", ",;", 3}, {"a;b,c", ",", 2}, {"abc", "", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DaraboloDarab(c.text, c.set), c.count) << '"' << c.text << '"';
}

TEST(StringModules, SeparatorsFromPosition10000OnAreNotFound) {
  // A comma at 9999, "y" at 10000, a comma at 10001, then five letters.
  const std::string text = std::string(9998, 'a') + ",y,bcdef";
  // Only the comma at 9999 splits, so there are two fields and the second keeps the later comma as
  // plain text.
  EXPECT_EQ(DaraboloDarab(text, ","), 2);
  EXPECT_EQ(darabolo(text, ",", 2), "y,bcdef");
  EXPECT_EQ(TermKeres(text, ",", 9999), "");
}

TEST(StringModules, LastFieldIsCutTo30000ButAWholeTextIsNot) {
  const std::string tail(40000, 'x');
  EXPECT_EQ(darabolo("a," + tail, ",", 2), std::string(30000, 'x'));
  EXPECT_EQ(darabolo(tail, ",", 1), tail);
  EXPECT_EQ(darabolo(tail, ",", 2), tail);  // past the end of a text with no separator
}

TEST(StringModules, TermKeresGivesTheSeparatorThatComesFirst) {
  EXPECT_EQ(TermKeres("a;b,c", ",;", 0), ";");
  // The search starts at the third argument: from 2 the semicolon at index 1 is already behind, so
  // the comma is found.
  EXPECT_EQ(TermKeres("a;b,c", ",;", 2), ",");
  EXPECT_EQ(TermKeres("a;b,c", ",;", 4), "");
  EXPECT_EQ(TermKeres("a;b,c", ",;", 50), "");
}

TEST(StringModules, HozzaFuzWritesNoSeparatorForAnEmptyItem) {
  std::string chain;
  // The chain goes from "" to "1", stays "1" for the empty item, then becomes "1,Ready".
  for (const char* item : {"1", "", "Ready"}) chain = HozzaFuz(chain, item, ",");
  EXPECT_EQ(chain, "1,Ready");
  EXPECT_EQ(HozzaFuz("", "a", ","), "a");
  EXPECT_EQ(HozzaFuz("ab", "c", ",;"), "ab,;c");
  EXPECT_EQ(HozzaFuz("a,", "b", ","), "a,b");  // an item ending in the separator serves as the next one
  EXPECT_EQ(HozzaFuz("x", " ", ";"), "x; ");
}

TEST(StringModules, HVKTrimRemovesEveryOccurrenceOfOneCharacter) {
  EXPECT_EQ(HVK_Trim("a,b,,c", ","), "abc");
  EXPECT_EQ(HVK_Trim("a,b", ",b"), "a,b");  // a longer text removes nothing
  EXPECT_EQ(HVK_Trim("", ","), "");
}

}  // namespace

#include <climits>

#include "text.h"

namespace {

TEST(StringModules, NumbersInFieldsReadByTheTextToIntegerRule) {
  const struct {
    std::string text;
    int value;
  } cases[] = {
      {"0; ", 0}, {"-1", -1}, {" 2", 2}, {"\t+7x", 7}, {"abc", 0}, {"", 0}, {"-", 0},
      {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN},
  };
  // Leading white space and one sign are accepted, and reading stops at the first character that
  // is no digit. Values out of range are held at the int limits.
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
