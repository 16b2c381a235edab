// Vector and matrix operations, the stream, the index array, the box, text conversion and the path split.
#include "format/gl/gl_values.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <numbers>

#include "gdi_fonts.h"

const GLVector kGLAxisX(1, 0, 0), kGLAxisY(0, 1, 0), kGLAxisZ(0, 0, 1);

GLVector GLVector::Cross(const GLVector& v) const {
    return GLVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

double GLVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

void GLVector::Normalize() {
    const double inverse = 1.0 / Length();
    x *= inverse, y *= inverse, z *= inverse;
}

void GLVector::Perpendicular(GLVector& out) const {
    if (std::fabs(x) < 1.0 / 64 && std::fabs(y) < 1.0 / 64) {
        out.Set(z, 0, -x);
    } else {
        out.Set(-y, x, 0);
    }
    out.Normalize();
}

double GLVector::AngleTo(const GLVector& v) const {
    return std::acos(std::clamp(Dot(v) / (Length() * v.Length()), -1.0, 1.0));
}

double GLVector::FullAngleTo(const GLVector& v, const GLVector& reference) const {
    const double a = AngleTo(v);
    return reference.Dot(Cross(v)) < 0 ? 2 * std::numbers::pi - a : a;
}

void GLVector::TransformPoint(const GLMatrix& t) {
    const double* m = t.m;
    Set(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
        m[2] * x + m[6] * y + m[10] * z + m[14]);
}

void GLVector::TransformDirection(const GLMatrix& t) {
    const double* m = t.m;
    Set(m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z, m[2] * x + m[6] * y + m[10] * z);
}

bool GLVector::Write(GLStream& stream) const {
    return stream.WriteBytes(&x, 8) && stream.WriteBytes(&y, 8) && stream.WriteBytes(&z, 8);
}

bool GLVector::Read(GLStream& stream) {
    return stream.ReadBytes(&x, 8) && stream.ReadBytes(&y, 8) && stream.ReadBytes(&z, 8);
}

void GLMatrix::Identity() {
    Zero();
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

void GLMatrix::SetRotationX(double a) {
    m[5] = m[10] = std::cos(a);
    m[6] = std::sin(a);
    m[9] = -std::sin(a);
}

void GLMatrix::SetRotationY(double a) {
    m[0] = m[10] = std::cos(a);
    m[8] = std::sin(a);
    m[2] = -std::sin(a);
}

void GLMatrix::SetRotationZ(double a) {
    m[0] = m[5] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
}

void GLMatrix::PreMultiply(const GLMatrix& p) {
    double r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += p.m[4 * k + row] * m[4 * c + k];
            r[4 * c + row] = sum;
        }
    }
    std::memcpy(m, r, sizeof r);
}

namespace {

constexpr double kNegligible = 1e-10;

bool Negligible(double a, double b) { return std::fabs(a) < kNegligible && std::fabs(b) < kNegligible; }

GLMatrix Rotation(int axis, double a) {
    GLMatrix r;
    if (axis == 0) r.SetRotationX(a);
    if (axis == 1) r.SetRotationY(a);
    if (axis == 2) r.SetRotationZ(a);
    return r;
}

// The rotation that carries world Z onto the frame's Z axis and world X onto its X axis, as rotations about world X,
// then Y, then Z, each angle found on the frame's axes turned back by the rotations found before it.
GLMatrix FrameRotation(GLVector x_axis, GLVector y_axis, GLVector z_axis) {
    double about_x = 0;
    if (!Negligible(z_axis.y, z_axis.z)) {
        about_x = kGLAxisZ.FullAngleTo(GLVector(0, z_axis.y, z_axis.z), kGLAxisX);
    } else if (!Negligible(y_axis.y, y_axis.z)) {
        about_x = kGLAxisY.FullAngleTo(GLVector(0, y_axis.y, y_axis.z), kGLAxisX);
    }
    const GLMatrix back_x = Rotation(0, -about_x);
    z_axis.TransformDirection(back_x);
    x_axis.TransformDirection(back_x);
    const double about_y =
        Negligible(z_axis.x, z_axis.z) ? 0 : kGLAxisZ.FullAngleTo(GLVector(z_axis.x, 0, z_axis.z), kGLAxisY);
    x_axis.TransformDirection(Rotation(1, -about_y));
    const double about_z =
        Negligible(x_axis.x, x_axis.y) ? 0 : kGLAxisX.FullAngleTo(GLVector(x_axis.x, x_axis.y, 0), kGLAxisZ);
    GLMatrix r = Rotation(2, about_z);
    r.PreMultiply(Rotation(1, about_y));
    r.PreMultiply(Rotation(0, about_x));
    return r;
}

GLMatrix Transposed(const GLMatrix& a) {
    GLMatrix t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) t.m[4 * c + r] = a.m[4 * r + c];
    }
    return t;
}

}  // namespace

GLMatrix GLMatrix::FrameToFrame(const GLVector& source_origin, const GLVector& source_x, const GLVector& source_y,
                                const GLVector& source_z, const GLVector& target_origin, const GLVector& target_x,
                                const GLVector& target_y, const GLVector& target_z) {
    GLMatrix result;
    result.SetTranslation(GLVector(-source_origin.x, -source_origin.y, -source_origin.z));
    result.PreMultiply(Transposed(FrameRotation(source_x, source_y, source_z)));
    result.PreMultiply(FrameRotation(target_x, target_y, target_z));
    GLMatrix to_target;
    to_target.SetTranslation(target_origin);
    result.PreMultiply(to_target);
    return result;
}

GLMatrix GLMatrix::FromWorld(const GLVector& origin, const GLVector& x, const GLVector& y, const GLVector& z) {
    return FrameToFrame(GLVector(), kGLAxisX, kGLAxisY, kGLAxisZ, origin, x, y, z);
}

bool GLStream::WriteBytes(const void* source, uint32_t n) {
    if (!buffer_ || n > size_ - position_) return false;
    std::memcpy(buffer_ + position_, source, n);
    position_ += n;
    return true;
}

bool GLStream::ReadBytes(void* destination, uint32_t n) {
    if (!buffer_ || n > size_ - position_) return false;
    std::memcpy(destination, buffer_ + position_, n);
    position_ += n;
    return true;
}

GLUIntArray::GLUIntArray(int32_t initial_capacity, int32_t grow) : grow_step(grow) {
    if (initial_capacity > 0) {
        data = new uint32_t[initial_capacity]();
        capacity = initial_capacity;
    }
}

GLUIntArray::~GLUIntArray() {
    delete[] data;
    data = nullptr;
    grow_step = 10;
    count = capacity = 0;
}

void GLUIntArray::Add(uint32_t value) {
    if (count >= capacity) {
        auto* fresh = new uint32_t[capacity + grow_step]();
        std::copy(data, data + count, fresh);
        delete[] data;
        data = fresh;
        capacity += grow_step;
    }
    data[count++] = value;
}

bool GLUIntArray::Write(GLStream& stream) const {
    stream.WriteInt(grow_step);
    stream.WriteInt(count);
    if (count != 0) stream.WriteBytes(data, static_cast<uint32_t>(count) * 4);
    return true;
}

bool GLUIntArray::Read(GLStream& stream) {
    delete[] data;
    data = nullptr;
    count = capacity = 0;
    int32_t n = 0;
    // A count beyond what the stream still holds is a damaged record: nothing is read.
    if (!stream.ReadInt(grow_step) || !stream.ReadInt(n) || n <= 0 ||
        n > static_cast<int64_t>(stream.Remaining()) / 4) {
        return true;
    }
    auto* fresh = new uint32_t[n]();
    stream.ReadBytes(fresh, static_cast<uint32_t>(n) * 4);
    data = fresh;
    count = capacity = n;
    return true;
}

void GLExtents::Reset() {
    constexpr double kMax = 1.7976931348623157e308;
    maximum.Set(-kMax, -kMax, -kMax);
    minimum.Set(kMax, kMax, kMax);
}

void GLExtents::AddPoint(const GLVector& p) {
    for (int i = 0; i < 3; ++i) {
        maximum[i] = std::max(maximum[i], p[i]);
        minimum[i] = std::min(minimum[i], p[i]);
    }
}

void GLExtents::AddExtents(const GLExtents& other) {
    for (int i = 0; i < 3; ++i) {
        maximum[i] = std::max(maximum[i], other.maximum[i]);
        minimum[i] = std::min(minimum[i], other.minimum[i]);
    }
}

char* ToNarrow(char* output, const wchar_t* text, int output_size, unsigned code_page) {
    if (!output || !text) return nullptr;
    if (output_size > 0) output[0] = '\0';
    return WideCharToMultiByte(code_page, 0, text, -1, output, output_size, nullptr, nullptr) ? output : nullptr;
}

int GetFileNameFromPath(const wchar_t* path, wchar_t* output, int size) {
    if (!output) return 0;
    if (!path) {
        if (size > 0) output[0] = L'\0';
        return 0;
    }
    const int length = static_cast<int>(std::wcslen(path));
    int start = length;
    while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
    const int copied = std::max(0, std::min(length - start, size - 1));
    if (size > 0) {
        std::wmemcpy(output, path + start, copied);
        output[copied] = L'\0';
    }
    return start + copied;
}
