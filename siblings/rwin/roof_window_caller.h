// The roof-window module as QXRWIN's caller: the data block it owns, laid out by bytes as QXRWIN reads it, and the
// command and LISP function that open QXRWIN's dialogs on it.
#pragma once

#include <cstddef>
#include <string>

namespace qx::rwin {

constexpr std::size_t kBlockSize = 1480;

// A text field of the block: its byte offset and its width in UTF-16 characters (with the terminating zero).
struct BlockField {
    const wchar_t* name;
    std::size_t offset;
    std::size_t width;
};

std::wstring block_text(const unsigned char* block, const BlockField& field);
void set_block_text(unsigned char* block, const BlockField& field, const std::wstring& text);

// QXRWIN: the roof-window dialog on the module's block, then its result and values on the command line.
int roof_window_command();
// (qxrwin_type "CODE"): the opening-type editor on the code; answers the edited code, or nil.
int opening_type_function();

}  // namespace qx::rwin
