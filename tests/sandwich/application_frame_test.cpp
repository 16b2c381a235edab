// The application frame renews what the module keeps between commands: linetypes left queued for loading by a
// dialog session that broke off are forgotten when a drawing is loaded and when a command initialises the drawing.
#include "sandwich/application_frame.h"

#include <filesystem>
#include <fstream>

#include "dcl.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "floor_fixture.h"
#include "toolkit/linetype_dialog.h"

namespace {

using Frame = sandwichtest::FloorTest;

bool Loaded(const wchar_t* name) {
    resbuf* record = acdbTblSearch(L"LTYPE", name, 0);
    acutRelRb(record);
    return record != nullptr;
}

TEST_F(Frame, LinetypesQueuedByABrokenOffDialogAreForgotten) {
    const std::filesystem::path lin = std::filesystem::path(QX_TEST_TMP) / "frame_queue.lin";
    std::filesystem::create_directories(lin.parent_path());
    std::ofstream(lin) << "*DASHED,Dashed\nA,.5,-.25\n";
    const std::wstring dcl_file = (std::filesystem::path(QX_SOURCE_DIR) / "data/QX058.DCL").wstring();
    int dcl = -1;
    ASSERT_EQ(ads_load_dialog(dcl_file.c_str(), &dcl), RTNORM);
    qx::dcl::set_dialog_line_source([] { return qx::next_input_line(); });
    for (std::int32_t (*renew)() : {OnLoadDwg, qx058_init}) {
        wchar_t name[kLinetypeEntryNameSize] = L"";
        // DASHED is queued for loading; then a line the dialog cannot take ends the session before it is loaded.
        Input(L"click nacti\n" + lin.wstring() + L"\nclick nact_car\nnonsense\n");
        RunLinetypeDialog(name, dcl, 1046, 1, nullptr);
        ASSERT_FALSE(Loaded(L"DASHED"));
        renew();
        // The next choice, a linetype the drawing has, brings nothing else along.
        Input(L"click accept\n");
        ASSERT_EQ(RunLinetypeDialog(name, dcl, 1046, 1, nullptr), 0);
        EXPECT_STREQ(name, L"Continuous");
        EXPECT_FALSE(Loaded(L"DASHED"));
    }
    qx::dcl::set_dialog_line_source(nullptr);
    ads_unload_dialog(dcl);
}

}  // namespace
