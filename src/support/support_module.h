// The module-global state of the support library that lasts from call to call, kept by the units that own it: the
// arc-approximation parameters, the release stack, the readers of keyword formats and handle lists, the spinner,
// the sibling module's entries and the length tolerance. Static answer buffers are not state: each call writes
// them anew. The entry skeleton's module path belongs to each module and lives as long as it.
#pragma once

// Gives all of it the values a fresh load of the module starts with.
void ResetSupportModule();
