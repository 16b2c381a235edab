#include "ads/ads_hooks.h"

#include "core/document.h"

namespace qx {

namespace {
struct InputText {
    std::wstring text;
};
}  // namespace

std::wstring& last_input_text() { return current_document().state<InputText>().text; }

}  // namespace qx
