#include <gtest/gtest.h>

#include <cmath>

#include "dxf/dxf.h"
#include "host/db/db_summary.h"
#include "host/dxf/dxf_support.h"

using namespace qx;

// A drawing with every kind the host models is saved and read back equal, handles included; ezdxf opens the file and
// its audit finds nothing; every xdata application is registered.
TEST(DxfRoundTrip, EverythingTheHostModelsComesBackEqual) {
    db::Database db;
    test::fill_sample_drawing(db);
    auto path = test::scratch("sample.dxf");
    std::string error;
    ASSERT_TRUE(dxf::write_dxf_file(db, path, &error)) << error;

    auto back = dxf::read_dxf_file(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(test::summary(*back), test::summary(db));
    EXPECT_TRUE(dxf::unregistered_xdata_apps(*back).empty());
    // Writing what was read gives the same file.
    EXPECT_EQ(dxf::write_dxf(*back), test::slurp(path));

    // New handles continue above the ones in the file.
    db::Handle h =
        back->add_entity(back->model_space(), L"LINE", {db::Group(10, db::Point{}), db::Group(11, db::Point{1, 1, 0})});
    EXPECT_GT(h, db.objects().back().first);

    auto fresh = test::scratch("new.dxf");
    ASSERT_TRUE(dxf::write_dxf_file(db::Database(), fresh, &error)) << error;
    std::string out;
    EXPECT_EQ(test::check_dxf("audit " + path.string() + " " + fresh.string(), &out), 0) << out;
}

// Erased objects are left out of the file, and dictionary entries naming them too.
TEST(DxfRoundTrip, ErasedObjectsAreNotWritten) {
    db::Database db;
    db::Handle line =
        db.add_entity(db.model_space(), L"LINE", {db::Group(10, db::Point{}), db::Group(11, db::Point{1, 0, 0})});
    db::Handle dict = db.add_dictionary(db.named_objects(), L"GONE");
    db.set_erased(line, true);
    db.set_erased(dict, true);
    std::string error;
    auto back = dxf::read_dxf(dxf::write_dxf(db), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->find(line), nullptr);
    EXPECT_EQ(back->find(dict), nullptr);
    EXPECT_EQ(back->dict_get(back->named_objects(), L"GONE"), 0u);
    EXPECT_TRUE(back->entities(back->model_space()).empty());
}

// The check of our own: xdata of an application without its APPID record is reported.
TEST(DxfRoundTrip, UnregisteredXdataIsReported) {
    db::Database db;
    db.register_app(L"GONE");
    db::Handle line =
        db.add_entity(db.model_space(), L"LINE", {db::Group(10, db::Point{}), db::Group(11, db::Point{1, 0, 0})});
    ASSERT_EQ(db.set_xdata(line, {db::Group(1001, L"GONE"), db::Group(1070, 1)}), db::Status::Ok);
    db.set_erased(db.find_record(L"APPID", L"GONE"), true);
    EXPECT_EQ(dxf::unregistered_xdata_apps(db), (std::vector<std::wstring>{L"GONE"}));
}

// Files another program wrote are read and saved again with nothing lost: every object with all its groups, the
// entity order, classes and header variables, as an independent reader sees them.
TEST(DxfRoundTrip, FilesOfAnotherProgramLoseNothing) {
    for (const char* name : {"other_r2018.dxf", "other_r2000_cp1250.dxf"}) {
        SCOPED_TRACE(name);
        std::filesystem::path original = std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dxf" / name;
        std::string error;
        auto db = dxf::read_dxf_file(original, &error);
        ASSERT_TRUE(db) << error;
        EXPECT_TRUE(dxf::unregistered_xdata_apps(*db).empty());
        auto saved = test::scratch(std::string("resaved_") + name);
        ASSERT_TRUE(dxf::write_dxf_file(*db, saved, &error)) << error;
        std::string out;
        EXPECT_EQ(test::check_dxf("same " + original.string() + " " + saved.string(), &out), 0) << out;
        EXPECT_EQ(test::check_dxf("audit " + saved.string(), &out), 0) << out;
    }
}

// An AC1015 file is read in the code page its header names.
TEST(DxfRoundTrip, OlderFilesAreReadInTheirCodePage) {
    std::string error;
    auto db =
        dxf::read_dxf_file(std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dxf/other_r2000_cp1250.dxf", &error);
    ASSERT_TRUE(db) << error;
    EXPECT_NE(db->find_record(L"LAYER", L"Ściana"), 0u);
    bool found = false;
    for (db::Handle h : db->entities(db->model_space()))
        if (db->find(h)->type == L"TEXT") found = db->find(h)->string(1) == L"Zażółć gęślą jaźń";
    EXPECT_TRUE(found);
}

// Entities, objects and groups the host does not model keep their place and content.
TEST(DxfRoundTrip, UnmodelledKindsAreKeptInOrder) {
    std::string error;
    auto db = dxf::read_dxf_file(std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dxf/other_r2018.dxf", &error);
    ASSERT_TRUE(db) << error;
    std::vector<std::wstring> types;
    for (db::Handle h : db->entities(db->model_space())) types.push_back(db->find(h)->type);
    for (const wchar_t* kind : {L"MTEXT", L"ELLIPSE", L"SPLINE", L"HATCH", L"DIMENSION", L"LWPOLYLINE"})
        EXPECT_NE(std::find(types.begin(), types.end(), kind), types.end()) << kind;
    // The polylines' vertices and the insert's attribute hang under their owners.
    for (db::Handle h : db->entities(db->model_space())) {
        const db::Object* e = db->find(h);
        if (e->type == L"POLYLINE") {
            EXPECT_EQ(db->find(e->children.back())->type, L"SEQEND");
        }
        if (e->type == L"INSERT" && e->integer(66) == 1) {
            EXPECT_EQ(db->find(e->children.front())->type, L"ATTRIB");
        }
    }
}

// Files with Windows line ends read the same.
TEST(DxfRoundTrip, WindowsLineEndsReadTheSame) {
    db::Database db;
    test::fill_sample_drawing(db);
    std::string text = dxf::write_dxf(db), crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    std::string error;
    auto back = dxf::read_dxf(crlf, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(test::summary(*back), test::summary(db));
}

// In an older file, bytes are characters of the code page and \U+XXXX stands for a character outside it.
TEST(DxfRoundTrip, OlderFilesDecodeUnicodeEscapes) {
    std::string text = dxf::write_dxf(db::Database());
    text.replace(text.find("AC1021"), 6, "AC1015");
    text.replace(text.find("$CLAYER\n  8\n0\n"), 14, "$CLAYER\n  8\nW\xB9ski\\U+0107\n");
    std::string error;
    auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_NE(db->header(L"$CLAYER"), nullptr);
    EXPECT_EQ(db->header(L"$CLAYER")->front().as_string(), L"Wąskić");
}

// Reals come back bit for bit, whatever their size and sign.
TEST(DxfRoundTrip, RealsComeBackExactly) {
    const double reals[] = {0.0, -0.0, 0.1, -7.0, 1e20, -1e-300, 123456789012345.0, 1e15, 2.5e-7, 1.0 / 3};
    db::Database db;
    db::Groups data;
    for (double r : reals) data.emplace_back(40, r);
    db::Handle xr = db.add_xrecord(db.named_objects(), L"REALS", data);
    std::string error;
    auto back = dxf::read_dxf(dxf::write_dxf(db), &error);
    ASSERT_TRUE(back) << error;
    const db::Groups& got = back->find(xr)->data;
    std::vector<double> values;
    for (const db::Group& g : got)
        if (g.code == 40) values.push_back(g.as_real());
    ASSERT_EQ(values.size(), std::size(reals));
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], reals[i]);
        EXPECT_EQ(std::signbit(values[i]), std::signbit(reals[i])) << i;
    }
}

// A file read a piece at a time reads as the same text in memory does: lines cut at the edge of a piece (Windows line
// ends split between two pieces included) and a line longer than a piece.
TEST(DxfRoundTrip, FileReadInPiecesReadsTheSame) {
    db::Database db;
    db.register_app(L"QXTEST");
    for (int i = 0; i < 30000; ++i) {
        const db::Handle line =
            db.add_entity(db.model_space(), L"LINE",
                          {db::Group(10, db::Point{i * 0.5, 0, 0}), db::Group(11, db::Point{1, i * 1.0, 0})});
        db.set_xdata(line, {db::Group(1001, L"QXTEST"), db::Group(1000, std::wstring(std::size_t(i % 37), L'x'))});
    }
    db.add_xrecord(db.named_objects(), L"LONG", {db::Group(1, std::wstring(1500000, L'y'))});
    std::string text = dxf::write_dxf(db), crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    for (const std::string* t : {&text, &crlf}) {
        const auto file = test::scratch("pieces.dxf");
        test::spill(file, *t);
        std::string error;
        auto from_file = dxf::read_dxf_file(file, &error);
        ASSERT_TRUE(from_file) << error;
        auto from_memory = dxf::read_dxf(*t, &error);
        ASSERT_TRUE(from_memory) << error;
        EXPECT_TRUE(test::summary(*from_file) == test::summary(*from_memory));
        EXPECT_TRUE(test::summary(*from_file) == test::summary(db));
    }
}

// A saved file holds no pointer to an object it leaves out: pointers to an erased entity (xdata, an xrecord's data,
// reactors) are written as null, and ezdxf audits the file clean.
TEST(DxfRoundTrip, PointersToErasedObjectsAreWrittenAsNull) {
    db::Database db;
    db.register_app(L"QXTEST");
    const db::Handle circle =
        db.add_entity(db.model_space(), L"CIRCLE", {db::Group(10, db::Point{}), db::Group(40, db::Value(1.0))});
    const db::Handle line =
        db.add_entity(db.model_space(), L"LINE", {db::Group(10, db::Point{}), db::Group(11, db::Point{1, 0, 0})});
    ASSERT_EQ(db.set_xdata(line, {db::Group(1001, L"QXTEST"), db::Group(1005, db::Ref{circle})}), db::Status::Ok);
    const db::Handle store = db.add_dictionary(db.named_objects(), L"QX_STORE");
    const db::Handle record = db.add_xrecord(store, L"LINKS", {db::Group(340, db::Ref{circle})});
    db.modify(record)->reactors.push_back(circle);
    db.set_erased(circle, true);

    const std::filesystem::path saved = test::scratch("erased_pointers.dxf");
    std::string error, out;
    ASSERT_TRUE(dxf::write_dxf_file(db, saved, &error)) << error;
    EXPECT_EQ(test::check_dxf("audit " + saved.string(), &out), 0) << out;
    EXPECT_EQ(test::check_dxf("pointers " + saved.string(), &out), 0) << out;
    auto back = dxf::read_dxf_file(saved, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->find(circle), nullptr);
    EXPECT_EQ(back->xdata(line, L"QXTEST").back().as_handle(), 0u);
    EXPECT_EQ(back->find(record)->get(340)->as_handle(), 0u);
    EXPECT_TRUE(back->find(record)->reactors.empty());
}

// A dictionary a block record owns, other than its extension dictionary, is an object of the drawing and is saved
// (it was taken for an entity of the block and left out, and a pointer to it with it; found by fuzzing).
TEST(DxfRoundTrip, DictionaryOfABlockRecordIsKept) {
    const std::string text =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
        "  0\nBLOCK_RECORD\n  5\n1F\n102\n{QX_LINKS\n360\n50\n102\n}\n330\n1\n100\nAcDbSymbolTableRecord\n"
        "100\nAcDbBlockTableRecord\n  2\n*Model_Space\n  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\n50\n330\n1F\n100\nAcDbDictionary\n  0\nENDSEC\n  0\nEOF\n";
    std::string error;
    const auto db = dxf::read_dxf(text, &error);
    ASSERT_TRUE(db) << error;
    const auto back = dxf::read_dxf(dxf::write_dxf(*db), &error);
    ASSERT_TRUE(back) << error;
    ASSERT_NE(back->find(0x50), nullptr);
    EXPECT_EQ(back->find(0x50)->owner, 0x1Fu);
}
