// Drawable entities: the base GLEntity with its draw modes, and the plain geometric kinds: lines, the tessellated
// curves (arc, circle, ellipse), triangles and quadrilaterals, and filled polygons with holes.
#pragma once

#include "format/gl/gl_material.h"

// Draw modes: colour with the edge flags of faces; colour; material (lit, front and back faces); geometry only.
constexpr int kGLDrawColourEdges = 0;
constexpr int kGLDrawColour = 1;
constexpr int kGLDrawMaterial = 2;
constexpr int kGLDrawGeometry = 3;

// The OpenGL values of the arc's direction.
constexpr int32_t kGLClockwise = 0x0900;
constexpr int32_t kGLCounterClockwise = 0x0901;

class GLEntity : public GLObject {
    GL_CLASS_RECORD
public:
    float line_width = 1.0f;
    float highlighted_width = 6.0f;

    virtual void Draw(int mode, GLMatLib& library) = 0;
    virtual void Render(int mode, GLMatLib& library) { Draw(mode, library); }
    virtual bool Write(GLStream&) { return true; }
    virtual bool Read(GLStream&) { return true; }
    virtual GLExtents GetExtents() = 0;
    virtual void SetHighlighted(bool on) { on ? flags |= kGLHighlighted : flags &= ~kGLHighlighted; }
    virtual void SetHidden(bool on) { on ? flags |= kGLHidden : flags &= ~kGLHidden; }
    virtual void SetMaterial(int32_t index) = 0;
    virtual int32_t GetMaterial() = 0;
    virtual void Transform(const GLMatrix&) {}

    bool IsHighlighted() const { return flags & kGLHighlighted; }
    bool IsHidden() const { return flags & kGLHidden; }
    float CurrentLineWidth() const { return IsHighlighted() ? highlighted_width : line_width; }
};

// Lighting off and the entity's line width while lines are drawn; both as they were afterwards.
class GLLineState {
public:
    explicit GLLineState(const GLEntity& entity);
    ~GLLineState();

private:
    GLboolean lighting_;
    GLfloat width_;
};

// Front and back polygon modes set to GL_FILL; both as they were afterwards.
class GLFillState {
public:
    GLFillState();
    ~GLFillState();

private:
    GLint modes_[2];
};

class GLLine : public GLEntity {
    GL_CLASS_RECORD
public:
    GLVector start, end;
    int32_t start_material = 0, end_material = 0;

    void Draw(int mode, GLMatLib& library) override;
    // Record: the two points (48 bytes), the two material indices (8 bytes).
    bool Write(GLStream& stream) override;
    bool Read(GLStream& stream) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { start_material = end_material = index; }
    int32_t GetMaterial() override { return start_material; }
    void Transform(const GLMatrix& m) override;
};

// A curve drawn as a polyline through points computed once, on the first drawing or box.
class GLCurve : public GLEntity {
public:
    int32_t point_count;
    int32_t material = 0;
    GLPointArray points;

    explicit GLCurve(int32_t count) : point_count(count) {}
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { material = index; }
    int32_t GetMaterial() override { return material; }

protected:
    virtual void ComputePoints() = 0;
    void DrawPoints(GLenum primitive, GLMatLib& library);
};

class GLArc : public GLCurve {
    GL_CLASS_RECORD
public:
    GLVector centre;
    GLVector normal = kGLAxisZ;
    double radius = 0;
    double start_angle = 0, end_angle = 0;
    int32_t direction = kGLCounterClockwise;

    GLArc() : GLCurve(32) {}
    void Draw(int mode, GLMatLib& library) override { DrawPoints(GL_LINE_STRIP, library); }
    void Transform(const GLMatrix& m) override;

protected:
    void ComputePoints() override;
};

class GLCircle : public GLCurve {
    GL_CLASS_RECORD
public:
    GLVector centre;
    GLVector normal;  // zero until the user sets it; a circle without a normal has no points
    double radius = 0;

    GLCircle() : GLCurve(64) {}
    void Draw(int mode, GLMatLib& library) override;
    bool Write(GLStream&) override { return false; }
    bool Read(GLStream&) override { return false; }
    GLExtents GetExtents() override;
    void Transform(const GLMatrix& m) override;

protected:
    void ComputePoints() override;
};

class GLEllipse : public GLCurve {
    GL_CLASS_RECORD
public:
    GLVector centre;
    GLVector major_axis = kGLAxisX;  // its length is the major radius
    GLVector normal = kGLAxisZ;
    double ratio = 1.0;
    double start_parameter = 0, end_parameter = 6.283185307179586;

    GLEllipse() : GLCurve(64) {}
    void Draw(int mode, GLMatLib& library) override { DrawPoints(GL_LINE_STRIP, library); }

protected:
    void ComputePoints() override;
};

// A face of N vertices with per-vertex materials and edge flags, and either one face normal or a normal per vertex.
template <int N>
class GLFaceOf : public GLEntity {
public:
    GLVector vertices[N];
    int32_t materials[N] = {};
    uint8_t edge_flags[N];
    // The face normal alone, or the block of N vertex normals in the order of vertices 1 .. N-1, then 0. Owned.
    GLVector* normals = nullptr;
    bool normal_block = false;

    GLFaceOf() { std::fill(edge_flags, edge_flags + N, 1); }
    ~GLFaceOf() override { delete[] normals; }
    void SetFaceNormal(const GLVector& normal);
    void SetVertexNormals(const GLVector (&per_vertex)[N]);
    // The normal vertex i receives: vertex 0 always the first normal field, the others only from a block.
    const GLVector* NormalOf(int i) const;

    void Draw(int mode, GLMatLib& library) override;
    // Record: vertices, material indices, 1 when a block of normals follows (else a face normal), the normals.
    bool Write(GLStream& stream) override;
    bool Read(GLStream& stream) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { std::fill(materials, materials + N, index); }
    int32_t GetMaterial() override { return materials[0]; }
};

class GLFace : public GLFaceOf<3> {
    GL_CLASS_RECORD
};

class GLFace4 : public GLFaceOf<4> {
    GL_CLASS_RECORD
};

class GLContour {
public:
    GLPointArray points;
    uint8_t exterior = 0;  // 1 marks an outer boundary

    virtual ~GLContour() = default;
    void AddPoint(const GLVector& p) { points.Add(p); }
};

// A filled planar polygon with holes, tessellated by GLU into a display list on its first drawing.
class GLPolygon : public GLEntity {
    GL_CLASS_RECORD
public:
    int32_t material;
    GLuint display_list = 0;
    GLArray<GLContour*> contours;  // owned

    explicit GLPolygon(int32_t material_index = 0) : material(material_index) {}
    ~GLPolygon() override;
    void Draw(int mode, GLMatLib& library) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { material = index; }
    int32_t GetMaterial() override { return material; }

private:
    void Tessellate();
};
