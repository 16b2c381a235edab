// Files other programs write: older versions, files with only their entities, pointers given by name. The host opens
// them, completes what a drawing needs, and writes them as AC1021 files that read back.
#include <gtest/gtest.h>

#include "dxf/dxf.h"
#include "host/db/db_summary.h"
#include "host/dxf/dxf_support.h"

using namespace qx;

namespace {

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dxf" / name;
}

std::vector<std::wstring> model_types(const db::Database& db) {
    std::vector<std::wstring> out;
    for (db::Handle h : db.entities(db.model_space())) out.push_back(db.find(h)->type);
    return out;
}

// Saves the drawing, checks that ezdxf opens it with a clean audit, and that it reads back the same.
void expect_saved_reads_back(const db::Database& db, const std::string& name) {
    const std::filesystem::path saved = test::scratch(name);
    std::string error, out;
    ASSERT_TRUE(dxf::write_dxf_file(db, saved, &error)) << error;
    EXPECT_EQ(test::check_dxf("audit " + saved.string(), &out), 0) << out;
    auto back = dxf::read_dxf_file(saved, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->header(L"$ACADVER")->front().as_string(), L"AC1021");
    // All the same but the version.
    auto without_version = [](std::wstring s) { return s.substr(s.find(L'\n')); };
    EXPECT_EQ(without_version(test::summary(*back)), without_version(test::summary(db)));
}

// What every drawing the host opens has, however little its file held.
void expect_complete(const db::Database& db) {
    for (const wchar_t* type : db::kTableTypes) EXPECT_NE(db.table(type), 0u) << type;
    EXPECT_NE(db.find_record(L"LAYER", L"0"), 0u);
    EXPECT_NE(db.find_record(L"LTYPE", L"Continuous"), 0u);
    EXPECT_NE(db.find_record(L"STYLE", L"Standard"), 0u);
    EXPECT_NE(db.paper_space(), 0u);
    EXPECT_NE(db.dict_get(db.named_objects(), L"ACAD_LAYOUT"), 0u);
    for (db::Handle space : {db.model_space(), db.paper_space()}) {
        EXPECT_NE(db.find(db.find(space)->block_begin), nullptr);
        EXPECT_NE(db.find(db.find(space)->block_end), nullptr);
    }
}

}  // namespace

// An R12 file: no handles, no subclass markers, no block records, text in its code page.
TEST(DxfOtherPrograms, R12FileOpensAndSavesAsAC1021) {
    std::string error;
    auto db = dxf::read_dxf_file(fixture("other_r12.dxf"), &error);
    ASSERT_TRUE(db) << error;
    expect_complete(*db);
    EXPECT_EQ(model_types(*db), (std::vector<std::wstring>{L"LINE", L"CIRCLE", L"POLYLINE", L"INSERT", L"TEXT"}));
    const db::Handle door = db->find_block(L"DOOR");
    ASSERT_NE(door, 0u);
    EXPECT_EQ(db->entities(door).size(), 2u);
    EXPECT_NE(db->find_record(L"LAYER", L"WALLS"), 0u);
    for (db::Handle h : db->entities(db->model_space())) {
        const db::Object* e = db->find(h);
        if (e->type == L"TEXT") {
            EXPECT_EQ(e->string(1), L"Grüße Ä");
        }
        if (e->type == L"POLYLINE") {
            EXPECT_EQ(e->children.size(), 4u);  // three vertices and the SEQEND
        }
        EXPECT_EQ(e->string(100), L"AcDbEntity");
    }
    expect_saved_reads_back(*db, "resaved_r12.dxf");
}

// A file with only an ENTITIES section: the tables are completed, layers the entities name included.
TEST(DxfOtherPrograms, EntitiesOnlyFileGetsItsTables) {
    std::string error;
    auto db = dxf::read_dxf_file(fixture("entities_only.dxf"), &error);
    ASSERT_TRUE(db) << error;
    expect_complete(*db);
    EXPECT_EQ(model_types(*db), (std::vector<std::wstring>{L"LINE", L"CIRCLE"}));
    EXPECT_NE(db->find_record(L"LAYER", L"WALLS"), 0u);
    expect_saved_reads_back(*db, "resaved_entities_only.dxf");
}

// A pointer group holding a name: resolved to the record of that name, or kept as the name when none has it.
TEST(DxfOtherPrograms, PointerGivenByNameIsResolvedOrKept) {
    std::string error;
    auto db = dxf::read_dxf_file(fixture("named_pointer_r2000.dxf"), &error);
    ASSERT_TRUE(db) << error;
    expect_complete(*db);
    const db::Object* standard = db->find(db->find_record(L"DIMSTYLE", L"Standard"));
    ASSERT_NE(standard, nullptr);
    ASSERT_TRUE(standard->get(340)->is_ref());
    EXPECT_EQ(standard->get(340)->as_handle(), 0x11u);
    EXPECT_EQ(standard->get(340)->as_handle(), db->find_record(L"STYLE", L"Standard"));
    const db::Object* odd = db->find(db->find_record(L"DIMSTYLE", L"Odd"));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->string(340), L"NoSuchStyle");
    // What the reader added took handles above the file's $HANDSEED.
    EXPECT_GT(db->find_record(L"LAYER", L"0"), 0x40u);
    expect_saved_reads_back(*db, "resaved_named_pointer.dxf");
}

// Real files of other programs (tests/fixtures/dxf/programs, their sources in the README there): each opens, keeps
// every entity it holds, is saved as a file ezdxf audits clean with no pointer to an object it lacks, and saving it
// again after opening changes nothing.
TEST(DxfOtherPrograms, RealFilesOpenKeepTheirEntitiesAndSaveStably) {
    const std::filesystem::path folder = std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dxf/programs";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dxf") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::string error, out;
        auto db = dxf::read_dxf_file(entry.path(), &error);
        ASSERT_TRUE(db) << error;
        expect_complete(*db);
        const std::filesystem::path saved = test::scratch("program_" + name);
        ASSERT_TRUE(dxf::write_dxf_file(*db, saved, &error)) << error;
        EXPECT_EQ(test::check_dxf("audit " + saved.string(), &out), 0) << out;
        EXPECT_EQ(test::check_dxf("pointers " + saved.string(), &out), 0) << out;
        EXPECT_EQ(test::check_dxf("kept " + entry.path().string() + " " + saved.string(), &out), 0) << out;
        auto back = dxf::read_dxf_file(saved, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(dxf::write_dxf(*back), test::slurp(saved));
    }
    EXPECT_GT(files, 0);
}

namespace {

std::unique_ptr<db::Database> program_file(const char* name) {
    std::string error;
    auto db = dxf::read_dxf_file(std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dxf/programs" / name, &error);
    EXPECT_TRUE(db) << error;
    return db;
}

}  // namespace

// A handle given twice stays with the first object, which the file's pointers mean; the second gets a new one. An
// older file gives its POLYLINE's handle to the first VERTEX too.
TEST(DxfOtherPrograms, HandleUsedTwice) {
    auto db = program_file("duplicate_handles.dxf");
    ASSERT_TRUE(db);
    EXPECT_EQ(db->find(0x15)->type, L"LAYER");  // a LINE of the file has this handle too
    EXPECT_EQ(db->find(0x10)->type, L"BLOCK");

    const std::string r12 =
        "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  5\n90\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n"
        "  0\nVERTEX\n  5\n90\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n  0\nVERTEX\n  5\n91\n  8\n0\n 10\n4\n 20\n3\n 30\n0\n"
        "  0\nSEQEND\n  5\n92\n  8\n0\n  0\nLINE\n  5\n93\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    std::string error;
    auto poly = dxf::read_dxf(r12, &error);
    ASSERT_TRUE(poly) << error;
    EXPECT_EQ(model_types(*poly), (std::vector<std::wstring>{L"POLYLINE", L"LINE"}));
    const db::Object* polyline = poly->find(0x90);
    ASSERT_EQ(polyline->type, L"POLYLINE");
    ASSERT_EQ(polyline->children.size(), 3u);
    EXPECT_GT(polyline->children[0], 0x93u);
    for (db::Handle h : polyline->children) EXPECT_EQ(poly->find(h)->owner, 0x90u);
}

// Header variables a writer put after the HEADER section (with one ENDSEC too many) are taken.
TEST(DxfOtherPrograms, HeaderVariablesAfterTheHeader) {
    auto db = program_file("recover01.dxf");
    ASSERT_TRUE(db);
    ASSERT_NE(db->header(L"$EXTMIN"), nullptr);
    EXPECT_EQ(db->header(L"$EXTMIN")->front().as_point().x, -1099.5);
}

// A layout whose block record is missing gets the block record that names it as its layout, or else a paper space
// of its own; no pointer is left to an object the file does not hold.
TEST(DxfOtherPrograms, LayoutWithoutItsBlockRecord) {
    auto db = program_file("layout_missing_block_record.dxf");
    ASSERT_TRUE(db);
    const db::Handle layouts = db->dict_get(db->named_objects(), L"ACAD_LAYOUT");
    ASSERT_EQ(db->dict_entries(layouts).size(), 3u);
    for (const auto& [name, layout] : db->dict_entries(layouts)) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const db::Object* record = db->find(db->find(layout)->get(330)->as_handle());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->type, L"BLOCK_RECORD");
        EXPECT_EQ(record->get(340)->as_handle(), layout);
    }
    EXPECT_EQ(db->find(db->find(db->dict_get(layouts, L"Model"))->get(330)->as_handle())->name(), L"*Model_Space");
    for (const auto& [handle, obj] : db->objects()) {
        EXPECT_TRUE(obj->owner == 0 || db->find(obj->owner)) << std::hex << handle;
        for (const db::Group& g : obj->data) {
            if (g.is_ref()) {
                EXPECT_TRUE(g.as_handle() == 0 || db->find(g.as_handle())) << std::hex << handle;
            }
        }
    }
}

// Binary files, with group codes of two bytes and (older) of one.
TEST(DxfOtherPrograms, BinaryFiles) {
    auto diamond = program_file("diamond-bin.dxf");
    ASSERT_TRUE(diamond);
    EXPECT_FALSE(model_types(*diamond).empty());
    auto r12 = program_file("bin_dxf_r12.dxf");
    ASSERT_TRUE(r12);
    EXPECT_FALSE(model_types(*r12).empty());
}
