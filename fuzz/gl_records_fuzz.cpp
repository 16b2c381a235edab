// Records of the OpenGL object library read from arbitrary bytes, and native glyph outlines parsed from them: the
// first byte picks the class whose factory makes the object that reads the rest.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/gl/gl_library.h"
#include "format/gl/gl_material.h"
#include "format/gl/gl_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ObjectGLModule module;
    if (size < 1) return 0;
    std::vector<unsigned char> bytes(data + 1, data + size);
    GLClassHierarchy* hierarchy = GetGLClassHierarchy();
    auto* record = static_cast<GLClass*>(hierarchy->classes.GetAt(data[0] % hierarchy->classes.GetCount()));
    if (record->factory) {
        GLObject* object = record->factory();
        GLStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (auto* entity = dynamic_cast<GLEntity*>(object)) {
            entity->Read(stream);
            entity->GetExtents();
        } else if (auto* material = dynamic_cast<GLMaterial*>(object)) {
            material->Read(stream);
        }
        delete object;
    }
    GLArray<GLContour*> contours(0, 10);
    GLTextStyle::ParseOutline(bytes.data(), static_cast<uint32_t>(bytes.size()), contours);
    for (int32_t i = 0; i < contours.count; ++i) delete contours[i];
    return 0;
}
