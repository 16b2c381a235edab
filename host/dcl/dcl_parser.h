// DCL files: the definitions they hold, and tile trees resolved from prototypes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qx::dcl {

// An attribute value: a quoted string, a number, or a reserved word (true, false, left, centered ...).
struct Value {
    enum class Kind { String, Number, Word };
    Kind kind = Kind::String;
    std::wstring text;  // the string, the word, or the number as written
    double number = 0;

    bool is_true() const { return kind == Kind::Word && text == L"true"; }
};

// A tile as written: a top-level definition `name : proto { ... }`, an anonymous child `: proto { ... }` or a
// reference `name;` (proto = name, no body).
struct TileDef {
    std::wstring name;
    std::wstring proto;
    std::vector<std::pair<std::wstring, Value>> attrs;
    std::vector<TileDef> children;
    std::wstring file;
    int line = 0;
};

// The definitions of one file with its includes, by name; a later definition of a name replaces an earlier one.
using Definitions = std::map<std::wstring, TileDef>;

// A tile with its prototypes applied: its kind is the built-in tile it comes from (button, row, dialog ...).
struct Tile {
    std::wstring kind;
    std::wstring name;
    std::map<std::wstring, Value> attrs;
    std::vector<Tile> children;

    const Value* attr(const std::wstring& attr_name) const;
    std::wstring text(const std::wstring& attr_name) const;  // "" when absent
    bool flag(const std::wstring& attr_name) const;          // true only when set to true
};

struct DclError : std::runtime_error {
    DclError(std::wstring file, int line, std::wstring message);
    std::wstring file;
    int line;
    std::wstring message;
    std::wstring describe() const;  // "FILE(LINE): message"
};

// The built-in tile kinds.
bool is_builtin_kind(const std::wstring& name);
bool is_cluster_kind(const std::wstring& kind);
bool is_radio_cluster_kind(const std::wstring& kind);

// Parses DCL text into `into`; `@include` names are found beside `file` (case-insensitively).
// Throws DclError naming the file and line.
void parse_dcl(const std::wstring& text, const std::filesystem::path& file, Definitions& into);
void parse_dcl_file(const std::filesystem::path& file, Definitions& into);

// Reads a DCL file as text: UTF-8 (with or without a byte-order mark), else the host's ANSI code page.
std::wstring read_dcl_text(const std::filesystem::path& file);

// Resolves the definition `name` through its prototypes, looking names up in `defs`, then in `base`.
// Throws DclError for an unknown prototype, a prototype that leads back to itself, prototypes and children nested
// more than 200 deep or a tile of more than 10000 tiles.
Tile resolve_tile(const std::wstring& name, const Definitions& defs, const Definitions& base);

}  // namespace qx::dcl
