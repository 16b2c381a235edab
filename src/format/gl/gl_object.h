// The base of the OpenGL object library: the root class GLObject, the run-time class records GLClass kept by the
// registry under the library name "ObjectGL", the object array with its reader/writer guard, and the library's
// exception with its texts taken by number from the resource library GLOBJECT.GLR.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "format/gl/gl_values.h"
#include "kernel_sync.h"
#include "registry.h"
#include "user_services.h"

class GLClass;
class GLScene;

// Each registered class keeps its class record in a static pointer that its registration sets.
#define GL_CLASS_RECORD           \
public:                           \
    static GLClass* class_record; \
    GLClass* GetClass() const override { return class_record; }

// Flags of objects: bit values used by the entities.
constexpr uint32_t kGLHidden = 2;
constexpr uint32_t kGLHighlighted = 4;

class GLObject {
public:
    static GLClass* class_record;

    GLScene* owner = nullptr;
    uint32_t flags = 0;

    GLObject() = default;
    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;
    virtual ~GLObject() = default;
    virtual GLClass* GetClass() const { return class_record; }
    virtual void SetOwner(GLScene* scene) { owner = scene; }
    virtual void Notify(int32_t) {}
};

class GLClass : public GLObject {
    GL_CLASS_RECORD
public:
    using Factory = GLObject* (*)();

    GLClass* next_sibling = nullptr;
    GLClass* first_child = nullptr;
    GLClass* parent = nullptr;
    std::optional<std::wstring> library_name, name, parent_name;
    Factory factory = nullptr;

    GLClass() = default;
    // Throws GLException 1004 for a missing name, or a missing parent name while the name is not "GLObject".
    GLClass(const wchar_t* name, const wchar_t* parent_name, const wchar_t* library_name, Factory factory);
    virtual bool Write(GLStream&) { return false; }
    virtual bool Read(GLStream&) { return false; }
    virtual const wchar_t* GetLibraryName() const { return library_name ? library_name->c_str() : nullptr; }
    virtual const wchar_t* GetName() const { return name ? name->c_str() : nullptr; }
    virtual const wchar_t* GetParentName() const { return parent_name ? parent_name->c_str() : nullptr; }
    // True when this record or one on its parent chain has the other's name.
    virtual bool IsKindOf(const GLClass* other) const;
    virtual bool IsAbstract() const { return factory == nullptr; }
    virtual GLClass* GetParent() const { return parent; }
    virtual GLClass* GetNextSibling() const { return next_sibling; }
    virtual GLClass* GetFirstChild() const { return first_child; }
};

// The state of a reader/writer guard: an event that is signalled while no reader holds the object, and a mutex.
class GLSynchronizedObject {
public:
    HANDLE event;
    HANDLE mutex;
    std::atomic<int32_t> readers = 0;
    std::atomic<int32_t> writers = 0;

    GLSynchronizedObject();
    GLSynchronizedObject(const GLSynchronizedObject&) = delete;
    GLSynchronizedObject& operator=(const GLSynchronizedObject&) = delete;
    virtual ~GLSynchronizedObject();
};

// A growable array of object pointers behind the guard; it does not own its objects (DeleteAll deletes them).
class GLObjectArray : public GLSynchronizedObject {
public:
    GLObject** items = nullptr;
    int32_t grow_step = 10;
    int32_t count = 0;
    int32_t capacity = 0;

    ~GLObjectArray() override;
    // Answers the new count; throws GLException 1002 when no bigger buffer can be had.
    int32_t Add(GLObject* object);
    // The object, or null at the count (and for a negative index); throws GLException 1003 above the count.
    GLObject* GetAt(int32_t index);
    int32_t GetCount() const { return count; }
    void DeleteAll();
};

// A scoped lock on one object array.
class GLOpenObject {
public:
    int32_t mode = 0;  // 0 not locked, 1 read, 2 write
    GLObjectArray* array;

    explicit GLOpenObject(GLObjectArray* locked) : array(locked) {}
    GLOpenObject(const GLOpenObject&) = delete;
    GLOpenObject& operator=(const GLOpenObject&) = delete;
    virtual ~GLOpenObject() { Unlock(); }
    // 0 when taken, 3 without an array, 2 while holding a read lock, 1 while holding a write lock.
    int32_t Lock(int32_t wanted);
    void Unlock();

private:
    bool took_mutex_ = false;
};

class GLException {
public:
    std::optional<std::wstring> second_detail, first_detail, message, title, third_detail, format;
    int32_t number = 0;
    int32_t id = 0;

    GLException(int32_t id, const wchar_t* first = nullptr, const wchar_t* second = nullptr,
                const wchar_t* third = nullptr, int32_t number = 0);
    virtual ~GLException() = default;
    GLException(const GLException&) = default;
    // The message box text: the format applied to the texts, or "%s\n%s\n%d" to message, third detail and number.
    std::wstring Text() const;
    void Show(HWND owner_window, UINT style) const;
};

// The registry of one loaded module: the class records in registration order.
class GLClassHierarchy {
public:
    GLObjectArray classes;

    GLClassHierarchy() = default;
    GLClassHierarchy(const GLClassHierarchy&) = delete;
    GLClassHierarchy& operator=(const GLClassHierarchy&) = delete;
    virtual ~GLClassHierarchy();
    void BuildTree();
    void LinkChildren(GLClass* record);
};

// The module's registry, null while the library is not loaded.
GLClassHierarchy* GetGLClassHierarchy();

// A new class record added to the module's registry, or null when it was refused (the refusal is shown).
GLClass* RegisterGLClass(const wchar_t* name, const wchar_t* parent_name, const wchar_t* library_name,
                         GLClass::Factory factory);

// Registers the library's classes and builds the class tree; one instance per module.
class GLObjectInit {
public:
    GLObjectInit();
    virtual ~GLObjectInit() = default;
};
