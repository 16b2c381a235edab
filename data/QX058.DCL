// Dialogs of the Qx058 module. The clusters below are parts of several dialogs; the dialogs themselves follow them.

// How arcs are divided into straight pieces: by a number of pieces, by the largest deviation of a piece from the
// arc or by the length of a piece. The slider's max_value is the largest number of pieces.
qx_arc_segments : boxed_row {
    label = "Arc segments";
    : radio_column {
        : radio_button { key = "seg_num_rad_key"; label = "Number of pieces"; }
        : radio_button { key = "max_dev_rad_key"; label = "Largest deviation"; }
        : radio_button { key = "max_len_rad_key"; label = "Length of a piece"; }
    }
    : column {
        : row {
            : slider { key = "seg_num_sli_key"; min_value = 2; max_value = 100; width = 16; }
            : edit_box { key = "seg_num_edt_key"; edit_width = 8; edit_limit = 8; }
        }
        : row {
            : button { key = "max_dev_but_key"; label = "Pick <"; }
            : edit_box { key = "max_dev_edt_key"; edit_width = 8; edit_limit = 20; }
        }
        : row {
            : button { key = "max_len_but_key"; label = "Pick <"; }
            : edit_box { key = "max_len_edt_key"; edit_width = 8; edit_limit = 20; }
        }
    }
}

// The layer manager's current construction and floor, each with a button that changes it, and the element type.
qx_construction_floor : boxed_column {
    label = "Construction and floor";
    : row {
        : button { key = "const_but_key"; label = "Construction..."; width = 16; }
        : text { key = "const_txt_key"; width = 32; }
    }
    : row {
        : button { key = "floor_but_key"; label = "Floor..."; width = 16; }
        : text { key = "floor_txt_key"; width = 32; }
    }
    : popup_list { key = "entyp_pop_key"; label = "Element type"; edit_width = 20; }
}
