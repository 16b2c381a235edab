// A module with an application object, for the tests of application start and end: it counts its starts and ends in
// its registry profile, and refuses to start when built with TEST_APP_REFUSES.
#include "application.h"

namespace {

class TestApp : public CWinApp {
public:
    BOOL InitInstance() override {
        SetRegistryKey(L"Quavex Tests");
        WriteProfileInt(L"Life", L"Started", static_cast<int>(GetProfileInt(L"Life", L"Started", 0)) + 1);
#ifdef TEST_APP_REFUSES
        return FALSE;
#else
        return CWinApp::InitInstance();
#endif
    }
    int ExitInstance() override {
        WriteProfileInt(L"Life", L"Ended", static_cast<int>(GetProfileInt(L"Life", L"Ended", 0)) + 1);
        return CWinApp::ExitInstance();
    }
};

TestApp theApp;

}  // namespace

extern "C" __attribute__((visibility("default"))) const wchar_t* test_app_name() { return theApp.m_pszAppName.c_str(); }
