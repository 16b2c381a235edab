// Messages of dictionary 2 that carry values. Their texts come from another module, so a text is used as a format
// only when it holds exactly the conversions the values need, in their order; otherwise the values follow the text.
#pragma once

// The message with an integer (its "%d" or "%i").
const wchar_t* MessageWithInt(short n, int value);
// The message with a text (its "%s").
const wchar_t* MessageWithText(short n, const wchar_t* text);
// The message with an integer and two texts (its "%d", "%s" and "%s").
const wchar_t* MessageWithIntAndTexts(short n, int value, const wchar_t* first, const wchar_t* second);
