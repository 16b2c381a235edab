// Strata of newly drawn walls: after a run, the segment records of the run become a layered-wall model directly
// (two face edges and one wall per segment), the user settles the face side, and the strata of the current
// composition are drawn along the new walls; with QX_SOLID on, one SOLID fill per wall instead.
#pragma once

#include <cstdint>

struct seg_data;
struct wall_model;

// After a run: the solid fill with QX_SOLID, else the composition's strata unless it is one unfilled layer.
void UpdateNewWallStrata();
// Mode 1 the solid fill, 0 the composition's layers.
void DrawNewWallStrata(std::int16_t mode);
// The run's model, sorted, linked and with its sides chosen. Negative on failure or cancel.
int BuildNewWallModel(wall_model* model, std::int16_t mode);
// Every drawn record of the current run, in table order.
void AddNewSegmentsToModel(wall_model* model, std::int16_t mode);
// The two face edges and the wall of one record. 0, or -1 when the record's left plan line is not found.
int AddSegmentToModel(seg_data* s, wall_model* model, std::int16_t mode);
