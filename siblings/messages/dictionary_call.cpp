// Answering one call of a message-dictionary function.
#include "messages/dictionary_call.h"

namespace qx::messages {

DictionaryAnswer answer_dictionary_call(const MessageCatalogue& catalogue, std::wstring_view function,
                                        const resbuf* args) {
    const std::wstring name(function);
    if (!args || args->rbnext) return {false, L"", name + L": expects one message number"};
    long number = -1;
    if (args->restype == RTSHORT) {
        number = args->resval.rint;
    } else if (args->restype == RTLONG) {
        number = args->resval.rlong;
    } else {
        return {false, L"", name + L": the message number must be an integer"};
    }
    if (number < 0 || number > kMaxMessageNumber) {
        return {false, L"", name + L": no message " + std::to_wstring(number)};
    }
    const auto entry = find_message(catalogue, function, static_cast<int>(number));
    if (!entry) return {false, L"", name + L": no message " + std::to_wstring(number)};
    return {true, entry->text, L""};
}

}  // namespace qx::messages
