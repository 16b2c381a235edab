// The composition cluster of the wall dialog "wall_2D_dlg" / "wall_3D_dlg".
#include "qx058/wall_composition_tiles.h"

#include <cwchar>

#include "qx058/new_wall_strata.h"
#include "sandwich/composition.h"
#include "sandwich/composition_dialog.h"
#include "support/messages.h"
#include "toolkit/pattern_files.h"
#include "walls/wall_dialog.h"

namespace {

composition_tiles tiles{};
// The composition the dialog found, given back when it is cancelled.
wall_composition found{};
bool kept = false;

// The standard thicknesses of the popup: a title, then the line of QX058.PAR for outside ("TK") or inside walls.
void ReadStandardWidths(const wall_params_t* work, grow_array* values) {
    ArrayFree(values);
    *values = {0, 0, 5, nullptr};
    ReadStandardValues(std::wcscmp(work->layer_key, L"TK") == 0 ? L"WALLEXT" : L"WALLINT", HGetMessage(2, 3624),
                       values);
}

void CloseTiles() {
    ArrayFree(&tiles.values);
    FreeCompositionTiles(&tiles);
}

// The composition tiles on the working composition and thickness. The thickness button stays the dialog's own.
int OpenTiles(ads_hdlg h, wall_params_t* work) {
    SetCompositionTileHook(ShowDialogError, -1);
    composition_tiles& t = tiles;
    std::wcscpy(t.image_key, L"layers_img_key");
    std::wcscpy(t.reset_key, L"layers_empty_but_key");
    std::wcscpy(t.library_key, L"layers_lib_but_key");
    std::wcscpy(t.sum_key, L"wall_width_txt_key");
    std::wcscpy(t.popup_key, L"wall_width_pop_key");
    t.button_key[0] = L'\0';
    std::wcscpy(t.edit_key, L"wall_width_edt_key");
    t.thickness = &work->thickness;
    ReadStandardWidths(work, &t.values);
    t.composition = work->composition;
    return InitCompositionTiles(h, &t);
}

void FreeThickness(int on) { SetCompositionTileHook(nullptr, on); }

int ReadDrawnWall(wall_params_t* work, double* top, double* bottom, double* width, int* flags, wchar_t* floor) {
    wall_composition picked{};
    if (CopyComposition(work->composition, &picked) != 0) return -1;
    if (GetWallParamsFromDrawing(&picked, top, bottom, width, flags, floor) != 0) {
        FreeCompositionLayers(&picked);
        return 1;
    }
    if (*flags & 4) {
        FreeCompositionLayers(work->composition);
        *work->composition = picked;
        work->composition->layers.grow = 3;
    } else {
        FreeCompositionLayers(&picked);
    }
    return 0;
}

void KeepComposition(const wall_params_t* work) {
    found = wall_composition{};
    kept = work->composition && CopyComposition(work->composition, &found) == 0;
}

void EndComposition(wall_params_t* work, bool cancelled) {
    if (!kept) return;
    kept = false;
    if (cancelled) {
        FreeCompositionLayers(work->composition);
        *work->composition = found;
    } else {
        FreeCompositionLayers(&found);
    }
}

}  // namespace

const wall_run_extras kWallRunExtras = {OpenTiles,       CloseTiles,     FreeThickness,      ReadDrawnWall,
                                        KeepComposition, EndComposition, UpdateNewWallStrata};

void ResetWallCompositionTiles() {
    CloseTiles();
    tiles = composition_tiles{};
    if (kept) FreeCompositionLayers(&found);
    found = wall_composition{};
    kept = false;
}
