// A session for the panel tests: scripted input, stand-in message dictionaries, the small dialogs of
// tests/fixtures/dcl/toolkit_panels.dcl loaded and the toolkit as a fresh load has it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/input_session.h"
#include "toolkit/toolkit_module.h"

namespace toolkittest {

class PanelSession : public supporttest::InputSession {
public:
    explicit PanelSession(const std::wstring& script) : supporttest::InputSession(script) {
        const std::wstring file =
            (std::filesystem::path(QX_SOURCE_DIR) / "tests/fixtures/dcl/toolkit_panels.dcl").wstring();
        EXPECT_EQ(ads_load_dialog(file.c_str(), &dcl), RTNORM);
        ResetToolkitModule();
    }
    // The dialog as shown when the event `n` (0 the first) was read.
    const std::wstring& shown(std::size_t n) const {
        static const std::wstring none;
        return n < dialogs().size() ? dialogs()[n] : none;
    }
    bool all_input_used() const { return qx::next_input_line() == std::nullopt; }

    int dcl = -1;
};

}  // namespace toolkittest
