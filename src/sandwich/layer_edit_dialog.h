// The layer edit dialog "layers_edit": the layers of a composition one at a time. Clicks in the picture select,
// mark and add layers; the selected layer's width (a number, or the free-width text of the value list), fill,
// colours and boundary linetype are edited beside it.
#pragma once

#include "sandwich/composition.h"

typedef void (*composition_hook_fn)(wall_composition* c);

// Runs the dialog on the composition; on OK the composition takes the edited layers and the hook (none allowed) is
// called. The dialog runner's answer.
int RunLayerEditDialog(wall_composition* c, int dcl_id, composition_hook_fn after);

// What a click in the picture does (reason CBR_SELECT or CBR_DOUBLE_CLICK, hit the layer index under the click):
// the selection, the mark, and a new layer inserted by the rules of the dialog. For the tests.
struct layer_edit_state {
    wall_composition work;
    int selected;
    int marked;  // -1 none
};
// 1 when a layer was added (it is then selected), else 0.
int LayerImageClick(layer_edit_state* state, int reason, int hit);
// Deletes the selected layer unless it is the only layer or the only core layer. 1 when deleted.
int DeleteSelectedLayer(layer_edit_state* state);
