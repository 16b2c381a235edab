// The module-global state of the walls and of the module's frame around them.
#include "qx058/walls_module.h"

#include "qx058/command_frame.h"
#include "qx058/wall_composition_tiles.h"
#include "walls/arc_dialog.h"
#include "walls/attach_wall.h"
#include "walls/construction_panel.h"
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
    ResetWallCompositionTiles();
    ResetConstructionPanel();
    ResetArcDialog();
    ResetWallLoop();
    ResetWallHoles();
}
