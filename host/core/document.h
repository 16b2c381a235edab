// The documents open in this process and the current one. Each floor of the host keeps its per-document state in a
// slot of the document, found by type, so that one document's state never leaks into another's.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qx {

class Document {
public:
    explicit Document(std::wstring path = L"") : path_(std::move(path)) {}

    const std::wstring& path() const { return path_; }
    void set_path(std::wstring path) { path_ = std::move(path); }

    // The document's state of type T, made on first use.
    template <class T>
    T& state() {
        auto& slot = slots_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *std::static_pointer_cast<T>(slot);
    }

private:
    std::wstring path_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

// The open documents in opening order.
std::vector<std::unique_ptr<Document>>& open_documents();

Document& current_document();  // opens an untitled document when none is open
// Switches the current document as a module asks for it: refused while document activation is disabled.
void set_current_document(Document& doc);
// Switches the current document for the host's own document operations, whatever the activation; null leaves none
// current (the next current_document() takes the first open one, or opens one).
void make_current(Document* doc);
Document* current_document_if_any();

// While document activation is disabled, switching the current document is refused.
bool document_activation_enabled();
void set_document_activation(bool enabled);

}  // namespace qx
