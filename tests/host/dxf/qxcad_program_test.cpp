// The qxcad program opening and saving drawings, and refusing what it can't do.
#include <gtest/gtest.h>

#include "dxf/dxf.h"
#include "host/db/db_summary.h"
#include "host/dxf/dxf_support.h"

using namespace qx;

namespace {

// What one run of the program left behind. A status of -1 means it did not exit normally, so it
// can match none of the statuses 0, 1 and 2 the tests expect.
struct ProgramRun {
    int status;
    std::string output;
};

// The arguments go to the shell unquoted: a space separates two of them, so a path holding a space
// would be split.
ProgramRun qxcad(const std::string& args) {
    auto log = test::unique_scratch("qxcad");
    // Standard input is empty, so a run that asks for input meets the end of file instead of
    // hanging the test. Standard error follows standard output into the log, which is why messages
    // of either stream are found in the output.
    std::string command =
        std::string(QX_OUT_DIR) + "/qxcad --no-modules " + args + " </dev/null >" + log.string() + " 2>&1";
    int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after WIFEXITED says yes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::slurp(log)};
}

}  // namespace

TEST(QxcadFiles, OpensAndSavesDrawings) {
    auto fresh = test::scratch("qxcad_new.dxf");
    // A file left by an earlier run would let the test pass though nothing was saved.
    std::filesystem::remove(fresh);
    ProgramRun r = qxcad("-o " + fresh.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::string error;
    auto db = dxf::read_dxf_file(fresh, &error);
    ASSERT_TRUE(db) << error;
    EXPECT_NE(db->model_space(), 0u);

    db::Database sample;
    test::fill_sample_drawing(sample);
    auto in = test::scratch("qxcad_in.dxf"), out = test::scratch("qxcad_out.dxf");
    ASSERT_TRUE(dxf::write_dxf_file(sample, in, &error));
    r = qxcad(in.string() + " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.output;
    // Saving puts the drawing's extents into the header; a second load and save changes nothing.
    auto again = test::scratch("qxcad_again.dxf");
    // The second load starts from the program's own output, not from its first input, whose header
    // still lacks the extents.
    r = qxcad(out.string() + " -o " + again.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(test::slurp(again), test::slurp(out));
    auto saved = dxf::read_dxf_file(out, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->header(L"$EXTMAX")->front().as_point().y, 12);  // the polyline's top vertex
    // Both summaries are compared from the first line that starts with "1 ", since what comes
    // earlier may differ after a save. Were there no such line, substr would throw and fail the
    // test.
    EXPECT_EQ(test::summary(*saved).substr(test::summary(*saved).find(L"\n1 ")),
              test::summary(sample).substr(test::summary(sample).find(L"\n1 ")));

    // A script of comments only runs to its end.
    auto script = test::scratch("comments.scr");
    test::spill(script, "; nothing to do\n\n");
    EXPECT_EQ(qxcad(in.string() + " -s " + script.string() + " -o " + out.string()).status, 0);
}

struct Refusal {
    std::string args;
    // In the cases below, 2 answers a faulty command line and 1 a file that can't be opened, read
    // or written.
    int status;
    std::string message;
};

TEST(QxcadFiles, RefusesWithAClearMessage) {
    auto bad = test::scratch("qxcad_bad.dxf");
    test::spill(bad, "  0\nSECTION\n  2\nHEADER\n  9\n");
    const Refusal cases[] = {
        {"/nonexistent/in.dxf -o x.dxf", 1, "cannot open /nonexistent/in.dxf"},
        {bad.string(), 1, bad.string() + ": line 5: unexpected end of file"},
        {"-o", 2, "qxcad: -o needs a value"},
        {"--bogus", 2, "qxcad: unknown option --bogus"},
        {"a.dxf b.dxf", 2, "qxcad: more than one drawing given"},
        {"-s /nonexistent/x.scr", 1, "qxcad: cannot open script /nonexistent/x.scr"},
        {"-o /nonexistent/dir/out.dxf", 1, "qxcad: cannot write /nonexistent/dir/out.dxf"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun r = qxcad(c.args);
        EXPECT_EQ(r.status, c.status);
        // The message may stand anywhere in the output, so other lines around it do no harm.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}
