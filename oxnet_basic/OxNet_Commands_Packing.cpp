/*
 * Exposes the OxNetPack codec as free functions that add no checks or state of their own.
 */
#include "OxNet_Commands_Packing.h"

std::string ZInts(const std::vector<int>& Ints) { return OxNetPack::ZInts(Ints); }
std::vector<int> XInts(const std::string& S) { return OxNetPack::XInts(S); }
std::string ZInt(int I) { return OxNetPack::ZInt(I); }
// S goes on by reference, so what is read leaves the caller's text, and repeated calls must ask
// for values in the order they were packed.
int XInt(std::string& S) { return OxNetPack::XInt(S); }
std::string ZFloats(const std::vector<float>& Floats) { return OxNetPack::ZFloats(Floats); }
std::vector<float> XFloats(const std::string& S) { return OxNetPack::XFloats(S); }
std::string ZFloat(float aFloat) { return OxNetPack::ZFloat(aFloat); }
float XFloat(std::string& FloatData) { return OxNetPack::XFloat(FloatData); }
OxNetTextList XStrings(const std::string& Data) { return OxNetPack::XStrings(Data); }
std::string ZStrings(const std::vector<std::string>& Data) { return OxNetPack::ZStrings(Data); }
std::string ZString(const std::string& StrToPack) { return OxNetPack::ZString(StrToPack); }
std::string XString(std::string& StrToUnPack) { return OxNetPack::XString(StrToUnPack); }

int OxNet_WriteFlags(int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8) {
  // The codec takes 13 flags; the five zeros leave places 9 to 13 unset, which keeps the word
  // within 255.
  return OxNetPack::WriteFlags(f1, f2, f3, f4, f5, f6, f7, f8, 0, 0, 0, 0, 0);
}
// Reads all 13 places, so words with more than eight flags work too.
int OxNet_ReadFlags(int FlagByte, int FlagPlace) { return OxNetPack::ReadFlag(FlagByte, FlagPlace); }

std::string ShortToString(int aShort) { return OxNetPack::ShortToString(aShort); }
int StringToShort(const std::string& Str) { return OxNetPack::StringToShort(Str); }
