// The class registry: registration at load, the class tree, run-time class tests, refusals and freeing at unload;
// the guarded object array and the library's exception.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "format/gl/gl_solids.h"
#include "format/gl/gl_text.h"
#include "gl_fixture.h"

namespace {

const wchar_t* const kRegistrationOrder[] = {
    L"GLObject",       L"GLClass",    L"GLScene",   L"GLLight",     L"GLCamera",         L"GLEntity",
    L"GLLine",         L"GLFace",     L"GLFace4",   L"GLCircle",    L"GLViewport",       L"GLViewportWin",
    L"GLMatLib",       L"GLMaterial", L"GLTexture", L"GLOmniLight", L"GLDirectionLight", L"GLShell",
    L"GLPolygonArray", L"GLMesh",     L"GLTeaPot",  L"GLName",      L"GLSelectPoint",    L"GLArrow",
    L"GLArc",          L"GLEllipse",  L"GLPolygon", L"GLTextStyle", L"GLText",
};

std::vector<std::wstring> Names(GLClass* first) {
    std::vector<std::wstring> names;
    for (GLClass* c = first; c; c = c->GetNextSibling()) names.push_back(c->GetName());
    return names;
}

const std::wstring kMissingResources = L"*** I cannot find resource file \"GLOBJECT.GLR\". ***";

}  // namespace

TEST_F(GLLibraryTest, RegistersTheClassesInOrderUnderTheLibraryName) {
    GLClassHierarchy* hierarchy = GetGLClassHierarchy();
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_EQ(hierarchy->classes.GetCount(), 29);
    for (int i = 0; i < 29; ++i) {
        auto* record = static_cast<GLClass*>(hierarchy->classes.GetAt(i));
        EXPECT_EQ(std::wstring(record->GetName()), kRegistrationOrder[i]);
        EXPECT_EQ(std::wstring(record->GetLibraryName()), L"ObjectGL");
    }
    EXPECT_TRUE(qxwin::message_boxes().empty());
}

TEST_F(GLLibraryTest, LinksTheClassTreeWithChildrenInRegistrationOrder) {
    GLClass* root = GLObject::class_record;
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetParentName(), nullptr);
    EXPECT_EQ(Names(root->GetFirstChild()),
              (std::vector<std::wstring>{L"GLClass", L"GLScene", L"GLLight", L"GLCamera", L"GLEntity", L"GLViewport",
                                         L"GLMatLib", L"GLMaterial", L"GLTexture", L"GLTextStyle"}));
    EXPECT_EQ(Names(GLEntity::class_record->GetFirstChild()),
              (std::vector<std::wstring>{L"GLLine", L"GLFace", L"GLFace4", L"GLCircle", L"GLShell", L"GLMesh",
                                         L"GLTeaPot", L"GLName", L"GLSelectPoint", L"GLArrow", L"GLArc", L"GLEllipse",
                                         L"GLPolygon", L"GLText"}));
    EXPECT_EQ(Names(GLShell::class_record->GetFirstChild()), std::vector<std::wstring>{L"GLPolygonArray"});
    EXPECT_EQ(GLDirectionLight::class_record->GetParent(), GLOmniLight::class_record);
    EXPECT_EQ(GLOmniLight::class_record->GetParent(), GLLight::class_record);
    EXPECT_EQ(GLLine::class_record->GetFirstChild(), nullptr);
}

TEST_F(GLLibraryTest, KindOfFollowsTheParentChain) {
    const GLClass* light = GLDirectionLight::class_record;
    for (const GLClass* c :
         {GLDirectionLight::class_record, GLOmniLight::class_record, GLLight::class_record, GLObject::class_record}) {
        EXPECT_TRUE(light->IsKindOf(c)) << c->GetName();
    }
    EXPECT_FALSE(light->IsKindOf(GLEntity::class_record));
    EXPECT_FALSE(GLLight::class_record->IsKindOf(GLOmniLight::class_record));
    EXPECT_FALSE(light->IsKindOf(nullptr));
}

// Every record's factory makes an object of its class; the abstract classes have none.
TEST_F(GLLibraryTest, FactoriesMakeObjectsOfTheirClass) {
    GLClassHierarchy* hierarchy = GetGLClassHierarchy();
    for (int i = 0; i < hierarchy->classes.GetCount(); ++i) {
        auto* record = static_cast<GLClass*>(hierarchy->classes.GetAt(i));
        const std::wstring name = record->GetName();
        const bool abstract = name == L"GLEntity" || name == L"GLLight" || name == L"GLViewport";
        EXPECT_EQ(record->IsAbstract(), abstract) << name;
        if (abstract) continue;
        std::unique_ptr<GLObject> object(record->factory());
        EXPECT_EQ(object->GetClass(), record) << name;
    }
    std::unique_ptr<GLObject> name(GLName::class_record->factory());
    EXPECT_EQ(static_cast<GLName*>(name.get())->name, -1);
    std::unique_ptr<GLObject> empty(GLClass::class_record->factory());
    EXPECT_EQ(static_cast<GLClass*>(empty.get())->GetName(), nullptr);
    GLStream none(nullptr, 0);
    EXPECT_FALSE(static_cast<GLClass*>(empty.get())->Write(none));
}

TEST_F(GLLibraryTest, RegisteringAgainKeepsTheFirstRecord) {
    GLClass* first = GLLine::class_record;
    GLObjectInit again;
    EXPECT_EQ(GLLine::class_record, first);
    EXPECT_EQ(GetGLClassHierarchy()->classes.GetCount(), 29);
}

// A refused record is shown (without GLOBJECT.GLR: the missing file, an empty line and 0 under the default caption, "Error")
// and stays out of the registry.
TEST_F(GLLibraryTest, RefusedRecordsAreShownAndNotRegistered) {
    EXPECT_EQ(RegisterGLClass(nullptr, L"GLObject", L"ObjectGL", nullptr), nullptr);
    EXPECT_EQ(RegisterGLClass(L"GLOrphanRoot", nullptr, L"ObjectGL", nullptr), nullptr);
    ASSERT_EQ(qxwin::message_boxes().size(), 2u);
    EXPECT_EQ(qxwin::message_boxes()[0].text, kMissingResources + L"\n\n0");
    EXPECT_EQ(qxwin::message_boxes()[0].caption, L"Error");
    EXPECT_EQ(qxwin::message_boxes()[0].type, MB_ICONWARNING);
    EXPECT_EQ(GetGLClassHierarchy()->classes.GetCount(), 29);
}

// A class whose parent is not registered is held but never linked.
TEST_F(GLLibraryTest, ClassWithoutRegisteredParentStaysUnlinked) {
    GLClass* orphan = RegisterGLClass(L"GLOrphan", L"GLNothing", L"ObjectGL", nullptr);
    ASSERT_NE(orphan, nullptr);
    GetGLClassHierarchy()->BuildTree();
    EXPECT_EQ(orphan->GetParent(), nullptr);
    EXPECT_EQ(orphan->GetNextSibling(), nullptr);
    EXPECT_EQ(orphan->GetFirstChild(), nullptr);
    EXPECT_EQ(GLLine::class_record->GetParent(), GLEntity::class_record);

    GLClassHierarchy alone;
    auto* root = new GLClass(L"GLObject", nullptr, L"ObjectGL", nullptr);
    alone.classes.Add(root);
    alone.BuildTree();
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

// Unloading frees every record and forgets them, so that the next load registers afresh (the sanitizer build checks
// that nothing leaks).
TEST(ObjectGLModule, LoadsAndUnloadsRepeatedly) {
    for (int run = 0; run < 20; ++run) {
        EXPECT_EQ(GetGLClassHierarchy(), nullptr);
        EXPECT_EQ(GLText::class_record, nullptr);
        {
            ObjectGLModule module;
            ASSERT_NE(GLText::class_record, nullptr);
            EXPECT_EQ(GetGLClassHierarchy()->classes.GetCount(), 29);
        }
        EXPECT_EQ(GLObject::class_record, nullptr);
    }
}

TEST(GLObjectArray, GrowsByTenAndAnswersLookupsAtAndPastTheEnd) {
    GLObjectArray array;
    std::vector<std::unique_ptr<GLObject>> objects;
    for (int i = 1; i <= 11; ++i) {
        objects.push_back(std::make_unique<GLObject>());
        EXPECT_EQ(array.Add(objects.back().get()), i);
        EXPECT_EQ(array.capacity, i <= 10 ? 10 : 20);
    }
    EXPECT_EQ(array.GetAt(10), objects[10].get());
    EXPECT_EQ(array.GetAt(11), nullptr);
    EXPECT_EQ(array.GetAt(-1), nullptr);
    try {
        array.GetAt(12);
        ADD_FAILURE() << "no exception";
    } catch (const GLException& e) {
        EXPECT_EQ(e.id, 1003);
    }
    EXPECT_EQ(array.readers, 0);  // the guard is free again
    GLOpenObject writer(&array);
    EXPECT_EQ(writer.Lock(2), 0);
}

struct LockCase {
    int first;
    int second;
    int answer;
};

TEST(GLOpenObject, LockAnswers) {
    const LockCase cases[] = {
        {1, 1, 2},             // already reading
        {1, 2, 2}, {2, 1, 1},  // already writing: nothing changes
        {2, 2, 1}, {0, 1, 0},
    };
    for (const LockCase& c : cases) {
        GLObjectArray array;
        GLOpenObject guard(&array);
        if (c.first) {
            ASSERT_EQ(guard.Lock(c.first), 0);
        }
        EXPECT_EQ(guard.Lock(c.second), c.answer) << c.first << " then " << c.second;
        EXPECT_EQ(guard.mode, c.first ? c.first : c.second);
        guard.Unlock();
        EXPECT_EQ(array.readers, 0);
        EXPECT_EQ(array.writers, 0);
    }
    GLOpenObject nothing(nullptr);
    EXPECT_EQ(nothing.Lock(1), 3);
}

// A reader on the thread that writes passes the mutex it already holds; readers never wait for each other.
TEST(GLOpenObject, ReadersShareAndTheWriterMayRead) {
    GLObjectArray array;
    GLOpenObject writer(&array);
    ASSERT_EQ(writer.Lock(2), 0);
    GLOpenObject reader(&array);
    EXPECT_EQ(reader.Lock(1), 0);
    GLOpenObject second(&array);
    EXPECT_EQ(second.Lock(1), 0);
    EXPECT_EQ(array.readers, 2);
    reader.Unlock();
    second.Unlock();
    writer.Unlock();
    EXPECT_EQ(WaitForSingleObject(array.event, 0), WAIT_OBJECT_0);
}

TEST(GLException, TextsWithoutAResourceLibrary) {
    const GLException unspecified(0, L"one", nullptr, L"three", 7);
    EXPECT_EQ(unspecified.Text(), L"Error is not specified.\nthree\n7");
    EXPECT_FALSE(unspecified.title);
    const GLException missing(1002);
    EXPECT_EQ(*missing.message, kMissingResources);
    EXPECT_EQ(*missing.first_detail, L"");
    const GLException copy = missing;
    EXPECT_EQ(*copy.message, *missing.message);
    qxwin::reset_windows_layer();
    copy.Show(nullptr, MB_ICONWARNING);
    ASSERT_EQ(qxwin::message_boxes().size(), 1u);
    EXPECT_EQ(qxwin::message_boxes()[0].text, kMissingResources + L"\n\n0");
}

// A format from the resource library takes the texts in turn; conversions it cannot serve stand as written.
TEST(GLException, FormatTakesTheTextsAndTheNumber) {
    GLException e(0, L"first", L"second", L"third", 12);
    e.format = L"%s|%s|%s|%s|%d|%%|%x|%s";
    EXPECT_EQ(e.Text(), L"Error is not specified.|first|second|third|12|%|%x|");
}
