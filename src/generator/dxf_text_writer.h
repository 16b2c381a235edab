// Groups of a DXF text file written to a caller's stream: a group code line ("%3d") and a value line. Texts are
// written in the ANSI code page as they stand (a percent sign is a percent sign).
#pragma once

#include <cstdio>

// Each answers 0, or -1 when a line could not be written whole (or there is no stream).
int DxfWriteText(std::FILE* stream, int code, const wchar_t* text);
int DxfWriteInt(std::FILE* stream, int code, int value);        // "%6d"
int DxfWriteFloat(std::FILE* stream, int code, double value);   // "%f"
int DxfWriteDouble(std::FILE* stream, int code, double value);  // "%lf", the same text
// The groups 0 SECTION and 2 ENTITIES; 1.
int DxfBeginEntities(std::FILE* stream);
// With a stream, the groups 0 ENDSEC and 0 EOF, and closes the stream; 1.
int DxfEndFile(std::FILE* stream);
