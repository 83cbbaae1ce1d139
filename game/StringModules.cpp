#include "StringModules.h"

#include "text.h"

namespace {

// Separators are looked for only below this position; peers rely on the same limit.
constexpr int kSearchLimit = 10000;
// The last field of a split text is cut to this length.
constexpr int kLastFieldMax = 30000;

// Position of the first separator after `from`, 0 when there is none: where TermKeres
// would find it, in one pass instead of one search per separator and one more for its place.
int NextSeparator(const std::string& text, const std::string& set, int from) {
  const size_t at = set.size() == 1 ? text.find(set[0], static_cast<size_t>(from))
                                    : text.find_first_of(set, static_cast<size_t>(from));
  return at == std::string::npos || at + 1 >= static_cast<size_t>(kSearchLimit) ? 0 : static_cast<int>(at) + 1;
}

}  // namespace

std::string TermKeres(const std::string& BeSzoveg, const std::string& Beterm, int visszai) {
  int best = kSearchLimit;
  std::string result;
  for (char c : Beterm) {
    const int pos = Instr(BeSzoveg, std::string(1, c), visszai + 1);
    if (pos > 0 && pos < best) {
      best = pos;
      result = std::string(1, c);
    }
  }
  return result;
}

int DaraboloDarab(const std::string& BeSzoveg, const std::string& Beterm) {
  int count = 1;
  for (int pos = NextSeparator(BeSzoveg, Beterm, 0); pos > 0; pos = NextSeparator(BeSzoveg, Beterm, pos)) ++count;
  return count;
}

std::string darabolo(const std::string& BeSzoveg, const std::string& Beterm, int BeDarabi) {
  // A number past the last field gives the last field (the whole text when there is no
  // separator): the walk below stops there by itself, so the fields are not counted first.
  if (BeDarabi <= 1) {
    const int first = NextSeparator(BeSzoveg, Beterm, 0);
    return first == 0 ? BeSzoveg : Left(BeSzoveg, first - 1);
  }
  int prev = 0;
  int cur = 0;
  for (int i = 1; i <= BeDarabi; ++i) {
    const int pos = NextSeparator(BeSzoveg, Beterm, cur);
    if (pos == 0) {
      prev = cur;
      cur = 0;
      break;
    }
    prev = cur;
    cur = pos;
  }
  if (cur == 0) return prev == 0 ? BeSzoveg : Mid(BeSzoveg, prev + 1, kLastFieldMax);
  return Mid(BeSzoveg, prev + 1, cur - prev - 1);
}

std::string HozzaFuz(const std::string& BeString, const std::string& BeMit, const std::string& BeSep) {
  std::string out = BeString;
  if (!out.empty() && Right(out, 1) != BeSep) out += BeSep;
  out += BeMit;
  return out;
}

std::string HVK_Trim(const std::string& BeSzoveg, const std::string& BeTrim) {
  if (BeTrim.size() != 1) return BeSzoveg;
  std::string out;
  for (char c : BeSzoveg)
    if (c != BeTrim[0]) out += c;
  return out;
}
