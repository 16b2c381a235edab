// Text in the host: one case folding, one decoding of 8-bit files, used alike by every reader.
#include "core/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "db/database.h"
#include "dcl/dcl_parser.h"
#include "dxf/dxf.h"
#include "host/editor/editor_session.h"

namespace fs = std::filesystem;

namespace {

// "Ściana" in the host's ANSI code page (CP1250) and as it must come out.
const std::string kAnsiName =
    "\x8C"
    "ciana";
const std::wstring kName = L"Ściana";

fs::path TempFile(const std::string& name, const std::string& bytes) {
    fs::create_directories(QX_TEST_TMP);
    const fs::path path = fs::path(QX_TEST_TMP) / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

struct DecodeCase {
    const char* bytes;
    const wchar_t* text;
};
const DecodeCase kDecodeCases[] = {
    {"plain", L"plain"},
    {"\xEF\xBB\xBF\xC5\x9A"
     "ciana",
     L"Ściana"},  // a byte-order mark: UTF-8
    {"\xC5\x9A"
     "ciana",
     L"Ściana"},  // valid UTF-8 without a mark
    {"\x8C"
     "ciana",
     L"Ściana"},  // not UTF-8: the ANSI code page
    {"\xEF\xBB\xBF\x8C"
     "ciana",
     L"Ściana"},          // a mark on bytes that are no UTF-8: the ANSI code page, without the mark
    {"\xC5", L"Ĺ"},       // a sequence cut short is no UTF-8
    {"\xC0\xAF", L"ŔŻ"},  // an overlong form is no UTF-8
    {"\x98", L"\x98"},    // a byte CP1250 leaves undefined keeps its number
};

TEST(Text, FilesAreUtf8WhenTheyAreElseTheAnsiCodePage) {
    for (const DecodeCase& c : kDecodeCases) EXPECT_EQ(qx::decode_text(c.bytes), c.text) << c.bytes;
}

TEST(Text, AnsiRoundTripAndUnknownCodePages) {
    EXPECT_EQ(qx::to_ansi(kName), kAnsiName);
    EXPECT_EQ(qx::to_ansi(L"日本"), "??");
    EXPECT_EQ(qx::from_code_page(kAnsiName, "ANSI_1250"), kName);
    EXPECT_EQ(qx::from_code_page("\x9C", "ANSI_1252"), L"œ");
    EXPECT_EQ(qx::from_code_page(kAnsiName, "NO_SUCH_PAGE"), kName);  // the ANSI code page
}

// A file written back keeps the encoding it was read in; text its code page cannot hold makes it UTF-8, never '?'.
TEST(Text, FilesAreWrittenBackInTheirEncoding) {
    using qx::TextEncoding;
    struct Case {
        std::string bytes;
        std::wstring added;
        std::string written;
    };
    const Case cases[] = {
        {kAnsiName, L" \u0148", kAnsiName + " \xF2"},           // CP1250 stays CP1250
        {"\xC5\x9A", L" \u0148", "\xC5\x9A \xC5\x88"},          // UTF-8 stays UTF-8
        {"\xEF\xBB\xBF\xC5\x9A", L"", "\xEF\xBB\xBF\xC5\x9A"},  // with its mark
        {"a\x98", L"", "a\x98"},                                // a byte CP1250 leaves undefined comes back as it was
        {kAnsiName, L" \u65E5",
         "\xC5\x9A"
         "ciana \xE6\x97\xA5"},               // ANSI cannot hold it: UTF-8
        {"plain", L" \u0148", "plain \xF2"},  // plain ASCII: as the writer's files are (here ANSI)
    };
    for (const Case& c : cases) {
        const TextEncoding encoding = qx::text_encoding(c.bytes, TextEncoding::ansi);
        EXPECT_EQ(qx::encode_text(qx::decode_text(c.bytes) + c.added, encoding), c.written) << c.bytes;
    }
    EXPECT_EQ(qx::text_encoding("plain", TextEncoding::utf8), TextEncoding::utf8);
    EXPECT_EQ(qx::text_encoding("\xEF\xBB\xBF\x8C", TextEncoding::utf8), TextEncoding::ansi);  // its mark is dropped
}

// Names fold alike whatever locale the process runs in.
TEST(Text, CaseFoldingIgnoresTheProcessLocale) {
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        EXPECT_EQ(qx::upper(L"ściana-č"), L"ŚCIANA-Č") << locale;
        EXPECT_TRUE(qx::same_name(L"Příčka", L"PŘÍČKA")) << locale;
        EXPECT_FALSE(qx::same_name(L"Příčka", L"Pricka")) << locale;
    }
    std::setlocale(LC_ALL, "C");
}

// A CP1250 name comes out the same from the dialog files, older drawing files and linetype files.
TEST(Text, ACp1250NameReadsTheSameInEveryReader) {
    const fs::path dcl = TempFile("cp1250.dcl", "d : dialog { label = \"" + kAnsiName + "\"; }\n");
    EXPECT_NE(qx::dcl::read_dcl_text(dcl).find(kName), std::wstring::npos);

    std::string error;
    const auto db =
        qx::dxf::read_dxf_file(fs::path(QX_SOURCE_DIR) / "tests/fixtures/dxf/other_r2000_cp1250.dxf", &error);
    ASSERT_TRUE(db) << error;
    EXPECT_NE(db->find_record(L"LAYER", kName), 0u);

    const fs::path lin = TempFile("cp1250.lin", "*WALLS," + kAnsiName + "\nA,.5,-.25\n");
    edtest::Session s(L"._LINETYPE\n_LOAD\nWALLS\n" + lin.wstring() + L"\n\n");
    s.run();
    const qx::db::Object* lt = s.db().find(s.db().find_record(L"LTYPE", L"WALLS"));
    ASSERT_TRUE(lt);
    EXPECT_EQ(lt->string(3), kName);
}
