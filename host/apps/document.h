// Document life: opening, saving and closing drawings. Each sends the modules their message (load drawing, save,
// unload drawing) with the document as the current one. A file is a DXF drawing; a ".dwg" name stands for the ".dxf"
// file of the same base name.
#pragma once

#include <filesystem>
#include <string>

#include "core/document.h"

namespace qx {

std::wstring drawing_file_path(const std::wstring& name);
// The ".bak" file of the same base name, which keeps the file a save replaces; none for a ".bak" file itself.
std::filesystem::path backup_of(const std::filesystem::path& file);
// A new untitled drawing, made current.
Document& new_document();
// Opens a drawing file into a new current document; nullptr with the reason in error (the reader's message,
// which names the file).
Document* open_document(const std::wstring& path, std::wstring& error);
// Opens a drawing file into the current document (the one the program starts with, before modules load).
bool read_into_current_document(const std::wstring& path, std::wstring& error);
// Saves a document; an empty path saves under its own name. The document takes the name it was saved under. The
// file is written beside the old one and then takes its place, the old one becoming the ".bak" file of the same base
// name: a save that fails (a full disk, a folder that refuses the file) leaves both as they were, with the reason
// in `error`.
bool save_document(Document& doc, const std::wstring& path, std::wstring& error);
// Whether the document's drawing may differ from what it was when opened, last saved or marked unmodified, whichever
// way it got there (changes taken back included).
bool has_unsaved_changes(Document& doc);
void mark_unmodified(Document& doc);
// Closes a document; another becomes current (a new one when it was the last).
void close_document(Document& doc);

}  // namespace qx
