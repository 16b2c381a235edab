#include "dcl/dcl_parser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>

namespace fs = std::filesystem;
using qx::dcl::DclError;
using qx::dcl::Definitions;
using qx::dcl::Tile;

namespace {

const fs::path kFixtures = fs::path(QX_SOURCE_DIR) / "tests/fixtures/dcl";

// The base prototypes as the build installs them into the data folder.
const Definitions& Base() {
    static const Definitions base = [] {
        Definitions defs;
        qx::dcl::parse_dcl_file(fs::path(QX_OUT_DIR) / "data/base.dcl", defs);
        return defs;
    }();
    return base;
}

void CollectKinds(const Tile& t, std::vector<std::wstring>& kinds) {
    kinds.push_back(t.kind);
    for (const Tile& c : t.children) CollectKinds(c, kinds);
}

const Tile* FindKey(const Tile& t, const std::wstring& key) {
    if (t.text(L"key") == key) return &t;
    for (const Tile& c : t.children)
        if (const Tile* found = FindKey(c, key)) return found;
    return nullptr;
}

// A tile and its children as `kind[key]"label"`, key and label where given, separated by blanks.
void Describe(const Tile& t, std::wstring& out) {
    if (!out.empty()) out += L' ';
    out += t.kind;
    if (const std::wstring key = t.text(L"key"); !key.empty()) out += L"[" + key + L"]";
    if (const std::wstring label = t.text(L"label"); !label.empty() && label != L" ") out += L"\"" + label + L"\"";
    for (const Tile& c : t.children) Describe(c, out);
}

// What a row of colour swatches from `first` to `last` describes as.
std::wstring Swatches(int first, int last) {
    std::wstring out = L"row";
    for (int c = first; c <= last; ++c) {
        wchar_t key[4];
        std::swprintf(key, 4, L"%03d", c);
        out += L" image_button[" + std::wstring(key) + L"]";
    }
    return out;
}

}  // namespace

// Every definition of the base file resolves, and each of the standard names is there.
TEST(DclParser, BaseHoldsTheStandardPrototypes) {
    for (const wchar_t* name : {L"dialog",
                                L"ok_only",
                                L"ok_cancel",
                                L"ok_cancel_help",
                                L"ok_cancel_help_info",
                                L"ok_cancel_help_errtile",
                                L"errtile",
                                L"button",
                                L"edit_box",
                                L"list_box",
                                L"popup_list",
                                L"toggle",
                                L"radio_button",
                                L"text",
                                L"text_part",
                                L"concatenation",
                                L"paragraph",
                                L"image",
                                L"image_button",
                                L"slider",
                                L"spacer",
                                L"spacer_0",
                                L"spacer_1",
                                L"row",
                                L"column",
                                L"boxed_row",
                                L"boxed_column",
                                L"radio_row",
                                L"radio_column",
                                L"boxed_radio_row",
                                L"boxed_radio_column",
                                L"default_button",
                                L"retirement_button"}) {
        ASSERT_TRUE(Base().count(name)) << name;
        EXPECT_NO_THROW(qx::dcl::resolve_tile(name, Base(), {})) << name;
    }
}

// A file with an include, prototypes of its own and every base prototype resolves into tiles of built-in kinds.
TEST(DclParser, IncludesInheritanceAndClusters) {
    Definitions defs;
    qx::dcl::parse_dcl_file(kFixtures / "sample.dcl", defs);
    ASSERT_TRUE(defs.count(L"every_prototype"));  // from the included file
    ASSERT_TRUE(defs.count(L"outer"));

    const Tile every = qx::dcl::resolve_tile(L"every_prototype", defs, Base());
    std::vector<std::wstring> kinds;
    CollectKinds(every, kinds);
    for (const auto& kind : kinds) EXPECT_TRUE(qx::dcl::is_builtin_kind(kind)) << kind;
    for (const wchar_t* kind : {L"boxed_radio_column", L"concatenation", L"paragraph", L"text_part", L"slider"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;

    const Tile outer = qx::dcl::resolve_tile(L"outer", defs, Base());
    EXPECT_EQ(outer.kind, L"dialog");
    EXPECT_EQ(outer.text(L"label"), L"Outer \"one\"");  // escaped quote
    const Tile* width = FindKey(outer, L"width");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->kind, L"edit_box");
    EXPECT_EQ(width->name, L"short_edit");
    EXPECT_EQ(width->attr(L"edit_limit")->number, 8);  // from the file's own prototype
    EXPECT_EQ(width->text(L"value"), L"2.5");          // written over it
    EXPECT_TRUE(width->flag(L"is_tab_stop"));          // from the base prototype
    EXPECT_EQ(FindKey(outer, L"kinds")->text(L"list"), L"one\ntwo\nthree");
    EXPECT_FALSE(FindKey(outer, L"side_r")->attr(L"is_enabled")->is_true());
    EXPECT_EQ(FindKey(outer, L"preview")->attr(L"color")->number, -16);
    // ok_cancel_help_errtile brings the standard keys, with the labels of the base file.
    ASSERT_TRUE(FindKey(outer, L"accept"));
    EXPECT_EQ(FindKey(outer, L"accept")->text(L"label"), L"OK");
    EXPECT_TRUE(FindKey(outer, L"cancel")->flag(L"is_cancel"));
    EXPECT_TRUE(FindKey(outer, L"help"));
    EXPECT_EQ(FindKey(outer, L"error")->kind, L"text");
}

struct ErrorCase {
    std::string text;
    int line;
    const wchar_t* message;  // part of the message
};

// Syntax errors name the file and the line where reading stopped.
TEST(DclParser, SyntaxErrorsNameFileAndLine) {
    const ErrorCase cases[] = {
        {"a : dialog {\n  label = \"open;\n}\n", 2, L"string not closed"},
        {"a : dialog {\n  label = \"x\"\n  key = \"k\";\n}\n", 3, L"expected ';'"},
        {"a : dialog {\n  : button { key = \"k\"; }\n", 3, L"missing '}'"},
        {"// fine\n/* open\n comment\n", 2, L"comment not closed"},
        {"a : dialog {\n\n  width = 3x;\n}\n", 3, L"bad number"},
        {"a dialog { }\n", 1, L"expected ':'"},
        {"a : dialog {\n  # = 1;\n}\n", 2, L"unexpected character '#'"},
        {"a : dialog {\n  label = ;\n}\n", 2, L"expected an attribute value"},
        {"a : tile :\n  { }\n", 2, L"expected a prototype name after ':', found '{'"},
        {"a : dialog {\n  : b : c { }\n}\n", 2, L"expected '{', found ':'"},  // a child takes one prototype
        {"a : dialog {\n  key : \"k\";\n}\n", 2, L"expected '=' or ';' after 'key', found ':'"},
        {"@include \"missing.dcl\"\n", 1, L"cannot open included file"},
        {"@include \"case.dcl\"\n", 1, L"includes itself"},
        {"a : dialog {\n" +
             [] {
                 std::string deep;
                 for (int i = 0; i < 150; ++i) deep += ": row {";
                 return deep;
             }(),
         2, L"tiles nested too deeply"},
    };
    const fs::path dir = fs::path(QX_TEST_TMP) / "dcl_errors";
    fs::create_directories(dir);
    for (const ErrorCase& c : cases) {
        const fs::path file = dir / "case.dcl";
        std::ofstream(file) << c.text;
        Definitions defs;
        try {
            qx::dcl::parse_dcl_file(file, defs);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const DclError& e) {
            EXPECT_EQ(e.file, file.wstring()) << c.text;
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_NE(e.message.find(c.message), std::wstring::npos) << c.text << " gave " << e.what();
        }
    }
}

// An error inside an included file names that file; unknown prototypes and loops name the line of the use.
TEST(DclParser, ErrorsInIncludesAndPrototypes) {
    const fs::path dir = fs::path(QX_TEST_TMP) / "dcl_include_errors";
    fs::create_directories(dir);
    std::ofstream(dir / "main.dcl") << "// main\n@include \"inc.dcl\"\n";
    std::ofstream(dir / "inc.dcl") << "a : dialog {\n  : button { key = \"k\" }\n}\n";
    Definitions defs;
    try {
        qx::dcl::parse_dcl_file(dir / "main.dcl", defs);
        ADD_FAILURE() << "no error";
    } catch (const DclError& e) {
        EXPECT_EQ(fs::path(e.file).filename(), "inc.dcl");
        EXPECT_EQ(e.line, 2);
    }

    Definitions bad;
    qx::dcl::parse_dcl(L"a : dialog {\n  : no_such_tile { }\n}\nb : c { }\nc : b { }\n", "mem.dcl", bad);
    try {
        qx::dcl::resolve_tile(L"a", bad, Base());
        ADD_FAILURE() << "no error";
    } catch (const DclError& e) {
        EXPECT_EQ(e.describe(), L"mem.dcl(2): unknown tile 'no_such_tile'");
    }
    EXPECT_THROW(qx::dcl::resolve_tile(L"b", bad, Base()), DclError);
}

// Files in the host's ANSI code page (with Windows line ends) and in UTF-8 read as the same text.
TEST(DclParser, ReadsAnsiAndUtf8) {
    const fs::path dir = fs::path(QX_TEST_TMP) / "dcl_encoding";
    fs::create_directories(dir);
    std::ofstream(dir / "ansi.dcl", std::ios::binary)
        << "// Windows lines\r\na : dialog {\r\n label = \"Ulo\x9En\xFD\";\r\n}\r\n";
    std::ofstream(dir / "utf8.dcl", std::ios::binary) << "\xEF\xBB\xBF"
                                                         "a : dialog { label = \"Ulo\xC5\xBEn\xC3\xBD\"; }\n";
    for (const char* name : {"ansi.dcl", "utf8.dcl"}) {
        Definitions defs;
        qx::dcl::parse_dcl_file(dir / name, defs);
        EXPECT_EQ(qx::dcl::resolve_tile(L"a", defs, Base()).text(L"label"), L"Ulo\u017En\u00FD") << name;
    }
}

struct AuthorCase {
    const char* file;
    const wchar_t* dialog;  // null: the file is refused
    std::wstring expected;  // the dialog's tiles as Describe gives them, or "FILE(LINE): message" (its start)
};

// Files as other authors write them: names in any script whatever the process locale, several prototypes, the colour
// rows, UTF-8 with and without a mark beside the ANSI code page; files at fault are refused with file and line, as the
// runtime refuses them when it loads them (every definition resolved).
TEST(DclParser, FilesOfOtherAuthors) {
    const std::wstring ok_cancel = L"column row button[accept]\"OK\" spacer button[cancel]\"Cancel\"";
    const std::wstring ok_only = L"column button[accept]\"OK\"";
    const std::wstring partition = L"dialog\"Příčka\" edit_box[tloušťka]\"Tloušťka:\" " + ok_only;
    const AuthorCase cases[] = {
        {"script_names.dcl", L"шероховатость",
         L"dialog\"Шероховатость\" boxed_column\"Параметры\" edit_box[значение_1]\"Ra:\" " + ok_cancel},
        {"several_prototypes.dcl", L"several",
         L"dialog\"Several\" button[big]\"Go\" button[big]\"from sizes\" column text[h1]\"Header\" "
         L"text[f1]\"Footer\" text[own]\"Own\" " +
             ok_only},
        {"palettes.dcl", L"standard",
         L"dialog\"Standard colours\" " + Swatches(1, 7) + L" row image_button[030] " + ok_cancel},
        {"palettes.dcl", L"greys", L"dialog\"Greys\" " + Swatches(250, 255)},
        {"palettes.dcl", L"nine", L"dialog\"Nine\" " + Swatches(1, 9)},
        {"palettes.dcl", L"ten", L"dialog\"Ten\" " + Swatches(0, 9)},
        {"utf8_mark.dcl", L"příčka", partition},
        {"utf8_no_mark.dcl", L"příčka", partition},
        {"cp1250.dcl", L"příčka", partition},
        {"mark_not_utf8.dcl", L"příčka", partition},  // a mark on bytes that are no UTF-8: the ANSI code page
        {"other_dialect.dcl", nullptr, L"other_dialect.dcl(5): unknown tile 'tree_view'"},
        {"backslash_comment.dcl", nullptr, L"backslash_comment.dcl(3): unexpected character '\\'"},
        {"nested_definition.dcl", nullptr, L"nested_definition.dcl(3): definition of 'inner' inside a tile"},
    };
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        for (const AuthorCase& c : cases) {
            const fs::path file = kFixtures / "authors" / c.file;
            try {
                Definitions defs;
                qx::dcl::parse_dcl_file(file, defs);
                for (const auto& [name, def] : defs) qx::dcl::resolve_tile(name, defs, Base());
                ASSERT_TRUE(c.dialog) << c.file << ": no error";
                ASSERT_TRUE(defs.count(c.dialog)) << c.file;
                std::wstring tiles;
                Describe(qx::dcl::resolve_tile(c.dialog, defs, Base()), tiles);
                EXPECT_EQ(tiles, c.expected) << c.file << " in " << locale;
            } catch (const DclError& e) {
                const std::wstring where =
                    fs::path(e.file).filename().wstring() + L"(" + std::to_wstring(e.line) + L"): " + e.message;
                EXPECT_FALSE(c.dialog) << e.what();
                EXPECT_TRUE(where.starts_with(c.expected)) << e.what();
            }
        }
    }
    std::setlocale(LC_ALL, "C");
}

// Of several prototypes the first that gives an attribute wins, over the definition's own defaults, and the kind is
// the first particular one.
TEST(DclParser, SeveralPrototypes) {
    Definitions defs;
    qx::dcl::parse_dcl_file(kFixtures / "authors/several_prototypes.dcl", defs);
    const Tile big = qx::dcl::resolve_tile(L"big_button", defs, Base());
    EXPECT_EQ(big.kind, L"button");
    EXPECT_EQ(big.attr(L"width")->number, 20);  // sizes before labels
    EXPECT_EQ(big.text(L"label"), L"from sizes");
    EXPECT_EQ(big.text(L"mnemonic"), L"L");  // only labels gives it
    EXPECT_TRUE(big.flag(L"is_tab_stop"));   // from button, the last
    EXPECT_EQ(qx::dcl::resolve_tile(L"framed", defs, Base()).kind, L"column");
}
