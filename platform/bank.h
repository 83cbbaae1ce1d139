// Memory blocks: a few bytes with typed little-endian reads and writes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class TBank {
 public:
  explicit TBank(int size) : bytes(size > 0 ? size : 0) {}
  std::vector<uint8_t> bytes;
};
using TBankPtr = std::shared_ptr<TBank>;

TBankPtr CreateBank(int size);
int BankSize(const TBankPtr& bank);
// Accesses outside the block (or on a null bank) write nothing and read 0.
void PokeByte(const TBankPtr& bank, int offset, int value);
int PeekByte(const TBankPtr& bank, int offset);
void PokeInt(const TBankPtr& bank, int offset, int value);
int PeekInt(const TBankPtr& bank, int offset);
void PokeFloat(const TBankPtr& bank, int offset, float value);
float PeekFloat(const TBankPtr& bank, int offset);
