/*
 * Byte-string helpers that count positions from 1, plus conversions between numbers and text.
 * Nothing here keeps state, and a position or length out of range is clipped or answered with an
 * empty text, 0 or -1 rather than an exception. The two parsers follow the same order of steps:
 * skip blanks, read a sign, collect digits, then clamp what does not fit.
 */
#include "text.h"

#include <charconv>
#include <climits>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string Mid(const std::string& s, int pos, int size) {
  // The sums run in 64 bits so that a pos or size near the int limits cannot overflow.
  // Mid("abcdef", -1, 4) gets count 4 - 2 = 2 and from 1, so it gives "ab".
  const long long len = static_cast<long long>(s.size());
  long long from = pos;
  long long count = size < 0 ? len : size;
  if (from < 1) {
    if (size >= 0) count += from - 1;  // the part before position 1 takes no characters
    from = 1;
  }
  if (from > len || count <= 0) return std::string();
  if (from - 1 + count > len) count = len - (from - 1);
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

int Instr(const std::string& s, const std::string& sub, int start) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) - 1 > s.size()) return 0;
  const size_t at = s.find(sub, static_cast<size_t>(start) - 1);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Left(const std::string& s, int n) {
  if (n <= 0) return std::string();
  return s.substr(0, static_cast<size_t>(n));
}

std::string Right(const std::string& s, int n) {
  if (n <= 0) return std::string();
  // This also keeps the unsigned subtraction below from wrapping around.
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(s.size() - static_cast<size_t>(n));
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

int Len(const std::string& s) { return s.size() > INT_MAX ? INT_MAX : static_cast<int>(s.size()); }

std::string Chr(int code) { return std::string(1, static_cast<char>(static_cast<unsigned char>(code & 255))); }

// Without the cast a byte above 127 would come out negative where char is signed, and 255 would
// look like the empty text.
int Asc(const std::string& s) { return s.empty() ? -1 : static_cast<unsigned char>(s[0]); }

std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string IntToText(long long v) { return std::to_string(v); }

int TextToInt(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Once v passes 2147483648 further digits are read but no longer added, so v stays below
    // 2.2e10 however long the number is, and the clamps below settle the result.
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double TextToDouble(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  // Take only the plain decimal form: no "inf", "nan" or hexadecimal.
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A plus sign is dropped because std::from_chars does not accept a leading one.
    if (s[i] == '-') num += '-';
    ++i;
  }
  bool digits = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, digits = true) num += s[i];
  if (i < s.size() && s[i] == '.') {
    num += s[i++];
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, digits = true) num += s[i];
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is gathered aside and joined only when it has a digit, so "2e+" still reads as
    // 2.
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    const size_t firstDigit = j;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) exp += s[j];
    if (j > firstDigit) num += exp;
  }
  double v = 0.0;
  const auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Saturate: a magnitude too large gives the largest double, one too small gives 0.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // from_chars leaves v unchanged on a range error, so strtod_l has to tell too large from too
    // small. The "C" locale fixes the point as the decimal separator whatever locale the process
    // uses.
    v = strtod_l(num.c_str(), nullptr, c);
    freelocale(c);
    if (std::isinf(v)) v = v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
  }
  return r.ec == std::errc() ? v : 0.0;
}

std::string FloatToText(float f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%#.9g", static_cast<double>(f));
  return buf;
}
