// The reader of resource libraries: a tokenizer over the decoded text and one function per kind of statement.
#include "resource_file.h"

#include <algorithm>
#include <cwctype>

#include "core/text.h"

namespace qxwin {

namespace {

constexpr int kMaxId = 65535;
constexpr int kMaxCoordinate = 32767;
constexpr int kMaxPictureSide = 256;

struct Token {
    enum class Kind { Word, Number, Text, Open, Close, End };
    Kind kind = Kind::End;
    std::wstring text;
    long long number = 0;
    int line = 1;
};

struct ParseError {
    int line;
    std::wstring message;
};

class Reader {
public:
    explicit Reader(std::wstring text) : text_(std::move(text)) { advance(); }

    const Token& peek() const { return token_; }

    Token take() {
        Token t = token_;
        advance();
        return t;
    }

    [[noreturn]] void fail(const std::wstring& message, int line = 0) const {
        throw ParseError{line ? line : token_.line, message};
    }

    std::wstring describe(const Token& t) const {
        switch (t.kind) {
            case Token::Kind::Word:
                return L"\"" + t.text + L"\"";
            case Token::Kind::Number:
                return std::to_wstring(t.number);
            case Token::Kind::Text:
                return L"a text";
            case Token::Kind::Open:
                return L"\"{\"";
            case Token::Kind::Close:
                return L"\"}\"";
            case Token::Kind::End:
                return L"the end of the file";
        }
        return L"";
    }

    long long number(const wchar_t* what, long long low, long long high) {
        if (token_.kind != Token::Kind::Number)
            fail(std::wstring(L"expected ") + what + L", found " + describe(token_));
        const long long value = token_.number;
        if (value < low || value > high) {
            fail(std::wstring(what) + L" " + std::to_wstring(value) + L" is out of range " + std::to_wstring(low) +
                 L".." + std::to_wstring(high));
        }
        advance();
        return value;
    }

    std::wstring text(const wchar_t* what) {
        if (token_.kind != Token::Kind::Text) fail(std::wstring(L"expected ") + what + L", found " + describe(token_));
        return take().text;
    }

    void expect(Token::Kind kind, const wchar_t* what) {
        if (token_.kind != kind) fail(std::wstring(L"expected ") + what + L", found " + describe(token_));
        advance();
    }

private:
    void advance() {
        skip_blanks_and_comments();
        token_ = Token{};
        token_.line = line_;
        if (pos_ >= text_.size()) return;
        const wchar_t c = text_[pos_];
        if (c == L'{' || c == L'}') {
            token_.kind = c == L'{' ? Token::Kind::Open : Token::Kind::Close;
            ++pos_;
        } else if (c == L'"') {
            read_text();
        } else if (std::iswdigit(c) || (c == L'-' && pos_ + 1 < text_.size() && std::iswdigit(text_[pos_ + 1]))) {
            read_number();
        } else if (std::iswalpha(c) || c == L'_') {
            token_.kind = Token::Kind::Word;
            while (pos_ < text_.size() && (std::iswalnum(text_[pos_]) || text_[pos_] == L'_'))
                token_.text += text_[pos_++];
        } else {
            fail(std::wstring(L"unexpected character '") + c + L"'", line_);
        }
    }

    void skip_blanks_and_comments() {
        while (pos_ < text_.size()) {
            const wchar_t c = text_[pos_];
            if (c == L'\n') {
                ++line_;
                ++pos_;
            } else if (c == L' ' || c == L'\t' || c == L'\r') {
                ++pos_;
            } else if (c == L'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == L'/') {
                while (pos_ < text_.size() && text_[pos_] != L'\n') ++pos_;
            } else {
                return;
            }
        }
    }

    void read_text() {
        token_.kind = Token::Kind::Text;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == L'\n') fail(L"unterminated text", token_.line);
            wchar_t c = text_[pos_++];
            if (c == L'"') return;
            if (c == L'\\') {
                if (pos_ >= text_.size()) fail(L"unterminated text", token_.line);
                const wchar_t e = text_[pos_++];
                switch (e) {
                    case L'n':
                        c = L'\n';
                        break;
                    case L't':
                        c = L'\t';
                        break;
                    case L'"':
                        c = L'"';
                        break;
                    case L'\\':
                        c = L'\\';
                        break;
                    default:
                        fail(std::wstring(L"unknown escape \\") + e, line_);
                }
            }
            token_.text += c;
        }
    }

    void read_number() {
        token_.kind = Token::Kind::Number;
        const bool negative = text_[pos_] == L'-';
        if (negative) ++pos_;
        long long value = 0;
        while (pos_ < text_.size() && std::iswdigit(text_[pos_])) {
            if (value < 1'000'000'000) value = value * 10 + (text_[pos_] - L'0');
            ++pos_;
        }
        if (pos_ < text_.size() && (std::iswalpha(text_[pos_]) || text_[pos_] == L'_'))
            fail(L"a number runs into a word", line_);
        token_.number = negative ? -value : value;
    }

    std::wstring text_;
    size_t pos_ = 0;
    int line_ = 1;
    Token token_;
};

struct KindName {
    const wchar_t* name;
    ControlKind kind;
};
const KindName kKinds[] = {
    {L"button", ControlKind::Button}, {L"checkbox", ControlKind::CheckBox}, {L"radio", ControlKind::Radio},
    {L"edit", ControlKind::Edit},     {L"combo", ControlKind::Combo},       {L"list", ControlKind::List},
    {L"label", ControlKind::Label},   {L"picture", ControlKind::Picture},   {L"groupbox", ControlKind::GroupBox},
};

struct StyleName {
    const wchar_t* name;
    unsigned style;
};
const StyleName kStyles[] = {
    {L"default", kStyleDefault},           {L"group", kStyleGroup},
    {L"disabled", kStyleDisabled},         {L"hidden", kStyleHidden},
    {L"dropdownlist", kStyleDropDownList}, {L"sort", kStyleSort},
    {L"readonly", kStyleReadOnly},         {L"multiple", kStyleMultiple},
};

bool is_statement_word(const Token& t) {
    if (t.kind != Token::Kind::Word) return false;
    for (const wchar_t* w : {L"caption", L"size", L"control", L"items"})
        if (t.text == w) return true;
    return false;
}

ControlTemplate read_control(Reader& r, const DialogTemplate& dialog) {
    ControlTemplate c;
    const int line = r.peek().line;
    c.id = static_cast<int>(r.number(L"a control id", -1, kMaxId));
    if (c.id >= 0) {
        for (const ControlTemplate& other : dialog.controls)
            if (other.id == c.id) r.fail(L"control " + std::to_wstring(c.id) + L" defined twice", line);
    }
    const Token kind = r.take();
    bool known = false;
    for (const KindName& k : kKinds) {
        if (kind.kind == Token::Kind::Word && kind.text == k.name) {
            c.kind = k.kind;
            known = true;
        }
    }
    if (!known) r.fail(L"unknown control kind " + r.describe(kind), kind.line);
    c.text = r.text(L"the control's text");
    c.rect.left = static_cast<LONG>(r.number(L"x", 0, kMaxCoordinate));
    c.rect.top = static_cast<LONG>(r.number(L"y", 0, kMaxCoordinate));
    c.rect.right = c.rect.left + static_cast<LONG>(r.number(L"width", 0, kMaxCoordinate));
    c.rect.bottom = c.rect.top + static_cast<LONG>(r.number(L"height", 0, kMaxCoordinate));
    while (r.peek().kind == Token::Kind::Word && !is_statement_word(r.peek())) {
        const Token style = r.take();
        bool found = false;
        for (const StyleName& s : kStyles) {
            if (style.text == s.name) {
                c.styles |= s.style;
                found = true;
            }
        }
        if (!found) r.fail(L"unknown style " + r.describe(style), style.line);
    }
    return c;
}

DialogTemplate read_dialog(Reader& r, int id) {
    DialogTemplate d;
    d.id = id;
    d.name = std::to_wstring(id);
    if (r.peek().kind == Token::Kind::Text || r.peek().kind == Token::Kind::Word) {
        const Token name = r.take();
        if (name.text.empty() || name.text.find_first_of(L" \t") != std::wstring::npos)
            r.fail(L"a dialog name is one word", name.line);
        d.name = name.text;
    }
    r.expect(Token::Kind::Open, L"\"{\"");
    while (r.peek().kind != Token::Kind::Close) {
        const Token word = r.take();
        if (word.kind == Token::Kind::Word && word.text == L"caption") {
            d.caption = r.text(L"the caption");
        } else if (word.kind == Token::Kind::Word && word.text == L"size") {
            d.width = static_cast<int>(r.number(L"width", 0, kMaxCoordinate));
            d.height = static_cast<int>(r.number(L"height", 0, kMaxCoordinate));
        } else if (word.kind == Token::Kind::Word && word.text == L"control") {
            d.controls.push_back(read_control(r, d));
        } else if (word.kind == Token::Kind::Word && word.text == L"items") {
            const int control = static_cast<int>(r.number(L"a control id", 0, kMaxId));
            ControlTemplate* target = nullptr;
            for (ControlTemplate& c : d.controls)
                if (c.id == control) target = &c;
            if (!target || (target->kind != ControlKind::Combo && target->kind != ControlKind::List))
                r.fail(L"items for " + std::to_wstring(control) + L", which is no combo or list box above", word.line);
            while (r.peek().kind == Token::Kind::Text) target->items.push_back(r.take().text);
        } else {
            r.fail(L"expected caption, size, control or items in a dialog, found " + r.describe(word), word.line);
        }
    }
    r.take();
    return d;
}

PictureResource read_picture(Reader& r, int id, bool transparent_allowed) {
    PictureResource p;
    p.id = id;
    p.width = static_cast<int>(r.number(L"width", 1, kMaxPictureSide));
    p.height = static_cast<int>(r.number(L"height", 1, kMaxPictureSide));
    r.expect(Token::Kind::Open, L"\"{\"");
    int rows = 0;
    while (r.peek().kind == Token::Kind::Text) {
        const Token row = r.take();
        if (++rows > p.height) r.fail(L"more rows than the height " + std::to_wstring(p.height), row.line);
        if (static_cast<int>(row.text.size()) != p.width)
            r.fail(L"a row of " + std::to_wstring(row.text.size()) + L" pixels, not " + std::to_wstring(p.width),
                   row.line);
        for (wchar_t c : row.text) {
            if (c >= L'0' && c <= L'9') {
                p.pixels.push_back(c - L'0');
            } else if (c >= L'a' && c <= L'f') {
                p.pixels.push_back(c - L'a' + 10);
            } else if (c >= L'A' && c <= L'F') {
                p.pixels.push_back(c - L'A' + 10);
            } else if (c == L'.' && transparent_allowed) {
                p.pixels.push_back(-1);
            } else {
                r.fail(std::wstring(L"pixel '") + c + L"' is no colour 0-9 or a-f" +
                           (transparent_allowed ? L" or '.'" : L""),
                       row.line);
            }
        }
    }
    if (rows < p.height) r.fail(L"" + std::to_wstring(rows) + L" rows, not " + std::to_wstring(p.height));
    r.expect(Token::Kind::Close, L"\"}\"");
    return p;
}

template <class T>
void add_once(Reader& r, std::map<int, T>& table, int id, T value, const wchar_t* what, int line) {
    if (!table.emplace(id, std::move(value)).second)
        r.fail(std::wstring(what) + L" " + std::to_wstring(id) + L" defined twice", line);
}

void read_statements(Reader& r, ResourceFile& file) {
    while (r.peek().kind != Token::Kind::End) {
        const Token word = r.take();
        if (word.kind != Token::Kind::Word)
            r.fail(L"expected string, dialog, icon or bitmap, found " + r.describe(word), word.line);
        if (word.text == L"string") {
            const int id = static_cast<int>(r.number(L"a string id", 0, kMaxId));
            add_once(r, file.strings, id, r.text(L"the string's text"), L"string", word.line);
        } else if (word.text == L"dialog") {
            const int id = static_cast<int>(r.number(L"a dialog id", 0, kMaxId));
            add_once(r, file.dialogs, id, read_dialog(r, id), L"dialog", word.line);
        } else if (word.text == L"icon" || word.text == L"bitmap") {
            const bool icon = word.text == L"icon";
            const int id = static_cast<int>(r.number(icon ? L"an icon id" : L"a bitmap id", 0, kMaxId));
            add_once(r, icon ? file.icons : file.bitmaps, id, read_picture(r, id, icon), icon ? L"icon" : L"bitmap",
                     word.line);
        } else {
            r.fail(L"expected string, dialog, icon or bitmap, found " + r.describe(word), word.line);
        }
    }
}

}  // namespace

std::optional<ResourceFile> parse_resource_file(std::string_view bytes, const std::wstring& file_name,
                                                std::wstring& error) {
    ResourceFile file;
    file.path = file_name;
    try {
        Reader reader(qx::decode_text(bytes));
        read_statements(reader, file);
    } catch (const ParseError& e) {
        error = file_name + L"(" + std::to_wstring(e.line) + L"): " + e.message;
        return std::nullopt;
    }
    return file;
}

const wchar_t* control_kind_name(ControlKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return L"";
}

}  // namespace qxwin
