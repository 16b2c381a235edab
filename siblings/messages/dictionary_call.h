// One call of a message-dictionary function, as the host hands it over: the arguments after the function's name
// hold the message number; the answer is the text, or an error for a missing number or bad arguments.
#pragma once

#include <string>
#include <string_view>

#include "ads_types.h"
#include "messages/message_catalogue.h"

namespace qx::messages {

struct DictionaryAnswer {
    bool ok = false;
    std::wstring text;   // the message text when ok
    std::wstring error;  // why there is no text otherwise
};

// The names of the family's dictionary functions.
constexpr const wchar_t* kDictionaryFunctions[] = {L"qcads01", L"qcads02", L"qcads03", L"qxads01",
                                                   L"qxads02", L"qxads03", L"qvads01", L"qvads02"};

// Answers (function number): exactly one argument, a short or long from 0 to 32767.
DictionaryAnswer answer_dictionary_call(const MessageCatalogue& catalogue, std::wstring_view function,
                                        const resbuf* args);

}  // namespace qx::messages
