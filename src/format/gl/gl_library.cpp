// The library's class records, their registration in order, and the module state built at load and freed at unload.
#include "format/gl/gl_library.h"

#include <memory>

#include "format/gl/gl_scene.h"
#include "format/gl/gl_solids.h"
#include "format/gl/gl_text.h"

GLClass* GLObject::class_record = nullptr;
GLClass* GLClass::class_record = nullptr;
GLClass* GLScene::class_record = nullptr;
GLClass* GLLight::class_record = nullptr;
GLClass* GLCamera::class_record = nullptr;
GLClass* GLEntity::class_record = nullptr;
GLClass* GLLine::class_record = nullptr;
GLClass* GLFace::class_record = nullptr;
GLClass* GLFace4::class_record = nullptr;
GLClass* GLCircle::class_record = nullptr;
GLClass* GLViewport::class_record = nullptr;
GLClass* GLViewportWin::class_record = nullptr;
GLClass* GLMatLib::class_record = nullptr;
GLClass* GLMaterial::class_record = nullptr;
GLClass* GLTexture::class_record = nullptr;
GLClass* GLOmniLight::class_record = nullptr;
GLClass* GLDirectionLight::class_record = nullptr;
GLClass* GLShell::class_record = nullptr;
GLClass* GLPolygonArray::class_record = nullptr;
GLClass* GLMesh::class_record = nullptr;
GLClass* GLTeaPot::class_record = nullptr;
GLClass* GLName::class_record = nullptr;
GLClass* GLSelectPoint::class_record = nullptr;
GLClass* GLArrow::class_record = nullptr;
GLClass* GLArc::class_record = nullptr;
GLClass* GLEllipse::class_record = nullptr;
GLClass* GLPolygon::class_record = nullptr;
GLClass* GLTextStyle::class_record = nullptr;
GLClass* GLText::class_record = nullptr;

namespace {

template <class T>
GLObject* Create() {
    return new T;
}

struct ClassRow {
    GLClass** record;
    const wchar_t* name;
    const wchar_t* parent;
    GLClass::Factory factory;
};

// The library's classes in registration order.
const ClassRow kClasses[] = {
    {&GLObject::class_record, L"GLObject", nullptr, Create<GLObject>},
    {&GLClass::class_record, L"GLClass", L"GLObject", Create<GLClass>},
    {&GLScene::class_record, L"GLScene", L"GLObject", Create<GLScene>},
    {&GLLight::class_record, L"GLLight", L"GLObject", nullptr},
    {&GLCamera::class_record, L"GLCamera", L"GLObject", Create<GLCamera>},
    {&GLEntity::class_record, L"GLEntity", L"GLObject", nullptr},
    {&GLLine::class_record, L"GLLine", L"GLEntity", Create<GLLine>},
    {&GLFace::class_record, L"GLFace", L"GLEntity", Create<GLFace>},
    {&GLFace4::class_record, L"GLFace4", L"GLEntity", Create<GLFace4>},
    {&GLCircle::class_record, L"GLCircle", L"GLEntity", Create<GLCircle>},
    {&GLViewport::class_record, L"GLViewport", L"GLObject", nullptr},
    {&GLViewportWin::class_record, L"GLViewportWin", L"GLViewport", Create<GLViewportWin>},
    {&GLMatLib::class_record, L"GLMatLib", L"GLObject", Create<GLMatLib>},
    {&GLMaterial::class_record, L"GLMaterial", L"GLObject", Create<GLMaterial>},
    {&GLTexture::class_record, L"GLTexture", L"GLObject", Create<GLTexture>},
    {&GLOmniLight::class_record, L"GLOmniLight", L"GLLight", Create<GLOmniLight>},
    {&GLDirectionLight::class_record, L"GLDirectionLight", L"GLOmniLight", Create<GLDirectionLight>},
    {&GLShell::class_record, L"GLShell", L"GLEntity", Create<GLShell>},
    {&GLPolygonArray::class_record, L"GLPolygonArray", L"GLShell", Create<GLPolygonArray>},
    {&GLMesh::class_record, L"GLMesh", L"GLEntity", Create<GLMesh>},
    {&GLTeaPot::class_record, L"GLTeaPot", L"GLEntity", Create<GLTeaPot>},
    {&GLName::class_record, L"GLName", L"GLEntity", Create<GLName>},
    {&GLSelectPoint::class_record, L"GLSelectPoint", L"GLEntity", Create<GLSelectPoint>},
    {&GLArrow::class_record, L"GLArrow", L"GLEntity", Create<GLArrow>},
    {&GLArc::class_record, L"GLArc", L"GLEntity", Create<GLArc>},
    {&GLEllipse::class_record, L"GLEllipse", L"GLEntity", Create<GLEllipse>},
    {&GLPolygon::class_record, L"GLPolygon", L"GLEntity", Create<GLPolygon>},
    {&GLTextStyle::class_record, L"GLTextStyle", L"GLObject", Create<GLTextStyle>},
    {&GLText::class_record, L"GLText", L"GLEntity", Create<GLText>},
};

// The module's state: the registry, then the registration that fills it.
struct ModuleState {
    GLClassHierarchy hierarchy;
    std::unique_ptr<GLObjectInit> init;
};

ModuleState* g_module = nullptr;

}  // namespace

GLClassHierarchy* GetGLClassHierarchy() { return g_module ? &g_module->hierarchy : nullptr; }

GLObjectInit::GLObjectInit() {
    try {
        for (const ClassRow& row : kClasses) {
            if (!*row.record) *row.record = RegisterGLClass(row.name, row.parent, L"ObjectGL", row.factory);
        }
        GetGLClassHierarchy()->BuildTree();
    } catch (const GLException& e) {
        e.Show(nullptr, MB_ICONWARNING);
    } catch (...) {
        MessageBoxW(nullptr, L"Exception in ObjectGL inicialization !", nullptr, MB_ICONWARNING);
    }
}

ObjectGLModule::ObjectGLModule() {
    g_module = new ModuleState;
    g_module->init = std::make_unique<GLObjectInit>();
}

ObjectGLModule::~ObjectGLModule() {
    g_module->init.reset();
    delete g_module;
    g_module = nullptr;
    // The records are gone: no class keeps a pointer to one, so that a module loaded again registers afresh.
    for (const ClassRow& row : kClasses) *row.record = nullptr;
    ForgetTeapotLists();
}
