// The command frame of the WALL, WALL_EDIT and BASE commands and their LISP handlers.
#include "qx058/command_frame.h"

#include <cwchar>

#include "ads.h"
#include "document_manager.h"
#include "foundations/basement_levels.h"
#include "foundations/basement_loop.h"
#include "foundations/basement_params.h"
#include "foundations/basement_section.h"
#include "qx058/wall_composition_tiles.h"
#include "sandwich/application_frame.h"
#include "sandwich/composition.h"
#include "support/banner.h"
#include "support/err.h"
#include "support/messages.h"
#include "toolkit/layer_manager_client.h"
#include "walls/close_wall_end.h"
#include "walls/connect_walls.h"
#include "walls/divide_arc.h"
#include "walls/erase_by_polygon.h"
#include "walls/erase_part.h"
#include "walls/join_pieces.h"
#include "walls/wall_crossing.h"
#include "walls/wall_faces_edit.h"
#include "walls/wall_holes.h"
#include "walls/wall_loop.h"
#include "walls/wall_params.h"

namespace {

std::int16_t remembered_cmdecho = 1;

constexpr std::size_t kTitleSize = 2 * 81 + 3;

// Title message n of dictionary 2, with " -" and message suffix after it when suffix is not 0.
void TitleText(short n, short suffix, wchar_t (&title)[kTitleSize]) {
    std::wcsncpy(title, HGetMessage(2, n), kTitleSize - 1);
    title[kTitleSize - 1] = L'\0';
    if (suffix) {
        std::wcsncat(title, L" -", kTitleSize - 1 - std::wcslen(title));
        std::wcsncat(title, HGetMessage(2, suffix), kTitleSize - 1 - std::wcslen(title));
    }
}

void Undo(const wchar_t* option) { acedCommand(RTSTR, L"_.UNDO", RTSTR, option, 0); }

void UndoWholeCommand() {
    Undo(L"_E");
    acedCommand(RTSTR, L"_.U", 0);
}

void SetText(wchar_t* out, std::size_t size, const wchar_t* text) {
    std::wcsncpy(out, text, size - 1);
    out[size - 1] = L'\0';
}

// "CM" followed by the suffix.
void SetElementSymbol(wchar_t (&symbol)[kElementNameSize], const wchar_t* suffix) {
    std::swprintf(symbol, kElementNameSize, L"CM%ls", suffix);
}

void WriteCrash() { WriteCrashParams(); }

// The drawing's last entity, {0, 0} in an empty drawing.
void LastEntity(ads_name last) {
    if (acdbEntLast(last) != RTNORM) last[0] = last[1] = 0;
}

// A drawing loop that ended without drawing anything (Escape at its first point) gives back the user's layer too.
void RestoreLayerWhenNothingDrawn(const ads_name before) {
    ads_name now;
    LastEntity(now);
    if (now[0] == before[0] && now[1] == before[1]) RestoreCurrentLayer();
}

// The global wall parameters, with the module's dialog file and the drawing's composition, which the wall dialog
// and the strata of new walls work on.
void ReadParams() {
    ReadGlobalParams();
    wall_dcl_id = dcl_file_id;
    wall_params.composition = CurrentComposition();
}

int DrawWallRun() { return DrawWallLoop(kWallRunExtras); }

constexpr command_worker kWallDrawingLoop = DrawWallRun;
constexpr command_worker kFoundationDrawingLoop = DrawBasementLoop;

}  // namespace

command_worker wall_drawing_loop = kWallDrawingLoop;
command_worker foundation_drawing_loop = kFoundationDrawingLoop;

void ResetCommandFrame() {
    remembered_cmdecho = 1;
    wall_drawing_loop = kWallDrawingLoop;
    foundation_drawing_loop = kFoundationDrawingLoop;
}

void BracketCommand(std::int16_t begin) {
    resbuf rb{};
    if (begin == 1) {
        acDocManager->disableDocumentActivation();
        RememberCurrentLayer();
        remembered_cmdecho = acedGetVar(L"CMDECHO", &rb) == RTNORM && rb.restype == RTSHORT ? rb.resval.rint : 1;
        if (remembered_cmdecho == 1) {
            rb.restype = RTSHORT;
            rb.resval.rint = 0;
            acedSetVar(L"CMDECHO", &rb);
        }
        return;
    }
    rb.restype = RTSHORT;
    rb.resval.rint = remembered_cmdecho;
    acedSetVar(L"CMDECHO", &rb);
    acDocManager->enableDocumentActivation();
}

std::int32_t RunEditCommand(const edit_command& command) {
    BracketCommand(1);
    qx058_init();
    Undo(L"_G");
    SetText(wall_params.type_code, kTypeCodeSize, command.type_code);
    if (command.layer_key) SetText(wall_params.layer_key, kTypeCodeSize, command.layer_key);
    SetElementSymbol(wall_params.element_symbol, command.element_suffix);
    wchar_t title[kTitleSize];
    TitleText(command.title, command.title_suffix, title);
    C101GetHeader(title, L"", 1);
    ReadParams();
    if (command.worker() == RTNORM) {
        if (command.after_success) command.after_success();
        RestoreColourAndLinetype();
        Undo(L"_E");
        if (command.after_closing) command.after_closing();
    } else {
        RestoreColourAndLinetype();
        RestoreCurrentLayer();
        UndoWholeCommand();
    }
    BracketCommand(0);
    return RTNORM;
}

std::int16_t RunWallDrawing(const wchar_t* title) {
    Undo(L"_G");
    SetElementSymbol(wall_params.axis_element_symbol, L"02");
    C101GetHeader(title, L"", 1);
    adsx_printf(L"\n");
    ReadParams();
    const bool type00 = std::wcscmp(wall_params.type_code, L"00") == 0;
    wall_params.thickness = type00 ? QXD1 : QXD1N;
    ads_name before;
    LastEntity(before);
    const int status = wall_drawing_loop();
    RestoreLayerWhenNothingDrawn(before);
    if (status == RTNORM) {
        (type00 ? QXD1 : QXD1N) = wall_params.thickness;
        WriteGlobalParams();
    } else {
        RestoreColourAndLinetype();
        RestoreCurrentLayer();
    }
    // After a failure the walls drawn so far stay; a cancelled loop has closed and undone its group itself.
    if (status != RTCAN) Undo(L"_E");
    return RTNORM;
}

namespace {

std::int32_t WallCommand(short title_message, const wchar_t* key, const wchar_t* type_code) {
    BracketCommand(1);
    qx058_init();
    wchar_t title[kTitleSize];
    TitleText(title_message, 0, title);
    SetText(wall_params.layer_key, kTypeCodeSize, key);
    SetText(wall_params.type_code, kTypeCodeSize, type_code);
    SetElementSymbol(wall_params.element_symbol, type_code);
    std::int32_t result = RTNORM;
    if (InvokeQC014A(key, 1) == 0)
        result = RunWallDrawing(title);
    else
        RestoreCurrentLayer();
    BracketCommand(0);
    return result;
}

// The frame of the BASE commands; the drawing command also reads and writes the global and foundation parameters.
struct base_command {
    short title;
    bool drawing;     // qx059
    bool drag_input;  // qx0590
    command_worker worker;
};

std::int32_t BaseCommand(const base_command& command) {
    BracketCommand(1);
    qx058_init();
    if (command.drag_input) wall_params.input_mode = 2;
    if (InvokeQC014A(L"FN", 1) != 0) {
        RestoreCurrentLayer();
        BracketCommand(0);
        return RTNORM;
    }
    wchar_t title[kTitleSize];
    TitleText(command.title, 0, title);
    if (command.drawing) {
        Undo(L"_BE");
        SetText(wall_params.type_code, kTypeCodeSize, L"170");
        SetText(wall_params.layer_key, kTypeCodeSize, L"FN");
        SetElementSymbol(wall_params.element_symbol, L"170");
        C101GetHeader(title, L"", 1);
        ReadParams();
        ReadBasementParams();
        wall_params.thickness = QXD1;
    } else {
        Undo(L"_G");
        C101GetHeader(title, L"", 1);
        wall_dcl_id = dcl_file_id;
    }
    ads_name before;
    LastEntity(before);
    if (command.worker() == RTNORM) {
        RestoreLayerWhenNothingDrawn(before);
        if (command.drawing) {
            WriteGlobalParams();
            SaveBasementParams();
        }
        Undo(L"_E");
    } else {
        if (command.drawing) RestoreColourAndLinetype();
        UndoWholeCommand();
        // The layer was made current before the command's undo group, so the undo would take back a layer given
        // back before it.
        RestoreCurrentLayer();
    }
    BracketCommand(0);
    return RTNORM;
}

}  // namespace

std::int32_t WallCommand00() { return WallCommand(1330, L"TK", L"00"); }
std::int32_t WallCommand01() { return WallCommand(1331, L"NK", L"01"); }

// The WALL_EDIT commands in the order of edit_command_row; the workers not part of this build yet are stand-ins.
const edit_command kEditCommands[EDIT_COMMAND_COUNT] = {
    {2741, 0, L"", nullptr, L"00", JoinWallPieces, nullptr, nullptr},
    {2746, 0, L"", nullptr, L"00", EditErasePart, nullptr, nullptr},
    {2753, 0, L"", nullptr, L"00", EditCrossing, nullptr, nullptr},
    {2837, 0, L"", L"TK", L"00", EditConnectWall, WriteCrash, nullptr},
    {2795, 0, L"", nullptr, L"00", CloseWallEnd, nullptr, nullptr},
    {2821, 1463, L"", nullptr, L"00", EditDivideArc, nullptr, SaveAproxFromParams},
    {2824, 0, L"", nullptr, L"00", EditErasePoly, nullptr, nullptr},
    {2419, 1463, L"", nullptr, L"00", EditUpDownFaces, nullptr, nullptr},
    {2060, 0, L"03", nullptr, L"03", EditHole, nullptr, nullptr},
};

std::int32_t FoundationCommand() { return BaseCommand({0, true, false, foundation_drawing_loop}); }
std::int32_t FoundationSectionCommand() { return BaseCommand({47, false, true, DrawBasementCut}); }
std::int32_t FoundationLevelsCommand() { return BaseCommand({72, false, false, DrawBasementDim}); }
