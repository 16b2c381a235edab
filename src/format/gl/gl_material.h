// Materials with an optional texture, the material library through which entities draw, the lights and the camera.
#pragma once

#include "format/gl/gl_object.h"
#include "opengl32.h"

class GLTexture : public GLObject {
    GL_CLASS_RECORD
public:
    virtual bool Write(GLStream&) { return true; }
    virtual bool Read(GLStream&) { return true; }
};

class GLMaterial : public GLObject {
    GL_CLASS_RECORD
public:
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float specular[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    float emission[4] = {0, 0, 0, 1.0f};
    float shininess = 0;
    GLTexture* texture = nullptr;  // owned

    ~GLMaterial() override { delete texture; }
    // Record: diffuse, ambient, specular, emission (64 bytes), shininess (4), 1 when a texture record follows.
    virtual bool Write(GLStream& stream);
    virtual bool Read(GLStream& stream);
    void Apply(GLenum faces) const;
    void ApplyToLight(int32_t light_number) const;
};

// The materials entities select by index, applied as the current colour or as the OpenGL material; a repeated
// selection or application issues no OpenGL call.
class GLMatLib : public GLObject {
    GL_CLASS_RECORD
public:
    GLObjectArray* materials = nullptr;  // owned, with its materials
    int32_t current = -1;
    uint8_t colour_applied = 0;
    uint8_t material_applied = 0;

    ~GLMatLib() override;
    void SelectMaterial(int32_t index);
    void ApplyColour();
    void ApplyMaterial(GLenum faces);

private:
    GLMaterial* Current();
};

class GLLight : public GLObject {
    GL_CLASS_RECORD
public:
    int32_t number = -1;  // the OpenGL light GL_LIGHT0 + number
    uint8_t stored_flag = 1;
    uint8_t applied = 0;
    uint8_t enabled = 1;
    GLMaterial colours;  // its diffuse, specular and ambient colours are the light's

    virtual void ApplyPosition() = 0;
    virtual void ApplyParameters() = 0;
    // Record: the light number and the stored flag (5 bytes).
    virtual bool Write(GLStream& stream);
    virtual bool Read(GLStream& stream);

protected:
    bool HasOpenGLLight() const { return number >= 0 && number < 8; }
};

class GLOmniLight : public GLLight {
    GL_CLASS_RECORD
public:
    GLVector position;
    uint8_t directional = 0;  // 1: the position is a direction
    float spot_exponent = 0;

    void ApplyPosition() override;
    void ApplyParameters() override;
};

class GLDirectionLight : public GLOmniLight {
    GL_CLASS_RECORD
public:
    GLVector spot_direction;
    float spot_cutoff = 180.0f;

    GLDirectionLight() { directional = 1; }
    void ApplyPosition() override;
    void ApplyParameters() override;
};

// View parameters that the library's users fill and read; the library reads only the view width and height.
class GLCamera : public GLObject {
    GL_CLASS_RECORD
public:
    uint8_t flag_a = 0, flag_b = 1;
    double angle = 0.7853981633974483;
    double near_distance = 1.0, far_distance = 999999.0;
    GLVector triple;
    double view_width = 0, view_height = 0, view_third = 0;
    GLVector eye, target;
    GLMatrix matrix;

    virtual bool Write(GLStream&) { return false; }
    virtual bool Read(GLStream&) { return false; }
    void GetViewSize(double& width, double& height) const { width = view_width, height = view_height; }
};
