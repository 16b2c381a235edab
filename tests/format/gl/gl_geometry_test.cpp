// Curve points, glyph outlines parsed and flattened, and text laid out from the font's outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "format/gl/gl_text.h"
#include "gl_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<GLVector> CurvePoints(GLCurve& curve) {
    curve.GetExtents();
    return std::vector<GLVector>(curve.points.data, curve.points.data + curve.points.count);
}

GLVector OnCircle(double angle) { return GLVector(std::cos(angle), std::sin(angle), 0); }

}  // namespace

TEST(GLArc, PointsRunInItsDirection) {
    GLArc arc;
    arc.radius = 1;
    arc.end_angle = kPi / 2;
    arc.point_count = 3;
    std::vector<GLVector> p = CurvePoints(arc);
    ASSERT_EQ(p.size(), 3u);
    ExpectNear(p[0], OnCircle(0));
    ExpectNear(p[1], OnCircle(kPi / 4));
    ExpectNear(p[2], OnCircle(kPi / 2));

    GLArc clockwise;  // the same arc clockwise runs the long way, down through -3pi/4
    clockwise.radius = 1;
    clockwise.end_angle = kPi / 2;
    clockwise.point_count = 3;
    clockwise.direction = kGLClockwise;
    p = CurvePoints(clockwise);
    ExpectNear(p[1], OnCircle(-3 * kPi / 4));
    ExpectNear(p[2], OnCircle(-3 * kPi / 2));

    GLArc through_zero;
    through_zero.radius = 1;
    through_zero.start_angle = 3 * kPi / 2;
    through_zero.end_angle = kPi / 2;
    through_zero.point_count = 3;
    p = CurvePoints(through_zero);
    ExpectNear(p[1], OnCircle(0));
}

TEST(GLCircle, StartsOnTheXAxisOfItsPlaneAndNeedsANormal) {
    GLCircle circle;
    circle.centre.Set(1, 2, 3);
    circle.radius = 2;
    EXPECT_TRUE(circle.GetExtents().IsEmpty());  // no normal yet
    circle.normal = kGLAxisZ;
    const std::vector<GLVector> p = CurvePoints(circle);
    ASSERT_EQ(p.size(), 64u);
    ExpectNear(p[0], GLVector(3, 2, 3));
    ExpectNear(p[16], GLVector(1, 4, 3));
    GLCircle no_count;
    no_count.normal = kGLAxisZ;
    no_count.radius = 1;
    no_count.point_count = 0;
    EXPECT_EQ(CurvePoints(no_count).size(), 32u);

    GLMatrix up;
    up.SetTranslation(GLVector(0, 0, 10));
    circle.Transform(up);  // moves the computed points, not the centre
    EXPECT_DOUBLE_EQ(circle.points[0].z, 13);
    EXPECT_DOUBLE_EQ(circle.centre.z, 3);
}

TEST(GLEllipse, FollowsItsMajorAxisAndRatio) {
    GLEllipse ellipse;
    ellipse.major_axis.Set(0, 2, 0);
    ellipse.ratio = 0.5;
    ellipse.point_count = 5;
    const std::vector<GLVector> p = CurvePoints(ellipse);
    ASSERT_EQ(p.size(), 5u);
    ExpectNear(p[0], GLVector(0, 2, 0));
    ExpectNear(p[1], GLVector(-1, 0, 0));  // a quarter on: the minor radius 1 along normal x major
    ExpectNear(p[4], GLVector(0, 2, 0));
}

namespace {

POINTFX Fx(double x, double y) {
    POINTFX p;
    const auto fx = static_cast<int32_t>(std::lround(x * 65536)), fy = static_cast<int32_t>(std::lround(y * 65536));
    p.x = {static_cast<WORD>(fx & 0xFFFF), static_cast<short>(fx >> 16)};
    p.y = {static_cast<WORD>(fy & 0xFFFF), static_cast<short>(fy >> 16)};
    return p;
}

void Put(std::vector<unsigned char>& out, const void* data, size_t size) {
    const std::size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}

// One contour in the native form: the start point, then records of a type and their points.
std::vector<unsigned char> Contour(POINTFX start, const std::vector<std::pair<WORD, std::vector<POINTFX>>>& records) {
    std::vector<unsigned char> out;
    TTPOLYGONHEADER header{0, TT_POLYGON_TYPE, start};
    Put(out, &header, sizeof header);
    for (const auto& [type, points] : records) {
        const WORD head[2] = {type, static_cast<WORD>(points.size())};
        Put(out, head, sizeof head);
        Put(out, points.data(), points.size() * sizeof(POINTFX));
    }
    const auto cb = static_cast<uint32_t>(out.size());
    std::memcpy(out.data(), &cb, 4);
    return out;
}

std::vector<GLVector> Parsed(const std::vector<unsigned char>& buffer, int contour = 0) {
    GLArray<GLContour*> list(0, 10);
    GLTextStyle::ParseOutline(buffer.data(), static_cast<uint32_t>(buffer.size()), list);
    std::vector<GLVector> points;
    if (contour < list.count) {
        points.assign(list[contour]->points.data, list[contour]->points.data + list[contour]->points.count);
    }
    for (int i = 0; i < list.count; ++i) delete list[i];
    return points;
}

}  // namespace

TEST(ParseOutline, LineRecordsGiveTheirPointsAndTheStartAgain) {
    const auto buffer = Contour(Fx(0, 0), {{TT_PRIM_LINE, {Fx(10.5, 0), Fx(10.5, 20)}}, {TT_PRIM_LINE, {Fx(0, 20)}}});
    EXPECT_EQ(Parsed(buffer), (std::vector<GLVector>{GLVector(0, 0, 0), GLVector(10.5, 0, 0), GLVector(10.5, 20, 0),
                                                     GLVector(0, 20, 0), GLVector(0, 0, 0)}));
}

// A spline from (0,0) through control (100,200) to (200,0) gives its midpoint (100,100) and its end, in whole units;
// a second control point makes the midpoint of the two controls an end on the way.
TEST(ParseOutline, SplinesAreFlattenedTwoPointsPerControl) {
    EXPECT_EQ(
        Parsed(Contour(Fx(0, 0), {{TT_PRIM_QSPLINE, {Fx(100, 200), Fx(200, 0)}}})),
        (std::vector<GLVector>{GLVector(0, 0, 0), GLVector(100, 100, 0), GLVector(200, 0, 0), GLVector(0, 0, 0)}));
    const std::vector<GLVector> two =
        Parsed(Contour(Fx(0, 0), {{TT_PRIM_QSPLINE, {Fx(0, 100), Fx(100, 100), Fx(100, 0)}}}));
    ASSERT_EQ(two.size(), 6u);
    EXPECT_EQ(two[2], GLVector(50, 100, 0));  // the implied on-curve point between the controls
    EXPECT_EQ(two[4], GLVector(100, 0, 0));
    // A spline after a line starts where the line ended.
    const std::vector<GLVector> after =
        Parsed(Contour(Fx(0, 0), {{TT_PRIM_LINE, {Fx(0, 100)}}, {TT_PRIM_QSPLINE, {Fx(100, 100), Fx(100, 0)}}}));
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[2], GLVector(75, 75, 0));
}

TEST(ParseOutline, DamagedBuffersStopTheParse) {
    std::vector<unsigned char> buffer = Contour(Fx(0, 0), {{TT_PRIM_LINE, {Fx(1, 0), Fx(1, 1)}}});
    std::vector<unsigned char> cut(buffer.begin(), buffer.end() - 4);
    EXPECT_TRUE(Parsed(cut).empty());  // the header claims more bytes than there are
    std::vector<unsigned char> other = buffer;
    other[4] = 25;  // another header type is skipped
    const std::vector<unsigned char> both = [&] {
        std::vector<unsigned char> b = other;
        b.insert(b.end(), buffer.begin(), buffer.end());
        return b;
    }();
    EXPECT_EQ(Parsed(both).size(), 4u);
    std::vector<unsigned char> overlong = buffer;
    overlong[sizeof(TTPOLYGONHEADER) + 2] = 200;  // a record of more points than its contour holds
    EXPECT_EQ(Parsed(overlong), (std::vector<GLVector>{GLVector(0, 0, 0), GLVector(0, 0, 0)}));
}

namespace {

class TextTest : public GLLibraryTest {
protected:
    TextTest() {
        scene_.text_styles.Add(new GLTextStyle);
        text_ = new GLText;
        text_->SetOwner(&scene_);
        scene_.entities.Add(text_);
    }
    GLTextStyle& style() { return *scene_.GetTextStyle(0); }
    GLScene scene_;
    GLText* text_;
};

}  // namespace

// The letter A of height 2 at (10, 20): its glyph scaled by 2/10000 from the outline, standing on the base line at
// the position, its contours closed.
TEST_F(TextTest, GlyphIsScaledToTheHeightAtThePosition) {
    text_->SetText(L"A");
    text_->height = 2;
    text_->position.Set(10, 20, 0);
    const GLExtents box = text_->GetExtents();
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_NEAR(box.minimum.y, 20, 0.01);
    EXPECT_NEAR(box.minimum.x, 10, 0.05);
    EXPECT_GT(box.maximum.y, 21);
    EXPECT_LT(box.maximum.y, 22);
    EXPECT_EQ(box.minimum.z, 0);
    ASSERT_NE(style().contours['A'], nullptr);
    ASSERT_GE(style().contours['A']->count, 2);  // the outline and the counter
    for (int i = 0; i < style().contours['A']->count; ++i) {
        const GLPointArray& p = (*style().contours['A'])[i]->points;
        EXPECT_EQ(p[0], p[p.count - 1]);
    }
    const double cell_height = style().metrics.tmHeight;
    EXPECT_NEAR(cell_height, GLTextStyle::kFontHeight, 1);
    const GLYPHMETRICS& m = *style().glyph_metrics['A'];
    EXPECT_NEAR(box.maximum.x - box.minimum.x, m.gmBlackBoxX * 2.0 / 10000, 0.01);
}

TEST_F(TextTest, LinesStepDownByTheHeightAndTheScaledLeading) {
    text_->SetText(L"l\nl");
    ASSERT_EQ(text_->lines.size(), 2u);
    text_->GetExtents();
    ASSERT_EQ(text_->character_count, 2);
    auto lowest = [](const GLFacesArray& faces) {
        double y = 1e9;
        for (int i = 0; i < faces.count; ++i) {
            for (int k = 0; k < faces[i]->points.count; ++k) y = std::min(y, faces[i]->points[k].y);
        }
        return y;
    };
    const double step = 1 + style().metrics.tmExternalLeading * 1.0 / 10000;
    EXPECT_NEAR(lowest(*text_->characters[0]) - lowest(*text_->characters[1]), step, 1e-9);
}

// A character used twice is tessellated once in the style and copied, moved by the advance.
TEST_F(TextTest, RepeatedCharactersShareOneTessellation) {
    text_->SetText(L"oo");
    text_->GetExtents();
    GLFacesArray* cached = style().faces['o'];
    ASSERT_NE(cached, nullptr);
    const GLFacesArray& first = *text_->characters[0];
    const GLFacesArray& second = *text_->characters[1];
    ASSERT_EQ(first.count, cached->count);
    ASSERT_EQ(second.count, cached->count);
    const double advance = style().glyph_metrics['o']->gmCellIncX / 10000.0;
    EXPECT_GT(advance, 0);
    EXPECT_NEAR(second[0]->points[0].x - first[0]->points[0].x, advance, 1e-9);
    EXPECT_EQ(style().faces['o'], cached);
}

TEST_F(TextTest, TextSplitsIntoLinesAndNeedsAStyle) {
    text_->SetText(L"ab\n");
    EXPECT_EQ(text_->lines, (std::vector<std::string>{"ab", ""}));
    text_->SetText(L"");
    EXPECT_EQ(text_->lines, std::vector<std::string>{""});
    text_->SetText(nullptr);
    EXPECT_TRUE(text_->lines.empty());
    GLText orphan(L"no owner");
    EXPECT_TRUE(orphan.GetExtents().IsEmpty());
    text_->SetText(L"x");
    text_->text_style = 1;  // no such style: an exception from the lookup past the end is not raised at the end
    EXPECT_TRUE(text_->GetExtents().IsEmpty());
}

// A rotated text in a tilted plane keeps its size: the layout turns about the position into the text's plane.
TEST_F(TextTest, RotationAndNormalTurnTheTextAboutItsPosition) {
    text_->SetText(L"-");
    text_->height = 10;
    text_->GetExtents();
    const GLExtents flat = text_->GetExtents();
    GLText turned(L"-");
    turned.SetOwner(&scene_);
    turned.height = 10;
    turned.angle = std::numbers::pi / 2;
    turned.normal.Set(1, 0, 0);
    const GLExtents box = turned.GetExtents();
    EXPECT_NEAR(box.maximum.x - box.minimum.x, 0, 1e-9);  // in the plane x = 0
    EXPECT_NEAR(box.maximum.y - box.minimum.y, flat.maximum.y - flat.minimum.y, 1e-6);
    EXPECT_NEAR(box.maximum.z - box.minimum.z, flat.maximum.x - flat.minimum.x, 1e-6);
}
