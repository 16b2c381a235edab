// The face a composition is laid from: the user picks a face of a wall, it becomes side 1 (face "L") of that wall,
// and the choice is carried along the walls linked to it end to end, so that the layers run through corners
// without swapping sides. Walls still open are highlighted and asked for again; openings are never asked for.
#pragma once

#include "ads_types.h"
#include "sandwich/wall_model.h"

// Settles the sides of every wall: asks for picks (message 3514), or, automatic, takes the walls as drawn. 0, or -1
// when the user cancelled. The caller sorts and links the model again afterwards.
int ChooseWallSides(wall_model* model, int automatic);
// Swaps sides 1 and 2 of the edges of that edge's wall from that edge on.
void FlipWallSides(wall_model* model, int edge);
// Picks an entity of a wall's face (a plan line or a side face); another entity picked (the wire outline, a top face)
// gives the first entity of a face under the pick point. The host's status, RTNONE when no face lies there.
int PickWallEntity(const wchar_t* prompt, ads_name ent);

// The values of a fresh load (part of ResetSandwichModule).
void ResetFaceSides();
