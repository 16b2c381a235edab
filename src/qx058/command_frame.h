// The frame that every WALL, WALL_EDIT and BASE command runs around its worker: document activation and CMDECHO,
// the per-drawing initialisation, the layer manager's element group, one undo group that a failed or cancelled
// worker undoes whole, the title, the global parameters, and CECOLOR and CELTYPE given back at the end.
#pragma once

#include <cstdint>

// A worker answers a host status: RTNORM for success, anything else undoes the command.
using command_worker = int (*)();

// 1 opens a command (document activation off, CMDECHO 0 when it was 1), 0 closes it.
void BracketCommand(std::int16_t begin);

// The frame of a wall-editing command: the settings of the command table, then the worker.
struct edit_command {
    short title;         // message of dictionary 2
    short title_suffix;  // 0, or a second message shown after " -"
    const wchar_t* type_code;
    const wchar_t* layer_key;       // null leaves the previous key
    const wchar_t* element_suffix;  // the element symbol is "CM" and this
    command_worker worker;
    void (*after_success)();  // before the undo group is closed, or null
    void (*after_closing)();  // after the undo group is closed, or null
};
std::int32_t RunEditCommand(const edit_command& command);

// The wall-editing commands of the group WALL_EDIT (c:qx701 ... c:qx254), one row each in this order.
enum edit_command_row : int {
    JOIN_PIECES,
    ERASE_PART,
    CROSSING,
    CONNECT_WALL,
    CLOSE_END,
    DIVIDE_ARC,
    ERASE_POLY,
    UP_DOWN_FACES,
    HOLE,
    EDIT_COMMAND_COUNT,
};
extern const edit_command kEditCommands[EDIT_COMMAND_COUNT];
// The LISP handler of the wall-editing command of a row: its worker in the frame.
template <edit_command_row Row>
std::int32_t EditCommand() {
    return RunEditCommand(kEditCommands[Row]);
}

// The wall-drawing part of the frame of qx050-00 and qx050-01; answers RTNORM.
std::int16_t RunWallDrawing(const wchar_t* title);
// The worker of the wall-drawing commands, the drawing loop; tests may replace it.
extern command_worker wall_drawing_loop;
// The worker of the foundation drawing command, likewise.
extern command_worker foundation_drawing_loop;

// The values of a fresh load: CMDECHO remembered as 1, the drawing loops (part of ResetWallsModule).
void ResetCommandFrame();

// The LISP handlers of the command groups WALL and BASE.
std::int32_t WallCommand00();             // c:qx050-00
std::int32_t WallCommand01();             // c:qx050-01
std::int32_t FoundationCommand();         // c:qx059
std::int32_t FoundationSectionCommand();  // c:qx0590
std::int32_t FoundationLevelsCommand();   // c:qx0591
