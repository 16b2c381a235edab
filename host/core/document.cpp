#include "core/document.h"

#include "document_manager.h"

namespace qx {

namespace {
Document* g_current = nullptr;
bool g_activation = true;
}  // namespace

std::vector<std::unique_ptr<Document>>& open_documents() {
    static std::vector<std::unique_ptr<Document>> docs;
    return docs;
}

Document& current_document() {
    if (!g_current) {
        auto& docs = open_documents();
        if (docs.empty()) docs.push_back(std::make_unique<Document>());
        g_current = docs.front().get();
    }
    return *g_current;
}

void set_current_document(Document& doc) {
    if (g_activation || !g_current) g_current = &doc;
}

void make_current(Document* doc) { g_current = doc; }

Document* current_document_if_any() { return g_current; }

bool document_activation_enabled() { return g_activation; }

void set_document_activation(bool enabled) { g_activation = enabled; }

}  // namespace qx

namespace {
AcApDocManager g_manager;
}

AcApDocManager* acDocManager = &g_manager;

void AcApDocManager::disableDocumentActivation() { qx::set_document_activation(false); }
void AcApDocManager::enableDocumentActivation() { qx::set_document_activation(true); }
bool AcApDocManager::isDocumentActivationEnabled() const { return qx::document_activation_enabled(); }
