// Class records, the registry and its tree, the guarded object array and the library's exception.
#include "format/gl/gl_object.h"

#include <vector>

#include "format/gl/gl_library.h"
#include "module_loading.h"
#include "resources.h"

GLClass::GLClass(const wchar_t* class_name, const wchar_t* parent, const wchar_t* library, Factory create)
    : factory(create) {
    if (!class_name || (!parent && std::wstring(class_name) != L"GLObject")) throw GLException(1004);
    name = class_name;
    if (parent) parent_name = parent;
    if (library) library_name = library;
}

bool GLClass::IsKindOf(const GLClass* other) const {
    if (!other || !other->name) return false;
    for (const GLClass* c = this; c; c = c->parent) {
        if (c->name == other->name) return true;
    }
    return false;
}

GLSynchronizedObject::GLSynchronizedObject()
    : event(CreateEventW(nullptr, 1, 1, nullptr)), mutex(CreateMutexW(nullptr, 0, nullptr)) {}

GLSynchronizedObject::~GLSynchronizedObject() {
    CloseHandle(event);
    CloseHandle(mutex);
}

int32_t GLOpenObject::Lock(int32_t wanted) {
    if (!array) return 3;
    if (mode == 1) return 2;
    if (mode == 2) return 1;
    if (wanted == 1) {
        if (++array->readers == 1) ResetEvent(array->event);
        if (array->writers != 0) {
            WaitForSingleObject(array->mutex, INFINITE);
            took_mutex_ = true;
        }
    } else if (wanted == 2) {
        WaitForSingleObject(array->event, INFINITE);
        ++array->writers;
        WaitForSingleObject(array->mutex, INFINITE);
    }
    mode = wanted;
    return 0;
}

void GLOpenObject::Unlock() {
    if (mode == 1) {
        if (--array->readers == 0) SetEvent(array->event);
        if (took_mutex_) ReleaseMutex(array->mutex);
        took_mutex_ = false;
    } else if (mode == 2) {
        --array->writers;
        ReleaseMutex(array->mutex);
    }
    mode = 0;
}

GLObjectArray::~GLObjectArray() { delete[] items; }

int32_t GLObjectArray::Add(GLObject* object) {
    GLOpenObject guard(this);
    guard.Lock(2);
    if (!items || count == capacity) {
        auto** fresh = new (std::nothrow) GLObject*[capacity + grow_step];
        if (!fresh) throw GLException(1002);
        std::copy(items, items + count, fresh);
        delete[] items;
        items = fresh;
        capacity += grow_step;
    }
    items[count++] = object;
    return count;
}

GLObject* GLObjectArray::GetAt(int32_t index) {
    GLOpenObject guard(this);
    guard.Lock(1);
    if (index > count) throw GLException(1003);
    return index < 0 || index == count ? nullptr : items[index];
}

void GLObjectArray::DeleteAll() {
    for (int32_t i = 0; i < count; ++i) delete items[i];
    delete[] items;
    items = nullptr;
    count = capacity = 0;
}

namespace {

constexpr int kResourceTextSize = 500;

std::optional<std::wstring> ResourceText(HMODULE module, UINT id) {
    wchar_t buffer[kResourceTextSize];
    LoadStringW(module, id, buffer, kResourceTextSize);
    return std::wstring(buffer);
}

// Applies a format of the resource library to the texts and the number: each %s takes the next text, %d the number
// and %% gives a percent sign. Other conversions stand as written, so that a damaged format cannot read past its
// arguments.
std::wstring Formatted(const std::wstring& format, const std::vector<std::wstring>& texts, int32_t number) {
    std::wstring out;
    size_t next_text = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        const wchar_t conversion = format[++i];
        if (conversion == L's') {
            if (next_text < texts.size()) out += texts[next_text++];
        } else if (conversion == L'd') {
            out += std::to_wstring(number);
        } else if (conversion == L'%') {
            out += L'%';
        } else {
            out += L'%';
            out += conversion;
        }
    }
    return out;
}

}  // namespace

GLException::GLException(int32_t message_id, const wchar_t* first, const wchar_t* second, const wchar_t* third,
                         int32_t value)
    : second_detail(second ? second : L""),
      first_detail(first ? first : L""),
      third_detail(third ? third : L""),
      number(value),
      id(message_id) {
    if (message_id == 0) {
        message = L"Error is not specified.";
        return;
    }
    HMODULE resources = LoadLibraryW(L"GLOBJECT.GLR");
    if (!resources) {
        message = L"*** I cannot find resource file \"GLOBJECT.GLR\". ***";
        return;
    }
    title = *ResourceText(resources, 1) + L" " + *ResourceText(resources, 1000);
    format = ResourceText(resources, 1001);
    message = ResourceText(resources, static_cast<UINT>(message_id));
    FreeLibrary(resources);
}

std::wstring GLException::Text() const {
    if (format) return Formatted(*format, {*message, *first_detail, *second_detail, *third_detail}, number);
    return Formatted(L"%s\n%s\n%d", {*message, *third_detail}, number);
}

void GLException::Show(HWND owner_window, UINT style) const {
    MessageBoxW(owner_window, Text().c_str(), title ? title->c_str() : nullptr, style);
}

GLClassHierarchy::~GLClassHierarchy() { classes.DeleteAll(); }

void GLClassHierarchy::BuildTree() {
    if (classes.GetCount() < 2) return;
    for (int32_t i = 0; i < classes.GetCount(); ++i) {
        auto* record = static_cast<GLClass*>(classes.GetAt(i));
        if (record && !record->parent_name) {
            LinkChildren(record);
            return;
        }
    }
}

void GLClassHierarchy::LinkChildren(GLClass* record) {
    GLObjectArray children;
    for (int32_t i = 0; i < classes.GetCount(); ++i) {
        auto* candidate = static_cast<GLClass*>(classes.GetAt(i));
        if (!candidate) break;
        if (candidate->parent_name && candidate->parent_name == record->name) children.Add(candidate);
    }
    for (int32_t i = 0; i < children.GetCount(); ++i) {
        auto* child = static_cast<GLClass*>(children.GetAt(i));
        child->parent = record;
        child->next_sibling = static_cast<GLClass*>(children.GetAt(i + 1));
    }
    record->first_child = static_cast<GLClass*>(children.GetAt(0));
    for (int32_t i = 0; i < children.GetCount(); ++i) LinkChildren(static_cast<GLClass*>(children.GetAt(i)));
}

GLClass* RegisterGLClass(const wchar_t* name, const wchar_t* parent_name, const wchar_t* library_name,
                         GLClass::Factory factory) {
    GLClassHierarchy* hierarchy = GetGLClassHierarchy();
    GLClass* record = nullptr;
    try {
        record = new GLClass(name, parent_name, library_name, factory);
        if (!hierarchy) throw GLException(0);
        hierarchy->classes.Add(record);
        return record;
    } catch (const GLException& e) {
        delete record;
        e.Show(nullptr, MB_ICONWARNING);
        return nullptr;
    }
}
