/*
 * Checks the byte-level contract of memory banks: values are poked and then read back, either
 * through the matching peek or byte by byte through a helper that exposes their order in memory.
 * For offsets outside the block and for null banks, writes must vanish and reads must give zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bank.h"

namespace {

std::vector<int> Bytes(const TBankPtr& bank) {
  std::vector<int> out;
  for (int i = 0; i < BankSize(bank); ++i) out.push_back(PeekByte(bank, i));
  return out;
}

TEST(Bank, WritesAndReadsLittleEndian) {
  auto bank = CreateBank(4);
  PokeInt(bank, 0, 0x11223344);
  EXPECT_EQ(Bytes(bank), (std::vector<int>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(PeekInt(bank, 0), 0x11223344);
  PokeInt(bank, 0, -2);
  EXPECT_EQ(PeekInt(bank, 0), -2);
  PokeFloat(bank, 0, 1.0f);
  // 1.0f is 0x3F800000, stored lowest byte first.
  EXPECT_EQ(Bytes(bank), (std::vector<int>{0x00, 0x00, 0x80, 0x3F}));
  PokeFloat(bank, 0, -0.5f);
  EXPECT_EQ(Bytes(bank), (std::vector<int>{0x00, 0x00, 0x00, 0xBF}));
  // Bytes written one at a time read back as the float they spell.
  PokeByte(bank, 0, 0xDB);
  PokeByte(bank, 1, 0x0F);
  PokeByte(bank, 2, 0x49);
  PokeByte(bank, 3, 0x40);
  EXPECT_FLOAT_EQ(PeekFloat(bank, 0), 3.14159274f);
}

TEST(Bank, BytesKeepTheLowEightBits) {
  auto bank = CreateBank(2);
  PokeByte(bank, 0, 0x1FF);
  PokeByte(bank, 1, -1);
  EXPECT_EQ(Bytes(bank), (std::vector<int>{255, 255}));
}

TEST(Bank, AccessOutsideTheBlockWritesNothingAndReadsZero) {
  auto bank = CreateBank(6);
  // In six bytes a four-byte value fits at offsets 0 to 2; at 3 it would need byte 6. At
  // 0x7FFFFFFF, offset + 4 no longer fits an int.
  for (int offset : {-1, 3, 6, 1 << 30, 0x7FFFFFFF}) {
    PokeInt(bank, offset, -1);
    PokeFloat(bank, offset, 1.0f);
    EXPECT_EQ(PeekInt(bank, offset), 0);
    EXPECT_EQ(PeekFloat(bank, offset), 0.0f);
  }
  PokeByte(bank, 6, 7);
  PokeByte(bank, -1, 7);
  EXPECT_EQ(Bytes(bank), (std::vector<int>(6, 0)));
  PokeInt(bank, 2, -1);  // the last four bytes are inside
  EXPECT_EQ(PeekInt(bank, 2), -1);

  EXPECT_EQ(BankSize(CreateBank(-5)), 0);
  TBankPtr none;
  PokeInt(none, 0, 1);
  EXPECT_EQ(PeekByte(none, 0), 0);
  EXPECT_EQ(BankSize(none), 0);
}

}  // namespace
