// Text fields of the game's payloads: fields are joined with one-character separators
// and split again by position, counted from 1. No state.
#pragma once
#include <string>

// The separator of `Beterm` whose next occurrence after position `visszai` comes first,
// or "" when there is none. Occurrences at position 10000 or later are never found.
std::string TermKeres(const std::string& BeSzoveg, const std::string& Beterm, int visszai);
// The number of fields of the text, at least 1.
int DaraboloDarab(const std::string& BeSzoveg, const std::string& Beterm);
// Field `BeDarabi` of the text: field 1 for numbers below 1, the last field for numbers
// past the end. The last field of a text with separators is cut to 30000 characters.
std::string darabolo(const std::string& BeSzoveg, const std::string& Beterm, int BeDarabi);
// The text with the item appended, behind the separator unless the text is empty or
// already ends with it.
std::string HozzaFuz(const std::string& BeString, const std::string& BeMit, const std::string& BeSep);
// The text without any occurrence of the one character `BeTrim`.
std::string HVK_Trim(const std::string& BeSzoveg, const std::string& BeTrim);
