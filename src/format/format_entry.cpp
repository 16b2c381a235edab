// The entries the host module calls: the standalone switch and Set_formats, one run of the sheet-format dialog
// with the sheet it chose drawn over the rectangle.
#include "format/format_entry.h"

#include "format/format_app.h"
#include "format/format_dlg.h"
#include "format/sheet_frame.h"
#include "user_services.h"

void SetQx2000() { theApp.standalone = true; }

int Set_formats(HWND parent, int units, double scale, const wchar_t* layer_base) {
    if (!ModuleFolderFound()) return -1;
    wchar_t api[kPathSize];
    GetApiModulePath(api, kPathSize);
    CQuavexFunc quavex(api, theApp.lt_host, 9);
    if (!quavex.BindFunctions()) return -1;
    if (!LoadFormatResources()) {
        MessageBoxW(parent, L"Nemohu načíst soubor \"format.qxr\".", L"QUAVEX 2D", MB_OK | MB_ICONWARNING);
        return -1;
    }
    const std::wstring layer =
        theApp.standalone ? std::wstring(layer_base ? layer_base : L"") + L"2" : FormatString(11);
    {
        FormatDlg dialog(units, scale, quavex, theApp, layer, CWnd::FromHandle(parent));
        if (dialog.DoModal() == IDOK && dialog.mode == 1) {
            MakeCustomFrame(quavex, dialog.custom_width, dialog.custom_height, dialog.inner_box != 0, dialog.frame,
                            units, scale, layer, theApp.standalone);
        }
    }
    FreeFormatResources();
    return 0;
}
