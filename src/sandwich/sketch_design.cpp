// The computing stages of the design from a sketch.
#include "sandwich/sketch_design.h"

#include "sandwich/entity_queue.h"
#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_nodes.h"
#include "sandwich/sketch_output.h"
#include "sandwich/sketch_pieces.h"
#include "sandwich/sketch_settings.h"

// Sets up and frees the shared tables of the design, freeing them in the reverse order of their
// setup, and runs the computing stages, where each stage builds on what the earlier ones left in
// those tables.
void DesignArraysInit() {
    SketchArraysInit();
    NodeTableInit();
    FaceRegionsInit();
    DesignPiecesInit();
    CompositionListInit();
}

void DesignArraysFree() {
    CompositionListFree();
    DesignPiecesFree();
    FaceRegionsFree();
    NodeTableFree();
    SketchArraysFree();
}

int DesignStages(std::int16_t joint_colour) {
    IntersectSketchEdges();
    BuildNodeTable();
    ComputeCorners();
    BuildFacePolygons();
    // A negative result of the union ends the run before GenerateDesign is reached.
    if (MergeFacePolygons(AddPieceFromContour) < 0) return -1;
    GenerateDesign(joint_colour);
    EntQueueFree();
    return 0;
}
