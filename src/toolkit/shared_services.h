// Small services many commands share: keeping the user's view while a command zooms about, the factor between
// settings in metres and drawing units, erasing a marker set, turning lightweight polylines into old-style ones, and
// a byte exchange.
#pragma once

#include <cstddef>

#include "ads_types.h"

// The named view the command's view is kept under.
extern const wchar_t* const kTempViewName;  // "__XXX_YYY_ZZZ_VRSTVY__"

// Saves the current view (CMDECHO set to 0, REGENMODE kept and set to 1); answers 0.
int SaveTempView();
// Brings the saved view back when the command zoomed, deletes it, gives REGENMODE back; answers 0.
int RestoreTempView();
// Called by a command before its first zoom, so that RestoreTempView brings the view back.
void MarkTempViewZoomed();
// Forgets a saved view, as at load (part of ResetToolkitModule).
void ResetTempView();

// 1000 when the LISP symbol QX_UNITS_M-MM holds T (a drawing in millimetres), else 1.
double GetUnitsFactor();

// Deletes every entity of the set and frees it; answers acedSSFree's answer.
int EraseSelSet(ads_name ss);
// A lightweight polyline becomes a 2D POLYLINE in place and the name names it; other entities are left alone.
void ConvertLwPolyline(ads_name ent);
// ConvertLwPolyline for each member; the set then holds the resulting entities in order. acedSSFree's answer.
int ConvertLwPolylinesOfSelection(ads_name ss);
// The drag mode of the interactive boundary input: always 1.
int GetBoundaryDragMode();
// Exchanges the first n bytes of two buffers.
void SwapMem(void* a, void* b, std::size_t n);
