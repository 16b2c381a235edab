/*
 * Turns LISP text into Value trees, and values back into text. read_lisp runs one Reader over the
 * whole text: the next character picks the branch, and lists and quotes come back through read for
 * what they hold. The position, depth and error are shared by these methods, and the first failure
 * travels up as nullopt and ends the reading. print_value walks a value the other way, writing the
 * escapes that read_string understands.
 */
#include "lisp/reader.h"

#include <cwctype>
#include <sstream>

#include "core/text.h"
#include "editor/typed_input.h"

namespace qx::lisp {

namespace {

// Refers to the text without copying it, so the text must outlive the Reader. On success each read
// method leaves pos just past what it took.
struct Reader {
    const std::wstring& text;
    size_t pos = 0;
    std::wstring error;
    bool incomplete = false;
    int depth = 0;

    // A comment is skipped up to its newline, which the next turn of the loop takes as a blank.
    void skip_blanks() {
        while (pos < text.size()) {
            if (std::iswspace(text[pos])) {
                ++pos;
            } else if (text[pos] == L';') {
                while (pos < text.size() && text[pos] != L'\n') ++pos;
            } else {
                break;
            }
        }
    }

    bool at_end() {
        skip_blanks();
        return pos >= text.size();
    }

    // List items, cdrs and quoted expressions all pass through here, so a run of quote marks uses
    // up depth as nested lists do. The depth error leaves incomplete false, since more text could
    // not mend it.
    std::optional<Value> read() {
        if (depth > kMaxLispDepth) {  // an atom inside kMaxLispDepth lists is read at kMaxLispDepth + 1
            error = kDepthError;
            return std::nullopt;
        }
        ++depth;
        auto v = read_one();
        --depth;
        return v;
    }

    std::optional<Value> read_one() {
        skip_blanks();
        if (pos >= text.size()) {
            error = L"malformed list on input";
            incomplete = true;
            return std::nullopt;
        }
        const wchar_t c = text[pos];
        if (c == L'(') return read_list();
        // read_list takes its own closing paren, so one met here closes nothing: at top level,
        // after a quote mark, or straight after the dot in "(a . )".
        if (c == L')') {
            error = L"extra right paren on input";
            return std::nullopt;
        }
        if (c == L'\'') {
            ++pos;
            auto quoted = read();
            if (!quoted) return std::nullopt;
            return Value::list({Value::symbol(L"quote"), std::move(*quoted)});
        }
        if (c == L'"') return read_string();
        return read_atom();
    }

    std::optional<Value> read_list() {
        ++pos;  // (
        std::vector<Value> items;
        bool dotted = false;
        for (;;) {
            skip_blanks();
            if (pos >= text.size()) {
                error = L"malformed list on input";
                incomplete = true;
                return std::nullopt;
            }
            if (text[pos] == L')') {
                ++pos;
                break;
            }
            // A lone "." before the last item makes a dotted pair.
            if (text[pos] == L'.' && pos + 1 < text.size() && std::iswspace(text[pos + 1]) && !items.empty()) {
                // The cdr stays one item even when it is a list: "(a . (b c))" gives the two items
                // a and (b c) with dotted set. A dot with no blank after it starts an atom
                // instead, as in "(a .5)".
                ++pos;
                auto cdr = read();
                if (!cdr) return std::nullopt;
                items.push_back(std::move(*cdr));
                dotted = true;
                skip_blanks();
                if (pos >= text.size() || text[pos] != L')') {
                    error = L"bad dotted pair on input";
                    return std::nullopt;
                }
                ++pos;
                break;
            }
            auto item = read();
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        // "()" leaves items empty, which Value::list turns into nil. A dotted list has at least
        // two items, since the dot needs one before it.
        Value v = Value::list(std::move(items));
        v.dotted = dotted;
        return v;
    }

    std::optional<Value> read_string() {
        ++pos;  // "
        std::wstring s;
        while (pos < text.size() && text[pos] != L'"') {
            wchar_t c = text[pos++];
            // The character after a backslash is taken here, so an escaped quote never reaches the
            // loop's test and cannot end the string. Apart from n, t, r and e, an escaped
            // character stands for itself.
            if (c == L'\\' && pos < text.size()) {
                const wchar_t e = text[pos++];
                c = e == L'n' ? L'\n' : e == L't' ? L'\t' : e == L'r' ? L'\r' : e == L'e' ? L'\x1b' : e;
            }
            s.push_back(c);
        }
        if (pos >= text.size()) {
            error = L"malformed string on input";
            incomplete = true;
            return std::nullopt;
        }
        ++pos;  // "
        return Value::string(std::move(s));
    }

    // read_one has already ruled out blanks, parens, quotes and comments, so the atom has at least
    // one character and atom[0] exists. Numbers are tried first; what is neither a number, nil nor
    // T becomes a symbol with its case kept.
    std::optional<Value> read_atom() {
        const size_t start = pos;
        while (pos < text.size() && !std::iswspace(text[pos]) && text[pos] != L'(' && text[pos] != L')' &&
               text[pos] != L'"' && text[pos] != L'\'' && text[pos] != L';') {
            ++pos;
        }
        const std::wstring atom = text.substr(start, pos - start);
        if (auto i = parse_integer(atom); i && atom.find_first_of(L".eE") == std::wstring::npos) {
            return Value::integer_value(*i);
        }
        bool digits_only = !atom.empty();
        for (size_t k = (atom[0] == L'-' || atom[0] == L'+') ? 1 : 0; k < atom.size(); ++k) {
            if (!std::iswdigit(atom[k])) digits_only = false;
        }
        // A lone sign leaves digits_only true because the loop checks nothing, so the size test
        // keeps "-" from being read as a number. Here 70000 gives an integer, while 3000000000 is
        // above INT32_MAX and gives a real.
        if (digits_only && atom.size() > ((atom[0] == L'-' || atom[0] == L'+') ? 1u : 0u)) {
            // a whole number beyond 16 bits: a 32-bit integer, or a real beyond that
            return Value::whole_number(std::wcstod(atom.c_str(), nullptr));
        }
        if (auto r = parse_number(atom)) return Value::real_value(*r);
        const std::wstring key = upper(atom);
        if (key == L"NIL") return Value{};
        if (key == L"T") return Value::t();
        return Value::symbol(atom);
    }
};

std::wstring print_real(double r) {
    std::wostringstream out;
    out.precision(6);
    out << r;
    std::wstring s = out.str();
    // Without the suffix a whole real would read back as an integer: 2 prints as "2.0". Six
    // significant digits are kept, so 1234567 prints as "1.23457e+06" and needs no suffix.
    if (s.find_first_of(L".e") == std::wstring::npos) s += L".0";
    return s;
}

}  // namespace

ReadResult read_lisp(const std::wstring& text) {
    ReadResult result;
    Reader reader{text, 0, {}, 0};
    while (!reader.at_end()) {
        auto v = reader.read();
        if (!v) {
            result.error = reader.error;
            result.incomplete = reader.incomplete;
            // Expressions already read are dropped too: "(a) (b" returns none, with incomplete
            // set, so a caller that adds a line has to pass the whole text again.
            result.expressions.clear();
            return result;
        }
        result.expressions.push_back(std::move(*v));
    }
    return result;
}

std::wstring print_value(const Value& v, bool quoted) {
    switch (v.kind) {
        case Value::Kind::Nil:
            return L"nil";
        case Value::Kind::T:
            return L"T";
        case Value::Kind::Integer:
            return std::to_wstring(v.integer);
        case Value::Kind::Real:
            return print_real(v.real);
        case Value::Kind::String: {
            if (!quoted) return v.text;
            std::wstring s = L"\"";
            for (wchar_t c : v.text) {
                if (c == L'\n' || c == L'\t' || c == L'\r' || c == L'\x1b') {
                    s += c == L'\n' ? L"\\n" : c == L'\t' ? L"\\t" : c == L'\r' ? L"\\r" : L"\\e";
                    continue;
                }
                if (c == L'"' || c == L'\\') s.push_back(L'\\');
                s.push_back(c);
            }
            return s + L"\"";
        }
        case Value::Kind::Symbol:
            return upper(v.text);
        case Value::Kind::Entity: {
            std::wostringstream out;
            out << L"<Entity name: " << std::hex << v.name[0] << L">";
            return out.str();
        }
        case Value::Kind::SelectionSet: {
            std::wostringstream out;
            out << L"<Selection set: " << std::hex << v.name[0] << L">";
            return out.str();
        }
        case Value::Kind::Function:
            return L"#<USUBR " + upper(v.text) + L">";
        case Value::Kind::List: {
            std::wstring s = L"(";
            for (size_t i = 0; i < v.items.size(); ++i) {
                // The items a, 1 and 2 with dotted set print as "(A 1 . 2)".
                if (i) s += (v.dotted && i + 1 == v.items.size()) ? L" . " : L" ";
                s += print_value(v.items[i], quoted);
            }
            return s + L")";
        }
    }
    return L"nil";
}

}  // namespace qx::lisp
