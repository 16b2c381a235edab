// The command line's LISP functions against the host LISP's documented results and errors: lists, control, numbers,
// texts, entities and selection sets, the get functions, commands defined in LISP, and LISP files.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/qxcad_run.h"
#include "core/paths.h"
#include "host/editor/editor_session.h"
#include "lisp/evaluator.h"

namespace {

using qx::lisp::evaluate_text;

// The result is compared as the complete printed text, so quotes, spacing and the decimals of
// reals count. An expected failure is a row like the others: its text starts with "; error: ".
struct Row {
    const wchar_t* expression;
    const wchar_t* result;  // as the command line prints it
};

// Rows run from top to bottom in whatever session the caller has open, and what one row defines
// stays for the next. A row may therefore lean on an earlier one, and reordering a table can break
// it.
void Check(const Row* rows, size_t count) {
    // A mismatch doesn't stop the table, so one run lists each failing row. The number shown with
    // it is the row's place in its table, counted from 0.
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(evaluate_text(rows[i].expression), rows[i].result) << i;
}

// Symbols print in capitals, so 'b comes back as B. nil serves as the empty list: its car is nil
// and its length 0, while a number or a dotted tail is an error for length. mapcar stops at the
// shortest list: (1 2 3) with (10 20) gives 11 and 22. The third argument of equal is a tolerance:
// 1.0 and 1.05 differ by 0.05, within 0.1.
const Row kLists[] = {
    {L"(car '(1 2 3))", L"1"},
    {L"(car nil)", L"nil"},
    {L"(car 5)", L"; error: bad argument type: consp 5"},
    {L"(cdr '(1 2 3))", L"(2 3)"},
    {L"(cdr '(1 . 2))", L"2"},
    {L"(cdr '(a b . c))", L"(B . C)"},
    {L"(cadr '(1 2 3))", L"2"},
    {L"(caddr '(1 2 3))", L"3"},
    {L"(caddr '(1 2))", L"nil"},
    {L"(caar '((1 2) 3))", L"1"},
    {L"(cons 1 '(2 3))", L"(1 2 3)"},
    {L"(cons 1 2)", L"(1 . 2)"},
    {L"(cons 1 nil)", L"(1)"},
    {L"(cons 1)", L"; error: too few arguments"},
    {L"(cons 1 2 3)", L"; error: too many arguments"},
    {L"(list 1 \"a\" 'b nil)", L"(1 \"a\" B nil)"},
    {L"(nth 1 '(a b c))", L"B"},
    {L"(nth 5 '(a b c))", L"nil"},
    {L"(nth -1 '(a b c))", L"nil"},
    {L"(nth 1.0 '(a b))", L"; error: bad argument type: fixnump: 1.0"},
    {L"(length '(1 2 3))", L"3"},
    {L"(length nil)", L"0"},
    {L"(length \"abc\")", L"; error: bad argument type: listp \"abc\""},
    {L"(length '(1 . 2))", L"; error: bad list: (1 . 2)"},
    {L"(assoc 8 '((0 . \"LINE\") (8 . \"WALL\")))", L"(8 . \"WALL\")"},
    {L"(assoc 62 '((0 . \"LINE\")))", L"nil"},
    {L"(append '(1 2) '(3) nil '(4))", L"(1 2 3 4)"},
    {L"(append '(1) 2)", L"; error: bad argument type: listp 2"},
    {L"(reverse '(1 2 3))", L"(3 2 1)"},
    {L"(member 2 '(1 2 3))", L"(2 3)"},
    {L"(member 9 '(1 2 3))", L"nil"},
    {L"(last '(1 2 3))", L"3"},
    {L"(subst 'x 2 '(1 2 3 2))", L"(1 X 3 X)"},
    {L"(mapcar '1+ '(1 2 3))", L"(2 3 4)"},
    {L"(mapcar '(lambda (a b) (+ a b)) '(1 2 3) '(10 20))", L"(11 22)"},
    {L"(mapcar (function (lambda (x) (* x x))) '(2 3))", L"(4 9)"},
    {L"(apply '+ '(1 2 3))", L"6"},
    {L"(apply 'strcat '(\"a\" \"b\"))", L"\"ab\""},
    {L"(eval '(+ 1 2))", L"3"},
    {L"(listp nil)", L"T"},
    {L"(atom '(1))", L"nil"},
    {L"(null nil)", L"T"},
    {L"(not 1)", L"nil"},
    {L"(equal '(1 (2 \"a\")) (list 1 (list 2 \"a\")))", L"T"},
    {L"(equal 1.0 1.05 0.1)", L"T"},
    {L"(type '(1))", L"LIST"},
    {L"(type \"a\")", L"STR"},
    {L"(type 1.5)", L"REAL"},
};

// Order matters here: the sq rows need the defun above them, and boundp finds q only because set
// ran before it. The name never-set must stay without a value in the tables that run earlier. In
// the row with f, the b after the slash is local: (f 3) makes it 6 and returns 6, and the outer b
// is 5 again when list reads it.
const Row kControl[] = {
    {L"(if (= 1 1) \"yes\" \"no\")", L"\"yes\""},
    {L"(if nil 1)", L"nil"},
    {L"(if)", L"; error: too few arguments"},
    {L"(progn (setq i 0) (while (< i 5) (setq i (1+ i))) i)", L"5"},
    {L"(progn (setq s 0) (foreach x '(1 2 3) (setq s (+ s x))) s)", L"6"},
    {L"(progn (setq x 'kept) (foreach x '(1 2) x) x)", L"KEPT"},  // the loop's name gets its value back
    {L"(progn (setq n 0) (repeat 4 (setq n (+ n 2))) n)", L"8"},
    {L"(cond ((= 1 2) \"a\") ((= 1 1) \"b\") (t \"c\"))", L"\"b\""},
    {L"(cond ((= 1 2) 1))", L"nil"},
    {L"(and 1 nil)", L"nil"},
    {L"(or nil 2)", L"T"},
    {L"(defun sq (x) (* x x))", L"SQ"},
    {L"(sq 7)", L"49"},
    {L"(sq)", L"; error: too few arguments"},
    {L"(sq 1 2)", L"; error: too many arguments"},
    {L"(progn (setq b 5) (defun f (a / b) (setq b (* a 2))) (list (f 3) b))", L"(6 5)"},  // locals come back
    {L"((lambda (x) (+ x 1)) 2)", L"3"},
    {L"(nosuch 1)", L"; error: no function definition: NOSUCH"},
    {L"(5 1)", L"; error: bad function: 5"},
    {L"(setq 5 1)", L"; error: bad argument type: symbolp 5"},
    {L"(set 'q 4)", L"4"},
    {L"(boundp 'q)", L"T"},
    {L"(boundp 'never-set)", L"nil"},
};

// Integers stay integers until a real joins in: (/ 7 2) cuts to 3, but (/ 7 2.0) is 3.5. The
// command line shortens reals, so half of pi prints as 1.5708, while rtos follows its own mode and
// precision. substr counts from 1: start 2 and length 3 of abcde give bcd, and a start past the
// end gives an empty text.
const Row kNumbersAndTexts[] = {
    {L"(+ 1 2)", L"3"},
    {L"(+ 1 2.5)", L"3.5"},
    {L"(- 5)", L"-5"},
    {L"(- 10 1 2)", L"7"},
    {L"(* 2 3 4)", L"24"},
    {L"(/ 7 2)", L"3"},
    {L"(/ 7 2.0)", L"3.5"},
    {L"(/ 1 0)", L"; error: divide by zero"},
    {L"(+ 1 \"a\")", L"; error: bad argument type: numberp: \"a\""},
    {L"(+ 2147483647 1)", L"-2147483648"},  // 32-bit integers wrap
    {L"(rem 7 3)", L"1"},
    {L"(1+ 1.5)", L"2.5"},
    {L"(abs -4)", L"4"},
    {L"(fix 2.7)", L"2"},
    {L"(float 3)", L"3.0"},
    {L"(max 1 2.0)", L"2.0"},
    {L"(min 3 1)", L"1"},
    {L"(sqrt 16)", L"4.0"},
    {L"(sqrt -1)", L"; error: function undefined for argument: -1"},
    {L"(expt 2 10)", L"1024"},
    {L"(logand 7 12)", L"4"},
    {L"(= 1 1.0)", L"T"},
    {L"(< 1 2 3)", L"T"},
    {L"(> 1 2)", L"nil"},
    {L"(/= 1 1)", L"nil"},
    {L"(< \"a\" \"b\")", L"T"},
    {L"(zerop 0.0)", L"T"},
    {L"(itoa 42)", L"\"42\""},
    {L"(itoa 1.5)", L"; error: bad argument type: fixnump: 1.5"},
    {L"(atoi \"12abc\")", L"12"},
    {L"(atoi \"abc\")", L"0"},
    {L"(atoi 5)", L"; error: bad argument type: stringp 5"},
    {L"(atof \"2.5\")", L"2.5"},
    {L"(rtos 17.5 2 2)", L"\"17.50\""},
    {L"(rtos 17.5)", L"\"17.5000\""},  // LUNITS 2, LUPREC 4
    {L"(rtos 17.5 9)", L"; error: bad argument value: 9"},
    {L"(rtos 1e40 2 1)", L"\"10000000000000000303786028427003666890752.0\""},  // whole, not cut to 31 characters
    {L"(rtos \"a\")", L"; error: bad argument type: numberp: \"a\""},
    {L"(angtos pi 0 0)", L"\"180\""},
    {L"(strcat \"a\" \"b\" \"c\")", L"\"abc\""},
    {L"(strcat \"a\" 1)", L"; error: bad argument type: stringp 1"},
    {L"(strcat \"a\" nil)", L"; error: bad argument type: stringp nil"},
    {L"(strlen \"abc\")", L"3"},
    {L"(substr \"abcde\" 2 3)", L"\"bcd\""},
    {L"(substr \"abc\" 5)", L"\"\""},
    {L"(strcase \"abc\")", L"\"ABC\""},
    {L"(strcase \"ABC\" t)", L"\"abc\""},
    {L"(chr 65)", L"\"A\""},
    {L"(ascii \"A\")", L"65"},
    {L"(wcmatch \"WALL2S\" \"WALL*\")", L"T"},
    {L"(read \"(1 b)\")", L"(1 B)"},
    {L"(distance '(0 0) '(3 4))", L"5.0"},
    {L"(angle '(0 0) '(0 1))", L"1.5708"},
    {L"(polar '(1 1 0) 0 2)", L"(3.0 1.0 0.0)"},
    {L"(princ)", L""},
    {L"(prin1 \"a\")", L"\"a\""},
};

// Integers are 32 bits: arithmetic wraps, but a whole number that comes from text or a real is never wrapped.
const Row kIntegerRange[] = {
    {L"2147483647", L"2147483647"},
    {L"2147483648", L"2.14748e+09"},  // a literal beyond the integers reads as a real
    {L"-99999999999", L"-1e+11"},
    {L"(itoa 99999999999)", L"; error: bad argument type: fixnump: 1e+11"},
    {L"(1+ 2147483647)", L"-2147483648"},
    {L"(fix 2147483647.9)", L"2147483647"},
    {L"(fix 3e9)", L"3e+09"},  // beyond the integers: the truncated real
    {L"(fix -1e20)", L"-1e+20"},
    {L"(type (fix 3e9))", L"REAL"},
    {L"(atoi \"99999999999\")", L"2147483647"},  // the nearest integer
    {L"(atoi \"-99999999999x\")", L"-2147483648"},
    {L"(atof \"99999999999\")", L"1e+11"},
};

TEST(LispBuiltins, ListsControlNumbersAndTexts) {
    edtest::Session s;
    Check(kLists, std::size(kLists));
    Check(kControl, std::size(kControl));
    Check(kNumbersAndTexts, std::size(kNumbersAndTexts));
    Check(kIntegerRange, std::size(kIntegerRange));
    // princ prints a text as it stands, prin1 as LISP reads it, print on a line of its own.
    qx::clear_transcript();
    // The doubled backslash leaves \n for the LISP reader, which turns it into a line break. The
    // value returned is ignored, because the printing itself is what counts here.
    evaluate_text(L"(princ \"a\\nb\") (prin1 \"c\\n\") (print 1)");
    // princ gives a, a real line break and b. prin1 adds the quotes and writes the break as \n
    // again. print puts a line break before its 1 and a space after it.
    EXPECT_EQ(s.transcript(), L"a\nb\"c\\n\"\n1 ");
}

// Two WALL lines, a circle on layer 0.
struct LispDrawing : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so each one starts with its own session. The
    // script is empty because these tests call the evaluator directly and answer no prompts.
    edtest::Session s{L""};
    void SetUp() override {
        // The order of creation is part of the expected results: this line is what entnext finds
        // first, and the circle made last is what entlast finds.
        edtest::Line(0, 0, 10, 0);
        // The list is pairs of group code and value, ended by a plain 0, which is why group 0
        // itself is written RTDXF0. The temporary arrays live until the whole statement ends, so
        // their pointers are still good while Make runs.
        edtest::Make(acutBuildList(RTDXF0, L"LINE", 8, L"WALL", 10, std::array<double, 3>{0, 5, 0}.data(), 11,
                                   std::array<double, 3>{10, 5, 0}.data(), 0));
        // At y 9 this line lies outside the window from (-1,-1) to (11,6), so the "W" selection in
        // kDrawing finds two lines of the three.
        edtest::Make(acutBuildList(RTDXF0, L"LINE", 8, L"WALL", 10, std::array<double, 3>{0, 9, 0}.data(), 11,
                                   std::array<double, 3>{10, 9, 0}.data(), 0));
        // With radius 1 the circle spans x 19 to 21 and y -1 to 1. The crossing box from (19,-0.5)
        // to (25,0.5) cuts it without enclosing it and is far from the lines, which end at x 10.
        const ads_point centre = {20, 0, 0};
        // The radius must be written 1.0: the arguments are variadic, so an int 1 would not be
        // converted to the double that group 40 is read as.
        edtest::Make(acutBuildList(RTDXF0, L"CIRCLE", 10, centre, 40, 1.0, 0));
    }
};

// The counts follow from the four entities of SetUp: the OR filter finds three lines and one
// circle, and ssadd brings the two WALL lines to 3 with the circle. Adding an entity there changes
// several rows.
const Row kDrawing[] = {
    {L"(cdr (assoc 0 (entget (entlast))))", L"\"CIRCLE\""},
    {L"(cdr (assoc 0 (entget (entnext))))", L"\"LINE\""},
    {L"(entnext (entlast))", L"nil"},
    {L"(cadr (assoc 10 (entget (entnext (entnext)))))", L"0.0"},
    {L"(entget nil)", L"; error: bad argument type: lentityp nil"},
    {L"(sslength (ssget \"X\" '((8 . \"WALL\"))))", L"2"},
    {L"(ssget \"X\" '((8 . \"NONE\")))", L"nil"},
    {L"(sslength (ssget \"X\" '((-4 . \"<OR\") (0 . \"LINE\") (0 . \"CIRCLE\") (-4 . \"OR>\"))))", L"4"},
    {L"(cdr (assoc 8 (entget (ssname (ssget \"X\" '((0 . \"CIRCLE\"))) 0))))", L"\"0\""},
    {L"(ssname (ssget \"X\") 9)", L"nil"},
    {L"(ssname nil 0)", L"; error: bad argument type: lselsetp nil"},
    {L"(sslength (ssget \"W\" '(-1 -1) '(11 6)))", L"2"},
    {L"(sslength (ssget \"C\" '(19 -0.5) '(25 0.5)))", L"1"},
    {L"(ssget \"X\" '((8 . 5)))", L"; error: bad DXF group: (8 . 5)"},
    {L"(ssmemb (entlast) (ssget \"X\" '((8 . \"WALL\"))))", L"nil"},
    {L"(sslength (ssadd (entlast) (ssget \"X\" '((8 . \"WALL\")))))", L"3"},
    {L"(cdr (assoc 2 (tblsearch \"LAYER\" \"WALL\")))", L"\"WALL\""},
    {L"(tblsearch \"LAYER\" \"NONE\")", L"nil"},
    {L"(handent \"FFFF\")", L"nil"},
    {L"(getvar \"CLAYER\")", L"\"0\""},
    {L"(trans '(1 2 0) 0 1)", L"(1.0 2.0 0.0)"},
};

TEST_F(LispDrawing, EntitiesSelectionSetsAndTables) { Check(kDrawing, std::size(kDrawing)); }

// entmod replaces groups and answers the list, entmake makes an entity, both answer nil when the host refuses;
// extended data goes both ways as (-3 ("APP" ...)).
TEST_F(LispDrawing, EntmodEntmakeAndExtendedData) {
    // Only the last expression's value comes back, so the radius is read from the drawing again
    // and not from the list e. subst swaps the whole (40 . 1.0) pair and leaves the entity name in
    // e, by which entmod finds the circle.
    EXPECT_EQ(evaluate_text(L"(setq e (entget (entlast))) (entmod (subst (cons 40 2.5) (assoc 40 e) e)) "
                            L"(cdr (assoc 40 (entget (entlast))))"),
              L"2.5");
    // Without a -1 group the list names no entity to change.
    EXPECT_EQ(evaluate_text(L"(entmod '((0 . \"LINE\")))"), L"nil");
    EXPECT_EQ(evaluate_text(L"(entmake '((0 . \"POINT\") (10 1.0 2.0 0.0))) (cdr (assoc 0 (entget (entlast))))"),
              L"\"POINT\"");
    // A line without its end points is refused and adds nothing, so the POINT made above stays the
    // last entity for the steps below.
    EXPECT_EQ(evaluate_text(L"(entmake '((0 . \"LINE\")))"), L"nil");
    // Extended data can be attached only under a registered application name, so the test stops
    // here if that fails.
    ASSERT_EQ(acdbRegApp(L"QXT"), RTNORM);
    // entget returns extended data only for the applications named in its second argument, hence
    // the '("QXT") when reading back.
    EXPECT_EQ(evaluate_text(L"(entmod (append (entget (entlast)) '((-3 (\"QXT\" (1000 . \"a\") (1070 . 3))))))"
                            L"(assoc -3 (entget (entlast) '(\"QXT\")))"),
              L"(-3 (\"QXT\" (1000 . \"a\") (1070 . 3)))");
    // With the POINT deleted, the last entity is the circle again, which also shows that the
    // refused LINE left nothing behind.
    EXPECT_EQ(evaluate_text(L"(entdel (entlast)) (cdr (assoc 0 (entget (entlast))))"), L"\"CIRCLE\"");
}

// entsel and the get functions read the user's answers; Escape cancels the expression with the host's error.
TEST(LispInput, EntselAndGetFunctions) {
    // Each call below takes the next line of this script, the empty one being Enter. Adding,
    // dropping or moving a call shifts the answers of those after it.
    edtest::Session s(L"5,0\n20,20\n3,4\n\n2.5\nDoor\n<esc>\n");
    // The first answer, 5,0, lies on this line, and the second, 20,20, is away from it and so
    // picks nothing.
    edtest::Line(0, 0, 10, 0);
    EXPECT_EQ(evaluate_text(L"(cdr (assoc 0 (entget (car (entsel)))))"), L"\"LINE\"");
    EXPECT_EQ(evaluate_text(L"(entsel \"\\nPick: \")"), L"nil");  // a miss
    EXPECT_EQ(evaluate_text(L"(getpoint \"\\nPoint: \")"), L"(3.0 4.0 0.0)");
    EXPECT_EQ(evaluate_text(L"(getreal)"), L"nil");  // Enter
    // A typed number is taken as the distance itself, even though a base point is given.
    EXPECT_EQ(evaluate_text(L"(getdist '(0 0 0))"), L"2.5");
    EXPECT_EQ(evaluate_text(L"(initget \"Door Window\") (getkword \"\\nKind [Door/Window]: \")"), L"\"Door\"");
    EXPECT_EQ(evaluate_text(L"(getint)"), L"; error: Function cancelled");
    EXPECT_NE(s.transcript().find(L"Pick: 20,20"), std::wstring::npos) << s.transcript();
}

// A command defined in LISP runs by its name, over several script lines, and Enter runs it again; a LISP file
// loads its functions.
TEST(LispCommands, DefinedCommandsAndFiles) {
    // The c: prefix is what makes BOX a command. polar goes 2 units at 0.5 radians, so from (1,1)
    // the opposite corner is near (2.76,1.96) and the rectangle has both width and height. The
    // closing (princ) keeps a result from being printed.
    const std::string file = qxrun::Write("box.lsp",
                                          "(defun c:box (/ p)\n  (setq p (getpoint))\n"
                                          "  (command \"_rectang\" p (polar p 0.5 2))\n  (princ))\n");
    // The script loads the file and starts BOX, and 1,1 answers its getpoint. The empty line
    // repeats BOX, and 5,1 answers the second run. The second load has a fallback value, and the
    // defun is split over two lines.
    edtest::Session s(L"(load \"" + qx::name_from_bytes(file) +
                      L"\")\nBOX\n1,1\n\n5,1\n(load \"nowhere\")\n"
                      L"(load \"nowhere\" 'missing)\n(defun twice (x)\n  (* 2 x))\n(twice 4)\n");
    s.run();
    // Each run of BOX leaves one lightweight polyline, so two of them show that Enter repeated the
    // command.
    EXPECT_EQ(edtest::Types(s.db()), (std::vector<std::wstring>{L"LWPOLYLINE", L"LWPOLYLINE"})) << s.transcript();
    EXPECT_NE(s.transcript().find(L"; error: LOAD failed: \"nowhere\""), std::wstring::npos);
    // Given a second argument, a failed load returns it instead of raising the error, here as the
    // symbol in capitals.
    EXPECT_NE(s.transcript().find(L"\nMISSING"), std::wstring::npos);
    // While one parenthesis is open the prompt is (_> and a space; the other two spaces are the
    // script line's own indent. The function's name is printed only once the defun is closed.
    EXPECT_NE(s.transcript().find(L"(_>   (* 2 x))\nTWICE\nCommand: (twice 4)\n8"), std::wstring::npos)
        << s.transcript();
}

// Selection sets LISP makes are freed once nothing holds them: a script may call ssget more often than sets can be
// open at once, while a set kept in a symbol stays.
TEST_F(LispDrawing, SelectionSetsNoLongerHeldAreFreed) {
    // The symbol holds this set through the whole test. Its printed form is saved to show that
    // reading the symbol yields the same set.
    const std::wstring kept = evaluate_text(L"(setq kept (ssget \"X\"))");
    EXPECT_EQ(evaluate_text(L"kept"), kept);
    // Nothing holds the set once its length is taken. The assertion ends the test at the first
    // failing round, so one leak isn't reported hundreds of times.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(evaluate_text(L"(sslength (ssget \"X\"))"), L"4") << i;
    // The kept set still has its four entities, so the freeing during the loop passed it by.
    EXPECT_EQ(evaluate_text(L"(sslength kept)"), L"4");
}

}  // namespace
