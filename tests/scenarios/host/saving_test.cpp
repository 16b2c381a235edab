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

// An output that cannot be written is refused before any input is read, with the reason: its folder is missing, is a
// file or takes no new files, the file is read-only (by its mode, which holds for root too), a folder, or no regular
// file (a named pipe, a device), or the folder may not be written in. A special file stays what it was.
TEST(Saving, AnOutputThatCannotBeWrittenIsRefusedAtTheStart) {
    const fs::path missing = TempPath("no-such-folder");
    fs::remove_all(missing);
    const std::string file = Write("not-a-folder.txt", "");
    const std::string read_only = Write("read-only.dxf", "");
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string folder = ReadOnlyFolder();
    const std::string fifo = TempPath("fifo.dxf").string(), device = TempPath("null.dxf").string();
    fs::remove(fifo);
    fs::remove(device);
    ASSERT_EQ(Shell("mkfifo " + Quote(fifo)).status, 0);
    const bool made_device = Shell("mknod " + Quote(device) + " c 1 3").status == 0;  // as root
    struct Case {
        std::string out;
        std::string why;
    };
    std::vector<Case> cases = {
        {(missing / "x.dxf").string(), "the folder " + missing.string() + " does not exist"},
        {file + "/x.dxf", file + " is not a folder"},
        {read_only, "the file is read-only"},
        {folder + "/x.dxf", folder + ": "},
        {"/proc/x.dxf", "the folder /proc takes no new files"},
        {fifo, "it is a named pipe, not a regular file"},
        {fs::path(fifo).parent_path().string(), "Is a directory"},
    };
    if (made_device) cases.push_back({device, "it is a device, not a regular file"});
    for (const Case& c : cases) {
        for (const std::string option : {"-o", "--png"}) {
            const Result r = Qxcad({"--no-modules", option, c.out}, "LINE\n0,0\n1,0\n\n");
            EXPECT_EQ(r.status, 1) << option << r.out;
            EXPECT_TRUE(Has(r, "qxcad: cannot write " + c.out + ": " + c.why)) << option << r.out;
            EXPECT_FALSE(Has(r, "Command:")) << "nothing was read: " << r.out;
        }
    }
    EXPECT_EQ(Read(read_only), "");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(!made_device || fs::is_character_file(device));

    // An empty name names no file: refused as a wrong command line, not taken as no output.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-o", ""}, {"--png", ""}, {"-s", ""}, {""}}) {
        std::vector<std::string> all = {"--no-modules"};
        all.insert(all.end(), args.begin(), args.end());
        const Result r = Qxcad(all, "LINE\n0,0\n1,0\n\n");
        EXPECT_EQ(r.status, 2) << args.front() << r.out;
        EXPECT_TRUE(Has(r, "qxcad: an empty name given")) << r.out;
        EXPECT_FALSE(Has(r, "Command:")) << "nothing was read: " << r.out;
    }
}

// An output named by a link to no file yet is made where the link points, and the link stays; saved again, the file
// there is replaced and kept as the backup. A link into a folder that does not exist, or one that leads round to
// itself, is refused at the start.
TEST(Saving, AnOutputLinkToNoFileYetIsWrittenThrough) {
    const fs::path folder = TempPath("linked"), link = TempPath("linked-out.dxf");
    const fs::path target = folder / "target.dxf", backup = TempPath("linked-out.bak");
    fs::remove_all(folder);
    fs::remove(link);
    fs::remove(backup);
    fs::create_directories(folder);
    fs::create_symlink(folder.filename() / "target.dxf", link);
    Result r = Qxcad({"--no-modules", "-o", link.string()}, "LINE\n0,0\n1,0\n\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Geometry(target.string()), "LINE 0,0 1,0\n");
    r = Qxcad({"--no-modules", "-o", link.string()}, "CIRCLE\n0,0\n1\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Geometry(target.string()), "CIRCLE 0,0 r1\n");
    EXPECT_EQ(Geometry(backup.string()), "LINE 0,0 1,0\n");

    const fs::path missing = TempPath("linked-missing");
    fs::remove_all(missing);
    fs::remove(link);
    fs::create_symlink(missing.filename() / "target.dxf", link);
    r = Qxcad({"--no-modules", "-o", link.string()}, "LINE\n0,0\n1,0\n\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "qxcad: cannot write " + link.string() + ": the folder " + missing.string() + " does not exist"))
        << r.out;
    EXPECT_TRUE(fs::is_symlink(link));

    // A link that leads round to itself names no file.
    fs::remove(link);
    fs::create_symlink(link.filename(), link);
    r = Qxcad({"--no-modules", "-o", link.string()}, "LINE\n0,0\n1,0\n\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "qxcad: cannot write " + link.string() + ": Too many levels of symbolic links")) << r.out;
    EXPECT_TRUE(fs::is_symlink(link));
}

// A folder named at SAVE's prompt or PNGOUT's is refused with the reason before any question.
TEST(Saving, AFolderAtTheNamePromptIsRefusedFirst) {
    const std::string folder = TempPath("a-folder").string();
    fs::create_directories(folder);
    const std::pair<std::string, std::string> cases[] = {
        {"SAVE\n" + folder + "\nY\n", "Cannot save the drawing: cannot write " + folder + ": Is a directory"},
        {"PNGOUT\n" + folder + "\nY\n\n", "cannot write " + folder + ": Is a directory"},
    };
    for (const auto& [script, why] : cases) {
        const Result r = Qxcad({"--no-modules", "-s", Write("folder.scr", "LINE\n0,0\n1,0\n\n" + script)});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, folder + "\n" + why)) << r.out;
        EXPECT_FALSE(Has(r, "replace it?")) << r.out;
    }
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
        {"PNGOUT\n" + folder + "/view.png\n", "line 6: cannot write " + folder + "/view.png"},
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

// A picture is never written over a drawing of the session or the backup of the -o drawing, however its name is
// spelt, a link included (one pointing at no file yet too): --png is refused before anything is read and every file
// keeps its bytes; PNGOUT fails in the script and the session goes on. PNGOUT asks before it replaces any other file.
TEST(Saving, APictureNeverReplacesADrawing) {
    const std::string plan = TempPath("plan.dxf").string();
    const std::string plan_backup = TempPath("plan.bak").string();
    const std::string out = TempPath("h.dxf").string();
    const std::string missing = TempPath("not-yet.dxf").string();
    const std::string link = TempPath("link.dxf").string();  // to not-yet.dxf
    for (const std::string& f : {plan, plan_backup, out, missing, link}) fs::remove(f);
    ASSERT_EQ(Qxcad({"--no-modules", "-o", plan}, "LINE\n0,0\n1,0\n\n").status, 0);
    const std::string drawing = Read(plan);
    fs::copy_file(plan, out);
    fs::create_symlink(fs::path(missing).filename(), link);
    const std::string respelt = (fs::path(plan).parent_path() / "." / fs::path(plan).filename()).string();

    struct Case {
        std::vector<std::string> args;
        std::string why;
    };
    const Case cases[] = {
        {{plan, "--png", plan}, plan + " is the drawing " + plan},
        {{plan, "--png", respelt}, respelt + " is the drawing " + plan},
        {{"-o", out, "--png", out}, out + " is the drawing " + out},
        {{plan, "-o", plan, "--png", plan_backup}, plan_backup + " is the backup of the drawing " + plan},
        {{"-o", link, "--png", missing}, missing + " is the drawing " + link},
        {{"-o", missing, "--png", link}, link + " is the drawing " + missing},
        {{"-o", link, "--png", TempPath("link.bak").string()},
         TempPath("link.bak").string() + " is the backup of the drawing " + link},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--no-modules", "-s", Write("picture.scr", "CIRCLE\n0,0\n1\n")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Qxcad(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, "qxcad: The picture is not written: " + c.why)) << r.out;
        EXPECT_FALSE(Has(r, "Command:")) << "nothing was read: " << r.out;
        EXPECT_EQ(Read(plan), drawing);
        EXPECT_EQ(Read(out), drawing);
        EXPECT_FALSE(fs::exists(plan_backup));
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_TRUE(fs::is_symlink(link));
    }
    Result r = Qxcad({"--no-modules", plan, "-s", Write("pngout.scr", "PNGOUT\n" + respelt + "\nCIRCLE\n0,0\n1\n")});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "The picture is not written: " + respelt + " is the drawing " + plan)) << r.out;
    EXPECT_TRUE(Has(r, "Specify radius")) << "the session went on: " << r.out;
    EXPECT_EQ(Read(plan), drawing);

    // Names relative to the current folder, the -o file not written yet: the picture would be the drawing.
    const fs::path here = TempPath("picture-here");
    fs::remove_all(here);
    fs::create_directories(here);
    Result fresh = Shell(
        "cd " + Quote(here.string()) + " && " +
        Command({"--no-modules", "-s", Write("circle.scr", "CIRCLE\n0,0\n1\n"), "-o", "new.dxf", "--png", "./new.dxf"},
                "", std::string(QX_OUT_DIR) + "/qxcad"));
    EXPECT_EQ(fresh.status, 1) << fresh.out;
    EXPECT_TRUE(Has(fresh, "The picture is not written: ./new.dxf is the drawing new.dxf.")) << fresh.out;
    EXPECT_FALSE(fs::exists(here / "new.dxf"));

    const std::string other = Write("other.txt", "not a picture");
    r = Qxcad({"--no-modules", "-s", Write("keep.scr", "PNGOUT\n" + other + "\nN\n")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "A file with this name already exists.\nDo you want to replace it? [Yes/No] <No>: N")) << r.out;
    EXPECT_EQ(Read(other), "not a picture");
    r = Qxcad({"--no-modules", "-s", Write("replace.scr", "PNGOUT\n" + other + "\nY\n\n")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Read(other).rfind("\x89PNG\r\n\x1a\n", 0), 0u);
}

}  // namespace
