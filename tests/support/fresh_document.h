// A fresh document as the current one for the life of a test: its own drawing, LISP symbols and functions; the
// host's process-wide state is put back after it.
#pragma once

#include <algorithm>
#include <memory>

#include "common/host_state.h"
#include "core/document.h"

namespace supporttest {

class FreshDocument {
public:
    FreshDocument() : previous_(&qx::current_document()) {
        auto doc = std::make_unique<qx::Document>();
        doc_ = doc.get();
        qx::open_documents().push_back(std::move(doc));
        qx::set_current_document(*doc_);
    }
    ~FreshDocument() {
        qx::set_current_document(*previous_);
        std::erase_if(qx::open_documents(), [&](const auto& d) { return d.get() == doc_; });
    }
    FreshDocument(const FreshDocument&) = delete;
    FreshDocument& operator=(const FreshDocument&) = delete;

private:
    qxtest::HostStateGuard host_state_;
    qx::Document* previous_;
    qx::Document* doc_;
};

}  // namespace supporttest
