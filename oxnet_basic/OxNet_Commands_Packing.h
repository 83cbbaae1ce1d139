// The packing commands of the library's module: each forwards to the OxNetPack codec of
// the same role; the three readers cut the caller's own text variable.
#pragma once
#include <string>
#include <vector>

#include "OxNet_Packing.h"

std::string ZInts(const std::vector<int>& Ints);
std::vector<int> XInts(const std::string& S);
std::string ZInt(int I);
int XInt(std::string& S);
std::string ZFloats(const std::vector<float>& Floats);
std::vector<float> XFloats(const std::string& S);
std::string ZFloat(float aFloat);
float XFloat(std::string& FloatData);
OxNetTextList XStrings(const std::string& Data);
std::string ZStrings(const std::vector<std::string>& Data);
std::string ZString(const std::string& StrToPack);
std::string XString(std::string& StrToUnPack);
// Eight flags (set when > 0) as a word of 0 to 255.
int OxNet_WriteFlags(int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8);
// Flag FlagPlace (1 to 13) of a flag word, or -1 for any other place.
int OxNet_ReadFlags(int FlagByte, int FlagPlace);
std::string ShortToString(int aShort);
int StringToShort(const std::string& Str);
