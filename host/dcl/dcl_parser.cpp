#include "dcl/dcl_parser.h"


#include <algorithm>
#include <cwctype>
#include <fstream>
#include <set>
#include <sstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace fs = std::filesystem;

namespace qx::dcl {

const Value* Tile::attr(const std::wstring& attr_name) const {
    auto it = attrs.find(attr_name);
    return it == attrs.end() ? nullptr : &it->second;
}

std::wstring Tile::text(const std::wstring& attr_name) const {
    const Value* v = attr(attr_name);
    return v ? v->text : L"";
}

bool Tile::flag(const std::wstring& attr_name) const {
    const Value* v = attr(attr_name);
    return v && v->is_true();
}

static std::string narrow_for_what(const std::wstring& file, int line, const std::wstring& message) {
    std::string out;
    for (wchar_t c : file + L"(" + std::to_wstring(line) + L"): " + message) out += c < 128 ? char(c) : '?';
    return out;
}

DclError::DclError(std::wstring file_, int line_, std::wstring message_)
    : std::runtime_error(narrow_for_what(file_, line_, message_)),
      file(std::move(file_)),
      line(line_),
      message(std::move(message_)) {}

std::wstring DclError::describe() const { return file + L"(" + std::to_wstring(line) + L"): " + message; }

bool is_builtin_kind(const std::wstring& name) {
    static const std::set<std::wstring> kinds = {
        L"tile",         L"cluster",       L"dialog",       L"button",          L"edit_box",
        L"list_box",     L"popup_list",    L"toggle",       L"radio_button",    L"text",
        L"text_part",    L"concatenation", L"paragraph",    L"image",           L"image_button",
        L"slider",       L"spacer",        L"row",          L"column",          L"boxed_row",
        L"boxed_column", L"radio_row",     L"radio_column", L"boxed_radio_row", L"boxed_radio_column"};
    return kinds.count(name) != 0;
}

bool is_radio_cluster_kind(const std::wstring& kind) {
    return kind == L"radio_row" || kind == L"radio_column" || kind == L"boxed_radio_row" ||
           kind == L"boxed_radio_column";
}

bool is_cluster_kind(const std::wstring& kind) {
    return is_radio_cluster_kind(kind) || kind == L"cluster" || kind == L"dialog" || kind == L"row" ||
           kind == L"column" || kind == L"boxed_row" || kind == L"boxed_column" || kind == L"concatenation" ||
           kind == L"paragraph";
}

namespace {

enum class Tok { Ident, String, Number, Colon, LBrace, RBrace, Semi, Equals, At, End };

struct Token {
    Tok type = Tok::End;
    std::wstring text;
    double number = 0;
    int line = 0;
};

std::wstring show(const Token& t) {
    switch (t.type) {
        case Tok::End:
            return L"end of file";
        case Tok::String:
            return L"\"" + t.text + L"\"";
        default:
            return L"'" + t.text + L"'";
    }
}

class Parser {
public:
    Parser(const std::wstring& text, const fs::path& file, Definitions& into, std::vector<fs::path>& includes)
        : s_(text), file_(file), name_(from_path(file)), into_(into), includes_(includes) {
        advance();
    }

    void parse_file() {
        while (tok_.type != Tok::End) {
            if (tok_.type == Tok::Semi) {
                advance();
            } else if (tok_.type == Tok::At) {
                parse_include();
            } else if (tok_.type == Tok::Ident) {
                TileDef def;
                def.name = tok_.text;
                def.file = name_;
                def.line = tok_.line;
                advance();
                expect(Tok::Colon, L"':'");
                if (tok_.type != Tok::Ident) fail(L"expected a prototype name after ':', found " + show(tok_));
                def.proto = tok_.text;
                advance();
                parse_body(def);
                into_[def.name] = std::move(def);
            } else {
                fail(L"expected a tile definition, found " + show(tok_));
            }
        }
    }

private:
    [[noreturn]] void fail(const std::wstring& message) { throw DclError(name_, tok_.line, message); }

    void expect(Tok type, const wchar_t* what) {
        if (tok_.type != type) fail(std::wstring(L"expected ") + what + L", found " + show(tok_));
        advance();
    }

    void parse_include() {
        advance();
        if (tok_.type != Tok::Ident || tok_.text != L"include") fail(L"expected 'include' after '@'");
        advance();
        if (tok_.type != Tok::String) fail(L"expected a file name in quotes after @include");
        const Token name = tok_;
        fs::path target = to_path(name.text);
        if (target.is_relative()) target = file_.parent_path() / target;
        target = find_file_nocase(target);
        std::error_code ec;
        if (std::find(includes_.begin(), includes_.end(), fs::weakly_canonical(target, ec)) != includes_.end())
            throw DclError(name_, name.line, L"file includes itself: \"" + name.text + L"\"");
        if (!fs::is_regular_file(target, ec))
            throw DclError(name_, name.line, L"cannot open included file \"" + name.text + L"\"");
        advance();
        parse_file_into(target);
    }

    void parse_file_into(const fs::path& target) {
        std::error_code ec;
        includes_.push_back(fs::weakly_canonical(target, ec));
        const std::wstring text = read_dcl_text(target);
        Parser(text, target, into_, includes_).parse_file();
        includes_.pop_back();
    }

    // `{ items }`; a body may be left out (`: spacer;`).
    void parse_body(TileDef& def) {
        if (tok_.type == Tok::Semi) {
            advance();
            return;
        }
        expect(Tok::LBrace, L"'{'");
        if (++depth_ > kMaxNesting) fail(L"tiles nested too deeply");
        while (tok_.type != Tok::RBrace) {
            if (tok_.type == Tok::End)
                fail(L"missing '}' of the tile that starts at line " + std::to_wstring(def.line));
            if (tok_.type == Tok::Semi) {
                advance();
            } else if (tok_.type == Tok::Colon) {
                TileDef child;
                child.file = name_;
                child.line = tok_.line;
                advance();
                if (tok_.type != Tok::Ident) fail(L"expected a prototype name after ':', found " + show(tok_));
                child.proto = tok_.text;
                advance();
                parse_body(child);
                def.children.push_back(std::move(child));
            } else if (tok_.type == Tok::Ident) {
                const Token name = tok_;
                advance();
                if (tok_.type == Tok::Equals) {
                    advance();
                    def.attrs.emplace_back(name.text, parse_value());
                    expect(Tok::Semi, L"';' after the attribute value");
                } else if (tok_.type == Tok::Semi) {
                    advance();
                    TileDef child;
                    child.proto = name.text;
                    child.file = name_;
                    child.line = name.line;
                    def.children.push_back(std::move(child));
                } else {
                    fail(L"expected '=' or ';' after '" + name.text + L"', found " + show(tok_));
                }
            } else {
                fail(L"unexpected " + show(tok_) + L" in a tile body");
            }
        }
        --depth_;
        advance();
    }

    Value parse_value() {
        Value v;
        v.text = tok_.text;
        v.number = tok_.number;
        switch (tok_.type) {
            case Tok::String:
                v.kind = Value::Kind::String;
                break;
            case Tok::Number:
                v.kind = Value::Kind::Number;
                break;
            case Tok::Ident:
                v.kind = Value::Kind::Word;
                break;
            default:
                fail(L"expected an attribute value, found " + show(tok_));
        }
        advance();
        return v;
    }

    wchar_t peek(size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : L'\0'; }

    void skip_space_and_comments() {
        for (;;) {
            wchar_t c = peek();
            if (c == L'\n') {
                ++line_;
                ++pos_;
            } else if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\f' || c == L'\v' || c == 0xFEFF) {
                ++pos_;
            } else if (c == L'/' && peek(1) == L'/') {
                while (pos_ < s_.size() && s_[pos_] != L'\n') ++pos_;
            } else if (c == L'/' && peek(1) == L'*') {
                const int start = line_;
                pos_ += 2;
                while (pos_ < s_.size() && !(s_[pos_] == L'*' && peek(1) == L'/')) {
                    if (s_[pos_] == L'\n') ++line_;
                    ++pos_;
                }
                if (pos_ >= s_.size()) throw DclError(name_, start, L"comment not closed");
                pos_ += 2;
            } else {
                return;
            }
        }
    }

    void advance() {
        skip_space_and_comments();
        tok_ = Token{};
        tok_.line = line_;
        if (pos_ >= s_.size()) return;
        const wchar_t c = s_[pos_];
        auto single = [&](Tok t) {
            tok_.type = t;
            tok_.text = std::wstring(1, c);
            ++pos_;
        };
        if (c == L':') return single(Tok::Colon);
        if (c == L'{') return single(Tok::LBrace);
        if (c == L'}') return single(Tok::RBrace);
        if (c == L';') return single(Tok::Semi);
        if (c == L'=') return single(Tok::Equals);
        if (c == L'@') return single(Tok::At);
        if (c == L'"') return lex_string();
        if (std::iswdigit(c) || ((c == L'-' || c == L'+' || c == L'.') && std::iswdigit(peek(1))) ||
            ((c == L'-' || c == L'+') && peek(1) == L'.' && std::iswdigit(peek(2))))
            return lex_number();
        if (std::iswalpha(c) || c == L'_') {
            tok_.type = Tok::Ident;
            while (pos_ < s_.size() && (std::iswalnum(s_[pos_]) || s_[pos_] == L'_')) tok_.text += s_[pos_++];
            return;
        }
        throw DclError(name_, line_, std::wstring(L"unexpected character '") + c + L"'");
    }

    void lex_string() {
        tok_.type = Tok::String;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size() || s_[pos_] == L'\n') throw DclError(name_, tok_.line, L"string not closed");
            wchar_t c = s_[pos_++];
            if (c == L'"') return;
            if (c == L'\\' && pos_ < s_.size() && s_[pos_] != L'\n') {
                wchar_t e = s_[pos_++];
                c = e == L'n' ? L'\n' : e == L't' ? L'\t' : e == L'r' ? L'\r' : e;
            }
            tok_.text += c;
        }
    }

    void lex_number() {
        tok_.type = Tok::Number;
        size_t start = pos_;
        if (s_[pos_] == L'-' || s_[pos_] == L'+') ++pos_;
        while (pos_ < s_.size() && (std::iswdigit(s_[pos_]) || s_[pos_] == L'.')) ++pos_;
        if (pos_ < s_.size() && (s_[pos_] == L'e' || s_[pos_] == L'E') &&
            (std::iswdigit(peek(1)) || ((peek(1) == L'-' || peek(1) == L'+') && std::iswdigit(peek(2))))) {
            pos_ += 2;
            while (pos_ < s_.size() && std::iswdigit(s_[pos_])) ++pos_;
        }
        tok_.text = s_.substr(start, pos_ - start);
        try {
            tok_.number = std::stod(tok_.text);
        } catch (const std::exception&) {
            throw DclError(name_, line_, L"bad number '" + tok_.text + L"'");
        }
        if (pos_ < s_.size() && (std::iswalpha(s_[pos_]) || s_[pos_] == L'_'))
            throw DclError(name_, line_, L"bad number '" + tok_.text + s_[pos_] + L"'");
    }

    const std::wstring& s_;
    fs::path file_;
    std::wstring name_;
    Definitions& into_;
    std::vector<fs::path>& includes_;
    static constexpr int kMaxNesting = 100;
    size_t pos_ = 0;
    int line_ = 1;
    int depth_ = 0;
    Token tok_;
};

// Bounds of a resolved tile: prototypes and children nest at most this deep, and one tile holds at most this many
// tiles in all, so that chains and doubling prototypes in a small file cannot exhaust the stack or the memory.
constexpr int kMaxResolveDepth = 200;
constexpr int kMaxResolvedTiles = 10000;

struct Resolver {
    const Definitions& defs;
    const Definitions& base;
    std::vector<std::wstring> active;  // definitions being resolved, to catch a prototype leading back to itself
    int depth = 0;
    int tiles = 0;

    const TileDef* find(const std::wstring& name) const {
        auto it = defs.find(name);
        if (it != defs.end()) return &it->second;
        it = base.find(name);
        return it == base.end() ? nullptr : &it->second;
    }

    Tile named(const std::wstring& name, const std::wstring& file, int line) {
        const TileDef* def = find(name);
        if (!def) {
            if (is_builtin_kind(name)) return Tile{name, name, {}, {}};
            throw DclError(file, line, L"unknown tile '" + name + L"'");
        }
        if (std::find(active.begin(), active.end(), name) != active.end())
            throw DclError(def->file, def->line, L"tile '" + name + L"' is its own prototype");
        active.push_back(name);
        Tile t = apply(*def);
        active.pop_back();
        t.name = name;
        if (is_builtin_kind(name)) t.kind = name;
        return t;
    }

    // The prototype with the written attributes over it and the written children after its own.
    Tile apply(const TileDef& def) {
        if (++depth > kMaxResolveDepth)
            throw DclError(def.file, def.line, L"prototypes and tiles nested more than 200 deep");
        Tile t = named(def.proto, def.file, def.line);
        for (const auto& [attr, value] : def.attrs) t.attrs[attr] = value;
        for (const TileDef& child : def.children) {
            t.children.push_back(apply(child));
            if (++tiles > kMaxResolvedTiles)
                throw DclError(def.file, def.line, L"the tile grows to more than 10000 tiles");
        }
        --depth;
        return t;
    }
};

}  // namespace

std::wstring read_dcl_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DclError(from_path(file), 0, L"cannot open the file");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return decode_text(bytes.str());
}

void parse_dcl(const std::wstring& text, const fs::path& file, Definitions& into) {
    std::vector<fs::path> includes;
    std::error_code ec;
    includes.push_back(fs::weakly_canonical(file, ec));
    Parser(text, file, into, includes).parse_file();
}

void parse_dcl_file(const fs::path& file, Definitions& into) { parse_dcl(read_dcl_text(file), file, into); }

Tile resolve_tile(const std::wstring& name, const Definitions& defs, const Definitions& base) {
    Resolver r{defs, base, {}, 0, 0};
    return r.named(name, L"", 0);
}

}  // namespace qx::dcl
