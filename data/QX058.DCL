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

// Linetypes: the drawing's or those of a linetype file, with a ruler and a preview of the dashes at the drawing scale.
qx106 : dialog {
    label = "Linetype";
    : text { key = "header"; width = 40; }
    : row {
        : list_box { key = "l_st1"; width = 24; height = 12; }
        : column {
            : image { key = "l_st2"; width = 30; height = 6; color = -16; }
            : text { key = "qx_ltype"; width = 30; }
            : text { key = "file_typ"; width = 30; }
            : text { key = "mer"; width = 30; }
        }
    }
    : row {
        : button { key = "nacti"; label = "File..."; }
        : button { key = "dwg_ltyp"; label = "Drawing"; }
        : button { key = "nact_car"; label = "Load"; }
    }
    ok_cancel_help;
}

// Hatch settings of a layer: a named pattern with a scale, or user-defined lines with a spacing; the angle of both.
srafy : dialog {
    label = "Hatch";
    : boxed_radio_column {
        key = "typ";
        label = "Kind";
        : radio_button { key = "ulozeny"; label = "Pattern"; }
        : radio_button { key = "uzivatel"; label = "User-defined lines"; }
    }
    : row {
        : edit_box { key = "e_vzor"; label = "Pattern"; edit_width = 20; edit_limit = 50; }
        : button { key = "vzor"; label = "Choose..."; }
    }
    : edit_box { key = "e_scale"; label = "Scale"; edit_width = 12; }
    : edit_box { key = "e_angle"; label = "Angle"; edit_width = 12; }
    : edit_box { key = "e_space"; label = "Spacing"; edit_width = 12; }
    : toggle { key = "dvojite"; label = "Double"; }
    : toggle { key = "rozlozene"; label = "Exploded"; }
    : button { key = "copy"; label = "Copy from a hatch <"; }
    ok_cancel_err;
}

// Hatch patterns as previews, twelve a page.
select_hatch : dialog {
    label = "Hatch patterns";
    : text { key = "select_hatch"; width = 60; }
    : row {
        : column { : image_button { key = "image1"; width = 12; height = 5; } : text { key = "text1"; width = 12; } }
        : column { : image_button { key = "image2"; width = 12; height = 5; } : text { key = "text2"; width = 12; } }
        : column { : image_button { key = "image3"; width = 12; height = 5; } : text { key = "text3"; width = 12; } }
        : column { : image_button { key = "image4"; width = 12; height = 5; } : text { key = "text4"; width = 12; } }
    }
    : row {
        : column { : image_button { key = "image5"; width = 12; height = 5; } : text { key = "text5"; width = 12; } }
        : column { : image_button { key = "image6"; width = 12; height = 5; } : text { key = "text6"; width = 12; } }
        : column { : image_button { key = "image7"; width = 12; height = 5; } : text { key = "text7"; width = 12; } }
        : column { : image_button { key = "image8"; width = 12; height = 5; } : text { key = "text8"; width = 12; } }
    }
    : row {
        : column { : image_button { key = "image9"; width = 12; height = 5; } : text { key = "text9"; width = 12; } }
        : column { : image_button { key = "image10"; width = 12; height = 5; } : text { key = "text10"; width = 12; } }
        : column { : image_button { key = "image11"; width = 12; height = 5; } : text { key = "text11"; width = 12; } }
        : column { : image_button { key = "image12"; width = 12; height = 5; } : text { key = "text12"; width = 12; } }
    }
    : row {
        : button { key = "prev_button"; label = "< Previous"; }
        : button { key = "next_button"; label = "Next >"; }
    }
    ok_cancel_help;
}
