// Messages of dictionary 2 that carry one value. Their texts come from another module, so a text is used as a
// format only when it holds exactly the one conversion the value needs; otherwise the value follows the text.
#pragma once

// The message with an integer (its "%d" or "%i").
const wchar_t* MessageWithInt(short n, int value);
// The message with a text (its "%s").
const wchar_t* MessageWithText(short n, const wchar_t* text);
