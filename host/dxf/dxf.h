// The host's drawing file: DXF. Written as ASCII AC1021 (UTF-8); read as ASCII or binary, AC1009 (in the code page
// of $DWGCODEPAGE before AC1021) to AC1032, older versions as AC1009. Whatever the database doesn't model (entity and
// object kinds, classes, sections) is kept as read and written back.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace qx::dxf {

// The drawing as DXF text (UTF-8). Erased objects are left out; $HANDSEED is set above every handle.
std::string write_dxf(const db::Database& db);
// The drawing as DXF text into a stream, a piece at a time.
void write_dxf(const db::Database& db, std::ostream& out);
// Writes the drawing to a file a piece at a time, beside the old file and then renamed over it (so a failure leaves
// the old file whole); false with `error` set when the file can't be written.
bool write_dxf_file(const db::Database& db, const std::filesystem::path& path, std::string* error);

// Reads a drawing from DXF text. On failure answers nullptr and sets `error` to a message naming the line where
// reading stopped ("line 120: ...", in a binary file "offset 4711: ..."). `notes` gets what the reading left out or
// found amiss without refusing the file, one message each, in the same form.
std::unique_ptr<db::Database> read_dxf(std::string_view text, std::string* error,
                                       std::vector<std::string>* notes = nullptr);
// Reads a drawing from a file a piece at a time (memory: the drawing and a piece of the file); a missing or unreadable
// file is an error too. What an older or partial file lacks (tables, standard records, block records, the spaces,
// layers, linetypes and text styles its entities name) is completed. A pointer group holding a name instead of a
// handle is resolved to the record of that name, or kept as the name; a pointer to an object the file does not hold
// is mended or dropped, and so is a pointer between layouts and block records, or an entry of the layouts'
// dictionary, naming an object of another kind.
std::unique_ptr<db::Database> read_dxf_file(const std::filesystem::path& path, std::string* error,
                                            std::vector<std::string>* notes = nullptr);

// What a strict reader would refuse in DXF text as write_dxf writes it: every section closed and the text ended by EOF;
// each header variable a "$" name followed by one value of a code that has values; each table one a drawing has,
// closed by ENDTAB, each of its records of its kind and named (but a shape file's text style); each object with a
// handle of its own; each entity of a kind the host knows with its subclass markers, and each among the entities with
// AcDbEntity first; each VERTEX, ATTRIB and SEQEND after its POLYLINE or INSERT, and each block closed by ENDBLK; layer
// names that strict readers take; each visual style with its internal-use flag, each multiline style with its count of
// line elements and the elements after it; each layout named as its key in the layouts' dictionary; plot styles holding
// "Normal", and layers' plot styles, placeholders. One message for each fault ("line 12: ..."); empty when there is
// none.
std::vector<std::string> strict_reader_faults(std::string_view text);

// The records whose names strict readers check.
enum class NameOf { Layer, Block };
// The name strict readers take in place of `name`: "_" for each of < > / \ " : ; ? * = ` and each control character
// (written as ^X, which they refuse or read as other characters) in it. They take a block's leading "*" (the spaces
// and the anonymous blocks) and a program's own layers "*ADSK_..." and "*ACMAP..." as they are.
std::wstring strict_name(std::wstring_view name, NameOf of);

// Applications whose xdata the drawing uses but whose APPID record is missing (empty when all are registered).
std::vector<std::wstring> unregistered_xdata_apps(const db::Database& db);

}  // namespace qx::dxf
