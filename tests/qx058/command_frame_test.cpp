// The frame around the wall and foundation workers: the drawing after a failed or cancelled worker, the system
// variables and document activation afterwards, the layer manager's element group, the parameters written back.
#include "qx058/command_frame.h"

#include <string>

#include "core/document.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls/walls_fixture.h"

namespace {

using wallstest::layer_manager;
using wallstest::WallsTest;

// What a worker saw while it ran.
struct Seen {
    std::wstring cecolor, celtype;
    // -1 is a value no check expects, and activation starts as true for the same reason: if the
    // worker never runs, the tests that look for 0 and false fail instead of passing on defaults.
    short cmdecho = -1;
    bool activation = true;
    int calls = 0;
};
Seen seen;
// Loops and workers are plain functions without arguments, so a test chooses what DrawingWorker
// returns through this global.
int worker_answer = RTNORM;

// Takes its snapshot of the variables first and then adds exactly one line, so the entity count
// afterwards tells whether the frame kept the work (1) or undid it (0).
int DrawingWorker() {
    ++seen.calls;
    seen.cecolor = WallsTest::StringVar(L"CECOLOR");
    seen.celtype = WallsTest::StringVar(L"CELTYPE");
    seen.cmdecho = WallsTest::ShortVar(L"CMDECHO");
    seen.activation = qx::document_activation_enabled();
    WallsTest::MakeLine();
    return worker_answer;
}

// The globals outlive a test, so each one starts with them reset; otherwise the call count and
// answer of an earlier test would leak in.
struct CommandFrame : WallsTest {
    void SetUp() override {
        WallsTest::SetUp();
        seen = Seen{};
        worker_answer = RTNORM;
    }
};

TEST_F(CommandFrame, FailedOrCancelledWorkersLeaveTheDrawingAndVariablesAsBefore) {
    // CMDECHO is tried as both 1 and 0, so a frame that put back a fixed value instead of the
    // saved one would fail.
    const struct {
        int answer;
        short cmdecho;
        int lines_after;
    } cases[] = {
        {RTNORM, 1, 1}, {RTERROR, 1, 0}, {RTCAN, 1, 0}, {RTNORM, 0, 1}, {RTCAN, 0, 0},
    };
    for (const auto& c : cases) {
        // A new drawing for each case lets EntityCount start from nothing, so lines_after is an
        // absolute count.
        supporttest::FreshDocument drawing;
        OnLoadDwg();
        seen = Seen{};
        worker_answer = c.answer;
        SetShortVar(L"CMDECHO", c.cmdecho);
        // Both values differ from the BYLAYER the worker must see, so the switch and the later
        // restoring are each visible.
        SetStringVar(L"CECOLOR", L"BYBLOCK");
        SetStringVar(L"CELTYPE", L"Continuous");
        // The command returns RTNORM even when the worker answers RTERROR or RTCAN; only the
        // drawing shows the difference.
        EXPECT_EQ(RunEditCommand({2746, 0, L"", nullptr, L"00", DrawingWorker, nullptr, nullptr}), RTNORM);
        EXPECT_EQ(seen.cecolor, L"BYLAYER");
        EXPECT_EQ(seen.celtype, L"BYLAYER");
        EXPECT_EQ(seen.cmdecho, 0);
        EXPECT_EQ(EntityCount(), c.lines_after) << c.answer;
        EXPECT_EQ(StringVar(L"CECOLOR"), L"BYBLOCK");
        EXPECT_EQ(StringVar(L"CELTYPE"), L"Continuous");
        EXPECT_EQ(ShortVar(L"CMDECHO"), c.cmdecho);
        EXPECT_TRUE(qx::document_activation_enabled());
    }
}

TEST_F(CommandFrame, DocumentActivationStaysOffWhileTheWorkerRuns) {
    RunEditCommand({2746, 0, L"", nullptr, L"00", DrawingWorker, nullptr, nullptr});
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.activation);
    EXPECT_TRUE(qx::document_activation_enabled());
}

TEST_F(CommandFrame, EditCommandsKeepTheLayerKeyOfTheLastCommand) {
    Lisp(L"(setq CM03 \"okno\")");
    // Emptied so that the TK expected below cannot be left over from earlier.
    wall_params.layer_key[0] = L'\0';
    EditCommand<CONNECT_WALL>();  // no input: its selection ends and it is undone
    EXPECT_STREQ(wall_params.layer_key, L"TK");
    EditCommand<HOLE>();
    EXPECT_STREQ(wall_params.layer_key, L"TK");
    EXPECT_STREQ(wall_params.type_code, L"03");
    EXPECT_STREQ(wall_params.element_symbol, L"CM03");
    EXPECT_STREQ(wall_params.element_name, L"okno");
}

// Layers are made once per command: every command starts with an empty mask of made layers and segment index 0.
TEST_F(CommandFrame, EveryCommandStartsWithNoLayersMade) {
    // The first round leaves mask 0x0f and index 3 behind; the second passes only if the frame
    // clears both before calling the worker.
    for (int k = 0; k < 2; ++k) {
        RunEditCommand({2746, 0, L"", nullptr, L"00",
                        []() -> int {
                            EXPECT_EQ(made_layers, 0);
                            EXPECT_EQ(seg_table.current, 0);
                            made_layers = 0x0f;
                            seg_table.current = 3;
                            return RTNORM;
                        },
                        nullptr, nullptr});
    }
}

TEST_F(CommandFrame, WithoutTheLayerManagerAWallCommandEndsBeforeDrawing) {
    layer_manager.present = false;
    wall_drawing_loop = DrawingWorker;
    SetShortVar(L"CMDECHO", 1);
    EXPECT_EQ(WallCommand00(), RTNORM);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(EntityCount(), 0);
    EXPECT_NE(qx::transcript().text.find(L"Unable to invoke QC014A !"), std::wstring::npos);
    // The early exit must restore the variables and activation too, not just the path that runs a
    // worker.
    EXPECT_EQ(ShortVar(L"CMDECHO"), 1);
    EXPECT_TRUE(qx::document_activation_enabled());

    // The manager is still absent here, and seen.calls was not reset, so 0 covers both commands.
    foundation_drawing_loop = DrawingWorker;
    EXPECT_EQ(FoundationCommand(), RTNORM);
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(CommandFrame, WallDrawingStoresTheThicknessOfItsType) {
    Lisp(kWallSymbols);
    Lisp(L"(setq QX_UNITS_M-MM T CM01 \"pricka\")");
    wall_drawing_loop = []() -> int {
        EXPECT_STREQ(wall_params.type_code, L"01");
        EXPECT_DOUBLE_EQ(wall_params.thickness, 100);
        // The loop receives 100 and changes it; with QX_UNITS_M-MM set, the new value is stored in
        // metres, 125 / 1000 = 0.125, in QXD1N, while QXD1 does not take it.
        wall_params.thickness = 125;
        return DrawingWorker();
    };
    EXPECT_EQ(WallCommand01(), RTNORM);
    EXPECT_EQ(layer_manager.groups, L"NK ");
    EXPECT_EQ(Eval(L"QXD1N"), L"0.125");
    EXPECT_EQ(Eval(L"QXD1"), L"0.3");
    EXPECT_EQ(Eval(L"CM01"), L"\"pricka\"");
    EXPECT_STREQ(wall_params.axis_element_symbol, L"CM02");
    EXPECT_EQ(EntityCount(), 1);
}

// After a failure the walls drawn so far stay; a cancelled loop undoes its own work before it answers.
TEST_F(CommandFrame, WallDrawingFailureKeepsWhatWasDrawn) {
    wall_drawing_loop = []() -> int {
        DrawingWorker();
        return RTERROR;
    };
    EXPECT_EQ(WallCommand00(), RTNORM);
    EXPECT_EQ(EntityCount(), 1);
    wall_drawing_loop = []() -> int {
        DrawingWorker();
        // Ending the undo group first makes the following U take back the whole group as one step.
        acedCommand(RTSTR, L"_.UNDO", RTSTR, L"_E", 0);
        acedCommand(RTSTR, L"_.U", 0);
        return RTCAN;
    };
    EXPECT_EQ(WallCommand00(), RTNORM);
    // The one remaining line is from the failed command above; the cancelled one added nothing.
    EXPECT_EQ(EntityCount(), 1);
}

TEST_F(CommandFrame, FoundationDrawingUndoesAFailureAndWritesItsParametersOnSuccess) {
    Lisp(L"(setq K059_0 1 K059_1 0.4 K059_2 0.0 K059_3 0.1 K059_4 0.8 K059_5 0.3 K059_6 0)");
    Lisp(kWallSymbols);
    // Set after kWallSymbols, so 0.5 is what the loop must find as thickness whatever those
    // symbols hold.
    Lisp(L"(setq QXD1 0.5)");
    foundation_drawing_loop = []() -> int {
        EXPECT_STREQ(wall_params.type_code, L"170");
        EXPECT_DOUBLE_EQ(wall_params.thickness, 0.5);
        return DrawingWorker();
    };
    worker_answer = RTERROR;
    FoundationCommand();
    EXPECT_EQ(EntityCount(), 0);
    // The table search returns a list the caller must release, hence acutRelRb after each lookup.
    resbuf* block = acdbTblSearch(L"BLOCK", L"QX_BASE_BLOCK", 0);
    EXPECT_EQ(block, nullptr);
    acutRelRb(block);

    worker_answer = RTNORM;
    FoundationCommand();
    // The record accumulates over both runs, so the failed one had requested its group as well.
    EXPECT_EQ(layer_manager.groups, L"FN FN ");
    block = acdbTblSearch(L"BLOCK", L"QX_BASE_BLOCK", 0);
    EXPECT_NE(block, nullptr);
    acutRelRb(block);
}

TEST_F(CommandFrame, TheSectionCommandSetsDraggedInput) {
    // Starts at 0 so that the 2 can only come from the command.
    wall_params.input_mode = 0;
    FoundationSectionCommand();
    EXPECT_EQ(wall_params.input_mode, 2);
    EXPECT_EQ(layer_manager.groups, L"FN ");
}

}  // namespace
