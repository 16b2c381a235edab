// A fresh drawing as the current document for one test (the host's process-wide state put back after it), and small
// helpers over result-buffer lists.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "common/host_state.h"
#include "core/document.h"

namespace adstest {

class Drawing {
public:
    Drawing() {
        previous_ = &qx::current_document();
        auto doc = std::make_unique<qx::Document>();
        doc_ = doc.get();
        qx::open_documents().push_back(std::move(doc));
        qx::set_current_document(*doc_);
    }
    ~Drawing() {
        qx::set_current_document(*previous_);
        std::erase_if(qx::open_documents(), [&](const auto& d) { return d.get() == doc_; });
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    qx::Document& document() { return *doc_; }

private:
    qxtest::HostStateGuard host_state_;
    qx::Document* previous_;
    qx::Document* doc_;
};

using Rb = qx::RbPtr;

inline std::vector<int> Codes(const resbuf* rb) {
    std::vector<int> out;
    for (; rb; rb = rb->rbnext) out.push_back(rb->restype);
    return out;
}

inline const resbuf* Find(const resbuf* rb, int code, int nth = 0) {
    for (; rb; rb = rb->rbnext)
        if (rb->restype == code && nth-- == 0) return rb;
    return nullptr;
}

inline std::wstring StringAt(const resbuf* rb, int code, int nth = 0) {
    const resbuf* it = Find(rb, code, nth);
    return it && it->resval.rstring ? it->resval.rstring : L"<none>";
}

inline bool SameName(const ads_name a, const ads_name b) { return a[0] == b[0] && a[1] == b[1]; }

// Makes an entity from a list built with acutBuildList and answers its name (zeros when refused).
inline void Make(resbuf* list, ads_name out, int expected = RTNORM) {
    Rb owned(list);
    ads_name made{0, 0};
    EXPECT_EQ(acdbEntMakeX(list, made), expected);
    out[0] = made[0];
    out[1] = made[1];
}

inline void MakeLine(ads_name out, double x1, double y1, double x2, double y2, const wchar_t* layer = L"0") {
    ads_point a{x1, y1, 0}, b{x2, y2, 0};
    Make(acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, 0), out);
}

}  // namespace adstest
