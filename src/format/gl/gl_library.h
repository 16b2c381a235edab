// The OpenGL object library's life in its module: an ObjectGLModule built when the module loads registers the
// library's classes and builds their tree; destroying it when the module unloads frees the class records.
#pragma once

class ObjectGLModule {
public:
    ObjectGLModule();
    ~ObjectGLModule();
    ObjectGLModule(const ObjectGLModule&) = delete;
    ObjectGLModule& operator=(const ObjectGLModule&) = delete;
};

// The teapot's display lists are made again in the next context.
void ForgetTeapotLists();
