// The copy of a floor's walls onto the foundation plan: their plan lines (and at most two openings per wall)
// flattened into the current UCS on the current floor's "2O" layers, one new part per copied wall part.
#pragma once

#include "ads_types.h"

void CopyWallsToBasement();
// The floor code to copy from (two characters), empty when the user cancelled.
void AskCopyFloor(wchar_t (&floor)[3]);
// 0 with the part name when the entity's part type code (cut at its first "-") occurs in the list, else -1.
int GetPartTypeCode(const ads_name ent, wchar_t* part, std::size_t part_size, const wchar_t* list);
// At most two openings of a part stay in the set: number 1 and the one farthest from it.
void FilterOpenings(ads_name ss);
// Strata lines ("2H", "2C") leave the set.
void DropStrataLines(ads_name ss);
// 0 when qc014b answers non-nil.
int InvokeQC014B(const wchar_t* a, const wchar_t* b);
