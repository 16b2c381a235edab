// The paged image chooser: the page of image tiles, the frame of the chosen tile, paging and deleting.
#include "toolkit/image_chooser.h"

#include <algorithm>
#include <cwchar>

#include "ads.h"
#include "support/alerts.h"
#include "support/messages.h"
#include "text_conversion.h"

namespace {

constexpr short kFrameColour = 2;
constexpr short kBackgroundColour = -16;
constexpr int kChooserDeleteQuestion = 3510;
constexpr int kKeySize = kChooserKeySize + 12;  // a prefix and a tile number

struct chooser_state {
    const image_chooser_desc* desc;
    int selection;
    int page_start;
    int count;
    void* items;
    chooser_draw_fn draw;
    chooser_delete_fn on_delete;
    chooser_select_fn on_select;
    void* user_data;
    chooser_extra_fn on_extra;
    void* extra_data;
};
chooser_state chooser{};

void TileKey(wchar_t (&key)[kKeySize], const wchar_t* prefix, int number) {
    std::swprintf(key, kKeySize, L"%ls%d", prefix, number);
}

// The image tile of an item on the current page.
void ImageKeyOf(wchar_t (&key)[kKeySize], int index) {
    TileKey(key, chooser.desc->image_prefix, index - chooser.page_start + 1);
}

void DrawFrame(ads_hdlg handle, int index, short colour) {
    if (index < 0) return;
    wchar_t key[kKeySize];
    ImageKeyOf(key, index);
    short cx = 0, cy = 0;
    if (ads_dimensions_tile(handle, key, &cx, &cy) != RTNORM) return;
    const short w = static_cast<short>(cx + 1), h = static_cast<short>(cy + 1);
    ads_start_image(handle, key);
    for (short inset = 1; inset <= 2; ++inset) {
        const short x1 = inset, y1 = inset, x2 = static_cast<short>(w - 1 - inset),
                    y2 = static_cast<short>(h - 1 - inset);
        ads_vector_image(x1, y1, x2, y1, colour);
        ads_vector_image(x2, y1, x2, y2, colour);
        ads_vector_image(x2, y2, x1, y2, colour);
        ads_vector_image(x1, y2, x1, y1, colour);
    }
    ads_end_image();
}

void MarkImage(ads_hdlg handle, int index) { DrawFrame(handle, index, kFrameColour); }
void UnmarkImage(ads_hdlg handle, int index) { DrawFrame(handle, index, kBackgroundColour); }

void FocusSelection(ads_hdlg handle) {
    if (chooser.selection < 0) return;
    wchar_t key[kKeySize];
    ImageKeyOf(key, chooser.selection);
    ads_mode_tile(handle, key, MODE_SETFOCUS);
}

// Draws the items of the page from index `from` on and blanks the tiles after the last one.
void ImagePageFill(ads_hdlg handle, int from) {
    const int n = chooser.desc->page_size;
    for (int tile = from - chooser.page_start + 1; tile <= n; ++tile) {
        const int index = chooser.page_start + tile - 1;
        wchar_t image_key[kKeySize], text_key[kKeySize];
        TileKey(image_key, chooser.desc->image_prefix, tile);
        TileKey(text_key, chooser.desc->text_prefix, tile);
        if (index < chooser.count) {
            chooser.draw(handle, image_key, text_key, index, chooser.items);
            continue;
        }
        short cx = 0, cy = 0;
        ads_dimensions_tile(handle, image_key, &cx, &cy);
        ads_start_image(handle, image_key);
        ads_fill_image(0, 0, static_cast<short>(cx + 1), static_cast<short>(cy + 1), kBackgroundColour);
        ads_end_image();
        ads_set_tile(handle, text_key, L"");
    }
    FocusSelection(handle);
    MarkImage(handle, chooser.selection);
}

void SetPageButtons(ads_hdlg handle) {
    const image_chooser_desc& d = *chooser.desc;
    ads_mode_tile(handle, d.next_key, chooser.page_start + d.page_size < chooser.count ? MODE_ENABLE : MODE_DISABLE);
    ads_mode_tile(handle, d.prev_key, chooser.page_start > 0 ? MODE_ENABLE : MODE_DISABLE);
}

void NotifySelection(ads_hdlg handle) {
    if (chooser.on_select) chooser.on_select(handle, chooser.selection, chooser.user_data);
}

void ChooserOnImage(ads_callback_packet* packet) {
    wchar_t key[kKeySize];
    if (ads_get_attr_string(packet->tile, L"key", key, kKeySize) != RTNORM) return;
    const int number = static_cast<int>(std::wcstol(key + std::wcslen(chooser.desc->image_prefix), nullptr, 10));
    const int index = number + chooser.page_start - 1;
    if (number >= 1 && index < chooser.count) {
        UnmarkImage(packet->dialog, chooser.selection);
        chooser.selection = index;
        MarkImage(packet->dialog, index);
        if (packet->reason == CBR_DOUBLE_CLICK) ads_done_dialog(packet->dialog, DLGOK);
    } else {
        FocusSelection(packet->dialog);
    }
    NotifySelection(packet->dialog);
}

// The selection moves with the page; on a shorter last page it stays on the page's last item.
void ChooserOnNextPage(ads_callback_packet* packet) {
    const int n = chooser.desc->page_size;
    chooser.page_start += n;
    chooser.selection = std::min(chooser.selection + n, chooser.count - 1);
    ImagePageFill(packet->dialog, chooser.page_start);
    SetPageButtons(packet->dialog);
    NotifySelection(packet->dialog);
}

void ChooserOnPrevPage(ads_callback_packet* packet) {
    const int n = chooser.desc->page_size;
    chooser.page_start = std::max(chooser.page_start - n, 0);
    chooser.selection = std::max(chooser.selection - n, 0);
    ImagePageFill(packet->dialog, chooser.page_start);
    SetPageButtons(packet->dialog);
    NotifySelection(packet->dialog);
}

void ChooserOnDelete(ads_callback_packet* packet) {
    if (chooser.selection < 0) return;
    // Asked even with questions switched off: their preset "no" would leave Delete doing nothing.
    const wchar_t* answer = AskYesNoAlways(kAskNoYes, HGetMessage(2, kChooserDeleteQuestion), nullptr, nullptr);
    // The answer comes upper-cased: compared without regard to case.
    if (lstrcmpiW(answer, JGetMessage(1, 1, 6)) != 0) return;
    if (!chooser.on_delete(chooser.selection, chooser.items)) return;
    --chooser.count;
    if (chooser.selection == chooser.count) --chooser.selection;
    if (chooser.selection >= 0 && chooser.selection < chooser.page_start) {
        chooser.page_start = std::max(chooser.page_start - chooser.desc->page_size, 0);
        ImagePageFill(packet->dialog, chooser.page_start);
    } else {
        ImagePageFill(packet->dialog, std::max(chooser.selection, chooser.page_start));
    }
    SetPageButtons(packet->dialog);
    NotifySelection(packet->dialog);
}

void ChooserOnExtra(ads_callback_packet* packet) {
    chooser.on_extra(chooser.extra_data);
    FocusSelection(packet->dialog);
}

}  // namespace

int ChooseImagePaged(const image_chooser_desc* desc, void* items, int count, chooser_draw_fn draw,
                     chooser_delete_fn on_delete, chooser_select_fn on_select, void* user_data,
                     chooser_extra_fn on_extra, void* extra_data) {
    ads_hdlg handle = nullptr;
    if (ads_new_dialog(desc->name, desc->dcl_id, NULLCB, &handle) != RTNORM || !handle) return -1;
    bool tiles_set = ads_set_tile(handle, desc->name, desc->title) == RTNORM;
    for (int tile = 1; tile <= desc->page_size && tiles_set; ++tile) {
        wchar_t key[kKeySize];
        TileKey(key, desc->image_prefix, tile);
        tiles_set = ads_action_tile(handle, key, ChooserOnImage) == RTNORM &&
                    ads_client_data_tile(handle, key, const_cast<image_chooser_desc*>(desc)) == RTNORM;
    }
    if (!tiles_set) {
        ads_done_dialog(handle, DLGCANCEL);
        return -2;
    }
    chooser = chooser_state{desc,      count > 0 ? 0 : -1, 0,         count,    items,     draw,
                            on_delete, on_select,          user_data, on_extra, extra_data};
    NotifySelection(handle);
    ImagePageFill(handle, chooser.page_start);
    ads_action_tile(handle, desc->next_key, ChooserOnNextPage);
    ads_action_tile(handle, desc->prev_key, ChooserOnPrevPage);
    SetPageButtons(handle);
    // The delete and extra buttons only work with their callbacks.
    if (desc->delete_key[0]) {
        if (on_delete) ads_action_tile(handle, desc->delete_key, ChooserOnDelete);
        ads_mode_tile(handle, desc->delete_key, on_delete ? MODE_ENABLE : MODE_DISABLE);
    }
    if (desc->extra_key[0]) {
        if (on_extra) ads_action_tile(handle, desc->extra_key, ChooserOnExtra);
        ads_mode_tile(handle, desc->extra_key, on_extra ? MODE_ENABLE : MODE_DISABLE);
    }
    int status = 0;
    if (ads_start_dialog(handle, &status) != RTNORM || status != DLGOK || chooser.selection < 0) return -2;
    return chooser.selection;
}
