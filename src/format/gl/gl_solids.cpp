// Markers, names, the teapot entity, meshes and shells.
#include "format/gl/gl_solids.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "format/gl/gl_scene.h"

namespace {

double PixelSize(GLScene* scene) { return scene ? scene->GetPixelSize() : 1; }

void Vertex(const GLVector& p) { glVertex3d(p.x, p.y, p.z); }

void Normal(const GLVector& n) { glNormal3d(n.x, n.y, n.z); }

// Selects the entity's material and applies it: as colour in modes 0 and 1, as material of both faces in mode 2.
void ApplyByMode(int mode, int32_t material, GLMatLib& library) {
    library.SelectMaterial(material);
    if (mode == kGLDrawColourEdges || mode == kGLDrawColour) library.ApplyColour();
    if (mode == kGLDrawMaterial) library.ApplyMaterial(GL_FRONT_AND_BACK);
}

}  // namespace

void GLArrow::Points(GLVector (&out)[7]) const {
    const double length = PixelSize(owner) * size;
    const double h = length / 3, w = h / 2;
    const double t = direction == 1 ? 0 : length;
    const double s = direction == 1 ? 1 : -1;
    out[0].Set(t, 0, 0);
    out[1].Set(t + s * h, h, 0);
    out[2].Set(t + s * h, -h, 0);
    out[3].Set(t + s * h, w, 0);
    out[4].Set(t + s * h, -w, 0);
    out[5].Set(t + s * length, -w, 0);
    out[6].Set(t + s * length, w, 0);
    GLMatrix m;
    m.SetRotationZ(angle);
    m.PreMultiply(GLMatrix::FromWorld(position, x_axis, y_axis, z_axis));
    for (GLVector& p : out) p.TransformPoint(m);
}

void GLArrow::Draw(int, GLMatLib& library) {
    if (IsHidden()) return;
    GLFillState fill;
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    GLVector p[7];
    Points(p);
    glBegin(GL_TRIANGLES);
    library.SelectMaterial(material);
    library.ApplyColour();
    for (int i = 0; i < 3; ++i) Vertex(p[i]);
    glEnd();
    glBegin(GL_QUADS);
    library.SelectMaterial(material);
    library.ApplyColour();
    for (int i = 3; i < 7; ++i) Vertex(p[i]);
    glEnd();
    if (lighting) glEnable(GL_LIGHTING);
}

bool GLArrow::Write(GLStream& stream) {
    const bool base = GLEntity::Write(stream);
    position.Write(stream);
    stream.WriteInt(material);
    stream.WriteDouble(size);
    stream.WriteDouble(angle);
    stream.WriteByte(direction);
    return base;
}

bool GLArrow::Read(GLStream& stream) {
    const bool base = GLEntity::Read(stream);
    position.Read(stream);
    stream.ReadInt(material);
    stream.ReadDouble(size);
    stream.ReadDouble(angle);
    stream.ReadByte(direction);
    return base;
}

GLExtents GLArrow::GetExtents() {
    GLExtents box;
    if (IsHidden() || !counts_in_extents) return box;
    GLVector p[7];
    Points(p);
    for (const GLVector& v : p) box.AddPoint(v);
    return box;
}

double GLSelectPoint::HalfSize() const { return PixelSize(owner) * size / 2; }

void GLSelectPoint::Draw(int, GLMatLib& library) {
    GLLineState state(*this);
    const double d = HalfSize();
    const GLMatrix frame = Frame();
    auto put = [&](double x, double y) {
        GLVector p(x, y, 0);
        p.TransformPoint(frame);
        Vertex(p);
    };
    auto begin = [&](GLenum primitive) {
        glBegin(primitive);
        library.SelectMaterial(material);
        library.ApplyColour();
    };
    int corners = (shape >= 3 && shape <= 8) || shape == 32 ? shape : shape == 500 ? 3 : shape == 501 ? 32 : 0;
    if (corners > 0) {
        std::optional<GLFillState> fill;
        if (!IsHighlighted()) fill.emplace();
        begin(IsHighlighted() ? GL_LINE_LOOP : GL_POLYGON);
        for (int i = 0; i < corners; ++i) {
            const double a = i * 2 * std::numbers::pi / corners;
            put(d * std::cos(a), d * std::sin(a));
        }
        glEnd();
    } else if (shape == 502) {
        const double a = 2 * d, h = a / 3;
        begin(GL_LINES);
        put(0, -h / 2);
        put(0, h / 2);
        glEnd();
        begin(GL_LINE_LOOP);
        put(-a / 2, 2 * h);
        put(-a / 2, 3 * h);
        put(a / 2, 2 * h);
        glEnd();
    } else if (shape == 503) {
        begin(GL_LINE_STRIP);
        put(-d, d);
        put(0, 0);
        put(-d, -d);
        glEnd();
        begin(GL_LINE_STRIP);
        put(0, d);
        put(d, 0);
        put(0, -d);
        glEnd();
    } else {
        begin(GL_LINES);
        put(-d, -d);
        put(d, d);
        put(-d, d);
        put(d, -d);
        glEnd();
    }
}

bool GLSelectPoint::Write(GLStream& stream) {
    const bool base = GLEntity::Write(stream);
    position.Write(stream);
    stream.WriteInt(material);
    return base;
}

bool GLSelectPoint::Read(GLStream& stream) {
    const bool base = GLEntity::Read(stream);
    position.Read(stream);
    stream.ReadInt(material);
    return base;
}

GLExtents GLSelectPoint::GetExtents() {
    GLExtents box;
    if (IsHidden() || !counts_in_extents) return box;
    const double d = HalfSize();
    const GLMatrix frame = Frame();
    for (const auto& [x, y] : {std::pair{-d, -d}, {d, d}, {-d, d}, {d, -d}}) {
        GLVector p(x, y, 0);
        p.TransformPoint(frame);
        box.AddPoint(p);
    }
    return box;
}

void GLSelectPoint::Transform(const GLMatrix& m) {
    position.TransformPoint(m);
    x_axis.TransformDirection(m);
    y_axis.TransformDirection(m);
    z_axis.TransformDirection(m);
}

void GLTeaPot::Draw(int mode, GLMatLib& library) {
    const int32_t render_mode = owner ? owner->GetRenderMode() : 0;
    if (render_mode == 2 && mode == kGLDrawGeometry) return;
    glPushAttrib(GL_POLYGON_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT);
    if (render_mode == 2 && mode == kGLDrawColour) {
        glEnable(GL_LIGHTING);
        glShadeModel(GL_FLAT);
        mode = kGLDrawMaterial;
    }
    glFrontFace(GL_CW);
    library.SelectMaterial(front_material);
    if (mode == kGLDrawColourEdges || mode == kGLDrawColour) library.ApplyColour();
    if (mode == kGLDrawMaterial) {
        library.ApplyMaterial(GL_FRONT);
        library.SelectMaterial(back_material);
        library.ApplyMaterial(GL_BACK);
    }
    glPushMatrix();
    glTranslated(position.x, position.y, position.z);
    glRotated(90, 1, 0, 0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_AUTO_NORMAL);
    DrawTeapot(size, mode == kGLDrawMaterial || mode == kGLDrawGeometry);
    glPopMatrix();
    glPopAttrib();
}

bool GLTeaPot::Write(GLStream& stream) {
    const bool base = GLEntity::Write(stream);
    position.Write(stream);
    stream.WriteDouble(size);
    return base;
}

bool GLTeaPot::Read(GLStream& stream) {
    const bool base = GLEntity::Read(stream);
    position.Read(stream);
    stream.ReadDouble(size);
    return base;
}

GLExtents GLTeaPot::GetExtents() {
    GLExtents box;
    box.AddPoint(GLVector(position.x - size, position.y - size, position.z - size));
    box.AddPoint(GLVector(position.x + size, position.y + size, position.z + size));
    return box;
}

namespace {

void FreeArrays(GLPointArray*& a, GLPointArray*& b, GLPointArray*& c, GLUIntArray*& indices) {
    delete a;
    delete b;
    delete c;
    delete indices;
    a = b = c = nullptr;
    indices = nullptr;
}

// The presence word (bits 1, 2 and 4 for the point arrays, 8 for the index array), then the present arrays.
void WriteArrays(GLStream& stream, const GLPointArray* a, const GLPointArray* b, const GLPointArray* c,
                 const GLUIntArray* indices) {
    stream.WriteInt((a ? 1 : 0) | (b ? 2 : 0) | (c ? 4 : 0) | (indices ? 8 : 0));
    for (const GLPointArray* points : {a, b, c}) {
        if (points) points->Write(stream);
    }
    if (indices) indices->Write(stream);
}

// Frees the arrays, then reads the presence word and makes and reads each present array.
void ReadArrays(GLStream& stream, GLPointArray*& a, GLPointArray*& b, GLPointArray*& c, GLUIntArray*& indices) {
    FreeArrays(a, b, c, indices);
    int32_t presence = 0;
    stream.ReadInt(presence);
    int32_t bit = 1;
    for (GLPointArray** points : {&a, &b, &c}) {
        if (presence & bit) {
            *points = new GLPointArray(0, 10);
            (*points)->Read(stream);
        }
        bit <<= 1;
    }
    if (presence & 8) {
        indices = new GLUIntArray(0, 10);
        indices->Read(stream);
    }
}

GLExtents PointsBox(const GLPointArray* points) {
    GLExtents box;
    for (int32_t i = 0; points && i < points->count; ++i) box.AddPoint((*points)[i]);
    return box;
}

}  // namespace

GLMesh::~GLMesh() { FreeArrays(vertices, normals, third, indices); }

void GLMesh::Draw(int mode, GLMatLib& library) {
    if (!indices || !vertices || !normals) return;
    ApplyByMode(mode, material, library);
    int32_t next = 0;
    for (int32_t s = 0; s < strip_count; ++s) {
        glBegin(GL_QUAD_STRIP);
        for (int32_t p = 0; p < 2 * pairs_per_strip && next < indices->count; ++p, ++next) {
            // An index beyond the vertex or normal array is skipped rather than read past the array.
            const uint32_t i = indices->data[next];
            if (i >= static_cast<uint32_t>(vertices->count) || i >= static_cast<uint32_t>(normals->count)) continue;
            Normal((*normals)[i]);
            Vertex((*vertices)[i]);
        }
        glEnd();
    }
}

bool GLMesh::Write(GLStream& stream) {
    const bool base = GLEntity::Write(stream);
    WriteArrays(stream, vertices, normals, third, indices);
    stream.WriteInt(material);
    stream.WriteInt(strip_count);
    stream.WriteInt(pairs_per_strip);
    return base;
}

bool GLMesh::Read(GLStream& stream) {
    const bool base = GLEntity::Read(stream);
    ReadArrays(stream, vertices, normals, third, indices);
    stream.ReadInt(material);
    stream.ReadInt(strip_count);
    stream.ReadInt(pairs_per_strip);
    return base;
}

GLExtents GLMesh::GetExtents() { return PointsBox(vertices); }

GLShell::~GLShell() { FreeArrays(vertices, normals, texture_coordinates, indices); }

void GLShell::DrawElements(GLenum primitive, int mode, GLMatLib& library) {
    if (!indices || !vertices) return;
    // Indices are checked against the arrays once, so that OpenGL never reads past them.
    const int32_t n = std::min(index_count, indices->count);
    for (int32_t i = 0; i < n; ++i) {
        if (indices->data[i] >= static_cast<uint32_t>(vertices->count)) return;
    }
    const bool with_normals = normals && normals->count >= vertices->count;
    const bool with_texture = texture_coordinates && texture_coordinates->count >= vertices->count;
    ApplyByMode(mode, material, library);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, vertices->data);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    if (with_normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_DOUBLE, 0, normals->data);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (with_texture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(3, GL_DOUBLE, 0, texture_coordinates->data);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawElements(primitive, n, GL_UNSIGNED_INT, indices->data);
}

bool GLShell::Write(GLStream& stream) {
    const bool base = GLEntity::Write(stream);
    WriteArrays(stream, vertices, normals, texture_coordinates, indices);
    stream.WriteInt(material);
    stream.WriteInt(index_count);
    return base;
}

bool GLShell::Read(GLStream& stream) {
    const bool base = GLEntity::Read(stream);
    ReadArrays(stream, vertices, normals, texture_coordinates, indices);
    stream.ReadInt(material);
    stream.ReadInt(index_count);
    return base;
}

GLExtents GLShell::GetExtents() { return PointsBox(vertices); }
