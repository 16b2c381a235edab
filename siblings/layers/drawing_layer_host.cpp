#include "layers/drawing_layer_host.h"

#include <cstdlib>

#include "ads.h"
#include "common/result_buffer_chain.h"

namespace qx::layers {
namespace {

bool has_record(const wchar_t* table, const std::wstring& name) {
    return RbChain(acdbTblSearch(table, name.c_str(), 0)) != nullptr;
}

// CMDECHO off while the manager runs its commands, so that they do not fill the command line.
class QuietCommands {
public:
    QuietCommands() {
        resbuf rb{};
        if (acedGetVar(L"CMDECHO", &rb) == RTNORM && rb.restype == RTSHORT) echo_ = rb.resval.rint;
        set(0);
    }
    ~QuietCommands() { set(echo_); }
    QuietCommands(const QuietCommands&) = delete;
    QuietCommands& operator=(const QuietCommands&) = delete;

private:
    static void set(short value) {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = value;
        acedSetVar(L"CMDECHO", &rb);
    }
    short echo_ = 1;
};

// The linetype when it is loaded or can be loaded from the manager's linetype file; else CONTINUOUS.
std::wstring usable_linetype(const std::wstring& linetype) {
    if (has_record(L"LTYPE", linetype)) return linetype;
    ACHAR path[kPathTextMax];
    if (acedFindFile(L"layers/qclayers.lin", path) == RTNORM) {
        QuietCommands quiet;
        acedCommand(RTSTR, L"._LINETYPE", RTSTR, L"_Load", RTSTR, linetype.c_str(), RTSTR, path, RTSTR, L"", RTNONE);
    }
    if (has_record(L"LTYPE", linetype)) return linetype;
    acutPrintf(L"\nLinetype %ls cannot be loaded: CONTINUOUS is used.", linetype.c_str());
    return L"CONTINUOUS";
}

}  // namespace

std::wstring DrawingLayerHost::current_layer() {
    resbuf rb{};
    if (acedGetVar(L"CLAYER", &rb) != RTNORM || rb.restype != RTSTR) return L"";
    std::wstring name = rb.resval.rstring ? rb.resval.rstring : L"";
    std::free(rb.resval.rstring);
    return name;
}

bool DrawingLayerHost::make_layer(const LayerDef& layer) {
    const std::wstring linetype = usable_linetype(layer.linetype);
    ads_name record;
    if (acdbTblObjName(L"LAYER", layer.name.c_str(), record) != RTNORM) {
        const RbChain made(acutBuildList(RTDXF0, L"LAYER", 2, layer.name.c_str(), 70, 0, 62, layer.colour, 6,
                                         linetype.c_str(), 370, -3, 0));
        return made && acdbEntMake(made.get()) == RTNORM;
    }
    // A layer that is off keeps its negative colour.
    const RbChain data(acdbEntGet(record));
    bool off = false;
    for (const resbuf* rb = data.get(); rb; rb = rb->rbnext)
        if (rb->restype == 62) off = rb->resval.rint < 0;
    const RbChain change(acutBuildList(-1, record, 62, off ? -layer.colour : layer.colour, 6, linetype.c_str(), 0));
    return data && change && acdbEntMod(change.get()) == RTNORM;
}

bool DrawingLayerHost::set_current_layer(const std::wstring& name) {
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<ACHAR*>(name.c_str());
    return acedSetVar(L"CLAYER", &rb) == RTNORM;
}

bool DrawingLayerHost::define_ucs(const std::wstring& name, double level) {
    if (has_record(L"UCS", name)) return true;
    const ads_point origin{0, 0, level}, x_axis{1, 0, 0}, y_axis{0, 1, 0};
    const RbChain made(acutBuildList(RTDXF0, L"UCS", 2, name.c_str(), 70, 0, 10, origin, 11, x_axis, 12, y_axis, 0));
    return made && acdbEntMake(made.get()) == RTNORM;
}

bool DrawingLayerHost::activate_ucs(const std::wstring& name) {
    QuietCommands quiet;
    return acedCommand(RTSTR, L"._UCS", RTSTR, L"_Restore", RTSTR, name.c_str(), RTNONE) == RTNORM;
}

bool DrawingLayerHost::push_ucs() {
    QuietCommands quiet;
    const ads_point here{0, 0, 0};  // a new origin at the current one: the same UCS, once more on the history
    return acedCommand(RTSTR, L"._UCS", RT3DPOINT, here, RTSTR, L"", RTNONE) == RTNORM;
}

void DrawingLayerHost::print(const std::wstring& text) { acutPrintf(L"%ls", text.c_str()); }

std::optional<std::wstring> DrawingLayerHost::ask(const std::wstring& prompt) {
    ACHAR answer[kInputTextMax];
    if (acedGetString(0, prompt.c_str(), answer) != RTNORM) return std::nullopt;
    return std::wstring(answer);
}

}  // namespace qx::layers
