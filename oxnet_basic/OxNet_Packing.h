// Packed values: the variable-length integer, packed texts and floats, the two-character
// short and the flag words that every header and internal payload is written in.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "list.h"
#include "bank.h"

// A list of texts as XStrings gives it back (the framework's list, in reading order).
using OxNetTextList = std::shared_ptr<TList<std::string>>;

// The largest payload a frame can carry; also the longest text that XString pads to.
constexpr int OxNet_MaxPayload = 65533;
// The most bytes that one IPv4 datagram carries.
constexpr int OxNet_MaxDatagram = 65507;

// Scratch block of the float forms (4 bytes), made at module start.
extern TBankPtr DorvaliBitBank;

class OxNetPack {
 public:
  std::vector<int> Ints;
  std::vector<std::string> Strings;
  std::vector<float> Floats;

  // Packed text: ZInt of the length, then the characters.
  static std::string ZString(std::string_view StrToPack);
  // Reads one packed text off the front of Data. A text whose characters are all there is
  // read whole, however long. A stated length beyond what is left (up to 65533) is padded
  // with blanks and empties Data; a malformed or negative length, or one that would pad past
  // 65533, gives the empty text and takes nothing.
  static std::string XString(std::string& Data);
  static std::string ZStrings(const std::vector<std::string>& Data);
  // Every packed text of PackedStrings, in order, up to the first that cannot be read.
  static OxNetTextList XStrings(std::string_view PackedStrings);

  static std::string ZInts(const std::vector<int>& Ints);
  static std::string ZInt(int IntToPack);
  // ZInt written onto the end of Out.
  static void AppendInt(std::string& Out, int IntToPack);
  // ZInt written at Out, which has room for MaxIntLength characters; how many were written.
  static size_t PutInt(char* Out, int IntToPack);
  static constexpr size_t MaxIntLength = 5;
  // Reads one packed integer off the front of IntString; 0 and nothing taken on bad input.
  static int XInt(std::string& IntString);
  // Every packed integer of PackedInts, up to the first that cannot be read.
  static std::vector<int> XInts(std::string_view PackedInts);

  static std::string ZFloat(float FloatToPack);
  static std::string ZFloats(const std::vector<float>& Floats);
  // Reads one packed float off the front of FloatString; 0.0 and nothing taken on bad input.
  static float XFloat(std::string& FloatString);
  static std::vector<float> XFloats(std::string_view PackedFloats);

  // Two characters, high byte first, of Short1 + 2 (exact for -2 to 65533).
  static std::string ShortToString(int Short1);
  // The same two characters written at Out.
  static void PutShort(char* Out, int Short1);
  // The inverse; missing characters read as 0.
  static int StringToShort(std::string_view String1);

  // Length 1 to 5 of the packed integer at the front of Str, or -1 when there is none.
  static int VarLenStrLen(std::string_view Str);
  static int ReversedBitWiseFloatToInt(float f);
  static float ReversedBitWiseIntToFloat(int i);
  static std::string FloatToVarLenStr(float f);
  // The packed float at the front of s; 0.0 when it is missing or incomplete.
  static float VarLenStrToFloat(std::string_view s);
  static std::string IntToVarLenStr(int n);
  // The packed integer at the front of S; 0 when it is missing or incomplete.
  static int VarLenStrToInt(std::string_view S);
  // The packed integer number Position (from 0) of Str; 0 when Position is negative or no
  // whole integer stands there.
  static int GetIntNR(std::string_view Str, int Position);
  // What follows the packed integers 0 to IntNR of Str (all of Str when IntNR < 0).
  static std::string GetStringAfterInts(std::string_view Str, int IntNR);
  static std::vector<uint8_t> StringIntoByteArray(std::string_view Str);

  // Seven flags (set when > 0) as one word in -64 to 63; flag 7 is carried by the sign.
  static int WriteFlagsToHalfByte(int flag1, int flag2, int flag3, int flag4, int flag5, int flag6,
                                  int flag7);
  // Flag FlagPlace (1 to 7) of a seven-flag word, or -1 for any other place.
  static int ReadFlagFromHalfByte(int FlagByte, int FlagPlace);
  // Thirteen flags (set when > 0) as bits 0 to 12.
  static int WriteFlags(int flag1, int flag2, int flag3, int flag4, int flag5, int flag6, int flag7,
                        int flag8, int flag9, int flag10, int flag11, int flag12, int flag13);
  // Flag FlagPlace (1 to 13), or -1 for any other place.
  static int ReadFlag(int FlagByte, int FlagPlace);

  // Cursor forms: read one value off the front of the view and move the view past it.
  // False, with the view unchanged, when no well-formed value stands there. Reading k values
  // this way costs time linear in k, which the cutting forms above cannot give.
  static bool TakeInt(std::string_view& s, int& out);
  // A frame's header, its three integers ToID, MType and FromID; false when not all are there.
  static bool TakeHeader(std::string_view& s, int& ToID, int& MType, int& FromID) {
    return TakeInt(s, ToID) && TakeInt(s, MType) && TakeInt(s, FromID);
  }
  static bool TakeFloat(std::string_view& s, float& out);
  // AllowPadding: a stated length beyond what is left (up to 65533) gives the rest padded with
  // blanks; without it such a text is refused. A text that is all there is read at any length.
  static bool TakeString(std::string_view& s, std::string& out, bool AllowPadding = true);
};
