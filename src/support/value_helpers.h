// Small tests, conversions and comparisons of values shared by the whole library: number texts for prompts and
// dialogs, the decimals of lengths and angles, string trimming, point and name comparison, result-type checks, a
// spinner on the command line.
#pragma once

#include <cstddef>

#include "ads_types.h"

// The static answers of JRealToStr and JIntToStr: 99 characters and the zero. An answer stays valid until the next
// call of the same function.
constexpr std::size_t kNumberTextSize = 100;
// The longest text of JRealToStr in fixed notation; the number fields of prompts and dialogs hold it.
constexpr std::size_t kNumberTextLongest = 32;

// 1 when the text holds a character other than the digits 0-9, '.', '+' and '-'; else 0 (also for an empty text).
int JIsNotNumber(const wchar_t* text);
// A number typed into a dialog: 0 with the number in value, else the message of dictionary 2 that says why it
// cannot be taken: kTypedNotNumber when the text (blanks around it allowed) does not read whole as a decimal
// number, kTypedOutOfRange when its size is above kLargestTypedNumber. JReadTypedSize also refuses a number not
// above zero (kTypedNotAboveZero). The value is left as it was when the text is refused.
constexpr short kTypedNotNumber = 2748;
constexpr short kTypedOutOfRange = 3648;
constexpr short kTypedNotAboveZero = 3649;
constexpr double kLargestTypedNumber = 1e6;
short JReadTypedNumber(const wchar_t* text, double* value);
short JReadTypedSize(const wchar_t* text, double* value);
// The same range for a number given otherwise (a distance picked for a dialog's field): kTypedOutOfRange when it is
// no number or its size is above kLargestTypedNumber, else 0.
short JCheckTypedNumber(double value);
// Swaps the first n bytes of two blocks through a temporary block; a FATAL ERROR report when it cannot be had.
void JSwapMem(void* a, void* b, unsigned short n);
// 0 when a and b differ by less than the length tolerance in X and Y (and in Z when the 3D flag is not 0), else 1.
int JComparePoints(const ads_point a, const ads_point b, short flag3d);
// 0 when both words of the names are equal, else 1.
int JCompareNames(const ads_name a, const ads_name b);

// The system's number text: x with d decimals (rounded half away from zero), a point only when d > 0, no minus sign
// when every shown digit is 0. When that text would be longer than kNumberTextLongest, the shortest text that reads
// back as x ("1e+40") instead.
const wchar_t* JRealToStr(double x, short d);
const wchar_t* JIntToStr(short n);
// Decimals of lengths: 0 when the LISP symbol QX_UNITS_M-MM holds T (millimetres), else 3.
short GetLinPrec();
// Decimals of angles in degrees: AUPREC, or 0 when it cannot be read.
short GetAngPrec();
double JRadToDeg(double x);
double JDegToRad(double x);

// n >= 0: RTNORM when the first n items of the chain exist and each has the type, else RTERROR.
// n < 0: the number of leading items of that type.
int JCheckRbTypes(const resbuf* chain, short n, short type);
// Removes leading and trailing spaces in place; answers the text.
wchar_t* JTrimSpaces(wchar_t* text);

// Frees a malloc'ed block and sets the pointer to null: 0, or -1 when it was null already.
int JFreeNull(void** pointer);
// Turns the spinner on the command line one step forward (d >= 0) or back (d < 0).
void JShowSpinner(short d);
// Puts the spinner back where it starts at load (part of ResetSupportModule).
void ResetSpinner();
