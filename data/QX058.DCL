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

// The composition of the wall and its thickness. The chooser of compositions drives the image and the two buttons;
// until it does, the dialogs show them disabled and set the thickness themselves.
qx_composition : boxed_column {
    label = "Composition and thickness";
    : row {
        : image_button { key = "layers_img_key"; width = 24; height = 4; color = -16; is_enabled = false; }
        : column {
            : button { key = "layers_empty_but_key"; label = "New"; is_enabled = false; }
            : button { key = "layers_lib_but_key"; label = "Library..."; is_enabled = false; }
        }
    }
    : text { key = "wall_width_txt_key"; width = 32; }
    : row {
        : popup_list { key = "wall_width_pop_key"; edit_width = 12; is_enabled = false; }
        : edit_box { key = "wall_width_edt_key"; label = "Thickness"; edit_width = 10; }
        : button { key = "wall_width_but_key"; label = "Pick <"; }
    }
}

// The parameters of the next wall segments and the commands of the drawing loop. The 2D dialog is the same without
// the top and bottom faces.
qx_wall_input : boxed_column {
    label = "Input";
    : radio_row {
        : radio_button { key = "2D_rad_key"; label = "Plan"; is_enabled = false; }
        : radio_button { key = "3D_rad_key"; label = "3D"; is_enabled = false; }
        : radio_button { key = "M_rad_key"; label = "3D with axis"; is_enabled = false; }
    }
    : radio_row {
        : radio_button { key = "mode_xy"; label = "Points"; }
        : radio_button { key = "mode_polar"; label = "Polar"; }
        : radio_button { key = "mode_dragg"; label = "Drag"; }
    }
    : radio_row {
        : radio_button { key = "side_l"; label = "Left"; }
        : radio_button { key = "side_c"; label = "Centre"; }
        : radio_button { key = "side_r"; label = "Right"; }
    }
    : row {
        : edit_box { key = "edit_dist"; label = "Distance from the axis"; edit_width = 10; }
        : button { key = "dist_wall"; label = "Pick <"; }
    }
}

qx_wall_heights : boxed_column {
    label = "Heights";
    : row {
        : edit_box { key = "wall_height_edt_key"; label = "Height"; edit_width = 10; }
        : button { key = "wall_height_but_key"; label = "Pick <"; }
    }
    : row {
        : edit_box { key = "base_height_edt_key"; label = "Base height"; edit_width = 10; }
        : button { key = "base_height_but_key"; label = "Pick <"; }
    }
    : row {
        : toggle { key = "pars_by_floor_key"; label = "By the floor"; }
        : button { key = "butt_kv_by_floor"; label = "Storey"; }
        : button { key = "butt_sv_by_floor"; label = "Clear height"; }
    }
    : toggle { key = "change_height_lin"; label = "Height from the previous segment"; }
    : toggle { key = "change_width_lin"; label = "Thickness from the previous segment"; }
    : button { key = "pars_by_drawing_key"; label = "From a drawn wall <"; }
}

qx_wall_joints : boxed_column {
    label = "Ends and joints";
    : boxed_radio_row {
        label = "Close the run's ends";
        : radio_button { key = "auto_close_allway"; label = "Always"; }
        : radio_button { key = "auto_close_never"; label = "Never"; }
        : radio_button { key = "auto_close_ask"; label = "Ask"; }
    }
    : boxed_radio_row {
        label = "Open crossed walls";
        : radio_button { key = "auto_crash_allway"; label = "Always"; }
        : radio_button { key = "auto_crash_never"; label = "Never"; }
        : radio_button { key = "auto_crash_ask"; label = "Ask"; }
    }
    : row {
        : toggle { key = "auto_crash_color"; label = "Joint line"; }
        : image_button { key = "auto_crash_img"; width = 4; height = 1; color = 256; }
        : text { key = "auto_color_name"; width = 12; }
    }
    : row {
        : text { key = "auto_crash_line"; label = "Linetype"; }
        : text { key = "auto_line_name"; width = 12; }
    }
    : row {
        : toggle { key = "solid_toggle"; label = "Solid fill"; }
        : image_button { key = "solid_butt_color"; width = 4; height = 1; color = 256; }
        : text { key = "solid_color_name"; width = 12; }
    }
}

qx_wall_commands : row {
    : button { key = "wall"; label = "Join"; }
    : button { key = "arc"; label = "Arc"; }
    : button { key = "close"; label = "Close"; }
    : button { key = "end"; label = "Finish"; }
    : button { key = "undo"; label = "Undo"; }
}

wall_3D_dlg : dialog {
    : text { key = "header"; width = 50; }
    : row {
        : column {
            qx_wall_input;
            qx_wall_heights;
            : boxed_row {
                label = "Faces";
                : toggle { key = "draw_up_face_key"; label = "Top"; }
                : toggle { key = "draw_down_face_key"; label = "Bottom"; }
            }
        }
        : column {
            qx_composition;
            qx_wall_joints;
            : image { key = "lt_picture"; width = 20; height = 8; color = -16; }
        }
    }
    qx_construction_floor;
    qx_wall_commands;
    errtile;
    ok_cancel_help;
}

wall_2D_dlg : dialog {
    : text { key = "header"; width = 50; }
    : row {
        : column {
            qx_wall_input;
            qx_wall_heights;
        }
        : column {
            qx_composition;
            qx_wall_joints;
            : image { key = "lt_picture"; width = 20; height = 8; color = -16; }
        }
    }
    qx_construction_floor;
    qx_wall_commands;
    errtile;
    ok_cancel_help;
}

// The eight ways of entering an arc segment, the arc's facets and the construction and floor.
qx_arc_ways : boxed_column {
    label = "Arc";
    : button { key = "last_direction_point"; label = "Last direction, end point"; }
    : button { key = "last_direction_direction"; label = "Last direction, end tangent"; }
    : button { key = "last_direction_distance"; label = "Last direction, chord and height"; }
    : button { key = "last_direction_radius"; label = "Last direction, chord and radius"; }
    : button { key = "last_point_point"; label = "Three points"; }
    : button { key = "last_point_direction"; label = "End point and height"; }
    : button { key = "last_point_radius"; label = "End point and radius"; }
    : button { key = "two_touch_lines"; label = "Two tangents"; }
}

wall_arc_dlg : dialog {
    : text { key = "header"; width = 40; }
    qx_arc_ways;
    qx_arc_segments;
    qx_construction_floor;
    errtile;
    ok_cancel_help;
}

basement_dlg_arc : dialog {
    : text { key = "header"; width = 40; }
    qx_arc_ways;
    qx_arc_segments;
    qx_construction_floor;
    errtile;
    ok_cancel_help;
}

// A gap or a split cut out of a wall: where the gap starts, how wide it is, at which angle it crosses the wall.
wall_edit_erase_seg : dialog {
    : text { key = "header"; width = 40; }
    : boxed_column {
        label = "Angle of the cut";
        : radio_row {
            : radio_button { key = "w3_x"; label = "Absolute"; }
            : radio_button { key = "w3_s"; label = "To the wall"; }
        }
        : row {
            : edit_box { key = "w3"; label = "Angle"; edit_width = 10; edit_limit = 20; }
            : button { key = "pt_w3"; label = "Pick <"; }
            : button { key = "pt_w3_2pts"; label = "Two points <"; }
        }
    }
    : boxed_column {
        label = "Gap";
        : row {
            : edit_box { key = "qxf6"; label = "Distance"; edit_width = 10; edit_limit = 20; }
            : button { key = "pt_qxf6"; label = "Pick <"; }
        }
        : row {
            : edit_box { key = "qxf7"; label = "Width"; edit_width = 10; edit_limit = 20; }
            : button { key = "butt_width_of_divide"; label = "Pick <"; }
        }
        : button { key = "qx_draw"; label = "Show <"; }
    }
    errtile;
    ok_cancel_help;
}

// The kind of junction of two crossing walls: a click on an image chooses it.
wall_edit_cross : dialog {
    : text { key = "header"; width = 40; }
    : row {
        : image_button { key = "img_butt_cross_cross"; width = 10; height = 5; color = -16; }
        : image_button { key = "img_butt_cross_cut"; width = 10; height = 5; color = -16; }
        : image_button { key = "img_butt_cross_conn"; width = 10; height = 5; color = -16; }
        : image_button { key = "img_butt_cross_angle"; width = 10; height = 5; color = -16; }
    }
    ok_cancel_help;
}

// The settings of walls connected to a picked wall: whether it is opened with a joint line, its colour and linetype.
wall_edit_connect : dialog {
    : text { key = "header"; width = 40; }
    : boxed_radio_row {
        label = "Joint line";
        : radio_button { key = "auto_crash_allway"; label = "With a line"; }
        : radio_button { key = "auto_crash_never"; label = "Without a line"; }
        : radio_button { key = "auto_crash_ask"; label = "Ask"; is_enabled = false; }
    }
    : row {
        : toggle { key = "auto_crash_color"; label = "Colour"; }
        : image_button { key = "auto_crash_img"; width = 4; height = 1; color = 256; }
        : text { key = "auto_color_name"; width = 12; }
    }
    : row {
        : button { key = "auto_crash_line"; label = "Linetype..."; }
        : text { key = "auto_line_name"; width = 12; }
    }
    errtile;
    ok_cancel_help;
}

// Top and bottom faces of the selected walls: added, removed or left as they are.
wall_edit_faces : dialog {
    : text { key = "header"; width = 40; }
    : boxed_radio_row {
        label = "Top faces";
        : radio_button { key = "get_up_face"; label = "Add"; }
        : radio_button { key = "take_up_face"; label = "Remove"; }
        : radio_button { key = "leave_up_face"; label = "Leave"; }
    }
    : boxed_radio_row {
        label = "Bottom faces";
        : radio_button { key = "get_down_face"; label = "Add"; }
        : radio_button { key = "take_down_face"; label = "Remove"; }
        : radio_button { key = "leave_down_face"; label = "Leave"; }
    }
    ok_cancel_help;
}

// The facets of a drawn arc wall: how its faces are divided, and whether the edges between facets are hidden.
wall_edit_divide : dialog {
    : text { key = "header"; width = 40; }
    qx_arc_segments;
    : toggle { key = "butt_invisible_inter_segs"; label = "Hide the edges between facets"; }
    errtile;
    ok_cancel_help;
}
