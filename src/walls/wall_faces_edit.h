// Top and bottom faces of drawn walls added or removed (the worker of qx719), as chosen in the dialog wall_edit_faces.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;

// Choice bits of the faces mode: 1 add top faces, 4 remove them, 2 add bottom faces, 8 remove them.
enum : std::int16_t { FACES_ADD_TOP = 1, FACES_ADD_BOTTOM = 2, FACES_REMOVE_TOP = 4, FACES_REMOVE_BOTTOM = 8 };

// RTNORM after the walls were processed, RTCAN when the dialog was cancelled, the selection's status when it ended
// without walls, RTERROR when a wall's part cannot be read.
int EditUpDownFaces();
// The dialog: RTNORM (accept, the faces mode set), RTCAN, RTERROR when it cannot be opened.
int RunFacesDialog();
// Adds or removes the wall's top and bottom faces by the mode: RTNORM when a face was added or removed, else RTNONE.
int SetTopBottomFaces(seg_data* s, const ads_name faces, const wchar_t* layer, std::int16_t mode);
