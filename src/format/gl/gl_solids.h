// Screen-sized markers, the selection-name entry, the teapot, and the vertex-array solids (mesh, shell and polygon
// array).
#pragma once

#include "format/gl/gl_entity.h"

// An arrow whose length is its size in pixels of the owner scene's current view.
class GLArrow : public GLEntity {
    GL_CLASS_RECORD
public:
    GLVector position;
    GLVector x_axis = kGLAxisX, y_axis = kGLAxisY, z_axis = kGLAxisZ;
    double size = 0;
    double angle = 0;
    int32_t material = 0;
    uint8_t direction = 1;  // 1: the tip at the position; 0: the tail there
    uint8_t counts_in_extents = 0;

    void Draw(int mode, GLMatLib& library) override;
    // Record: position (24 bytes), material (4), size (8), angle (8), direction (1).
    bool Write(GLStream& stream) override;
    bool Read(GLStream& stream) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { material = index; }
    int32_t GetMaterial() override { return material; }
    // The seven points of the arrow in the world: tip, two head corners, four shaft corners.
    void Points(GLVector (&out)[7]) const;
};

// A point marker of a shape and a size in pixels.
class GLSelectPoint : public GLEntity {
    GL_CLASS_RECORD
public:
    GLVector position;
    double size = 0;
    int32_t material = 0;
    GLVector x_axis, y_axis, z_axis;  // zero axes leave the world orientation
    uint8_t counts_in_extents = 0;
    int32_t shape;

    explicit GLSelectPoint(int32_t marker_shape = 0) : shape(marker_shape) {}
    void Draw(int mode, GLMatLib& library) override;
    // Record: position (24 bytes), material (4).
    bool Write(GLStream& stream) override;
    bool Read(GLStream& stream) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { material = index; }
    int32_t GetMaterial() override { return material; }
    void Transform(const GLMatrix& m) override;

private:
    GLMatrix Frame() const { return GLMatrix::FromWorld(position, x_axis, y_axis, z_axis); }
    double HalfSize() const;
};

// A selection name: rendering it replaces the name on top of OpenGL's name stack, so that the entities after it are
// reported under it.
class GLName : public GLEntity {
    GL_CLASS_RECORD
public:
    int32_t name;

    explicit GLName(int32_t selection_name = -1) : name(selection_name) {}
    void Draw(int, GLMatLib&) override {}
    void Render(int, GLMatLib&) override { glLoadName(static_cast<GLuint>(name)); }
    bool Write(GLStream& stream) override { return stream.WriteInt(name), true; }
    bool Read(GLStream& stream) override { return stream.ReadInt(name), true; }
    GLExtents GetExtents() override { return GLExtents(); }
    void SetMaterial(int32_t) override {}
    int32_t GetMaterial() override { return 0; }
};

class GLTeaPot : public GLEntity {
    GL_CLASS_RECORD
public:
    GLVector position;
    double size;
    int32_t front_material, back_material;

    GLTeaPot(const GLVector& at = GLVector(), double teapot_size = 0, int32_t front = 0, int32_t back = 0)
        : position(at), size(teapot_size), front_material(front), back_material(back) {}
    void Draw(int mode, GLMatLib& library) override;
    // Record: position (24 bytes), size (8).
    bool Write(GLStream& stream) override;
    bool Read(GLStream& stream) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { front_material = back_material = index; }
    int32_t GetMaterial() override { return front_material; }
};

// Quad strips through an index array: each entry gives the normal and the vertex at that index.
class GLMesh : public GLEntity {
    GL_CLASS_RECORD
public:
    int32_t material = 0;
    int32_t strip_count = 0;
    int32_t pairs_per_strip = 0;
    GLUIntArray* indices = nullptr;  // the arrays are owned
    GLPointArray* vertices = nullptr;
    GLPointArray* normals = nullptr;
    GLPointArray* third = nullptr;

    ~GLMesh() override;
    void Draw(int mode, GLMatLib& library) override;
    // Record: presence word (1 vertices, 2 normals, 4 third array, 8 indices), the present arrays, material, strip
    // count, pairs per strip.
    bool Write(GLStream& stream) override;
    bool Read(GLStream& stream) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { material = index; }
    int32_t GetMaterial() override { return material; }
};

// Indexed quads from vertex, normal and texture-coordinate arrays.
class GLShell : public GLEntity {
    GL_CLASS_RECORD
public:
    int32_t material = 0;
    int32_t index_count = 0;
    GLPointArray* vertices = nullptr;  // the arrays are owned
    GLPointArray* normals = nullptr;
    GLPointArray* texture_coordinates = nullptr;
    GLUIntArray* indices = nullptr;

    ~GLShell() override;
    void Draw(int mode, GLMatLib& library) override { DrawElements(GL_QUADS, mode, library); }
    // Record: presence word (1 vertices, 2 normals, 4 texture coordinates, 8 indices), the present arrays, material,
    // index count.
    bool Write(GLStream& stream) override;
    bool Read(GLStream& stream) override;
    GLExtents GetExtents() override;
    void SetMaterial(int32_t index) override { material = index; }
    int32_t GetMaterial() override { return material; }

protected:
    void DrawElements(GLenum primitive, int mode, GLMatLib& library);
};

// A shell drawn as one indexed polygon.
class GLPolygonArray : public GLShell {
    GL_CLASS_RECORD
public:
    void Draw(int mode, GLMatLib& library) override { DrawElements(GL_POLYGON, mode, library); }
};

// The teapot of the given size, solid or as wire, from display lists built once per rendering context.
void DrawTeapot(double size, bool solid);
