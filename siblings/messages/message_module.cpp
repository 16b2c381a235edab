// The message-dictionary module: defines the family's eight dictionary functions (qcads01-03, qxads01-03,
// qvads01-02) in every drawing and answers each call with one text of the message catalogue that lies in the data
// folder beside the module. A number the catalogue lacks answers an error, as a real dictionary does.
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "ads.h"
#include "messages/dictionary_call.h"

namespace {

// What a function's handler answers the host: a result was set, or the call failed.
constexpr int kHandlerResult = 1;
constexpr int kHandlerError = 3;

qx::messages::MessageCatalogue g_catalogue;

std::filesystem::path catalogue_folder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&catalogue_folder), &info) || !info.dli_fname) return "data/messages";
    return std::filesystem::absolute(info.dli_fname).parent_path() / "data" / "messages";
}

void load_catalogue() {
    auto load = qx::messages::load_message_catalogue(catalogue_folder());
    for (const auto& error : load.errors) acutPrintf(L"\nMessage dictionaries: %hs", error.c_str());
    g_catalogue = std::move(load.catalogue);
}

template <int Index>
int call_dictionary() {
    const auto answer =
        qx::messages::answer_dictionary_call(g_catalogue, qx::messages::kDictionaryFunctions[Index], acedGetArgs());
    if (!answer.ok) return kHandlerError;
    acedRetStr(answer.text.c_str());
    return kHandlerResult;
}

constexpr int (*kHandlers[])() = {call_dictionary<0>, call_dictionary<1>, call_dictionary<2>, call_dictionary<3>,
                                  call_dictionary<4>, call_dictionary<5>, call_dictionary<6>, call_dictionary<7>};
static_assert(std::size(kHandlers) == std::size(qx::messages::kDictionaryFunctions));

void define_functions() {
    for (short code = 0; code < static_cast<short>(std::size(kHandlers)); ++code) {
        if (acedDefun(qx::messages::kDictionaryFunctions[code], code) != RTNORM ||
            acedRegFunc(kHandlers[code], code) != RTNORM) {
            acutPrintf(L"\nMessage dictionaries: cannot define %ls", qx::messages::kDictionaryFunctions[code]);
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* app) {
    switch (msg) {
        case AcRx::kInitAppMsg:
            acrxUnlockApplication(app);
            acrxRegisterAppMDIAware(app);
            load_catalogue();
            break;
        case AcRx::kLoadDwgMsg:
            define_functions();
            break;
        default:
            break;
    }
    return AcRx::kRetOK;
}
