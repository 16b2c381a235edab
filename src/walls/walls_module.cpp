// The module-global state of the walls.
#include "walls/walls_module.h"

#include "walls/arc_dialog.h"
#include "walls/attach_wall.h"
#include "walls/command_frame.h"
#include "walls/corners.h"
#include "walls/draw_segment.h"
#include "walls/segment_input.h"
#include "walls/segment_record.h"
#include "walls/wall_dialog.h"
#include "walls/wall_holes.h"
#include "walls/wall_layers.h"
#include "walls/wall_loop.h"
#include "walls/wall_params.h"
#include "walls/wall_piece_collector.h"

void ResetWallsModule() {
    ResetWallParams();
    ResetSegmentTable();
    ResetWallLayers();
    ResetSegmentDrawing();
    ResetCommandFrame();
    ResetWallPieces();
    ResetCorners();
    ResetSegmentInput();
    ResetAttachWall();
    ResetWallDialog();
    ResetArcDialog();
    ResetWallLoop();
    ResetWallHoles();
}
