#include "apps/document.h"

#include <algorithm>
#include <filesystem>

#include "apps/modules.h"
#include "commands/host_commands.h"
#include "core/file_writer.h"
#include "core/paths.h"
#include "core/text.h"
#include "db/database.h"
#include "dxf/dxf.h"
#include "editor/transcript.h"
#include "editor/typed_input.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

// The database's version when the document was last opened or saved.
struct SavedVersion {
    std::uint64_t version = 0;
};

}  // namespace

fs::path backup_of(const fs::path& file) {
    if (file.empty() || file.extension() == ".bak") return {};
    fs::path backup = file;
    return backup.replace_extension(".bak");
}

std::wstring drawing_file_path(const std::wstring& name) {
    fs::path p = to_path(name);
    if (upper(from_path(p.extension())) == L".DWG") p.replace_extension(".dxf");
    return from_path(p);
}

Document& new_document() {
    auto& docs = open_documents();
    docs.push_back(std::make_unique<Document>());
    Document& doc = *docs.back();
    make_current(&doc);
    send_to_modules(AcRx::kLoadDwgMsg, &doc);
    return doc;
}

namespace {

// Reads a drawing file; what the reading found amiss without refusing the file is shown on the command line.
std::unique_ptr<db::Database> read_drawing(const std::wstring& file, std::wstring& error) {
    std::string message;
    std::vector<std::string> notes;
    auto db = dxf::read_dxf_file(to_path(file), &message, &notes);
    if (!db) {
        error = name_from_bytes(message);
        return nullptr;
    }
    for (const std::string& note : notes) print_to_transcript(L"\n" + file + L": " + name_from_bytes(note));
    db->clear_journal();
    return db;
}

}  // namespace

bool read_into_current_document(const std::wstring& path, std::wstring& error) {
    const std::wstring file = drawing_file_path(path);
    auto db = read_drawing(file, error);
    if (!db) return false;
    db::current_database() = std::move(*db);
    take_view_from_drawing();
    current_document().set_path(absolute_name(file));
    mark_unmodified(current_document());
    return true;
}

Document* open_document(const std::wstring& path, std::wstring& error) {
    const std::wstring file = drawing_file_path(path);
    auto db = read_drawing(file, error);
    if (!db) return nullptr;
    auto& docs = open_documents();
    docs.push_back(std::make_unique<Document>(absolute_name(file)));
    Document& doc = *docs.back();
    make_current(&doc);
    db::current_database() = std::move(*db);
    take_view_from_drawing();
    mark_unmodified(doc);
    send_to_modules(AcRx::kLoadDwgMsg, &doc);
    return &doc;
}

bool save_document(Document& doc, const std::wstring& path, std::wstring& error) {
    const std::wstring file = drawing_file_path(path.empty() ? doc.path() : path);
    if (file.empty()) {
        error = L"The drawing has no name to save under.";
        return false;
    }
    Document* before = current_document_if_any();
    make_current(&doc);
    send_to_modules(AcRx::kSaveMsg, &doc);
    keep_view_in_drawing();
    const fs::path target = to_path(file);
    const db::Database& drawing = db::current_database();
    const auto write = [&](std::ostream& out) { dxf::write_dxf(drawing, out); };
    const bool ok = write_file_safely(target, write, error, backup_of(target));
    make_current(before);
    if (!ok) return false;
    doc.set_path(absolute_name(file));
    mark_unmodified(doc);
    return true;
}

bool has_unsaved_changes(Document& doc) {
    return doc.state<db::Database>().version() != doc.state<SavedVersion>().version;
}

void mark_unmodified(Document& doc) { doc.state<SavedVersion>().version = doc.state<db::Database>().version(); }

void close_document(Document& doc) {
    Document* before = current_document_if_any();
    make_current(&doc);
    send_to_modules(AcRx::kUnloadDwgMsg, &doc);
    auto& docs = open_documents();
    std::erase_if(docs, [&](const auto& d) { return d.get() == &doc; });
    make_current(before != &doc ? before : docs.empty() ? nullptr : docs.back().get());
}

}  // namespace qx
