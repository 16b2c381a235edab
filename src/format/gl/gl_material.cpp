// Materials, the material library's applied marks, and lights.
#include "format/gl/gl_material.h"

bool GLMaterial::Write(GLStream& stream) {
    stream.WriteBytes(diffuse, 16);
    stream.WriteBytes(ambient, 16);
    stream.WriteBytes(specular, 16);
    stream.WriteBytes(emission, 16);
    stream.WriteBytes(&shininess, 4);
    stream.WriteByte(texture ? 1 : 0);
    return texture ? texture->Write(stream) : true;
}

bool GLMaterial::Read(GLStream& stream) {
    uint8_t has_texture = 0;
    stream.ReadBytes(diffuse, 16);
    stream.ReadBytes(ambient, 16);
    stream.ReadBytes(specular, 16);
    stream.ReadBytes(emission, 16);
    stream.ReadBytes(&shininess, 4);
    stream.ReadByte(has_texture);
    delete texture;
    texture = nullptr;
    if (has_texture != 1) return true;
    texture = new GLTexture;
    return texture->Read(stream);
}

void GLMaterial::Apply(GLenum faces) const {
    glMaterialfv(faces, GL_AMBIENT, ambient);
    glMaterialfv(faces, GL_DIFFUSE, diffuse);
    glMaterialfv(faces, GL_SPECULAR, specular);
    glMaterialfv(faces, GL_EMISSION, emission);
    glMaterialf(faces, GL_SHININESS, shininess);
}

void GLMaterial::ApplyToLight(int32_t light_number) const {
    const GLenum light = GL_LIGHT0 + light_number;
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightfv(light, GL_AMBIENT, ambient);
}

GLMatLib::~GLMatLib() {
    if (materials) materials->DeleteAll();
    delete materials;
}

void GLMatLib::SelectMaterial(int32_t index) {
    if (index == current) return;
    current = index;
    colour_applied = material_applied = 0;
}

GLMaterial* GLMatLib::Current() { return static_cast<GLMaterial*>(materials->GetAt(current)); }

void GLMatLib::ApplyColour() {
    if (colour_applied) return;
    colour_applied = 1;
    material_applied = 0;
    if (!materials) return;
    if (GLMaterial* m = Current()) glColor4fv(m->diffuse);
}

void GLMatLib::ApplyMaterial(GLenum faces) {
    if (material_applied) return;
    material_applied = 1;
    colour_applied = 0;
    if (!materials) return;
    if (GLMaterial* m = Current()) m->Apply(faces);
}

bool GLLight::Write(GLStream& stream) { return stream.WriteInt(number) && stream.WriteByte(stored_flag); }

bool GLLight::Read(GLStream& stream) { return stream.ReadInt(number) && stream.ReadByte(stored_flag); }

void GLOmniLight::ApplyPosition() {
    if (!HasOpenGLLight()) return;
    if (!applied) ApplyParameters();
    const float place[4] = {static_cast<float>(position.x), static_cast<float>(position.y),
                            static_cast<float>(position.z), directional == 1 ? 0.0f : 1.0f};
    glLightfv(GL_LIGHT0 + number, GL_POSITION, place);
}

void GLOmniLight::ApplyParameters() {
    if (!HasOpenGLLight()) return;
    colours.ApplyToLight(number);
    glLightf(GL_LIGHT0 + number, GL_SPOT_EXPONENT, spot_exponent);
    enabled ? glEnable(GL_LIGHT0 + number) : glDisable(GL_LIGHT0 + number);
    applied = 1;
}

void GLDirectionLight::ApplyPosition() {
    if (!HasOpenGLLight()) return;
    GLOmniLight::ApplyPosition();
    const float direction[3] = {static_cast<float>(spot_direction.x), static_cast<float>(spot_direction.y),
                                static_cast<float>(spot_direction.z)};
    glLightfv(GL_LIGHT0 + number, GL_SPOT_DIRECTION, direction);
}

void GLDirectionLight::ApplyParameters() {
    if (!HasOpenGLLight()) return;
    glLightf(GL_LIGHT0 + number, GL_SPOT_CUTOFF, spot_cutoff);
    colours.ApplyToLight(number);
    glLightf(GL_LIGHT0 + number, GL_SPOT_EXPONENT, spot_exponent);
    enabled ? glEnable(GL_LIGHT0 + number) : glDisable(GL_LIGHT0 + number);
    applied = 1;
}
