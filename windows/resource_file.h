// Resource libraries: text files holding string tables, dialog templates, icons and bitmaps by numeric id. The
// format is described in windows/README.md.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windows_types.h"

// An icon or a bitmap: pixels by rows, each a colour of the 16-colour palette or transparent (icons only).
struct PictureResource {
    int id = 0;
    int width = 0, height = 0;
    std::vector<int> pixels;  // palette index 0-15, -1 transparent; row after row from the top
};

namespace qxwin {

enum class ControlKind { Button, CheckBox, Radio, Edit, Combo, List, Label, Picture, GroupBox };

// Style words of a control.
enum ControlStyle : unsigned {
    kStyleDefault = 1u << 0,       // the default push button (Enter presses it)
    kStyleGroup = 1u << 1,         // starts a group of radio buttons
    kStyleDisabled = 1u << 2,      // starts disabled
    kStyleHidden = 1u << 3,        // starts hidden
    kStyleDropDownList = 1u << 4,  // a combo box without an edit field
    kStyleSort = 1u << 5,          // combo and list boxes keep their items sorted
    kStyleReadOnly = 1u << 6,      // an edit box the user cannot type into
    kStyleMultiple = 1u << 7,      // a list box with several items selected at once
};

struct ControlTemplate {
    int id = 0;  // -1 for labels and pictures nobody addresses
    ControlKind kind = ControlKind::Label;
    std::wstring text;
    RECT rect{};  // dialog client pixels
    unsigned styles = 0;
    std::vector<std::wstring> items;  // initial items of combo and list boxes
};

struct DialogTemplate {
    int id = 0;
    std::wstring name;  // the name scripts expect (the dialog class's name); the id in decimal when none is given
    std::wstring caption;
    int width = 0, height = 0;
    std::vector<ControlTemplate> controls;
};

struct ResourceFile {
    std::wstring path;
    std::map<int, std::wstring> strings;
    std::map<int, DialogTemplate> dialogs;
    std::map<int, PictureResource> icons;
    std::map<int, PictureResource> bitmaps;
};

// Reads a resource library's text (UTF-8, a byte-order mark allowed). On a fault answers nullopt with `error` set
// to "FILE(LINE): message", FILE being `file_name`.
std::optional<ResourceFile> parse_resource_file(std::string_view bytes, const std::wstring& file_name,
                                                std::wstring& error);

const wchar_t* control_kind_name(ControlKind kind);

}  // namespace qxwin
