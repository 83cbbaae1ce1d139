// Text helpers: the system's text is one byte per character (codes 0 to 255)
// held in a std::string. Positions are 1-based, as the game's code counts them.
#pragma once
#include <string>

// Substring of at most `size` characters from 1-based `pos`; size < 0 takes the rest.
// Positions before 1 are clipped (the characters before 1 do not exist).
std::string Mid(const std::string& s, int pos, int size = -1);
// 1-based position of `sub` in `s`, searching from `start` (below 1: from 1); 0 when
// absent. An empty `sub` is found at `start` itself while that is at most Len + 1.
int Instr(const std::string& s, const std::string& sub, int start = 1);
std::string Left(const std::string& s, int n);
std::string Right(const std::string& s, int n);
// Removes characters with codes 0 to 32 from both ends.
std::string Trim(const std::string& s);
int Len(const std::string& s);
// The one-character text of a code (taken modulo 256).
std::string Chr(int code);
// Code 0 to 255 of the first character; -1 for the empty text.
int Asc(const std::string& s);
std::string Upper(const std::string& s);
std::string Lower(const std::string& s);

// Decimal text of an integer.
std::string IntToText(long long v);
// Leading blanks skipped, optional sign, then digits up to the first non-digit;
// no digit gives 0; saturates at the 32-bit limits. Never throws.
int TextToInt(const std::string& s);
// Like TextToInt but reads a decimal fraction and exponent; no number gives 0.
double TextToDouble(const std::string& s);
// A single-precision value as text with nine significant digits, trailing zeros kept
// (1 gives "1.00000000", 0.5 gives "0.500000000").
std::string FloatToText(float f);
