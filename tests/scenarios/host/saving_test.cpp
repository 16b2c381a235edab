// Saving never loses a drawing: on a full disk the old drawing and its backup stay as they were and the session
// fails with the reason; a save, a picture or a drawing file that fails inside a script fails the session; a save
// says what it wrote; a picture never takes a drawing's place.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

// A folder nobody may write in. Permissions do not stop root, so then the system's own read-only folder stands in.
std::string ReadOnlyFolder() {
    const fs::path folder = TempPath("read-only");
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path probe = folder / "probe";
    if (!std::ofstream(probe)) return folder.string();
    fs::remove(probe);
    return "/sys";
}

// A drawing with a circle, saved over one with a line: the circle's file and the line's backup.
struct Drawings {
    std::string file = TempPath("kept.dxf").string();
    std::string backup = TempPath("kept.bak").string();
};

Drawings CircleOverLine() {
    Drawings d;
    fs::remove(d.file);
    fs::remove(d.backup);
    EXPECT_EQ(Qxcad({"--no-modules", "-o", d.file}, "LINE\n0,0\n1,0\n\n").status, 0);
    const Result r = Qxcad({"--no-modules", "-s", Write("circle.scr", "CIRCLE\n0,0\n1\nSAVE\n" + d.file + "\nY\n")});
    EXPECT_TRUE(Has(r, "Saved the drawing as " + d.file + " (the file it replaced is kept as " + d.backup + ")."))
        << r.out;
    EXPECT_EQ(Geometry(d.file), "CIRCLE 0,0 r1\n");
    EXPECT_EQ(Geometry(d.backup), "LINE 0,0 1,0\n");
    return d;
}

TEST(Saving, FullDiskLeavesTheDrawingAndItsBackup) {
    const Drawings d = CircleOverLine();
    // The program's own save at the end (-o), then QSAVE in a script: neither fits in 2 KiB.
    Result r = QxcadOnFullDisk(4, {"--no-modules", d.file, "-o", d.file}, "LINE\n5,5\n6,6\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "qxcad: cannot write " + d.file + ": File too large; the file there is left as it was"))
        << r.out;
    r = QxcadOnFullDisk(4, {"--no-modules", d.file, "-s", Write("qsave.scr", "LINE\n5,5\n6,6\n\nQSAVE\n")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "qsave.scr line 5: Cannot save the drawing: cannot write " + d.file)) << r.out;
    EXPECT_EQ(Geometry(d.file), "CIRCLE 0,0 r1\n");
    EXPECT_EQ(Geometry(d.backup), "LINE 0,0 1,0\n");
    // The writer's temporary files are named after the drawing; other tests may be saving beside it.
    const std::string temporary = "." + fs::path(d.file).filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(fs::path(d.file).parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(temporary, 0), 0u) << "left behind: " << entry.path();
}

// A drawing the user made read-only (mode 444, in a folder he may write) is not replaced, by QSAVE nor by -o, and a
// .bak that is a folder does not let the save go on: the drawing keeps its bytes and its mode, the session fails, and
// the message names the file at fault.
TEST(Saving, ASaveThatMayNotReplaceTheOldFileLeavesIt) {
    const Drawings d = CircleOverLine();
    const std::string drawing = Read(d.file), backup = Read(d.backup);
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::string more = "LINE\n5,5\n6,6\n\n";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"-s", Write("qsave.scr", more + "QSAVE\n")},
         "qsave.scr line 5: Cannot save the drawing: cannot write " + d.file + ": the file is read-only"},
        {{"-s", Write("more.scr", more), "-o", d.file}, "qxcad: cannot write " + d.file + ": the file is read-only"},
    };
    fs::permissions(d.file, read_only);
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--no-modules", d.file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Qxcad(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, c.error)) << r.out;
        EXPECT_EQ(Read(d.file), drawing);
        EXPECT_EQ(fs::status(d.file).permissions(), read_only);
        EXPECT_EQ(Read(d.backup), backup);
    }
    fs::permissions(d.file, read_only | fs::perms::owner_write);

    fs::remove(d.backup);
    fs::create_directory(d.backup);
    const Result r = Qxcad({"--no-modules", d.file, "-s", Write("more.scr", more), "-o", d.file});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "cannot keep the old file as " + d.backup + ": Is a directory")) << r.out;
    EXPECT_EQ(Read(d.file), drawing);
    fs::remove(d.backup);
}

// An -o file that cannot be written is refused before any input is read, with the reason: its folder is missing or
// is a file, the file is read-only (by its mode, which holds for root too), or the folder may not be written in.
TEST(Saving, AnOutputThatCannotBeWrittenIsRefusedAtTheStart) {
    const fs::path missing = TempPath("no-such-folder");
    fs::remove_all(missing);
    const std::string file = Write("not-a-folder.txt", "");
    const std::string read_only = Write("read-only.dxf", "");
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string folder = ReadOnlyFolder();
    const std::pair<std::string, std::string> cases[] = {
        {(missing / "x.dxf").string(), "the folder " + missing.string() + " does not exist"},
        {file + "/x.dxf", file + " is not a folder"},
        {read_only, "the file is read-only"},
        {folder + "/x.dxf", folder + ": "},
    };
    for (const auto& [out, why] : cases) {
        const Result r = Qxcad({"--no-modules", "-o", out}, "LINE\n0,0\n1,0\n\n");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, "qxcad: cannot write " + out + ": " + why)) << r.out;
        EXPECT_FALSE(Has(r, "Command:")) << "nothing was read: " << r.out;
    }
    EXPECT_EQ(Read(read_only), "");
}

// Each failure inside a script ends the session with status 1, naming the script line; the session goes on.
TEST(Saving, FailuresInsideAScriptFailTheSession) {
    const std::string folder = ReadOnlyFolder();
    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"SAVE\n" + folder + "/drawing.dxf\n",
         "line 6: Cannot save the drawing: cannot write " + folder + "/drawing.dxf"},
        {"PNGOUT\n" + folder + "/view.png\n\n", "line 7: cannot write " + folder + "/view.png"},
        {"-INSERT\nno_such_sheet\n", "line 6: \"no_such_sheet\": Can't find file in search path."},
    };
    for (const Case& c : cases) {
        const Result r =
            Qxcad({"--no-modules", "-s", Write("failing.scr", "LINE\n0,0\n1,0\n\n" + c.script + "CIRCLE\n0,0\n1\n")});
        EXPECT_EQ(r.status, 1) << c.script << r.out;
        EXPECT_TRUE(Has(r, "failing.scr " + c.error)) << r.out;
        EXPECT_TRUE(Has(r, "Specify radius")) << "the session went on: " << r.out;
    }
    EXPECT_FALSE(fs::exists(folder + "/drawing.dxf"));
}

// A picture is never written over a drawing of the session, however its name is spelt: the open drawing and the
// file -o names keep their bytes and the session fails, while the save at the end still happens. PNGOUT asks before
// it replaces any other file.
TEST(Saving, APictureNeverReplacesADrawing) {
    const std::string plan = TempPath("plan.dxf").string();
    const std::string plan_backup = TempPath("plan.bak").string();
    const std::string out = TempPath("h.dxf").string();
    const std::string out_backup = TempPath("h.bak").string();
    for (const std::string& f : {plan, plan_backup, out, out_backup}) fs::remove(f);
    ASSERT_EQ(Qxcad({"--no-modules", "-o", plan}, "LINE\n0,0\n1,0\n\n").status, 0);
    const std::string drawing = Read(plan);
    fs::copy_file(plan, out);
    const std::string respelt = (fs::path(plan).parent_path() / "." / fs::path(plan).filename()).string();

    struct Case {
        std::vector<std::string> args;
        std::string script;
    };
    const Case cases[] = {
        {{plan, "--png", plan}, ""},
        {{plan, "--png", respelt}, "CIRCLE\n0,0\n1\n"},
        {{plan}, "PNGOUT\n" + plan + "\n"},
        {{"-o", out, "--png", out}, "CIRCLE\n0,0\n1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--no-modules", "-s", Write("picture.scr", c.script)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Qxcad(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, "The picture is not written: ")) << r.out;
        EXPECT_EQ(Read(plan), drawing);
        EXPECT_FALSE(fs::exists(plan_backup));
    }
    EXPECT_EQ(Geometry(out), "CIRCLE 0,0 r1\n") << "the drawing was saved";
    EXPECT_EQ(Read(out_backup), drawing) << "the file it replaced is kept, not a picture";

    // Names relative to the current folder, the -o file not written yet: the picture does not become its .bak.
    const fs::path here = TempPath("picture-here");
    fs::remove_all(here);
    fs::create_directories(here);
    std::ofstream(here / "new.bak") << "older backup";
    Result fresh = Shell(
        "cd " + Quote(here.string()) + " && " +
        Command({"--no-modules", "-s", Write("circle.scr", "CIRCLE\n0,0\n1\n"), "-o", "new.dxf", "--png", "./new.dxf"},
                "", std::string(QX_OUT_DIR) + "/qxcad"));
    EXPECT_EQ(fresh.status, 1) << fresh.out;
    EXPECT_TRUE(Has(fresh, "The picture is not written: ./new.dxf is the drawing new.dxf.")) << fresh.out;
    EXPECT_EQ(Geometry((here / "new.dxf").string()), "CIRCLE 0,0 r1\n");
    EXPECT_TRUE(Read(here / "new.bak") == "older backup") << "the older backup stays, not a picture";

    const std::string other = Write("other.txt", "not a picture");
    Result r = Qxcad({"--no-modules", "-s", Write("keep.scr", "PNGOUT\n" + other + "\nN\n")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "A file with this name already exists.\nDo you want to replace it? [Yes/No] <No>: N")) << r.out;
    EXPECT_EQ(Read(other), "not a picture");
    r = Qxcad({"--no-modules", "-s", Write("replace.scr", "PNGOUT\n" + other + "\nY\n\n")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Read(other).rfind("\x89PNG\r\n\x1a\n", 0), 0u);
}

}  // namespace
