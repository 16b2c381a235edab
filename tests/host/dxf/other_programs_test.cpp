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
