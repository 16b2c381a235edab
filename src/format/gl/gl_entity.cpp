// Lines, curves, faces and polygons: drawing, boxes, records and transforms.
#include "format/gl/gl_entity.h"

#include <cmath>
#include <deque>
#include <numbers>

GLLineState::GLLineState(const GLEntity& entity) : lighting_(glIsEnabled(GL_LIGHTING)) {
    glGetFloatv(GL_LINE_WIDTH, &width_);
    glDisable(GL_LIGHTING);
    glLineWidth(entity.CurrentLineWidth());
}

GLLineState::~GLLineState() {
    glLineWidth(width_);
    if (lighting_) glEnable(GL_LIGHTING);
}

GLFillState::GLFillState() {
    glGetIntegerv(GL_POLYGON_MODE, modes_);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);
}

GLFillState::~GLFillState() {
    glPolygonMode(GL_FRONT, static_cast<GLenum>(modes_[0]));
    glPolygonMode(GL_BACK, static_cast<GLenum>(modes_[1]));
}

void GLLine::Draw(int mode, GLMatLib& library) {
    GLLineState state(*this);
    glBegin(GL_LINES);
    if (mode >= kGLDrawColourEdges && mode <= kGLDrawGeometry) {
        library.SelectMaterial(start_material);
        library.ApplyColour();
        glVertex3d(start.x, start.y, start.z);
        library.SelectMaterial(end_material);
        library.ApplyColour();
        glVertex3d(end.x, end.y, end.z);
    }
    glEnd();
}

bool GLLine::Write(GLStream& stream) {
    const bool base = GLEntity::Write(stream);
    start.Write(stream);
    end.Write(stream);
    stream.WriteInt(start_material);
    stream.WriteInt(end_material);
    return base;
}

bool GLLine::Read(GLStream& stream) {
    const bool base = GLEntity::Read(stream);
    start.Read(stream);
    end.Read(stream);
    stream.ReadInt(start_material);
    stream.ReadInt(end_material);
    return base;
}

GLExtents GLLine::GetExtents() {
    GLExtents box;
    box.AddPoint(start);
    box.AddPoint(end);
    return box;
}

void GLLine::Transform(const GLMatrix& m) {
    start.TransformPoint(m);
    end.TransformPoint(m);
}

GLExtents GLCurve::GetExtents() {
    if (points.count == 0) ComputePoints();
    GLExtents box;
    for (int32_t i = 0; i < points.count; ++i) box.AddPoint(points[i]);
    return box;
}

void GLCurve::DrawPoints(GLenum primitive, GLMatLib& library) {
    GLLineState state(*this);
    if (points.count == 0) ComputePoints();
    if (points.count == 0) return;
    glBegin(primitive);
    library.SelectMaterial(material);
    library.ApplyColour();
    for (int32_t i = 0; i < points.count; ++i) glVertex3d(points[i].x, points[i].y, points[i].z);
    glEnd();
}

namespace {

void TransformPoints(GLPointArray& points, const GLMatrix& m) {
    for (int32_t i = 0; i < points.count; ++i) points[i].TransformPoint(m);
}

// The points (a cos t, b sin t, 0) for t = start + i step, placed into the world by the frame's transform.
void FillCurve(GLPointArray& points, int32_t n, const GLMatrix& frame, double a, double b, double start, double step) {
    points.SetCount(n);
    for (int32_t i = 0; i < points.count; ++i) {
        const double t = start + i * step;
        points[i].Set(a * std::cos(t), b * std::sin(t), 0);
        points[i].TransformPoint(frame);
    }
}

// The frame of a curve in the plane of its normal: X perpendicular to the normal, Y = normal x X.
GLMatrix PlaneFrame(const GLVector& origin, const GLVector& normal) {
    GLVector x;
    normal.Perpendicular(x);
    return GLMatrix::FromWorld(origin, x, normal.Cross(x), normal);
}

}  // namespace

void GLArc::ComputePoints() {
    const int32_t n = std::max(point_count, 2);
    constexpr double kFull = 2 * std::numbers::pi;
    double step;
    if (direction == kGLCounterClockwise) {
        step = (end_angle > start_angle ? end_angle - start_angle : end_angle + kFull - start_angle) / (n - 1);
    } else {
        step = -((end_angle < start_angle ? start_angle - end_angle : start_angle + kFull - end_angle) / (n - 1));
    }
    if (normal.Length() == 0) return;
    FillCurve(points, n, PlaneFrame(centre, normal), radius, radius, start_angle, step);
}

void GLArc::Transform(const GLMatrix& m) { TransformPoints(points, m); }

void GLCircle::ComputePoints() {
    if (point_count <= 0 || normal.Length() == 0) return;
    FillCurve(points, point_count, PlaneFrame(centre, normal), radius, radius, 0, 2 * std::numbers::pi / point_count);
}

void GLCircle::Draw(int, GLMatLib& library) {
    if (point_count > 0) DrawPoints(GL_LINE_LOOP, library);
}

GLExtents GLCircle::GetExtents() {
    if (points.count == 0 && point_count <= 0) point_count = 32;
    return GLCurve::GetExtents();
}

void GLCircle::Transform(const GLMatrix& m) { TransformPoints(points, m); }

void GLEllipse::ComputePoints() {
    const int32_t n = std::max(point_count, 2);
    const double major = major_axis.Length();
    if (major == 0 || normal.Length() == 0) return;
    const GLMatrix frame = GLMatrix::FromWorld(centre, major_axis, normal.Cross(major_axis), normal);
    FillCurve(points, n, frame, major, major * ratio, start_parameter, (end_parameter - start_parameter) / (n - 1));
}

template <int N>
void GLFaceOf<N>::SetFaceNormal(const GLVector& normal) {
    delete[] normals;
    normals = new GLVector[1]{normal};
    normal_block = false;
}

template <int N>
void GLFaceOf<N>::SetVertexNormals(const GLVector (&per_vertex)[N]) {
    delete[] normals;
    normals = new GLVector[N];
    for (int i = 0; i < N; ++i) normals[i] = per_vertex[(i + 1) % N];
    normal_block = true;
}

template <int N>
const GLVector* GLFaceOf<N>::NormalOf(int i) const {
    if (!normals) return nullptr;
    if (!normal_block) return i == 0 ? normals : nullptr;
    return &normals[(i + N - 1) % N];
}

template <int N>
void GLFaceOf<N>::Draw(int mode, GLMatLib& library) {
    glBegin(N == 3 ? GL_TRIANGLES : GL_QUADS);
    if (mode >= kGLDrawColourEdges && mode <= kGLDrawGeometry) {
        for (int i = 0; i < N; ++i) {
            if (mode == kGLDrawColourEdges) glEdgeFlag(edge_flags[i]);
            if (mode != kGLDrawGeometry) library.SelectMaterial(materials[i]);
            if (mode == kGLDrawMaterial) {
                library.ApplyMaterial(GL_FRONT_AND_BACK);
            } else if (mode != kGLDrawGeometry) {
                library.ApplyColour();
            }
            if (const GLVector* n = NormalOf(i)) glNormal3d(n->x, n->y, n->z);
            glVertex3d(vertices[i].x, vertices[i].y, vertices[i].z);
        }
    }
    glEnd();
}

template <int N>
bool GLFaceOf<N>::Write(GLStream& stream) {
    const bool base = GLEntity::Write(stream);
    for (const GLVector& v : vertices) v.Write(stream);
    for (int32_t m : materials) stream.WriteInt(m);
    stream.WriteByte(normal_block ? 1 : 0);
    // A face without normals writes a zero face normal.
    const GLVector none;
    for (int i = 0; i < (normal_block ? N : 1); ++i) (normals ? normals[i] : none).Write(stream);
    return base;
}

template <int N>
bool GLFaceOf<N>::Read(GLStream& stream) {
    const bool base = GLEntity::Read(stream);
    for (GLVector& v : vertices) v.Read(stream);
    for (int32_t& m : materials) stream.ReadInt(m);
    uint8_t block = 0;
    stream.ReadByte(block);
    delete[] normals;
    normal_block = block == 1;
    normals = new GLVector[normal_block ? N : 1];
    for (int i = 0; i < (normal_block ? N : 1); ++i) normals[i].Read(stream);
    return base;
}

template <int N>
GLExtents GLFaceOf<N>::GetExtents() {
    GLExtents box;
    for (const GLVector& v : vertices) box.AddPoint(v);
    return box;
}

template class GLFaceOf<3>;
template class GLFaceOf<4>;

GLPolygon::~GLPolygon() {
    for (int32_t i = 0; i < contours.count; ++i) delete contours[i];
    if (display_list != 0) glDeleteLists(display_list, 1);
}

void GLPolygon::Draw(int mode, GLMatLib& library) {
    GLFillState fill;
    library.SelectMaterial(material);
    if (mode == kGLDrawColourEdges) {
        library.ApplyColour();
    } else {
        library.ApplyMaterial(GL_FRONT_AND_BACK);
    }
    if (display_list != 0) {
        glCallList(display_list);
    } else {
        Tessellate();
    }
}

namespace {

void CombineInStore(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* store) {
    auto& vertices = *static_cast<std::deque<GLVector>*>(store);
    vertices.emplace_back(coords[0], coords[1], coords[2]);
    *out = &vertices.back().x;
}

}  // namespace

void GLPolygon::Tessellate() {
    GLUtesselator* tess = gluNewTess();
    if (!tess) return;
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(glBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(glVertex3dv));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(glEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(CombineInStore));
    gluTessNormal(tess, 0, 0, 1);
    // Vertices made where edges cross; a deque keeps their addresses while it grows, until the polygon ends.
    std::deque<GLVector> store;
    display_list = glGenLists(1);
    glNewList(display_list, GL_COMPILE_AND_EXECUTE);
    gluTessBeginPolygon(tess, &store);
    for (int32_t c = 0; c < contours.count; ++c) {
        GLPointArray& points = contours[c]->points;
        gluTessBeginContour(tess);
        for (int32_t i = 0; i < points.count; ++i) gluTessVertex(tess, &points[i].x, &points[i].x);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    glEndList();
    gluDeleteTess(tess);
}

GLExtents GLPolygon::GetExtents() {
    GLExtents box;
    for (int32_t c = 0; c < contours.count; ++c) {
        for (int32_t i = 0; i < contours[c]->points.count; ++i) box.AddPoint(contours[c]->points[i]);
    }
    return box;
}
