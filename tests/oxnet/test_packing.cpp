// Packed values: every codec against the worked tables, and the readers on malformed input.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>

#include "OxNet_Commands_Packing.h"
#include "OxNet_Packing.h"
#include "oxnet_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;

namespace {

// Checks the packed form of integers, texts, floats, shorts and flag words against worked values,
// and how the readers treat malformed input. Readers of one value, such as XInt, cut it off the
// front of the caller's string, or leave the string as it was when the value is malformed; the
// array readers repeat this until a value takes nothing. Texts and floats rest on the packed
// integer, as length prefix and as byte-reversed bits, so an error there shows in several tests.
// Texts() copies the strings out of their pointers so that lists compare by content.
std::vector<std::string> Texts(const OxNetTextList& list) {
  std::vector<std::string> out;
  for (const auto& s : *list) out.push_back(*s);
  return out;
}

// Copies the bits, because 0.0f == -0.0f holds and a float comparison would miss a lost sign.
uint32_t BitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

struct IntCase {
  int value;
  std::string packed;
};

// An integer v is folded first, to 2v when it is not negative and to -2v - 1 when it is, then
// written in groups of 7 bits, highest first; only the last character has its top bit set. So 1000
// gives 2000 = 15 * 128 + 80, written as 0F and as 50 with the mark, D0. INT_MIN folds to 2^32 - 1
// and needs five characters.
TEST(PackedInt, WorkedExamplesWriteAndReadBack) {
  const IntCase cases[] = {
      {0, Bytes({0x80})},
      {1, Bytes({0x82})},
      {-1, Bytes({0x81})},
      {2, Bytes({0x84})},
      {-8, Bytes({0x8F})},
      {63, Bytes({0xFE})},
      {-64, Bytes({0xFF})},
      {64, Bytes({0x01, 0x80})},
      {-65, Bytes({0x01, 0x81})},
      {1000, Bytes({0x0F, 0xD0})},
      {8191, Bytes({0x7F, 0xFE})},
      {-8192, Bytes({0x7F, 0xFF})},
      {8192, Bytes({0x01, 0x00, 0x80})},
      {22233, Bytes({0x02, 0x5B, 0xB2})},
      {1048576, Bytes({0x01, 0x00, 0x00, 0x80})},
      {134217728, Bytes({0x01, 0x00, 0x00, 0x00, 0x80})},
      {INT_MAX, Bytes({0x0F, 0x7F, 0x7F, 0x7F, 0xFE})},
      {INT_MIN, Bytes({0x0F, 0x7F, 0x7F, 0x7F, 0xFF})},
      // 192.0.2.20 as a signed address.
      {-1073741292, Bytes({0x07, 0x7F, 0x7F, 0x77, 0xD7})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Hex(OxNetPack::ZInt(c.value)), Hex(c.packed));
    EXPECT_EQ(OxNetPack::IntToVarLenStr(c.value), c.packed);
    EXPECT_EQ(OxNetPack::VarLenStrLen(c.packed), static_cast<int>(c.packed.size()));
    EXPECT_EQ(OxNetPack::VarLenStrToInt(c.packed), c.value);
    std::string var = c.packed + "xy";
    EXPECT_EQ(OxNetPack::XInt(var), c.value);
    EXPECT_EQ(var, "xy");
  }
}

// After folding, n characters hold 7n bits for n up to 4: one holds 0 to 127, which is -64 to 63,
// and two hold -8192 to 8191.
TEST(PackedInt, EveryLengthBoundaryTakesTheShortestFormAndReadsBack) {
  // The first and last value of each length in the table, on both signs.
  const int bounds[][2] = {{-64, 63}, {-8192, 8191}, {-1048576, 1048575}, {-134217728, 134217727}};
  for (int len = 1; len <= 4; ++len) {
    for (int v : {bounds[len - 1][0], bounds[len - 1][1]}) {
      EXPECT_EQ(OxNetPack::ZInt(v).size(), static_cast<size_t>(len)) << v;
      EXPECT_EQ(OxNetPack::ZInt(v > 0 ? v + 1 : v - 1).size(), static_cast<size_t>(len + 1)) << v;
    }
  }
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const int v = static_cast<int>(rng());
    std::string s = OxNetPack::ZInt(v);
    ASSERT_EQ(OxNetPack::XInt(s), v);
    ASSERT_TRUE(s.empty());
  }
}

// The length is the place of the first character with its top bit set, provided it is among the
// first five; otherwise it is -1. The mark at place 6 in the second case therefore counts for
// nothing.
TEST(PackedInt, LengthOfTheIntegerAtTheFront) {
  const struct {
    std::string text;
    int length;
  } cases[] = {
      {Bytes({0x01, 0x02, 0x03, 0x04, 0x85}), 5},
      {Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x85}), -1},
      {Bytes({0x01, 0x02}), -1},
      {"", -1},
      {Bytes({0x80, 0x01}), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(OxNetPack::VarLenStrLen(c.text), c.length) << Hex(c.text);
}

// Unlike XInt, this reader does not insist on a mark in the fifth character. In the last case 0x70
// contributes only bits 32 to 34, which are lost, and the final 82 leaves 2, which unfolds to 1.
TEST(PackedInt, ReaderOfOneValueNeverReadsPastTheText) {
  const struct {
    std::string text;
    int value;
  } cases[] = {
      {Bytes({0x00, 0x80}), 0},  // a longer form reads as the shortest
      {"", 0},
      {Bytes({0x01}), 0},  // incomplete
      {Bytes({0x01, 0x02, 0x03}), 0},
      // The fifth character ends the value whatever its mark; bits above 31 are lost.
      {Bytes({0x0F, 0x7F, 0x7F, 0x7F, 0x7F}), INT_MIN},
      {Bytes({0x7F, 0x7F, 0x7F, 0x7F, 0xFF}), INT_MIN},
      {Bytes({0x70, 0x00, 0x00, 0x00, 0x82}), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(OxNetPack::VarLenStrToInt(c.text), c.value) << Hex(c.text);
}

// A good 0 gives the same result as a refusal, so only the unchanged string tells a caller that
// nothing was read.
TEST(PackedInt, XIntTakesNothingFromBadInput) {
  for (const std::string& bad : {std::string(), std::string("abc"), Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x85})}) {
    std::string var = bad;
    EXPECT_EQ(OxNetPack::XInt(var), 0);
    EXPECT_EQ(var, bad);
  }
  std::string var = Bytes({0x80, 'a', 'b', 'c'});
  EXPECT_EQ(OxNetPack::XInt(var), 0);
  EXPECT_EQ(var, "abc");
}

// 86 is the packed length 3, and the text follows it in plain bytes; arrays are just the packed
// values one after another, with no count in front.
TEST(PackedText, WorkedExamples) {
  EXPECT_EQ(Hex(OxNetPack::ZString("abc")), "86 61 62 63");
  EXPECT_EQ(Hex(OxNetPack::ZString("")), "80");
  EXPECT_EQ(Hex(OxNetPack::ZInts({1, 2, 3})), "82 84 86");
  EXPECT_EQ(Hex(OxNetPack::ZInts({5, -3, 1000})), "8A 85 0F D0");
  EXPECT_EQ(Hex(OxNetPack::ZStrings({"ab", ""})), "84 61 62 80");
  EXPECT_EQ(OxNetPack::ZInts({}), "");
  EXPECT_EQ(OxNetPack::ZStrings({}), "");
  // Every byte value travels unchanged.
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string packed = OxNetPack::ZString(all);
  EXPECT_EQ(OxNetPack::XString(packed), all);
}

TEST(PackedText, XStringCutsPadsOrRefuses) {
  const struct {
    std::string input;
    std::string text;
    std::string left;
  } cases[] = {
      {Bytes({0x86, 'a', 'b', 'c', 'd'}), "abc", "d"},
      {Bytes({0x80}), "", ""},
      {Bytes({0x80, 'x'}), "", "x"},
      // Stated length 6 with three characters left: padded with blanks, text emptied.
      {Bytes({0x8C, 'a', 'b', 'c'}), "abc   ", ""},
      // Malformed length prefix: nothing taken.
      {"abc", "", "abc"},
      {"", "", ""},
      // A negative length is malformed: nothing taken.
      {Bytes({0x81, 'a'}), "", Bytes({0x81, 'a'})},
      // Padding beyond the largest payload (65534, and 2^31 - 1): nothing taken, nothing allocated.
      {OxNetPack::ZInt(65534) + "a", "", OxNetPack::ZInt(65534) + "a"},
      {OxNetPack::ZInt(INT_MAX) + "a", "", OxNetPack::ZInt(INT_MAX) + "a"},
  };
  for (const auto& c : cases) {
    std::string var = c.input;
    EXPECT_EQ(OxNetPack::XString(var), c.text) << Hex(c.input);
    EXPECT_EQ(var, c.left) << Hex(c.input);
  }
  std::string largest = OxNetPack::ZInt(65533) + "a";
  const std::string padded = OxNetPack::XString(largest);
  EXPECT_EQ(padded.size(), 65533u);
  EXPECT_EQ(padded.substr(0, 2), "a ");
  EXPECT_TRUE(largest.empty());
  // A text whose characters are all there is read whole at any length (compared without
  // printing on failure: the texts are long).
  for (size_t n : {65534u, 70000u}) {
    // Both lengths are beyond the padding limit, but all the characters are present, so that limit
    // does not apply.
    const std::string text(n, 'x');
    std::string var = OxNetPack::ZString(text) + "d";
    const std::string got = OxNetPack::XString(var);
    EXPECT_EQ(got.size(), n);
    EXPECT_TRUE(got == text) << n;
    EXPECT_EQ(var, "d") << n;
  }
}

TEST(PackedText, ArrayReadersEndAtTheFirstValueThatTakesNothing) {
  // An empty text in the middle does not end the reading, because its one-character prefix is
  // still taken.
  EXPECT_EQ(Texts(OxNetPack::XStrings(OxNetPack::ZStrings({"ab", "", "Name"}))),
            (std::vector<std::string>{"ab", "", "Name"}));
  EXPECT_TRUE(Texts(OxNetPack::XStrings("")).empty());
  EXPECT_EQ(Texts(OxNetPack::XStrings(OxNetPack::ZString("ab") + "xyz")), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(Texts(OxNetPack::XStrings(OxNetPack::ZString("ab") + Bytes({0x81}))), (std::vector<std::string>{"ab"}));
  // A stated length of 3 with one character left still yields a padded value, and that empties the
  // text, so the reading ends after it.
  EXPECT_EQ(Texts(OxNetPack::XStrings(OxNetPack::ZString("ab") + Bytes({0x86, 'x'}))),
            (std::vector<std::string>{"ab", "x  "}));
  // A long text in the middle neither ends the reading nor loses the texts after it.
  const std::vector<std::string> withLong{"ab", std::string(70000, 'z'), "after"};
  const std::vector<std::string> read = Texts(OxNetPack::XStrings(OxNetPack::ZStrings(withLong)));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_TRUE(read == withLong);

  EXPECT_TRUE(OxNetPack::XInts("").empty());
  EXPECT_EQ(OxNetPack::XInts(Bytes({0x8A, 0x85, 0x0F, 0xD0})), (std::vector<int>{5, -3, 1000}));
  EXPECT_EQ(OxNetPack::XInts(Bytes({0x82, 0x84, 0x01})), (std::vector<int>{1, 2}));
  EXPECT_TRUE(OxNetPack::XInts("abcdef").empty());

  EXPECT_EQ(OxNetPack::XFloats(OxNetPack::ZFloats({0.5f, -1.0f}) + Bytes({0x01})),
            (std::vector<float>{0.5f, -1.0f}));
  EXPECT_TRUE(OxNetPack::XFloats("").empty());
  EXPECT_TRUE(OxNetPack::XFloats(Bytes({0x01, 0x02})).empty());
}

// The four bytes of the float are reversed and the result is packed as an integer. For 1.0,
// 3F800000 becomes 0000803F = 32831, which takes three characters. Sign and exponent land in the
// low bits, so values with few mantissa bits stay short, while 0.57 needs five characters.
TEST(PackedFloat, WorkedExamples) {
  const struct {
    float value;
    uint32_t bits;
    int reversed;
    std::string packed;
  } cases[] = {
      {0.0f, 0x00000000u, 0, Bytes({0x80})},
      {-0.0f, 0x80000000u, 128, Bytes({0x02, 0x80})},
      {0.5f, 0x3F000000u, 63, Bytes({0xFE})},
      {2.0f, 0x40000000u, 64, Bytes({0x01, 0x80})},
      {1.0f, 0x3F800000u, 32831, Bytes({0x04, 0x00, 0xFE})},
      {-1.0f, 0xBF800000u, 32959, Bytes({0x04, 0x02, 0xFE})},
      {100.0f, 0x42C80000u, 51266, Bytes({0x06, 0x21, 0x84})},
      {0.57f, 0x3F11EB85u, -2048192193, Bytes({0x0F, 0x21, 0x27, 0x3B, 0x81})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(BitsOf(c.value), c.bits);
    EXPECT_EQ(OxNetPack::ReversedBitWiseFloatToInt(c.value), c.reversed);
    EXPECT_EQ(BitsOf(OxNetPack::ReversedBitWiseIntToFloat(c.reversed)), c.bits);
    EXPECT_EQ(Hex(OxNetPack::ZFloat(c.value)), Hex(c.packed));
    EXPECT_EQ(OxNetPack::FloatToVarLenStr(c.value), c.packed);
    EXPECT_EQ(BitsOf(OxNetPack::VarLenStrToFloat(c.packed)), c.bits);
    std::string var = c.packed + "z";
    EXPECT_EQ(BitsOf(OxNetPack::XFloat(var)), c.bits);  // the sign of -0.0 survives
    EXPECT_EQ(var, "z");
  }
  std::string bad = "abc";
  EXPECT_EQ(OxNetPack::XFloat(bad), 0.0f);
  EXPECT_EQ(bad, "abc");
  EXPECT_EQ(OxNetPack::VarLenStrToFloat(Bytes({0x04})), 0.0f);
}

// A short is v + 2 in two bytes, high byte first: 300 gives 302 = 012E. That makes -2 the lowest
// value, 0000, and 65533 the highest, FFFF.
TEST(Short, WorkedExamplesAndShortTexts) {
  const struct {
    int value;
    std::string chars;
  } cases[] = {
      {-2, Bytes({0x00, 0x00})}, {0, Bytes({0x00, 0x02})},    {6, Bytes({0x00, 0x08})},
      {300, Bytes({0x01, 0x2E})}, {1000, Bytes({0x03, 0xEA})}, {65533, Bytes({0xFF, 0xFF})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(OxNetPack::ShortToString(c.value)), Hex(c.chars)) << c.value;
    EXPECT_EQ(OxNetPack::StringToShort(c.chars), c.value) << c.value;
  }
  // Outside -2 to 65533 the characters hold v modulo 65536.
  EXPECT_EQ(Hex(OxNetPack::ShortToString(65534)), "00 00");
  // INT_MAX + 2 is 2^31 + 1, which leaves 1 modulo 65536; the sum itself does not fit an int.
  EXPECT_EQ(Hex(OxNetPack::ShortToString(INT_MAX)), "00 01");
  // Missing characters read as 0.
  EXPECT_EQ(OxNetPack::StringToShort(""), -2);
  EXPECT_EQ(OxNetPack::StringToShort(Bytes({0x05})), 5 * 256 - 2);
}

// Both functions count integers, not characters, from 0. 0F D0 is one integer, so place 3 is
// already past the end of the first text, although it has four characters.
TEST(LookInto, GetIntNRAndGetStringAfterInts) {
  const std::string s = Bytes({0x8A, 0x85, 0x0F, 0xD0});
  const std::string copy = s;
  EXPECT_EQ(OxNetPack::GetIntNR(s, 0), 5);
  EXPECT_EQ(OxNetPack::GetIntNR(s, 1), -3);
  EXPECT_EQ(OxNetPack::GetIntNR(s, 2), 1000);
  EXPECT_EQ(OxNetPack::GetIntNR(s, -1), 0);
  EXPECT_EQ(s, copy);
  // Past the last integer, on an empty payload, or on an incomplete one: 0.
  EXPECT_EQ(OxNetPack::GetIntNR(s, 3), 0);
  EXPECT_EQ(OxNetPack::GetIntNR(s, INT_MAX), 0);
  EXPECT_EQ(OxNetPack::GetIntNR("", 0), 0);
  EXPECT_EQ(OxNetPack::GetIntNR(Bytes({0x8A, 0x0F}), 1), 0);

  const std::string t = Bytes({0x8A, 0x85, 0x0F, 0xD0, 'x', 'y'});
  // The integer at the given place is dropped too: 0 removes one integer, 2 removes three and -1
  // none.
  EXPECT_EQ(Hex(OxNetPack::GetStringAfterInts(t, 0)), Hex(Bytes({0x85, 0x0F, 0xD0, 'x', 'y'})));
  EXPECT_EQ(OxNetPack::GetStringAfterInts(t, 2), "xy");
  EXPECT_EQ(OxNetPack::GetStringAfterInts(t, -1), t);
  EXPECT_EQ(OxNetPack::GetStringAfterInts(t, 9), "xy");
  EXPECT_EQ(OxNetPack::GetStringAfterInts(t, INT_MAX), "xy");

  EXPECT_EQ(OxNetPack::StringIntoByteArray(Bytes({0x00, 0xFF, 'a'})), (std::vector<uint8_t>{0, 255, 97}));
}

TEST(Flags, SevenFlagWord) {
  // Places 1 to 6 are bits 0 to 5, and a set place 7 turns the word w into -w - 1: flags 1, 2 and
  // 7 give 3 and then -4. The words stay within -64 to 63, so one packed character holds them.
  EXPECT_EQ(OxNetPack::WriteFlagsToHalfByte(1, 1, 0, 0, 0, 0, 1), -4);
  EXPECT_EQ(Hex(OxNetPack::ZInt(-4)), "87");
  // 5, 2 and 7 count as set and -3 as not set, so places 1, 3 and 7 give 5 and then -6.
  EXPECT_EQ(OxNetPack::WriteFlagsToHalfByte(5, -3, 2, 0, 0, 0, 7), -6);
  EXPECT_EQ(OxNetPack::WriteFlagsToHalfByte(1, 1, 1, 1, 1, 1, 0), 63);
  EXPECT_EQ(OxNetPack::WriteFlagsToHalfByte(1, 1, 1, 1, 1, 1, 1), -64);
  const struct {
    int word;
    int flags[9];  // places 0 to 8
  } cases[] = {
      {-4, {-1, 1, 1, 0, 0, 0, 0, 1, -1}},
      {64, {-1, 1, 1, 1, 1, 1, 1, 0, -1}},
      {-65, {-1, 1, 1, 1, 1, 1, 1, 1, -1}},
      {INT_MIN, {-1, 1, 1, 1, 1, 1, 1, 1, -1}},
      {0, {-1, 0, 0, 0, 0, 0, 0, 0, -1}},
  };
  // Words outside -64 to 63 are read as the nearest bound: 64 as 63, where its plain bits would
  // give six zeros, and -65 as -64. Places 0 and 8 do not exist and give -1.
  for (const auto& c : cases)
    for (int p = 0; p <= 8; ++p) EXPECT_EQ(OxNetPack::ReadFlagFromHalfByte(c.word, p), c.flags[p]) << c.word << " " << p;
}

TEST(Flags, ThirteenAndEightFlagWords) {
  // Place p is bit p - 1, so places 1, 3 and 13 give 1 + 4 + 4096 = 4101; all thirteen give 8191,
  // the largest value that two packed characters hold.
  EXPECT_EQ(OxNetPack::WriteFlags(1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 4101);
  EXPECT_EQ(OxNetPack::WriteFlags(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), 8191);
  EXPECT_EQ(Hex(OxNetPack::ZInt(8191)), "7F FE");
  for (int p = 1; p <= 13; ++p) {
    // 8192 reads as 8191 and -5 as 0, so these words out of range give all ones or all zeros
    // instead of their raw bits.
    EXPECT_EQ(OxNetPack::ReadFlag(8192, p), 1) << p;
    EXPECT_EQ(OxNetPack::ReadFlag(-5, p), 0) << p;
    EXPECT_EQ(OxNetPack::ReadFlag(4101, p), (p == 1 || p == 3 || p == 13) ? 1 : 0) << p;
  }
  EXPECT_EQ(OxNetPack::ReadFlag(4101, 0), -1);
  EXPECT_EQ(OxNetPack::ReadFlag(4101, 14), -1);

  EXPECT_EQ(OxNet_WriteFlags(1, 1, 0, 0, 0, 0, 0, 1), 131);
  EXPECT_EQ(OxNet_WriteFlags(1, 1, 1, 1, 1, 1, 1, 1), 255);
  EXPECT_EQ(OxNet_ReadFlags(131, 8), 1);
  EXPECT_EQ(OxNet_ReadFlags(131, 3), 0);
  EXPECT_EQ(OxNet_ReadFlags(131, 14), -1);
}

TEST(PackingCommands, ReadersCutTheCallersOwnText) {
  // The readers share one string and must run in the order of writing: 1000 takes two characters,
  // "Ann" four and 0.5 one, which leaves "!".
  std::string s = ZInt(1000) + ZString("Ann") + ZFloat(0.5f) + "!";
  EXPECT_EQ(XInt(s), 1000);
  EXPECT_EQ(XString(s), "Ann");
  EXPECT_EQ(XFloat(s), 0.5f);
  EXPECT_EQ(s, "!");

  const std::string ints = ZInts({5, -3, 1000});
  EXPECT_EQ(XInts(ints), (std::vector<int>{5, -3, 1000}));
  EXPECT_EQ(XFloats(ZFloats({2.0f, 100.0f})), (std::vector<float>{2.0f, 100.0f}));
  EXPECT_EQ(Texts(XStrings(ZStrings({"a", "bc"}))), (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(StringToShort(ShortToString(300)), 300);
}

}  // namespace
