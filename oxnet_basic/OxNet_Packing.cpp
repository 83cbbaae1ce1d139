/*
 * Turns integers, floats, texts and flags into compact byte strings and back. Nearly all of it
 * rests on one variable-length integer: PutInt writes it, VarLenStrLen finds its end,
 * VarLenStrToInt decodes it, and TakeInt joins the last two to move a view along. Floats travel as
 * such an integer after a byte swap, and texts as a length followed by their bytes. The X forms
 * for single values run a Take form on a view, then cut the bytes it used off the caller's string.
 * Float conversions share one scratch bank, so each overwrites what the last one left there.
 */
#include "OxNet_Packing.h"

// Made here rather than through CreateBank so it exists before any other module starts.
TBankPtr DorvaliBitBank = std::make_shared<TBank>(4);

namespace {

// The high bit marks the last byte of an integer, not a continuation; the other seven bits carry
// the value.
constexpr unsigned kMark = 0x80;

// Plain char may be signed; the cast keeps bytes from 0x80 up at 128 to 255 instead of
// sign-extending them.
inline unsigned Code(char c) { return static_cast<unsigned char>(c); }

// Zig-zag fold in unsigned arithmetic, so INT_MIN and every shift are defined.
inline uint32_t Fold(int n) {
  const uint32_t u = static_cast<uint32_t>(n);
  // The sign moves to bit 0, so small negatives stay short: 1 gives 2, -1 gives 1, -3 gives 5.
  return (u << 1) ^ (0u - (u >> 31));
}

inline int Unfold(uint32_t z) {
  // Odd values were negative: 5 gives ~2, which is -3.
  const uint32_t u = (z & 1u) ? ~(z >> 1) : (z >> 1);
  return static_cast<int>(u);
}

}  // namespace

int OxNetPack::VarLenStrLen(std::string_view Str) {
  const size_t n = Str.size() < 5 ? Str.size() : 5;
  for (size_t i = 0; i < n; ++i)
    if (Code(Str[i]) >= kMark) return static_cast<int>(i) + 1;
  // Reached on empty or cut-off text and on five bytes without a mark. TakeInt therefore refuses
  // that last case, although VarLenStrToInt called directly decodes it.
  return -1;
}

int OxNetPack::VarLenStrToInt(std::string_view S) {
  uint32_t n = 0;
  for (size_t i = 0; i < 5; ++i) {
    if (i >= S.size()) return 0;  // the text ends before the value does
    const unsigned c = Code(S[i]);
    // Highest group first: bytes 04 D8 give 4, then 4 * 128 + 88 = 600, which unfolds to 300.
    n = (n << 7) | (c & 0x7F);
    // The fifth character ends the value whatever its mark; bits above 31 are lost.
    if (c >= kMark || i == 4) break;
  }
  return Unfold(n);
}

size_t OxNetPack::PutInt(char* Out, int IntToPack) {
  const uint32_t z = Fold(IntToPack);
  // Limits apply to the folded value, so -64 to 63 take one byte and -8192 to 8191 take two.
  int k = 5;
  if (z < (1u << 7)) k = 1;
  else if (z < (1u << 14)) k = 2;
  else if (z < (1u << 21)) k = 3;
  else if (z < (1u << 28)) k = 4;
  for (int j = 1; j <= k; ++j) {
    unsigned code = (z >> (7 * (k - j))) & 0x7F;
    if (j == k) code += kMark;
    Out[j - 1] = static_cast<char>(code);
  }
  return static_cast<size_t>(k);
}

void OxNetPack::AppendInt(std::string& Out, int IntToPack) {
  char packed[MaxIntLength];
  Out.append(packed, PutInt(packed, IntToPack));
}

std::string OxNetPack::IntToVarLenStr(int n) {
  std::string out;
  AppendInt(out, n);
  return out;
}

std::string OxNetPack::ZInt(int IntToPack) { return IntToVarLenStr(IntToPack); }

bool OxNetPack::TakeInt(std::string_view& s, int& out) {
  const int len = VarLenStrLen(s);
  // On failure neither the view nor out has been touched; the other Take forms build on this.
  if (len <= 0) return false;
  out = VarLenStrToInt(s.substr(0, static_cast<size_t>(len)));
  s.remove_prefix(static_cast<size_t>(len));
  return true;
}

int OxNetPack::XInt(std::string& IntString) {
  std::string_view v(IntString);
  int out = 0;
  if (!TakeInt(v, out)) return 0;
  // What v has left tells how much was read. The erase invalidates v, so it comes last.
  IntString.erase(0, IntString.size() - v.size());
  return out;
}

std::string OxNetPack::ZInts(const std::vector<int>& Ints) {
  std::string out;
  out.reserve(Ints.size() * 2);
  for (int v : Ints) AppendInt(out, v);
  return out;
}

// Each successful take removes at least one byte, so the loop ends.
std::vector<int> OxNetPack::XInts(std::string_view PackedInts) {
  std::vector<int> out;
  int v = 0;
  while (!PackedInts.empty() && TakeInt(PackedInts, v)) out.push_back(v);
  return out;
}

int OxNetPack::ReversedBitWiseFloatToInt(float f) {
  PokeFloat(DorvaliBitBank, 0, f);
  // Byte 3 goes lowest, because round floats have zero low bytes. With 1.0 stored as 00 00 80 3F
  // the result is 0x803F, which packs into three bytes instead of five.
  const uint32_t r = static_cast<uint32_t>(PeekByte(DorvaliBitBank, 3)) |
                     (static_cast<uint32_t>(PeekByte(DorvaliBitBank, 2)) << 8) |
                     (static_cast<uint32_t>(PeekByte(DorvaliBitBank, 1)) << 16) |
                     (static_cast<uint32_t>(PeekByte(DorvaliBitBank, 0)) << 24);
  return static_cast<int>(r);
}

float OxNetPack::ReversedBitWiseIntToFloat(int i) {
  // Unsigned, so the shifts below bring in zeros for a negative i too.
  const uint32_t u = static_cast<uint32_t>(i);
  PokeByte(DorvaliBitBank, 3, static_cast<int>(u & 0xFF));
  PokeByte(DorvaliBitBank, 2, static_cast<int>((u >> 8) & 0xFF));
  PokeByte(DorvaliBitBank, 1, static_cast<int>((u >> 16) & 0xFF));
  PokeByte(DorvaliBitBank, 0, static_cast<int>((u >> 24) & 0xFF));
  return PeekFloat(DorvaliBitBank, 0);
}

std::string OxNetPack::FloatToVarLenStr(float f) { return IntToVarLenStr(ReversedBitWiseFloatToInt(f)); }

std::string OxNetPack::ZFloat(float FloatToPack) { return FloatToVarLenStr(FloatToPack); }

float OxNetPack::VarLenStrToFloat(std::string_view s) { return ReversedBitWiseIntToFloat(VarLenStrToInt(s)); }

bool OxNetPack::TakeFloat(std::string_view& s, float& out) {
  int bits = 0;
  if (!TakeInt(s, bits)) return false;
  out = ReversedBitWiseIntToFloat(bits);
  return true;
}

float OxNetPack::XFloat(std::string& FloatString) {
  std::string_view v(FloatString);
  float out = 0.0f;
  if (!TakeFloat(v, out)) return 0.0f;
  FloatString.erase(0, FloatString.size() - v.size());
  return out;
}

std::string OxNetPack::ZFloats(const std::vector<float>& Floats) {
  std::string out;
  for (float f : Floats) out += ZFloat(f);
  return out;
}

std::vector<float> OxNetPack::XFloats(std::string_view PackedFloats) {
  std::vector<float> out;
  float f = 0.0f;
  while (!PackedFloats.empty() && TakeFloat(PackedFloats, f)) out.push_back(f);
  return out;
}

std::string OxNetPack::ZString(std::string_view StrToPack) {
  // The length counts bytes, so zero bytes inside the text survive: "hi" becomes 0x84, then the
  // two characters.
  std::string out = ZInt(static_cast<int>(StrToPack.size()));
  out.append(StrToPack);
  return out;
}

bool OxNetPack::TakeString(std::string_view& s, std::string& out, bool AllowPadding) {
  // Work on a copy: s moves only at the end, so a refusal after the length was read still leaves s
  // in front of that length.
  std::string_view v = s;
  int len = 0;
  if (!TakeInt(v, len)) return false;
  // Must come before the cast below, which would turn a negative length into a huge size.
  if (len < 0) return false;
  const size_t want = static_cast<size_t>(len);
  if (want <= v.size()) {
    out.assign(v.substr(0, want));
    v.remove_prefix(want);
  } else {
    // Padding is bounded by the largest payload: a stated length alone must not make the
    // reader allocate without limit.
    if (!AllowPadding || len > OxNet_MaxPayload) return false;
    // A stated length of 5 with "ab" left gives "ab" and three blanks.
    out.assign(v);
    out.append(want - v.size(), ' ');
    v = std::string_view();
  }
  s = v;
  return true;
}

std::string OxNetPack::XString(std::string& Data) {
  std::string_view v(Data);
  std::string out;
  if (!TakeString(v, out)) return std::string();
  Data.erase(0, Data.size() - v.size());
  return out;
}

std::string OxNetPack::ZStrings(const std::vector<std::string>& Data) {
  std::string out;
  for (const auto& s : Data) out += ZString(s);
  return out;
}

OxNetTextList OxNetPack::XStrings(std::string_view PackedStrings) {
  auto list = std::make_shared<TList<std::string>>();
  // Moved from on each round; TakeString assigns it afresh. Padding is on by default here, so the
  // last text may end in added blanks.
  std::string s;
  while (!PackedStrings.empty() && TakeString(PackedStrings, s))
    list->AddLast(std::make_shared<std::string>(std::move(s)));
  return list;
}

std::string OxNetPack::ShortToString(int Short1) {
  std::string out(2, '\0');
  PutShort(&out[0], Short1);
  return out;
}

void OxNetPack::PutShort(char* Out, int Short1) {
  // Only the low 16 bits are kept: 300 becomes 302, bytes 01 2E, while 65534 wraps to 0 and reads
  // back as -2.
  const uint32_t v = static_cast<uint32_t>(Short1) + 2u;
  Out[0] = static_cast<char>((v >> 8) & 0xFF);
  Out[1] = static_cast<char>(v & 0xFF);
}

int OxNetPack::StringToShort(std::string_view String1) {
  const int hi = String1.size() > 0 ? static_cast<int>(Code(String1[0])) : 0;
  const int lo = String1.size() > 1 ? static_cast<int>(Code(String1[1])) : 0;
  // Empty input therefore gives -2, not 0.
  return ((hi << 8) | lo) - 2;
}

int OxNetPack::GetIntNR(std::string_view Str, int Position) {
  if (Position < 0) return 0;
  int v = 0;
  // Earlier integers must be decoded to find where the next begins, so the cost grows with
  // Position.
  for (int nr = 0; nr <= Position; ++nr)
    if (!TakeInt(Str, v)) return 0;
  return v;
}

std::string OxNetPack::GetStringAfterInts(std::string_view Str, int IntNR) {
  int v = 0;
  // Once nothing can be taken, further takes change nothing either.
  for (int nr = 0; nr <= IntNR; ++nr)
    if (!TakeInt(Str, v)) break;
  // If the integers run out early, this is the text from the first unreadable one on.
  return std::string(Str);
}

std::vector<uint8_t> OxNetPack::StringIntoByteArray(std::string_view Str) {
  return std::vector<uint8_t>(Str.begin(), Str.end());
}

int OxNetPack::WriteFlagsToHalfByte(int flag1, int flag2, int flag3, int flag4, int flag5, int flag6,
                                    int flag7) {
  const int flags[6] = {flag1, flag2, flag3, flag4, flag5, flag6};
  int v = 0;
  for (int i = 0; i < 6; ++i)
    if (flags[i] > 0) v |= 1 << i;
  // The complement maps 0 to 63 onto -1 to -64, so the sign stays free for flag 7 even when the
  // others are clear. Flags 1, 3 and 7 give ~5 = -6, still one packed byte.
  return flag7 > 0 ? ~v : v;
}

int OxNetPack::ReadFlagFromHalfByte(int FlagByte, int FlagPlace) {
  int flags[8] = {0};
  if (FlagByte < 0) {
    flags[7] = 1;
    FlagByte = ~FlagByte;  // -FlagByte - 1 without overflow at INT_MIN
  }
  // Highest bit first, so each subtraction leaves only lower bits: -6 became 5, which yields flag
  // 3, then flag 1.
  for (int i = 6; i >= 1; --i) {
    const int bit = 1 << (i - 1);
    if (FlagByte >= bit) {
      flags[i] = 1;
      FlagByte -= bit;
    }
  }
  return FlagPlace >= 1 && FlagPlace <= 7 ? flags[FlagPlace] : -1;
}

int OxNetPack::WriteFlags(int flag1, int flag2, int flag3, int flag4, int flag5, int flag6, int flag7,
                          int flag8, int flag9, int flag10, int flag11, int flag12, int flag13) {
  const int flags[13] = {flag1, flag2, flag3, flag4,  flag5,  flag6, flag7,
                         flag8, flag9, flag10, flag11, flag12, flag13};
  int v = 0;
  for (int i = 0; i < 13; ++i)
    if (flags[i] > 0) v |= 1 << i;
  // Flags 1 and 13 give 1 + 4096 = 4097.
  return v;
}

int OxNetPack::ReadFlag(int FlagByte, int FlagPlace) {
  int flags[14] = {0};
  for (int i = 13; i >= 1; --i) {
    const int bit = 1 << (i - 1);
    // A negative word reaches no bit, so all thirteen flags read as 0.
    if (FlagByte >= bit) {
      flags[i] = 1;
      FlagByte -= bit;
    }
  }
  return FlagPlace >= 1 && FlagPlace <= 13 ? flags[FlagPlace] : -1;
}
