// The foundation commands as a user runs them, on the wall commands' session: a summary of the foundation entities
// with their QX_BASE vertices, and the foundation parameters as the commands left them in their LISP symbols.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lisp/evaluator.h"
#include "walls/commands/wall_session.h"

namespace basementcommands {

// The foundation parameters: a rectangle 0.6 wide at its base, from 0.3 to 0.8, a lower layer of 0.1, symmetrical.
inline const wchar_t* const kParameters =
    L"(setq K059_0 0 K059_1 0.8 K059_2 0.0 K059_3 0.1 K059_4 0.6 K059_5 0.3 K059_6 2)\n";

struct BasementSession : wallcommands::WallSession {
    void SetUp() override {
        WallSession::SetUp();
        Run(kParameters);
        qx::clear_transcript();
    }
    // One line per entity: kind, the layer's last two characters, the group (G1, G2 ... by order of making), the
    // type code, and the vertex indices of its QX_BASE data. Sorted.
    static std::vector<std::wstring> Plan() {
        const std::vector<std::wstring> groups = Groups();
        std::vector<std::wstring> lines;
        ForEach([&](const ads_name, resbuf* data) {
            std::wstring kind, layer, group, code, vertices, app;
            for (resbuf* rb = data; rb; rb = rb->rbnext) {
                if (rb->restype == 0) kind = rb->resval.rstring;
                if (rb->restype == 8) layer = rb->resval.rstring;
                if (rb->restype == 1001) app = rb->resval.rstring;
                if (rb->restype == 1000 && app[0] == L'$') {
                    const auto g = std::find(groups.begin(), groups.end(), app);
                    group = L"G" + std::to_wstring(g - groups.begin() + 1);
                    code = rb->resval.rstring;
                }
                if (rb->restype == 1070 && app == L"QX_BASE") vertices += L" " + std::to_wstring(rb->resval.rint);
            }
            if (kind == L"POINT") return;
            lines.push_back(kind + L" " + layer.substr(layer.size() >= 2 ? layer.size() - 2 : 0) + L" " + group + L" " +
                            code + vertices);
        });
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    static std::wstring Eval(const std::wstring& text) { return qx::lisp::evaluate_text(text); }
};

// Draws a closed rectangle 10 by 8 with the foundation dialog's events before the first point.
inline std::wstring Rectangle(const std::wstring& dialog) {
    return L"qx059x\n" + dialog + L"click accept\n0,0\n10,0\n10,8\n0,8\nClose\n";
}

}  // namespace basementcommands
