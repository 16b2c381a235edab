// Value types and containers of the OpenGL object library: the growable array, the index array, the 3D vector, the
// 4x4 matrix, the bounding box, the memory stream through which every class writes and reads its record, the wide to
// 8-bit text conversion and the path split.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>

class GLMatrix;
class GLStream;

class GLVector {
public:
    double x = 0, y = 0, z = 0;

    GLVector() = default;
    GLVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    void Set(double x_, double y_, double z_) { x = x_, y = y_, z = z_; }
    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    bool operator==(const GLVector&) const = default;

    double Dot(const GLVector& v) const { return x * v.x + y * v.y + z * v.z; }
    GLVector Cross(const GLVector& v) const;
    void Negate() { x = -x, y = -y, z = -z; }
    double Length() const;
    void Normalize();
    // A unit vector perpendicular to this one by the arbitrary-axis rule.
    void Perpendicular(GLVector& out) const;
    // The angle to v, 0..pi.
    double AngleTo(const GLVector& v) const;
    // The angle to v, 0..2pi, counted counter-clockwise looking down the reference axis.
    double FullAngleTo(const GLVector& v, const GLVector& reference) const;
    void TransformPoint(const GLMatrix& m);
    void TransformDirection(const GLMatrix& m);
    bool Write(GLStream& stream) const;
    bool Read(GLStream& stream);
};

// The world axes.
extern const GLVector kGLAxisX, kGLAxisY, kGLAxisZ;

// Sixteen doubles in OpenGL's column order: row r, column c at 4c + r; the translation in 12, 13, 14.
class GLMatrix {
public:
    double m[16];

    GLMatrix() { Identity(); }
    void Zero() { std::fill(m, m + 16, 0.0); }
    void Identity();
    void SetTranslation(const GLVector& v) { m[12] = v.x, m[13] = v.y, m[14] = v.z; }
    void SetRotationX(double a);
    void SetRotationY(double a);
    void SetRotationZ(double a);
    void SetScaleX(double s) { m[0] = s; }
    void SetScaleY(double s) { m[5] = s; }
    // this = p times this: this transform applies first, p after it.
    void PreMultiply(const GLMatrix& p);
    // The transform that carries points given in the source frame onto the target frame.
    static GLMatrix FrameToFrame(const GLVector& source_origin, const GLVector& source_x, const GLVector& source_y,
                                 const GLVector& source_z, const GLVector& target_origin, const GLVector& target_x,
                                 const GLVector& target_y, const GLVector& target_z);
    // FrameToFrame from the world frame.
    static GLMatrix FromWorld(const GLVector& origin, const GLVector& x, const GLVector& y, const GLVector& z);
};

// A memory stream over a buffer its user supplies. Values are raw little-endian images. Reads and writes beyond the
// buffer's size are refused, like every operation on a stream without a buffer.
class GLStream {
public:
    GLStream(void* buffer, uint32_t size) : buffer_(static_cast<unsigned char*>(buffer)), size_(size) {}
    uint32_t GetPosition() const { return position_; }
    uint32_t Remaining() const { return buffer_ ? size_ - position_ : 0; }

    bool WriteBytes(const void* source, uint32_t n);
    bool ReadBytes(void* destination, uint32_t n);
    bool WriteInt(int32_t v) { return WriteBytes(&v, 4); }
    bool ReadInt(int32_t& v) { return ReadBytes(&v, 4); }
    bool WriteDouble(double v) { return WriteBytes(&v, 8); }
    bool ReadDouble(double& v) { return ReadBytes(&v, 8); }
    bool WriteByte(uint8_t v) { return WriteBytes(&v, 1); }
    bool ReadByte(uint8_t& v) { return ReadBytes(&v, 1); }

private:
    unsigned char* buffer_;
    uint32_t size_;
    uint32_t position_ = 0;
};

// A growable array that grows by a fixed step. It owns its buffer, not what pointer elements point to.
template <class T>
class GLArray {
public:
    T* data = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t grow_step;

    explicit GLArray(int32_t initial_capacity = 0, int32_t grow = 10) : grow_step(grow) {
        SetCapacity(initial_capacity);
    }
    GLArray(const GLArray& other) : grow_step(other.grow_step) { *this = other; }
    ~GLArray() { delete[] data; }

    GLArray& operator=(const GLArray& other) {
        if (this == &other) return *this;
        if (capacity < other.count) {
            delete[] data;
            data = other.count > 0 ? new (std::nothrow) T[other.count]() : nullptr;
            capacity = data ? other.count : 0;
        }
        count = std::min(other.count, capacity);
        std::copy(other.data, other.data + count, data);
        return *this;
    }
    T& operator[](int32_t i) { return data[i]; }
    const T& operator[](int32_t i) const { return data[i]; }

    void SetCapacity(int32_t n) {
        if (n == capacity) return;
        T* fresh = n > 0 ? new (std::nothrow) T[n]() : nullptr;
        const int32_t kept = fresh ? std::min(count, n) : 0;
        std::copy(data, data + kept, fresh);
        delete[] data;
        data = fresh;
        capacity = fresh ? n : 0;
        count = kept;
    }
    void SetCount(int32_t n) {
        if (n > capacity) SetCapacity(std::max(n, capacity + grow_step));
        if (n <= capacity) {
            std::fill(data + std::min(count, n), data + n, T());
            count = n;
        }
    }
    void InsertAt(int32_t index, const T& element) {
        if (count >= capacity) SetCapacity(count + grow_step);
        if (count >= capacity || index < 0 || index > count) return;
        std::copy_backward(data + index, data + count, data + count + 1);
        data[index] = element;
        ++count;
    }
    void Add(const T& element) { InsertAt(count, element); }

    // The record of a point array: count, grow step, then each point (24 bytes).
    bool Write(GLStream& stream) const requires std::same_as<T, GLVector> {
        stream.WriteInt(count);
        stream.WriteInt(grow_step);
        for (int32_t i = 0; i < count; ++i) data[i].Write(stream);
        return true;
    }
    bool Read(GLStream& stream) requires std::same_as<T, GLVector> {
        SetCapacity(0);
        int32_t n = 0;
        // A count beyond what the stream still holds is a damaged record: the array stays empty.
        if (!stream.ReadInt(n) || !stream.ReadInt(grow_step) || n < 0 ||
            n > static_cast<int64_t>(stream.Remaining()) / 24)
            n = 0;
        SetCapacity(n);
        count = capacity;
        for (int32_t i = 0; i < count; ++i) data[i].Read(stream);
        return true;
    }
};

using GLPointArray = GLArray<GLVector>;

// An array of 32-bit indices.
class GLUIntArray {
public:
    uint32_t* data = nullptr;
    int32_t grow_step;
    int32_t count = 0;
    int32_t capacity = 0;

    GLUIntArray(int32_t initial_capacity, int32_t grow);
    GLUIntArray(const GLUIntArray&) = delete;
    GLUIntArray& operator=(const GLUIntArray&) = delete;
    virtual ~GLUIntArray();
    void Add(uint32_t value);
    // Record: grow step, count, then the entries.
    bool Write(GLStream& stream) const;
    bool Read(GLStream& stream);
};

// An axis-aligned box; the empty box has its maximum below its minimum, so that the first point sets both corners.
class GLExtents {
public:
    GLVector maximum, minimum;

    GLExtents() { Reset(); }
    virtual ~GLExtents() = default;
    GLExtents(const GLExtents&) = default;
    GLExtents& operator=(const GLExtents&) = default;
    void Reset();
    bool IsEmpty() const { return maximum.x < minimum.x; }
    void AddPoint(const GLVector& p);
    void AddExtents(const GLExtents& other);
};

// The text in the ANSI code page into the output (terminator included); the output, or null on failure.
char* ToNarrow(char* output, const wchar_t* text, int output_size, unsigned code_page);

// The file name of a path (after the last backslash or slash) into the output, cut to size - 1 characters; answers
// the position in the path past the last character copied, 0 without an output or a path.
int GetFileNameFromPath(const wchar_t* path, wchar_t* output, int size);
