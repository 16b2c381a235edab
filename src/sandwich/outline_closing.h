// Closing the layer boundaries of each wall at its ends: a junction where two walls continue face by face, the
// outline of an opening (with a rebate by the closing mode), or a line across a free end. Closures are runs of
// closure points in the model; the edge ends that a closure closes refer to its first record.
#pragma once

#include "sandwich/wall_model.h"

// Closes every wall's ends; layers is the composition's layer count. 0.
int CloseLayerOutlines(wall_model* model, int closing_mode, double closing_value, int layers);
