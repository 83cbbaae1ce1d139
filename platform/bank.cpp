/*
 * Reads and writes bytes, 32-bit integers and floats in a shared block. Integers and floats go
 * through one pair of helpers that shift bytes, so the stored layout does not depend on the
 * machine's byte order.
 */
#include "bank.h"

#include <cstring>

namespace {

// True when `size` bytes from `offset` lie inside the block.
bool Inside(const TBankPtr& bank, int offset, int size) {
  // Summed in 64 bits: offset 2147483647 plus 4 gives 2147483651 and fails the test, where an int
  // would overflow.
  return bank && offset >= 0 && static_cast<long long>(offset) + size <= static_cast<long long>(bank->bytes.size());
}

void PokeLE32(const TBankPtr& bank, int offset, uint32_t v) {
  if (!Inside(bank, offset, 4)) return;
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bank->bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t PeekLE32(const TBankPtr& bank, int offset) {
  if (!Inside(bank, offset, 4)) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bank->bytes[offset + i]) << (8 * i);
  return v;
}

}  // namespace

TBankPtr CreateBank(int size) { return std::make_shared<TBank>(size); }

int BankSize(const TBankPtr& bank) { return bank ? static_cast<int>(bank->bytes.size()) : 0; }

void PokeByte(const TBankPtr& bank, int offset, int value) {
  if (Inside(bank, offset, 1)) bank->bytes[offset] = static_cast<uint8_t>(value);
}

int PeekByte(const TBankPtr& bank, int offset) { return Inside(bank, offset, 1) ? bank->bytes[offset] : 0; }

void PokeInt(const TBankPtr& bank, int offset, int value) { PokeLE32(bank, offset, static_cast<uint32_t>(value)); }

int PeekInt(const TBankPtr& bank, int offset) { return static_cast<int>(PeekLE32(bank, offset)); }

void PokeFloat(const TBankPtr& bank, int offset, float value) {
  uint32_t bits;
  // Copies the bit pattern, not the converted value: 1.0f becomes 0x3F800000.
  std::memcpy(&bits, &value, 4);
  PokeLE32(bank, offset, bits);
}

float PeekFloat(const TBankPtr& bank, int offset) {
  const uint32_t bits = PeekLE32(bank, offset);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
