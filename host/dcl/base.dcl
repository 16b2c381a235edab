// Base prototypes of the host's dialogs. Every DCL file sees these names.
// Sizes are in character widths and heights; image tiles take 8 pixels per width unit and 16 per height unit.

// Built-in tiles with their default attributes.
dialog : cluster { label = ""; initial_focus = ""; }
row : cluster { alignment = left; }
column : cluster { alignment = left; }
boxed_row : row { label = " "; }
boxed_column : column { label = " "; }
radio_row : row { value = ""; }
radio_column : column { value = ""; }
boxed_radio_row : radio_row { label = " "; }
boxed_radio_column : radio_column { label = " "; }
concatenation : cluster { fixed_width = true; }
paragraph : cluster { fixed_height = true; }

button : tile { label = ""; fixed_height = true; is_tab_stop = true; is_default = false; is_cancel = false; }
edit_box : tile { label = ""; value = ""; edit_width = 0; edit_limit = 132; fixed_height = true; is_tab_stop = true; }
list_box : tile { label = ""; list = ""; value = ""; height = 10; width = 20; multiple_select = false; is_tab_stop = true; }
popup_list : tile { label = ""; list = ""; value = ""; edit_width = 0; fixed_height = true; is_tab_stop = true; }
toggle : tile { label = ""; value = "0"; fixed_height = true; is_tab_stop = true; }
radio_button : tile { label = ""; value = "0"; fixed_height = true; is_tab_stop = true; }
text : tile { label = ""; fixed_height = true; is_tab_stop = false; }
text_part : text { horizontal_margin = none; vertical_margin = none; }
image : tile { color = 0; is_tab_stop = false; }
image_button : tile { color = 0; is_tab_stop = true; allow_accept = false; }
slider : tile { value = ""; min_value = 0; max_value = 10000; small_increment = 1; big_increment = 1000;
                layout = horizontal; fixed_height = true; is_tab_stop = true; }
spacer : tile { is_tab_stop = false; }

// Spacers.
spacer_0 : spacer { width = 0; height = 0; horizontal_margin = none; vertical_margin = none; }
spacer_1 : spacer { width = 1; height = 1; horizontal_margin = none; vertical_margin = none; }

// Buttons that end a dialog, and the standard ones.
retirement_button : button { fixed_width = true; width = 8; alignment = centered; }
default_button : retirement_button { is_default = true; }
ok_button : retirement_button { label = "OK"; key = "accept"; is_default = true; }
cancel_button : retirement_button { label = "Cancel"; key = "cancel"; is_cancel = true; }
help_button : retirement_button { label = "&Help"; key = "help"; }
info_button : retirement_button { label = "&Info..."; key = "info"; }

// The error line under a dialog's buttons.
errtile : text { label = ""; key = "error"; width = 35; }

// Rows of standard buttons.
ok_only : column {
    fixed_width = true;
    alignment = centered;
    : ok_button { is_cancel = true; }
}

ok_cancel : column {
    : row {
        fixed_width = true;
        alignment = centered;
        ok_button;
        : spacer { width = 2; }
        cancel_button;
    }
}

ok_cancel_help : column {
    : row {
        fixed_width = true;
        alignment = centered;
        ok_button;
        : spacer { width = 2; }
        cancel_button;
        : spacer { width = 2; }
        help_button;
    }
}

ok_cancel_help_info : column {
    : row {
        fixed_width = true;
        alignment = centered;
        ok_button;
        : spacer { width = 2; }
        cancel_button;
        : spacer { width = 2; }
        help_button;
        : spacer { width = 2; }
        info_button;
    }
}

ok_cancel_err : column {
    ok_cancel;
    errtile;
}

ok_cancel_help_errtile : column {
    ok_cancel_help;
    errtile;
}

// Common sizes of edit boxes and images.
edit12_box : edit_box { edit_width = 12; edit_limit = 132; }
edit32_box : edit_box { edit_width = 32; edit_limit = 132; }
image_block : image { is_tab_stop = false; }
icon_image : image_button { width = 8; aspect_ratio = 1; color = 0; }

// Colour swatches: a square image button per colour, its key the colour number in three digits ("007"), and rows
// of them for the standard colours (1 to 7, 1 to 9, 0 to 9) and the greys (250 to 255).
swatch : image_button { width = 3; height = 1.5; fixed_width = true; fixed_height = true;
                        horizontal_margin = none; vertical_margin = none; }

color_palette_1_7 : row {
    : swatch { key = "001"; color = 1; }
    : swatch { key = "002"; color = 2; }
    : swatch { key = "003"; color = 3; }
    : swatch { key = "004"; color = 4; }
    : swatch { key = "005"; color = 5; }
    : swatch { key = "006"; color = 6; }
    : swatch { key = "007"; color = 7; }
}

color_palette_1_9 : row {
    : swatch { key = "001"; color = 1; }
    : swatch { key = "002"; color = 2; }
    : swatch { key = "003"; color = 3; }
    : swatch { key = "004"; color = 4; }
    : swatch { key = "005"; color = 5; }
    : swatch { key = "006"; color = 6; }
    : swatch { key = "007"; color = 7; }
    : swatch { key = "008"; color = 8; }
    : swatch { key = "009"; color = 9; }
}

color_palette_0_9 : row {
    : swatch { key = "000"; color = 0; }
    : swatch { key = "001"; color = 1; }
    : swatch { key = "002"; color = 2; }
    : swatch { key = "003"; color = 3; }
    : swatch { key = "004"; color = 4; }
    : swatch { key = "005"; color = 5; }
    : swatch { key = "006"; color = 6; }
    : swatch { key = "007"; color = 7; }
    : swatch { key = "008"; color = 8; }
    : swatch { key = "009"; color = 9; }
}

color_palette_250_255 : row {
    : swatch { key = "250"; color = 250; }
    : swatch { key = "251"; color = 251; }
    : swatch { key = "252"; color = 252; }
    : swatch { key = "253"; color = 253; }
    : swatch { key = "254"; color = 254; }
    : swatch { key = "255"; color = 255; }
}

// Settings a file may override.
default_dcl_settings : tile { audit_level = 1; }
