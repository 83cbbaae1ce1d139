// Arbitrary text into the packed-value readers: one value off the front (XInt, XString,
// XFloat), the back-to-back readers, the look-ups that do not consume (GetIntNR,
// GetStringAfterInts), the two-character short and both flag words. Besides the
// sanitizers' faults it stops when a reader takes what is not its own or disagrees with
// the writer.
//
// Input: one byte that chooses the readers (its value modulo 6), then the text.
#include <cstring>

#include "oxnet_fuzz.h"

namespace {

// What a reader left of `in` is a tail of it.
bool IsTailOf(const std::string& rest, const std::string& in) {
  return rest.size() <= in.size() && in.compare(in.size() - rest.size(), rest.size(), rest) == 0;
}

void OneValueReaders(const std::string& in) {
  std::string v = in;
  const int n = OxNetPack::XInt(v);
  Check(IsTailOf(v, in));
  const size_t taken = in.size() - v.size();
  Check(taken == 0 || taken == static_cast<size_t>(OxNetPack::VarLenStrLen(in)));
  if (taken > 0) {  // what was read writes back to the same value
    std::string again = OxNetPack::ZInt(n);
    Check(OxNetPack::XInt(again) == n && again.empty());
  } else {
    Check(n == 0);
  }

  const std::string before = v;
  const std::string s = OxNetPack::XString(v);
  // Either characters of the input, or padding that stops at the largest payload.
  Check(IsTailOf(v, before) && (s.size() <= before.size() || s.size() <= static_cast<size_t>(OxNet_MaxPayload)));
  if (!s.empty() && v.size() == before.size()) Check(false);  // text read without taking any

  const std::string beforeFloat = v;
  const float f = OxNetPack::XFloat(v);
  Check(IsTailOf(v, beforeFloat));
  const size_t floatTaken = beforeFloat.size() - v.size();
  if (floatTaken > 0) {  // the bit pattern comes back whole, NaN payloads included
    const int bits = OxNetPack::VarLenStrToInt(std::string_view(beforeFloat).substr(0, floatTaken));
    Check(OxNetPack::ReversedBitWiseFloatToInt(f) == bits);
  }
}

void IntArrayReaders(const std::string& in) {
  const std::vector<int> ints = OxNetPack::XInts(in);
  Check(ints.size() <= in.size());
  Check(OxNetPack::XInts(OxNetPack::ZInts(ints)) == ints);
  Check(OxNetPack::XFloats(in).size() == ints.size());
}

void TextArrayReader(const std::string& in) {
  const OxNetTextList texts = OxNetPack::XStrings(in);
  Check(texts && static_cast<size_t>(texts->Count()) <= in.size());
}

// The look-ups that do not consume; the first byte chooses the position, negatives included.
void Lookups(const std::string& in) {
  const int pos = in.empty() ? 0 : static_cast<int>(static_cast<unsigned char>(in[0])) - 8;
  const std::vector<int> ints = OxNetPack::XInts(in);
  const int nr = OxNetPack::GetIntNR(in, pos);
  Check(pos < 0 || pos >= static_cast<int>(ints.size()) ? nr == 0 : nr == ints[static_cast<size_t>(pos)]);
  const std::string after = OxNetPack::GetStringAfterInts(in, pos);
  Check(IsTailOf(after, in));
  if (pos < 0) Check(after == in);
  Check(OxNetPack::StringIntoByteArray(in).size() == in.size());
}

void WholeTextReaders(const std::string& in) {
  const int len = OxNetPack::VarLenStrLen(in);
  Check(len == -1 || (len >= 1 && len <= 5 && static_cast<size_t>(len) <= in.size()));
  OxNetPack::VarLenStrToInt(in);
  OxNetPack::VarLenStrToFloat(in);
  const int sh = OxNetPack::StringToShort(in);
  Check(sh >= -2 && sh <= 65533);
  if (in.size() >= 2) Check(OxNetPack::ShortToString(sh) == in.substr(0, 2));
}

// Flag words as they come in a payload: a packed integer, then the place asked for.
void FlagReaders(const std::string& in) {
  std::string v = in;
  const int word = OxNetPack::XInt(v);
  const int place = v.empty() ? 0 : static_cast<signed char>(v[0]);
  int half[8] = {0}, full[14] = {0};
  for (int p = 1; p <= 7; ++p) {
    half[p] = OxNetPack::ReadFlagFromHalfByte(word, p);
    Check(half[p] == 0 || half[p] == 1);
  }
  for (int p = 1; p <= 13; ++p) {
    full[p] = OxNetPack::ReadFlag(word, p);
    Check(full[p] == 0 || full[p] == 1);
    Check(OxNet_ReadFlags(word, p) == full[p]);
  }
  if (place < 1 || place > 7) Check(OxNetPack::ReadFlagFromHalfByte(word, place) == -1);
  if (place < 1 || place > 13) Check(OxNetPack::ReadFlag(word, place) == -1);
  // A word in the writer's range reads back into the flags that write it.
  if (word >= -64 && word <= 63)
    Check(OxNetPack::WriteFlagsToHalfByte(half[1], half[2], half[3], half[4], half[5], half[6], half[7]) == word);
  if (word >= 0 && word <= 8191)
    Check(OxNetPack::WriteFlags(full[1], full[2], full[3], full[4], full[5], full[6], full[7], full[8], full[9],
                                full[10], full[11], full[12], full[13]) == word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string in(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 6) {
    case 0: OneValueReaders(in); break;
    case 1: IntArrayReaders(in); break;
    case 2: WholeTextReaders(in); break;
    case 3: FlagReaders(in); break;
    case 4: TextArrayReader(in); break;
    default: Lookups(in); break;
  }
  return 0;
}
