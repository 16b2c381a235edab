// The tables of Qx058: its LISP functions (the row index is the function code; the version function follows
// them), its ARX commands in five groups, and its application callbacks.
#include "ads.h"
#include "qx058/command_frame.h"
#include "sandwich/application_frame.h"
#include "sandwich/sandwich_command.h"
#include "sandwich/sketch_command.h"
#include "sandwich/toolbox.h"
#include "support/entry_skeleton.h"

namespace {

const lisp_func_table kLispFuncs[] = {
    {L"c:qx058", DesignCommand},
    {L"qx058", DesignCommand},
    {L"qx058_init", qx058_init},
    {L"c:qx057", c_qx057},
    {L"qx0571", qx0571},
    {L"qx0572", qx0572},
    {L"qx0573", qx0573},
    {L"qx0574", qx0574},
    {L"qx0575", qx0575},
    {L"qx0576", qx0576},
    {L"qx0577", qx0577},
    {L"qx_upd_lay", qx_upd_lay},
    {L"qx_upd_sol", qx_upd_sol},
    {L"qx0578", qx0578},
    {L"qx0579", qx0579},
    {L"c:qx050-00", WallCommand00},
    {L"c:qx050-01", WallCommand01},
    {L"c:qx701", EditCommand<JOIN_PIECES>},
    {L"c:qx702", EditCommand<ERASE_PART>},
    {L"c:qx704", EditCommand<CROSSING>},
    {L"c:qx712", EditCommand<CONNECT_WALL>},
    {L"c:qx714", EditCommand<CLOSE_END>},
    {L"c:qx717", EditCommand<DIVIDE_ARC>},
    {L"c:qx718", EditCommand<ERASE_POLY>},
    {L"c:qx719", EditCommand<UP_DOWN_FACES>},
    {L"c:qx254", EditCommand<HOLE>},
    {L"c:wallsolid", c_wallsolid},
    {L"c:qx059", FoundationCommand},
    {L"c:qx0590", FoundationSectionCommand},
    {L"c:qx0591", FoundationLevelsCommand},
    {nullptr, DefaultAppCallback},
};

// Each ARX command runs the LISP handler of the row with the code given.
template <int Code>
void Command() {
    RunLispHandler(kLispFuncs[Code].name);
}

constexpr std::int32_t kRedraw = 4;

const arx_command_table kCommands[] = {
    {L"SANDWICH", L"qx057x", L"qx057x", kRedraw, Command<3>},
    {L"SKICA", L"qx058x", L"qx058x", kRedraw, Command<0>},
    {L"WALL", L"qx050-00x", L"qx050-00x", kRedraw, Command<15>},
    {L"WALL", L"qx050-01x", L"qx050-01x", kRedraw, Command<16>},
    {L"WALL_EDIT", L"qx701x", L"qx701x", kRedraw, Command<17>},
    {L"WALL_EDIT", L"qx702x", L"qx702x", kRedraw, Command<18>},
    {L"WALL_EDIT", L"qx704x", L"qx704x", kRedraw, Command<19>},
    {L"WALL_EDIT", L"qx712x", L"qx712x", kRedraw, Command<20>},
    {L"WALL_EDIT", L"qx714x", L"qx714x", kRedraw, Command<21>},
    {L"WALL_EDIT", L"qx717x", L"qx717x", kRedraw, Command<22>},
    {L"WALL_EDIT", L"qx718x", L"qx718x", kRedraw, Command<23>},
    {L"WALL_EDIT", L"qx719x", L"qx719x", kRedraw, Command<24>},
    {L"WALL_EDIT", L"qx254x", L"qx254x", kRedraw, Command<25>},
    {L"WALL_EDIT", L"wallsolidx", L"wallsolidx", kRedraw, Command<26>},
    {L"BASE", L"qx059x", L"qx059x", kRedraw, Command<27>},
    {L"BASE", L"qx0590x", L"qx0590x", kRedraw, Command<28>},
    {L"BASE", L"qx0591x", L"qx0591x", kRedraw, Command<29>},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

}  // namespace

const module_tables qx_module_tables = {
    L"Qx058",
    kLispFuncs,
    kCommands,
    {OnLoadDwg, OnUnloadDwg, OnSaveDwg, DefaultAppCallback, DefaultAppCallback, DefaultAppCallback, DefaultAppCallback},
};
