#include "walls/wall_layers.h"

#include <cstdlib>
#include <cwchar>

#include "support/err.h"
#include "support/layer_states.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/shared_services.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"

std::int16_t made_layers = 0;
std::int16_t drag_color = 0;

namespace {

constexpr int kLockedBit = 2;

std::int16_t SuffixBit(const wchar_t* name) {
    const std::size_t n = std::wcslen(name);
    if (n == 8) {
        if (name[7] == L'3') return 2;
        if (name[7] == L'M') return 1;
        return 0;
    }
    if (n < 9) return 0;
    static const struct {
        const wchar_t* suffix;
        std::int16_t bit;
    } kSuffixes[] = {{L"2U", 8}, {L"2O", 16}, {L"2S", 4}, {L"2I", 32}, {L"2W", 64}, {L"2H", 128}, {L"2C", 256}};
    for (const auto& s : kSuffixes) {
        if (name[7] == s.suffix[0] && name[8] == s.suffix[1]) return s.bit;
    }
    return 0;
}

}  // namespace

void ResetWallLayers() {
    made_layers = 0;
    drag_color = 0;
}

const wchar_t* PlanSuffix(const seg_data* s) {
    if (s->base > 1 * GetUnitsFactor()) return L"2O";
    if (s->base + s->height < wall_params.cut_height) return L"2U";
    return L"2S";
}

void MakeWallLayer(const seg_data* s, std::int16_t kind, wchar_t* name) {
    if (kind == 0) {
        made_layers = 0;
        return;
    }
    const bool known_kind = kind == -1 || kind == -2 || kind == -3;
    if (known_kind && (std::wcscmp(name, kCurrentBase) == 0 || (kind != -3 && std::wcslen(name) < 8))) {
        wchar_t base[kLayerBaseSize];
        if (InvokeQC_GETVAR_CLAYER(base) != 0) {
            ERR_AT(ERR_FATAL, L"Unable read layer!");
            return;
        }
        std::wcscpy(name, base);
    }
    if (known_kind && s && std::wcslen(name) < 8) {
        std::wcscat(name, kind == -3 ? PlanSuffix(s) : kind == -2 ? L"3" : L"M");
    }
    const std::int16_t bit = SuffixBit(name);
    if (bit) {
        if (made_layers & bit) return;
        made_layers = static_cast<std::int16_t>(made_layers | bit);
    }
    if (std::wcslen(name) >= 8) InvokeQC008E(name, 0, L"", 47);
    if (kind == -3 && s) SetDragColor(s);
}

void SetDragColor(const seg_data* s) { drag_color = static_cast<std::int16_t>(InvokeQC_COLOR_DAR(PlanSuffix(s))); }

void RememberLayer(remembered_layer** head, const wchar_t* name) {
    remembered_layer** tail = head;
    while (*tail) tail = &(*tail)->next;
    if (!(JGetLayerState(name) & kLockedBit)) return;
    auto* node = static_cast<remembered_layer*>(std::calloc(1, sizeof(remembered_layer)));
    if (!node) return;
    std::wcsncpy(node->name, name, 19);
    *tail = node;
    JSetLayerState(name, kLockedBit, 0);
}
