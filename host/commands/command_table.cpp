#include "commands/command_line.h"
#include "commands/host_commands.h"

namespace qx {

const std::vector<HostCommand>& host_commands() {
    static const std::vector<HostCommand> commands = {
        {L"LINE", line_command},
        {L"ARC", arc_command},
        {L"CIRCLE", circle_command},
        {L"PLINE", pline_command},
        {L"3DFACE", face_command},
        {L"RECTANG", rectang_command},
        {L"RECTANGLE", rectang_command},
        {L"DONUT", donut_command},
        {L"ERASE", erase_command},
        {L"MOVE", move_command},
        {L"CHANGE", change_command},
        {L"-GROUP", group_command},
        {L"UNDO", undo_command},
        {L"U", u_command},
        {L"VIEW", view_command},
        {L"-VIEW", view_command},
        {L"ZOOM", zoom_command},
        {L"PLAN", plan_command},
        {L"UCS", ucs_command},
        {L"LINETYPE", linetype_command},
        {L"-LINETYPE", linetype_command},
        {L"-INSERT", insert_command},
        {L"INSERT", insert_command},
        {L"SAVE", save_command},
        {L"QSAVE", qsave_command},
        {L"QUIT", quit_command},
        {L"EXIT", quit_command},
        {L"PNGOUT", pngout_command},
        {L"HANDLES", handles_command},
        {L"DDLTYPE", ddltype_command},
    };
    return commands;
}

}  // namespace qx
