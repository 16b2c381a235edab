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

// The composition of the wall and its thickness: the layers as a picture (a click edits them), a new composition of
// one free layer, one from the library, the core width and the thickness with its standard values.
qx_composition : boxed_column {
    label = "Composition and thickness";
    : row {
        : image_button { key = "layers_img_key"; width = 24; height = 4; color = -16; }
        : column {
            : button { key = "layers_empty_but_key"; label = "New"; }
            : button { key = "layers_lib_but_key"; label = "Library..."; }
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

// The composition of sandwich walls: its layers as a picture (a click edits them), the sum of the fixed widths, the
// library, and for the SANDWICH command the wall or sweep variant, openings, the end detail and two picks.
layers : dialog {
    label = "Sandwich walls";
    : row {
        : image_button { key = "layers_image_button"; width = 40; height = 5; color = -16; }
        : column {
            : button { key = "library_button"; label = "Library..."; }
            : button { key = "library_add_button"; label = "Add to library..."; }
            : button { key = "no_layer_button"; label = "One layer"; }
        }
    }
    : text { key = "sum_width_text"; width = 30; }
    : row {
        : boxed_radio_column {
            label = "Lay the layers";
            : radio_button { key = "to_wall_button"; label = "Along walls"; }
            : radio_button { key = "to_sweep_button"; label = "Along a border"; }
        }
        : column {
            : toggle { key = "add_opens_toggle"; label = "Cut openings"; }
            : text { key = "detail_text"; label = "End detail at openings"; }
            : image_button { key = "detail_button"; width = 12; height = 4; color = -16; }
        }
    }
    : row {
        : button { key = "according_button"; label = "From a wall <"; }
        : button { key = "layers_delete_button"; label = "Remove strata <"; }
    }
    errtile;
    ok_cancel_help;
}

layers2 : dialog {
    label = "Composition";
    : row {
        : image_button { key = "layers_image_button"; width = 40; height = 5; color = -16; }
        : column {
            : button { key = "library_button"; label = "Library..."; }
            : button { key = "library_add_button"; label = "Add to library..."; }
        }
    }
    : text { key = "sum_width_text"; width = 30; }
    errtile;
    ok_cancel_help;
}

// One layer at a time: click a layer to select it, double click to mark it and click beside it to add a layer there;
// double click left or right of all layers adds an outer layer.
layers_edit : dialog {
    label = "Layers";
    : text { key = "layers_edit"; width = 40; }
    : image_button { key = "layers_image_button"; width = 48; height = 6; color = -16; }
    : text { key = "sum_width_text"; width = 30; }
    : row {
        : button { key = "add_left_layer_button"; label = "Add left"; }
        : button { key = "add_right_layer_button"; label = "Add right"; }
        : button { key = "delete_layer_button"; label = "Delete"; }
    }
    : row {
        : edit_box { key = "width_edit"; label = "Width"; edit_width = 12; }
        : popup_list { key = "width_popup"; edit_width = 12; }
        : button { key = "width_button"; label = "Pick <"; }
    }
    : boxed_radio_row {
        label = "Fill";
        : radio_button { key = "filling_none"; label = "None"; }
        : radio_button { key = "filling_hatch"; label = "Hatch..."; }
        : radio_button { key = "filling_isolation"; label = "Insulation..."; }
    }
    : row {
        : button { key = "filling_color_button"; label = "Fill colour..."; }
        : text { key = "filling_color_text"; width = 16; }
    }
    : row {
        : button { key = "line_type_button"; label = "Linetype..."; }
        : text { key = "line_type_text"; width = 16; }
    }
    : row {
        : button { key = "line_color_button"; label = "Line colour..."; }
        : text { key = "line_color_text"; width = 16; }
    }
    errtile;
    ok_cancel_help;
}

// The name of a composition added to the library; the popup offers the names there.
rename_popup_edit : dialog {
    label = "Composition name";
    : edit_box { key = "rename_edit"; edit_width = 34; edit_limit = 33; }
    : popup_list { key = "rename_popup"; edit_width = 34; }
    ok_cancel;
}

// The library's compositions, eight a page, with the layers of the chosen one.
select_layers : dialog {
    label = "Layers";
    : text { key = "select_layers"; width = 60; }
    : row {
        : column { : image_button { key = "image1"; width = 16; height = 3; } : text { key = "text1"; width = 16; } }
        : column { : image_button { key = "image2"; width = 16; height = 3; } : text { key = "text2"; width = 16; } }
        : column { : image_button { key = "image3"; width = 16; height = 3; } : text { key = "text3"; width = 16; } }
        : column { : image_button { key = "image4"; width = 16; height = 3; } : text { key = "text4"; width = 16; } }
    }
    : row {
        : column { : image_button { key = "image5"; width = 16; height = 3; } : text { key = "text5"; width = 16; } }
        : column { : image_button { key = "image6"; width = 16; height = 3; } : text { key = "text6"; width = 16; } }
        : column { : image_button { key = "image7"; width = 16; height = 3; } : text { key = "text7"; width = 16; } }
        : column { : image_button { key = "image8"; width = 16; height = 3; } : text { key = "text8"; width = 16; } }
    }
    : row {
        : list_box { key = "listbox"; width = 40; height = 5; }
        : text { key = "sum_width_text"; width = 16; }
    }
    : row {
        : button { key = "prev_button"; label = "< Previous"; }
        : button { key = "next_button"; label = "Next >"; }
        : button { key = "del_button"; label = "Delete"; }
    }
    ok_cancel_help;
}

// An insulation pattern of a list file, with a preview, and the border lines of a band.
isolation_select : dialog {
    label = "Insulation";
    : text { key = "_isolation_select"; width = 50; }
    : row {
        : list_box { key = "isolation_select"; width = 30; height = 10; }
        : image { key = "image_key"; width = 16; height = 6; color = -16; }
    }
    : row {
        key = "border_row";
        : toggle { key = "border_line_toggle"; label = "Border lines"; }
        : toggle { key = "border_isol_toggle"; label = "Insulation border"; }
    }
    ok_cancel_help;
}

// How layers end at openings: five variants and the dimension of the end.
detail_select : dialog {
    label = "End detail";
    : row {
        : column { : image_button { key = "image1"; width = 10; height = 4; color = -16; } : toggle { key = "toggle1"; label = "None"; } }
        : column { : image_button { key = "image2"; width = 10; height = 4; color = -16; } : toggle { key = "toggle2"; label = "1"; } }
        : column { : image_button { key = "image3"; width = 10; height = 4; color = -16; } : toggle { key = "toggle3"; label = "2"; } }
        : column { : image_button { key = "image4"; width = 10; height = 4; color = -16; } : toggle { key = "toggle4"; label = "3"; } }
        : column { : image_button { key = "image5"; width = 10; height = 4; color = -16; } : toggle { key = "toggle5"; label = "4"; } }
    }
    : row {
        : edit_box { key = "edit_box"; label = "Dimension"; edit_width = 12; }
        : popup_list { key = "popup_list"; edit_width = 12; }
        : button { key = "button"; label = "Pick <"; }
    }
    errtile;
    ok_cancel;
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

// A hole in a wall: its place, size and edges (each typed or picked with the button beside it), the description text
// with the dimensions, the colour, copying the hole onto another wall and deleting it.
wall_edit_hole : dialog {
    : text { key = "header"; width = 50; }
    : row {
        : boxed_column {
            label = "Hole";
            : row {
                : button { key = "pt_qxf6"; label = "Offset <"; width = 16; }
                : edit_box { key = "qxf6"; edit_width = 10; edit_limit = 20; }
            }
            : row {
                : button { key = "width_hole_button"; label = "Width <"; width = 16; }
                : edit_box { key = "width_hole_edit"; edit_width = 10; edit_limit = 20; }
            }
            : row {
                : button { key = "depth_hole_button"; label = "Depth <"; width = 16; }
                : edit_box { key = "depth_hole_edit"; edit_width = 10; edit_limit = 20; }
            }
            : row {
                : button { key = "lower_edge_button"; label = "Lower edge <"; width = 16; }
                : edit_box { key = "lower_edge_edit"; edit_width = 10; edit_limit = 20; }
            }
            : row {
                : button { key = "upper_edge_button"; label = "Height <"; width = 16; }
                : edit_box { key = "upper_edge_edit"; edit_width = 10; edit_limit = 20; }
            }
            : row {
                : image_button { key = "hole_color_img"; width = 4; height = 1; color = 256; }
                : text { key = "hole_color_name"; width = 12; }
            }
        }
        : boxed_column {
            label = "Description";
            : toggle { key = "dimension_toggle"; label = "Draw the text"; }
            : edit_box { key = "dimension_text"; edit_width = 30; edit_limit = 102; }
            : row {
                : text { key = "height_text_key"; label = "Text height"; }
                : edit_box { key = "dimension_height"; edit_width = 8; edit_limit = 20; }
            }
            : row {
                : toggle { key = "rate_toggle"; label = "By the scale"; }
                : edit_box { key = "dimension_height_rate"; edit_width = 6; edit_limit = 20; }
                : text { key = "rate_key"; width = 8; }
            }
            : boxed_radio_row {
                key = "dimension_units";
                label = "Units";
                : radio_button { key = "dimension_unit_mm"; label = "mm"; }
                : radio_button { key = "dimension_unit_cm"; label = "cm"; }
                : radio_button { key = "dimension_unit_m"; label = "m"; }
            }
        }
    }
    : row {
        : toggle { key = "edit_hole_toggle"; label = "Copy onto another wall"; }
        : button { key = "delete_hole_button"; label = "Delete the hole"; }
        : button { key = "qx_draw"; label = "Preview <"; }
    }
    qx_construction_floor;
    errtile;
    ok_cancel_help;
}

// Foundation strips: the input, the type and its section, the widths and heights, the wall on the foundation, the
// copy of walls to the foundation plan and the commands of the drawing loop.
basement_dlg : dialog {
    : text { key = "header"; width = 50; }
    : row {
        : column {
            : boxed_column {
                label = "Input";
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
                    : edit_box { key = "basement_dist_edit"; label = "Distance from the path"; edit_width = 10; }
                    : button { key = "basement_dist_button"; label = "Pick <"; }
                }
            }
            : boxed_column {
                label = "Section";
                : row {
                    : edit_box { key = "basement_width_edit"; label = "Base width"; edit_width = 10; }
                    : button { key = "basement_width_button"; label = "Pick <"; }
                }
                : row {
                    : edit_box { key = "basement_height_edit"; label = "Base height"; edit_width = 10; }
                    : button { key = "basement_height_button"; label = "Pick <"; }
                }
                : row {
                    : edit_box { key = "basement_upper_edge_edit"; label = "Upper edge height"; edit_width = 10; }
                    : button { key = "basement_upper_edge_button"; label = "Pick <"; }
                }
                : row {
                    : edit_box { key = "basement_width_lower_layer_edit"; label = "Lower layer"; edit_width = 10; }
                    : button { key = "basement_width_lower_layer_button"; label = "Pick <"; }
                }
                : row {
                    : edit_box { key = "basement_width_weight_edit"; label = "Wall width"; edit_width = 10; }
                    : button { key = "basement_width_weight_button"; label = "Pick <"; }
                }
            }
        }
        : boxed_column {
            label = "Type";
            : popup_list { key = "basement_type_popup"; edit_width = 24;
                list = "Rectangle\nOne step\nTwo steps\nSloped\nFree section"; }
            : image_button { key = "basement_type_image"; width = 24; height = 10; color = -16; }
            : row {
                : text { key = "basement_type_head_width"; width = 10; }
                : text { key = "basement_type_height"; width = 10; }
            }
            : button { key = "basement_type_pars"; label = "Settings..."; }
            : button { key = "basement_mirror_type"; label = "Mirror"; }
            : button { key = "pars_by_drawing_key"; label = "From the drawing <"; }
            : button { key = "copy_to_basement_button"; label = "Copy walls <"; }
        }
    }
    qx_construction_floor;
    : row {
        : button { key = "basement_button"; label = "Join"; }
        : button { key = "arc"; label = "Arc"; }
        : button { key = "close"; label = "Close"; }
        : button { key = "end"; label = "Finish"; }
        : button { key = "undo"; label = "Undo"; }
    }
    errtile;
    ok_cancel_help;
}

// The course rows of the section settings: a value with a pick button and the radio that makes it the calculated one.
qx_base_settings_top : column {
    : text { key = "header"; width = 50; }
    : row {
        : text { key = "width_of_base"; width = 12; }
        : text { key = "height_of_base"; width = 12; }
        : text { key = "height_of_upper_edge"; width = 12; }
    }
    : row {
        : edit_box { key = "width_upper_strip_edit"; label = "Upper strip"; edit_width = 10; }
        : button { key = "width_upper_strip_button"; label = "Pick <"; }
    }
    : boxed_radio_row {
        key = "calc_left_right_box";
        label = "Calculated side";
        : radio_button { key = "depend_calc_left_radio"; label = "Left"; }
        : radio_button { key = "depend_calc_right_radio"; label = "Right"; }
    }
    : row {
        : toggle { key = "symmetrical_base_toggle"; label = "Symmetrical"; }
        : toggle { key = "const_height_upper_edge_toggle"; label = "Constant upper edge"; }
        : toggle { key = "const_width_upper_strip_toggle"; label = "Constant upper strip"; }
    }
}

qx_base_settings_bottom : column {
    : image { key = "basement_setting_image"; width = 30; height = 10; color = -16; }
    : button { key = "type_basement_predef_button"; label = "Default courses"; }
    errtile;
    ok_cancel_help;
}

// Section settings of foundation type 1.
basement_settings_dlg_1 : dialog {
    qx_base_settings_top;
    : row {
        : boxed_column {
            key = "left_side_of_base";
            label = "Left side";
            : radio_column {
                key = "left_calc_heights_box";
            : row {
                key = "left_middle_height_row";
                : radio_button { key = "left_calc_height_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_middle_tile_edit"; label = "Middle course height"; edit_width = 8; }
                : button { key = "left_height_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "left_lower_height_row";
                : radio_button { key = "left_calc_height_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_lower_tile_edit"; label = "Lower course height"; edit_width = 8; }
                : button { key = "left_height_lower_tile_button"; label = "<"; }
            }
            }
            : radio_column {
                key = "left_calc_widths_box";
            : row {
                key = "left_lower_dist_row";
                : radio_button { key = "left_calc_dist_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_dist_lower_tile_edit"; label = "Lower step"; edit_width = 8; }
                : button { key = "left_dist_lower_tile_button"; label = "<"; }
            }
            }
        }
        : boxed_column {
            key = "right_side_of_base";
            label = "Right side";
            : radio_column {
                key = "right_calc_heights_box";
            : row {
                key = "right_middle_height_row";
                : radio_button { key = "right_calc_height_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_middle_tile_edit"; label = "Middle course height"; edit_width = 8; }
                : button { key = "right_height_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "right_lower_height_row";
                : radio_button { key = "right_calc_height_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_lower_tile_edit"; label = "Lower course height"; edit_width = 8; }
                : button { key = "right_height_lower_tile_button"; label = "<"; }
            }
            }
            : radio_column {
                key = "right_calc_widths_box";
            : row {
                key = "right_lower_dist_row";
                : radio_button { key = "right_calc_dist_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_dist_lower_tile_edit"; label = "Lower step"; edit_width = 8; }
                : button { key = "right_dist_lower_tile_button"; label = "<"; }
            }
            }
        }
    }
    qx_base_settings_bottom;
}

// Section settings of foundation type 2.
basement_settings_dlg_2 : dialog {
    qx_base_settings_top;
    : row {
        : boxed_column {
            key = "left_side_of_base";
            label = "Left side";
            : radio_column {
                key = "left_calc_heights_box";
            : row {
                key = "left_upper_height_row";
                : radio_button { key = "left_calc_height_upper_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_upper_tile_edit"; label = "Upper course height"; edit_width = 8; }
                : button { key = "left_height_upper_tile_button"; label = "<"; }
            }
            : row {
                key = "left_middle_height_row";
                : radio_button { key = "left_calc_height_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_middle_tile_edit"; label = "Middle course height"; edit_width = 8; }
                : button { key = "left_height_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "left_lower_height_row";
                : radio_button { key = "left_calc_height_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_lower_tile_edit"; label = "Lower course height"; edit_width = 8; }
                : button { key = "left_height_lower_tile_button"; label = "<"; }
            }
            }
            : radio_column {
                key = "left_calc_widths_box";
            : row {
                key = "left_middle_dist_row";
                : radio_button { key = "left_calc_dist_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_dist_middle_tile_edit"; label = "Middle step"; edit_width = 8; }
                : button { key = "left_dist_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "left_lower_dist_row";
                : radio_button { key = "left_calc_dist_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_dist_lower_tile_edit"; label = "Lower step"; edit_width = 8; }
                : button { key = "left_dist_lower_tile_button"; label = "<"; }
            }
            }
        }
        : boxed_column {
            key = "right_side_of_base";
            label = "Right side";
            : radio_column {
                key = "right_calc_heights_box";
            : row {
                key = "right_upper_height_row";
                : radio_button { key = "right_calc_height_upper_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_upper_tile_edit"; label = "Upper course height"; edit_width = 8; }
                : button { key = "right_height_upper_tile_button"; label = "<"; }
            }
            : row {
                key = "right_middle_height_row";
                : radio_button { key = "right_calc_height_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_middle_tile_edit"; label = "Middle course height"; edit_width = 8; }
                : button { key = "right_height_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "right_lower_height_row";
                : radio_button { key = "right_calc_height_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_lower_tile_edit"; label = "Lower course height"; edit_width = 8; }
                : button { key = "right_height_lower_tile_button"; label = "<"; }
            }
            }
            : radio_column {
                key = "right_calc_widths_box";
            : row {
                key = "right_middle_dist_row";
                : radio_button { key = "right_calc_dist_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_dist_middle_tile_edit"; label = "Middle step"; edit_width = 8; }
                : button { key = "right_dist_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "right_lower_dist_row";
                : radio_button { key = "right_calc_dist_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_dist_lower_tile_edit"; label = "Lower step"; edit_width = 8; }
                : button { key = "right_dist_lower_tile_button"; label = "<"; }
            }
            }
        }
    }
    qx_base_settings_bottom;
}

// Section settings of foundation type 3.
basement_settings_dlg_3 : dialog {
    qx_base_settings_top;
    : row {
        : boxed_column {
            key = "left_side_of_base";
            label = "Left side";
            : radio_column {
                key = "left_calc_heights_box";
            : row {
                key = "left_upper_height_row";
                : radio_button { key = "left_calc_height_upper_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_upper_tile_edit"; label = "Upper course height"; edit_width = 8; }
                : button { key = "left_height_upper_tile_button"; label = "<"; }
            }
            : row {
                key = "left_middle_height_row";
                : radio_button { key = "left_calc_height_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_middle_tile_edit"; label = "Middle course height"; edit_width = 8; }
                : button { key = "left_height_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "left_lower_height_row";
                : radio_button { key = "left_calc_height_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_height_lower_tile_edit"; label = "Lower course height"; edit_width = 8; }
                : button { key = "left_height_lower_tile_button"; label = "<"; }
            }
            }
            : radio_column {
                key = "left_calc_widths_box";
            : row {
                key = "left_lower_dist_row";
                : radio_button { key = "left_calc_dist_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "left_dist_lower_tile_edit"; label = "Lower step"; edit_width = 8; }
                : button { key = "left_dist_lower_tile_button"; label = "<"; }
            }
            }
        }
        : boxed_column {
            key = "right_side_of_base";
            label = "Right side";
            : radio_column {
                key = "right_calc_heights_box";
            : row {
                key = "right_upper_height_row";
                : radio_button { key = "right_calc_height_upper_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_upper_tile_edit"; label = "Upper course height"; edit_width = 8; }
                : button { key = "right_height_upper_tile_button"; label = "<"; }
            }
            : row {
                key = "right_middle_height_row";
                : radio_button { key = "right_calc_height_middle_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_middle_tile_edit"; label = "Middle course height"; edit_width = 8; }
                : button { key = "right_height_middle_tile_button"; label = "<"; }
            }
            : row {
                key = "right_lower_height_row";
                : radio_button { key = "right_calc_height_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_height_lower_tile_edit"; label = "Lower course height"; edit_width = 8; }
                : button { key = "right_height_lower_tile_button"; label = "<"; }
            }
            }
            : radio_column {
                key = "right_calc_widths_box";
            : row {
                key = "right_lower_dist_row";
                : radio_button { key = "right_calc_dist_lower_tile_radio"; label = "Calc"; }
                : edit_box { key = "right_dist_lower_tile_edit"; label = "Lower step"; edit_width = 8; }
                : button { key = "right_dist_lower_tile_button"; label = "<"; }
            }
            }
        }
    }
    qx_base_settings_bottom;
}

// Level marks of foundations: the text height, the frame, the text angle and simple or double marks.
basement_dim_dlg : dialog {
    : text { key = "header"; width = 40; }
    : boxed_radio_row {
        label = "Mark";
        : radio_button { key = "type_dim_simple"; label = "Simple"; }
        : radio_button { key = "type_dim_double"; label = "Double"; }
    }
    : row {
        : toggle { key = "rate_toggle"; label = "Sizes by scale"; }
        : text { key = "rate_key"; width = 8; }
    }
    : row {
        : edit_box { key = "dimension_height"; label = "Text height"; edit_width = 10; }
        : button { key = "height_text_butt"; label = "Pick <"; }
    }
    : row {
        key = "height_row";
        : edit_box { key = "base_dim_height_edit"; label = "Frame height"; edit_width = 10; }
        : button { key = "base_dim_height_butt"; label = "Pick <"; }
    }
    : row {
        : toggle { key = "base_dim_height_by_text_togg"; label = "Frame height by the text"; }
        : edit_box { key = "base_dim_height_by_text_edit"; edit_width = 6; }
    }
    : row {
        key = "width_row";
        : edit_box { key = "base_dim_width_edit"; label = "Frame width"; edit_width = 10; }
        : button { key = "base_dim_width_butt"; label = "Pick <"; }
    }
    : toggle { key = "base_dim_width_by_text_togg"; label = "Frame width by the text"; }
    : row {
        : toggle { key = "dim_rot_by_base"; label = "Along the foundation"; }
        : edit_box { key = "dim_rot_edit"; label = "Angle"; edit_width = 8; }
        : button { key = "dim_rot_butt"; label = "Pick <"; }
    }
    : button { key = "base_dim_end"; label = "End the command"; }
    errtile;
    ok_cancel_help;
}

// The design of walls from a sketch: the start dialog, once per command, and the design dialog of each selection
// pass (the 2D form without the faces).
start_design : dialog {
    : text { key = "start_design"; width = 50; }
    : boxed_column {
        label = "Crossings of walls";
        : radio_row {
            : radio_button { key = "auto_crash_allway"; label = "Always merged"; }
            : radio_button { key = "auto_crash_never"; label = "Never merged"; }
        }
        : row {
            : toggle { key = "auto_crash_color"; label = "Joint line"; }
            : image_button { key = "auto_crash_img"; width = 4; height = 1; color = 256; }
            : text { key = "auto_color_name"; width = 12; }
        }
    }
    : toggle { key = "remove_design_key"; label = "Erase the sketch"; }
    qx_arc_segments;
    qx_construction_floor;
    errtile;
    ok_cancel_help;
}

qx_design_wall : column {
    : text { key = "design_wall"; width = 50; }
    : row {
        : column {
            : boxed_radio_row {
                label = "Wall";
                : radio_button { key = "outside_rad_key"; label = "Outside"; }
                : radio_button { key = "inside_rad_key"; label = "Inside"; }
            }
            qx_wall_heights;
            : toggle { key = "draw_to_middle_key"; label = "Centred on the axes"; }
            : toggle { key = "close_end_key"; label = "Close the ends"; }
            : button { key = "preview_key"; label = "Preview <"; }
        }
        : column {
            qx_composition;
            : row {
                : toggle { key = "solid_toggle"; label = "Solid fill"; }
                : image_button { key = "solid_butt_color"; width = 4; height = 1; color = 256; }
                : text { key = "solid_color_name"; width = 12; }
            }
        }
    }
}

design_wall : dialog {
    qx_design_wall;
    : boxed_row {
        label = "Faces";
        : toggle { key = "draw_up_face_key"; label = "Top"; }
        : toggle { key = "draw_down_face_key"; label = "Bottom"; }
    }
    qx_construction_floor;
    errtile;
    ok_cancel_help;
}

design_wall_2D : dialog {
    qx_design_wall;
    qx_construction_floor;
    errtile;
    ok_cancel_help;
}
