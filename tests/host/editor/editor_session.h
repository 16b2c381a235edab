// A fresh drawing and a fresh input queue for one test: the script text is all the input there is; the host's
// process-wide state is put back after it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads.h"
#include "ads/ads_names.h"
#include "ads/ads_resbuf.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "common/host_state.h"
#include "core/document.h"
#include "db/database.h"
#include "editor/input_queue.h"
#include "editor/selection_sets.h"
#include "editor/transcript.h"

namespace edtest {

class Session {
public:
    explicit Session(const std::wstring& script = L"") {
        previous_ = &qx::current_document();
        auto doc = std::make_unique<qx::Document>();
        doc_ = doc.get();
        qx::open_documents().push_back(std::move(doc));
        qx::set_current_document(*doc_);
        qx::clear_input();
        qx::clear_transcript();
        qx::free_all_selection_sets();
        qx::reset_command_line();
        qx::start_session();
        qx::queue_script_text(script);
    }
    ~Session() {
        qx::clear_input();
        qx::free_all_selection_sets();
        qx::set_current_document(*previous_);
        std::erase_if(qx::open_documents(), [&](const auto& d) { return d.get() == doc_; });
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    qx::Document& document() { return *doc_; }
    qx::db::Database& db() { return qx::db::current_database(); }
    const std::wstring& transcript() const { return qx::transcript().text; }
    // Runs the command line over the whole script.
    void run() { qx::run_command_line(); }

private:
    qxtest::HostStateGuard host_state_;
    qx::Document* previous_;
    qx::Document* doc_;
};

using Rb = qx::RbPtr;

inline qx::db::Handle Make(resbuf* list) {
    qx::RbPtr owned(list);
    if (acdbEntMake(list) != RTNORM) return 0;
    ads_name last;
    acdbEntLast(last);
    return qx::handle_of(last);
}

inline qx::db::Handle Line(double x1, double y1, double x2, double y2) {
    const ads_point a = {x1, y1, 0}, b = {x2, y2, 0};
    return Make(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0));
}

// The live entities of model space: their types in drawing order.
inline std::vector<std::wstring> Types(qx::db::Database& d) {
    std::vector<std::wstring> out;
    for (qx::db::Handle h : d.entities(d.model_space())) {
        const qx::db::Object* o = d.find(h);
        if (o && !o->erased) out.push_back(o->type);
    }
    return out;
}

inline qx::db::Handle Handle(const ads_name n) { return qx::handle_of(n); }

}  // namespace edtest
