// A dialog that shows a list of items as image tiles, a page at a time, from which the user chooses one. The caller
// describes the dialog's tiles and draws each item; the chooser pages, frames the chosen tile and may delete items.
#pragma once

#include <cstdint>

#include "dcl.h"

constexpr int kChooserKeySize = 31;    // dialog name, key prefixes and button keys: 30 characters and the zero
constexpr int kChooserTitleSize = 51;  // the title: 50 characters and the zero

struct image_chooser_desc {
    std::int32_t dcl_id;
    wchar_t name[kChooserKeySize];  // the dialog, also the key of its title tile
    wchar_t title[kChooserTitleSize];
    std::int32_t page_size;                 // N, the image tiles of a page
    wchar_t image_prefix[kChooserKeySize];  // image tiles prefix + "1" to prefix + N
    wchar_t text_prefix[kChooserKeySize];   // the text tile under each image, numbered the same way
    wchar_t next_key[kChooserKeySize];
    wchar_t prev_key[kChooserKeySize];
    wchar_t delete_key[kChooserKeySize];  // empty: none
    wchar_t extra_key[kChooserKeySize];   // empty: none
};

// Draws item `index` of the caller's items into the image tile and its text tile.
typedef void (*chooser_draw_fn)(ads_hdlg handle, const wchar_t* image_key, const wchar_t* text_key, int index,
                                void* items);
// Removes item `index` from the caller's items; non-zero when it did.
typedef int (*chooser_delete_fn)(int index, void* items);
typedef void (*chooser_select_fn)(ads_hdlg handle, int selection, void* user_data);
typedef void (*chooser_extra_fn)(void* data);

// The chosen index; -1 when the dialog cannot be opened, -2 when it was cancelled, failed or holds no item.
int ChooseImagePaged(const image_chooser_desc* desc, void* items, int count, chooser_draw_fn draw,
                     chooser_delete_fn on_delete, chooser_select_fn on_select, void* user_data,
                     chooser_extra_fn on_extra, void* extra_data);
