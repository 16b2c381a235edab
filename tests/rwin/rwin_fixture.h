// QXRWIN.DLL run as its caller runs it: a data block, the resource library of the data folder, the folders QXDEF
// and QXDAT of the test, its own registry file, and the dialog's events as a script.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ads.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "module_loading.h"
#include "rwin/rwin_data.h"
#include "user_services.h"
#include "windows/recorded.h"

namespace rwin_test {

namespace fs = std::filesystem;

const std::wstring kResources = L"" QX_OUT_DIR "/data/QXRWIN.QXR";

template <class F>
F Entry(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A block a caller fills: every byte first set to a pattern, so that a change anywhere shows.
inline rwin_data FilledBlock() {
    rwin_data b;
    std::memset(&b, 0xA5, sizeof b);
    const std::pair<char16_t*, std::wstring> texts[] = {
        {b.size1, L"0.7800"}, {b.size2, L"1.1800"}, {b.size3, L"0.1000"}, {b.size4, L"0.0500"},
        {b.size5, L"0.0600"}, {b.size6, L"1.0000"}, {b.size7, L"0.1000"}, {b.size8, L""},
    };
    for (const auto& [field, text] : texts) SetBlockText(field, 11, text);
    SetBlockText(b.box1002, L"1");
    SetBlockText(b.position, L"0");
    SetBlockText(b.side, L"0");
    SetBlockText(b.box1051, L"1");
    SetBlockText(b.type_code, L"E");
    SetBlockText(b.height_ref, L"0");
    SetBlockText(b.box1070, L"0");
    SetBlockText(b.box1059, L"1");
    SetBlockText(b.box1060, L"1");
    SetBlockText(b.box1071, L"1");
    SetBlockText(b.info1, L"first information");
    SetBlockText(b.info2, L"second information");
    SetBlockText(b.pick_text, L"picked at 1,2");
    b.thickness = 0.3;
    b.slope = 30;
    b.mode = 1;
    SetBlockText(b.name, L"");
    SetBlockText(b.manufacturer, L"Lumen");
    SetBlockText(b.product, L"LK 55/78");
    return b;
}

inline bool SameBytes(const rwin_data& a, const rwin_data& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class RoofWindow : public ::testing::Test {
protected:
    void SetUp() override {
        qx::start_session();
        qx::load_module(L"qxmsgdict");  // the installation's letter "A": Help 1069 and Cancel 1066
        qx::clear_input();
        qx::clear_transcript();
        qx::dcl::reset_dialogs();
        qxwin::reset_windows_layer();
        folder_ = fs::path(QX_TEST_TMP) /
                  ("rwin-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        for (const char* sub : {"def", "dat", "help"}) fs::create_directories(folder_ / sub);
        Environment(L"QXDEF", (folder_ / "def").wstring());
        Environment(L"QXDAT", (folder_ / "dat").wstring());
        Environment(L"QUAVEX_DIR", (folder_ / "help").wstring());
        setenv("QX_REGISTRY_FILE", (folder_ / "registry.reg").c_str(), 1);
        dll_ = LoadLibraryW(L"" QX_OUT_DIR "/QXRWIN.DLL");
        ASSERT_NE(dll_, nullptr);
        dialog_ = Entry<int (*)(rwin_data*, const wchar_t*)>(dll_, "Dialog");
        get_string_ = Entry<int (*)(int, wchar_t*)>(dll_, "GetStrTbl");
        type_open_ = Entry<int (*)(wchar_t*)>(dll_, "TypeOpen");
        ASSERT_TRUE(dialog_ && get_string_ && type_open_);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) acedSetEnv(name.c_str(), value.c_str());
        unsetenv("QX_REGISTRY_FILE");
        acedPutSym(L"QX_UNITS_M-MM", nullptr);
        acedPutSym(L"QX_DOTAZ_YN", nullptr);
        qx::clear_input();
        qx::dcl::reset_dialogs();
        qxwin::reset_windows_layer();
        if (dll_) FreeLibrary(dll_);  // each test starts with the library freshly loaded
    }
    void Environment(const std::wstring& name, const std::wstring& value) {
        wchar_t old[kPathTextMax] = L"";
        acedGetEnv(name.c_str(), old, kPathTextMax);
        saved_.emplace(name, old);
        acedSetEnv(name.c_str(), value.c_str());
    }
    static void SetSymbol(const wchar_t* name) {
        resbuf* t = acutBuildList(RTT, 0);
        acedPutSym(name, t);
        acutRelRb(t);
    }
    // The dialog on the block with the events; its result. The events end with the dialog's last event.
    int Run(rwin_data& block, const std::wstring& events) {
        qx::clear_input();
        qx::queue_script_text(events);
        return dialog_(&block, kResources.c_str());
    }
    int RunEditor(wchar_t* code, const std::wstring& events) {
        qx::clear_input();
        qx::queue_script_text(events);
        return type_open_(code);
    }
    // The library file of the test's data folder, from the installed sample.
    void UseSampleLibrary() {
        fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "QXRWIN.DAT", folder_ / "dat" / "QXRWIN.DAT",
                      fs::copy_options::overwrite_existing);
    }
    std::string LibraryText() const {
        std::ifstream in(folder_ / "dat" / "QXRWIN.DAT", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteDefinitions(const std::string& text) const { std::ofstream(folder_ / "def" / "QXRWIN.DEF") << text; }
    static bool Shows(const std::wstring& view, const std::wstring& part) {
        return view.find(part) != std::wstring::npos;
    }

    fs::path folder_;
    std::map<std::wstring, std::wstring> saved_;
    HMODULE dll_ = nullptr;
    int (*dialog_)(rwin_data*, const wchar_t*) = nullptr;
    int (*get_string_)(int, wchar_t*) = nullptr;
    int (*type_open_)(wchar_t*) = nullptr;
};

}  // namespace rwin_test
