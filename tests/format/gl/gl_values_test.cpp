// Arrays, vectors, matrices, boxes, streams and records: the edge cases, the record sizes and a scene written to a
// memory stream and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "format/gl/gl_solids.h"
#include "format/gl/gl_text.h"
#include "gl_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

TEST(GLArray, GrowsByItsStepAndKeepsOrder) {
    GLArray<int32_t> a(10, 10);
    for (int i = 0; i < 10; ++i) a.Add(i);
    a.InsertAt(0, 99);
    EXPECT_EQ(a.capacity, 20);
    ASSERT_EQ(a.count, 11);
    EXPECT_EQ(a[0], 99);
    EXPECT_EQ(a[10], 9);

    GLPointArray points(0, 10);
    points.SetCount(3);
    EXPECT_EQ(points.capacity, 10);
    EXPECT_EQ(points[2], GLVector());
    points.SetCapacity(2);
    EXPECT_EQ(points.count, 2);
    GLPointArray copy(0, 10);
    copy = points;
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.capacity, 2);
}

TEST(GLVector, OperationsByTable) {
    GLVector out;
    GLVector(0, 0, 1).Perpendicular(out);
    EXPECT_EQ(out, GLVector(1, 0, 0));
    GLVector(1, 0, 0).Perpendicular(out);
    EXPECT_EQ(out, GLVector(0, 1, 0));
    EXPECT_NEAR(kGLAxisX.FullAngleTo(kGLAxisY, kGLAxisZ), kPi / 2, 1e-12);
    EXPECT_NEAR(kGLAxisX.FullAngleTo(kGLAxisY, GLVector(0, 0, -1)), 3 * kPi / 2, 1e-12);
    EXPECT_EQ(kGLAxisX.Cross(kGLAxisY), kGLAxisZ);
    EXPECT_DOUBLE_EQ(GLVector(3, 4, 12).Length(), 13);
    EXPECT_NEAR(GLVector(1, 1, 0).AngleTo(GLVector(1, 1, 0)), 0, 1e-7);  // rounding never leaves acos' range
}

TEST(GLMatrix, RotationsAndProducts) {
    GLMatrix m;
    m.SetRotationZ(kPi / 2);
    GLVector p(1, 0, 0);
    p.TransformPoint(m);
    ExpectNear(p, GLVector(0, 1, 0));
    GLMatrix shift;
    shift.SetTranslation(GLVector(5, 0, 0));
    m.PreMultiply(shift);  // rotate, then shift
    p.Set(1, 0, 0);
    p.TransformPoint(m);
    ExpectNear(p, GLVector(5, 1, 0));
    GLVector d(1, 0, 0);
    d.TransformDirection(m);
    ExpectNear(d, GLVector(0, 1, 0));
}

// For orthonormal right-handed frames a point (a, b, c) of the source frame lands on target origin + aX + bY + cZ.
TEST(GLMatrix, FrameToFrameCarriesFrameCoordinates) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-1, 1);
    auto frame = [&](GLVector& x, GLVector& y, GLVector& z) {
        z.Set(u(random), u(random), u(random));
        z.Normalize();
        z.Perpendicular(x);
        y = z.Cross(x);
    };
    for (int trial = 0; trial < 50; ++trial) {
        GLVector sx, sy, sz, tx, ty, tz;
        frame(sx, sy, sz);
        frame(tx, ty, tz);
        const GLVector so(u(random), u(random), u(random)), to(u(random), u(random), u(random));
        const double a = u(random), b = u(random), c = u(random);
        GLVector p(so.x + a * sx.x + b * sy.x + c * sz.x, so.y + a * sx.y + b * sy.y + c * sz.y,
                   so.z + a * sx.z + b * sy.z + c * sz.z);
        p.TransformPoint(GLMatrix::FrameToFrame(so, sx, sy, sz, to, tx, ty, tz));
        ExpectNear(p,
                   GLVector(to.x + a * tx.x + b * ty.x + c * tz.x, to.y + a * tx.y + b * ty.y + c * tz.y,
                            to.z + a * tx.z + b * ty.z + c * tz.z),
                   1e-9);
    }
    // Zero axes give a pure translation.
    GLVector q(1, 2, 3);
    q.TransformPoint(GLMatrix::FromWorld(GLVector(10, 0, 0), GLVector(), GLVector(), GLVector()));
    ExpectNear(q, GLVector(11, 2, 3));
}

TEST(GLExtents, FirstPointSetsBothCorners) {
    GLExtents box;
    EXPECT_TRUE(box.IsEmpty());
    box.AddPoint(GLVector(1, 2, 3));
    EXPECT_EQ(box.minimum, GLVector(1, 2, 3));
    EXPECT_EQ(box.maximum, GLVector(1, 2, 3));
    box.AddExtents(GLExtents());
    EXPECT_EQ(box.maximum, GLVector(1, 2, 3));
}

TEST(GLStream, RefusesWithoutBufferAndBeyondItsEnd) {
    GLStream none(nullptr, 100);
    int32_t v = 5;
    EXPECT_FALSE(none.WriteInt(v));
    EXPECT_FALSE(none.ReadInt(v));
    EXPECT_EQ(none.GetPosition(), 0u);
    unsigned char buffer[6];
    GLStream small(buffer, sizeof buffer);
    EXPECT_TRUE(small.WriteInt(0x01020304));
    EXPECT_EQ(buffer[0], 0x04);  // little-endian
    EXPECT_FALSE(small.WriteDouble(1.0));
    EXPECT_EQ(small.GetPosition(), 4u);
}

struct PathCase {
    const wchar_t* path;
    int size;
    const wchar_t* name;
    int answer;
};

TEST(GetFileNameFromPath, Cases) {
    const PathCase cases[] = {
        {L"C:\\Program Files\\host\\ACAD.EXE", 260, L"ACAD.EXE", 30},
        {L"/opt/modules/format.crx", 260, L"format.crx", 23},
        {L"format.crx", 260, L"format.crx", 10},
        {L"C:\\modules\\", 260, L"", 11},
        {L"C:\\modules\\format.crx", 4, L"for", 14},  // cut to size - 1 characters
    };
    for (const PathCase& c : cases) {
        wchar_t out[260] = L"sentinel";
        EXPECT_EQ(GetFileNameFromPath(c.path, out, c.size), c.answer) << c.path;
        EXPECT_EQ(std::wstring(out), c.name) << c.path;
    }
    wchar_t out[8] = L"keep";
    EXPECT_EQ(GetFileNameFromPath(nullptr, out, 8), 0);
    EXPECT_EQ(std::wstring(out), L"");
    EXPECT_EQ(GetFileNameFromPath(L"a\\b", nullptr, 8), 0);
}

TEST(ToNarrow, ConvertsToTheAnsiCodePage) {
    char out[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(ToNarrow(out, L"Zeď č", sizeof out, CP_ACP), out);
    EXPECT_EQ(std::string(out), "Ze\xEF \xE8");  // Windows-1250
    EXPECT_EQ(ToNarrow(out, nullptr, sizeof out, CP_ACP), nullptr);
    EXPECT_EQ(ToNarrow(out, L"too long for four", 4, CP_ACP), nullptr);
}

namespace {

std::vector<unsigned char> Record(GLEntity& entity) {
    std::vector<unsigned char> buffer(4096);
    GLStream stream(buffer.data(), static_cast<uint32_t>(buffer.size()));
    entity.Write(stream);
    buffer.resize(stream.GetPosition());
    return buffer;
}

}  // namespace

TEST_F(GLLibraryTest, RecordSizes) {
    GLLine line;
    GLFace face;
    face.SetFaceNormal(kGLAxisZ);
    GLFace face_with_block;
    face_with_block.SetVertexNormals({kGLAxisZ, kGLAxisZ, kGLAxisZ});
    GLFace4 quad;
    quad.SetFaceNormal(kGLAxisZ);
    GLFace4 quad_with_block;
    quad_with_block.SetVertexNormals({kGLAxisZ, kGLAxisZ, kGLAxisZ, kGLAxisZ});
    GLArrow arrow;
    GLSelectPoint point;
    GLName name;
    GLTeaPot teapot;
    EXPECT_EQ(Record(line).size(), 56u);
    EXPECT_EQ(Record(face).size(), 109u);
    EXPECT_EQ(Record(face_with_block).size(), 157u);
    EXPECT_EQ(Record(quad).size(), 137u);
    EXPECT_EQ(Record(quad_with_block).size(), 209u);
    EXPECT_EQ(Record(arrow).size(), 45u);
    EXPECT_EQ(Record(point).size(), 28u);
    EXPECT_EQ(Record(name).size(), 4u);
    EXPECT_EQ(Record(teapot).size(), 32u);

    unsigned char buffer[256];
    GLStream stream(buffer, sizeof buffer);
    GLMaterial material;
    EXPECT_TRUE(material.Write(stream));
    EXPECT_EQ(stream.GetPosition(), 69u);
    GLOmniLight light;
    EXPECT_TRUE(light.Write(stream));
    EXPECT_EQ(stream.GetPosition(), 74u);
    GLCircle circle;
    EXPECT_FALSE(circle.Write(stream));
    GLCamera camera;
    EXPECT_FALSE(camera.Write(stream));
    EXPECT_EQ(stream.GetPosition(), 74u);
}

// A scene's entities and materials written to one memory stream, each behind its class name, come back through
// their class factories with the same records.
TEST_F(GLLibraryTest, SceneWrittenToAStreamReadsBackEqual) {
    GLScene scene;
    auto add = [&](GLEntity* e) { scene.entities.Add(e); };
    auto* line = new GLLine;
    line->start.Set(1, 2, 3);
    line->end.Set(-4, 5.5, 6);
    line->start_material = 2;
    line->end_material = 3;
    add(line);
    auto* face = new GLFace;
    face->vertices[1].Set(1, 0, 0);
    face->vertices[2].Set(0, 1, 0);
    face->SetVertexNormals({GLVector(0, 0, 1), GLVector(0, 0.6, 0.8), GLVector(0.6, 0, 0.8)});
    face->SetMaterial(1);
    add(face);
    auto* quad = new GLFace4;
    quad->vertices[2].Set(1, 1, 0);
    quad->SetFaceNormal(GLVector(0, 0, -1));
    add(quad);
    auto* arrow = new GLArrow;
    arrow->position.Set(3, 3, 0);
    arrow->size = 30;
    arrow->angle = 0.5;
    arrow->direction = 0;
    add(arrow);
    auto* point = new GLSelectPoint(4);
    point->position.Set(-1, -2, -3);
    point->material = 7;
    add(point);
    add(new GLName(12));
    add(new GLTeaPot(GLVector(1, 1, 1), 2.5, 1, 2));
    auto* mesh = new GLMesh;
    mesh->vertices = new GLPointArray(0, 10);
    mesh->normals = new GLPointArray(0, 10);
    mesh->indices = new GLUIntArray(0, 10);
    for (int i = 0; i < 4; ++i) {
        mesh->vertices->Add(GLVector(i % 2, i / 2, 0));
        mesh->normals->Add(kGLAxisZ);
        mesh->indices->Add(static_cast<uint32_t>(i));
    }
    mesh->strip_count = 1;
    mesh->pairs_per_strip = 2;
    mesh->material = 4;
    add(mesh);
    auto* shell = new GLPolygonArray;
    shell->vertices = new GLPointArray(0, 10);
    shell->indices = new GLUIntArray(0, 10);
    shell->vertices->Add(GLVector(9, 8, 7));
    shell->indices->Add(0);
    shell->index_count = 1;
    add(shell);
    scene.materials.materials = new GLObjectArray;
    auto* red = new GLMaterial;
    red->diffuse[0] = 1;
    red->shininess = 20;
    red->texture = new GLTexture;
    scene.materials.materials->Add(red);

    // Each object: its class name (length and characters), then its record.
    std::vector<unsigned char> buffer(1 << 16);
    GLStream out(buffer.data(), static_cast<uint32_t>(buffer.size()));
    auto write_name = [&](GLObject& o) {
        const std::wstring name = o.GetClass()->GetName();
        out.WriteInt(static_cast<int32_t>(name.size()));
        for (wchar_t c : name) out.WriteInt(static_cast<int32_t>(c));
    };
    for (int i = 0; i < scene.entities.GetCount(); ++i) {
        auto* e = static_cast<GLEntity*>(scene.entities.GetAt(i));
        write_name(*e);
        EXPECT_TRUE(e->Write(out));
    }
    write_name(*red);
    red->Write(out);
    const uint32_t written = out.GetPosition();

    GLStream in(buffer.data(), written);
    auto read_object = [&]() -> GLObject* {
        int32_t length = 0;
        in.ReadInt(length);
        std::wstring name;
        for (int i = 0; i < length; ++i) {
            int32_t c = 0;
            in.ReadInt(c);
            name += static_cast<wchar_t>(c);
        }
        GLClassHierarchy* hierarchy = GetGLClassHierarchy();
        for (int i = 0; i < hierarchy->classes.GetCount(); ++i) {
            auto* record = static_cast<GLClass*>(hierarchy->classes.GetAt(i));
            if (record->GetName() == name) return record->factory();
        }
        return nullptr;
    };
    GLScene copy;
    for (int i = 0; i < scene.entities.GetCount(); ++i) {
        auto* e = static_cast<GLEntity*>(read_object());
        ASSERT_NE(e, nullptr);
        copy.entities.Add(e);
        EXPECT_TRUE(e->Read(in));
    }
    auto* material = static_cast<GLMaterial*>(read_object());
    ASSERT_NE(material, nullptr);
    copy.materials.materials = new GLObjectArray;
    copy.materials.materials->Add(material);
    EXPECT_TRUE(material->Read(in));
    EXPECT_EQ(in.GetPosition(), written);

    for (int i = 0; i < scene.entities.GetCount(); ++i) {
        auto* original = static_cast<GLEntity*>(scene.entities.GetAt(i));
        auto* read = static_cast<GLEntity*>(copy.entities.GetAt(i));
        EXPECT_EQ(read->GetClass(), original->GetClass());
        EXPECT_EQ(Record(*read), Record(*original)) << std::wstring(original->GetClass()->GetName());
    }
    auto* read_line = static_cast<GLLine*>(copy.entities.GetAt(0));
    EXPECT_EQ(read_line->end, GLVector(-4, 5.5, 6));
    EXPECT_EQ(read_line->end_material, 3);
    auto* read_mesh = static_cast<GLMesh*>(copy.entities.GetAt(7));
    ASSERT_NE(read_mesh->vertices, nullptr);
    EXPECT_EQ((*read_mesh->vertices)[3], GLVector(1, 1, 0));  // points come back, not only their count
    EXPECT_EQ(read_mesh->third, nullptr);
    EXPECT_EQ(material->shininess, 20);
    EXPECT_NE(material->texture, nullptr);
}

TEST_F(GLLibraryTest, ShellRecordWithVerticesAndIndicesHasPresenceNine) {
    GLShell shell;
    shell.vertices = new GLPointArray(0, 10);
    shell.indices = new GLUIntArray(0, 10);
    const std::vector<unsigned char> record = Record(shell);
    ASSERT_GE(record.size(), 4u);
    EXPECT_EQ(record[0], 9);
}

// A damaged record with counts beyond the stream reads as empty arrays, never past the buffer.
TEST_F(GLLibraryTest, DamagedArrayCountsReadAsEmpty) {
    unsigned char buffer[16] = {};
    const int32_t presence = 1 | 8, huge = 0x7FFFFFFF;
    std::memcpy(buffer, &presence, 4);
    std::memcpy(buffer + 4, &huge, 4);
    GLStream in(buffer, sizeof buffer);
    GLShell shell;
    EXPECT_TRUE(shell.Read(in));
    ASSERT_NE(shell.vertices, nullptr);
    EXPECT_EQ(shell.vertices->count, 0);
}
