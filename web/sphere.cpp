// glutSolidSphere for the browser, where Emscripten's GLUT has none. It cuts
// the sphere as freeglut does, so that the picture is the desktop's: the same
// vertices, normals and triangles.
//
// The normals are unit length. The GL emulation ignores GL_NORMALIZE, but
// its lighting normalizes every normal after the modelview, which under the
// view's uniform zoom comes to the same.
//
// Vertices: the pole (0, 0, r); then, for each circle of latitude i = 1 ..
// stacks - 1 at the angle phi = i * pi / stacks from that pole, one vertex on
// each meridian j = 0 .. slices - 1 at the angle theta = -j * 2 pi / slices
// about z (clockwise seen from +z); last the pole (0, 0, -r). The normal of
// each vertex is its direction from the centre. As in freeglut, the angle
// step is worked out in single precision, each multiple of it in single
// precision, and its sine and cosine in double rounded to float.
//
// Triangles: each band between two neighbouring circles (the first and last
// between a circle and a pole) is the triangle strip that goes round the
// meridians and closes on the first one, lower vertex before upper one at
// each meridian, the pole standing in for the missing circle. The strips are
// drawn as one list of their triangles, one draw for the whole sphere.
//
// The tessellation of the last sphere drawn stays in GL buffer objects, so
// that drawing it again sends no vertices to the browser's GPU process. The
// draw itself goes straight to WebGL where it can (library_sphere.js), and
// through the GL emulation's arrays otherwise.
#define GL_GLEXT_PROTOTYPES
#include <GL/glut.h>
#include <cmath>
#include <cstddef>
#include <cstdio>

extern "C" {
// library_sphere.js
int webDrawSphere(GLuint vertexBuffer, GLuint indexBuffer, int indexCount);
void webReleaseSphere();
}

namespace {

struct SphereVertex {
    GLfloat x, y, z;    // position
    GLfloat nx, ny, nz; // unit normal
};
// library_sphere.js points WebGL at these tables with this layout
// (VERTEX_BYTES, NORMAL_OFFSET).
static_assert(sizeof(SphereVertex) == 24 && offsetof(SphereVertex, nx) == 12,
              "library_sphere.js reads a vertex as 24 bytes, the normal at byte 12");

// The tables hold the finest sphere the program draws, 36 slices by 36
// stacks (scene/draw.cpp): some 46 KB. A finer sphere is not drawn, and the
// first one says so on the console.
constexpr int MAX_SLICES = 36, MAX_STACKS = 36;
constexpr int MAX_VERTICES = MAX_SLICES * (MAX_STACKS - 1) + 2;
constexpr int MAX_INDICES = 6 * MAX_SLICES * MAX_STACKS;

SphereVertex vertices[MAX_VERTICES];
GLushort indices[MAX_INDICES];

// The buffers holding the tables, 0 until the first sphere.
GLuint vertexBuffer = 0, indexBuffer = 0;

// The sphere the tables hold now.
struct {
    GLfloat radius = 0;
    GLint slices = 0, stacks = 0;
    int vertexCount = 0, indexCount = 0;
} cached;

// sin and cos of `steps` multiples of the angle (half ? pi : 2 pi) / n.
void circleTable(GLfloat *sines, GLfloat *cosines, int n, bool half) {
    const int steps = n < 0 ? -n : n;
    const GLfloat step = (half ? 1 : 2) * GLfloat(M_PI) / GLfloat(n);
    sines[0] = 0;
    cosines[0] = 1;
    for (int i = 1; i < steps; ++i) {
        const GLfloat angle = step * i;
        sines[i] = GLfloat(std::sin(double(angle)));
        cosines[i] = GLfloat(std::cos(double(angle)));
    }
    // The last entry closes the circle, or the half circle, exactly.
    sines[steps] = half ? 0.0f : sines[0];
    cosines[steps] = half ? -1.0f : cosines[0];
}

void setVertex(int v, GLfloat x, GLfloat y, GLfloat z, GLfloat radius) {
    vertices[v] = {x * radius, y * radius, z * radius, x, y, z};
}

// Adds the strip s0 s1 s2 ... of `length` indices as its triangles.
void addStrip(const GLushort *strip, int length) {
    for (int k = 0; k + 2 < length; ++k)
        for (int corner = 0; corner < 3; ++corner)
            indices[cached.indexCount++] = strip[k + corner];
}

void buildSphere(GLfloat radius, GLint slices, GLint stacks) {
    static GLfloat meridianSin[MAX_SLICES + 1], meridianCos[MAX_SLICES + 1];
    static GLfloat circleSin[MAX_STACKS + 1], circleCos[MAX_STACKS + 1];
    circleTable(meridianSin, meridianCos, -slices, false);
    circleTable(circleSin, circleCos, stacks, true);

    const int last = slices * (stacks - 1) + 1; // the pole at -r
    setVertex(0, 0, 0, 1, radius);
    int v = 1;
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < slices; ++j, ++v)
            setVertex(v, meridianCos[j] * circleSin[i], meridianSin[j] * circleSin[i], circleCos[i],
                      radius);
    setVertex(last, 0, 0, -1, radius);

    // Band b lies between circle b (the pole at +r for b = 0) and circle
    // b + 1 (the pole at -r for the last band); circle i's first vertex is
    // 1 + (i - 1) * slices.
    static GLushort strip[2 * (MAX_SLICES + 1)];
    cached.indexCount = 0;
    for (int b = 0; b < stacks; ++b) {
        int length = 0;
        for (int j = 0; j <= slices; ++j) {
            const int meridian = j % slices;
            const int lower = b + 1 < stacks ? 1 + b * slices + meridian : last;
            const int upper = b > 0 ? 1 + (b - 1) * slices + meridian : 0;
            strip[length++] = GLushort(lower);
            strip[length++] = GLushort(upper);
        }
        addStrip(strip, length);
    }
    cached.radius = radius;
    cached.slices = slices;
    cached.stacks = stacks;
    cached.vertexCount = last + 1;

    webReleaseSphere(); // the buffer bindings below are the emulation's
    if (!vertexBuffer) {
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, cached.vertexCount * sizeof(SphereVertex), vertices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, cached.indexCount * sizeof(GLushort), indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace

extern "C" void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
    if (slices < 1 || stacks < 2) return; // nothing to draw, as with freeglut
    if (slices > MAX_SLICES || stacks > MAX_STACKS) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr,
                         "glutSolidSphere: %d slices by %d stacks is finer than the %d by %d "
                         "this build draws; such spheres are left out\n",
                         slices, stacks, MAX_SLICES, MAX_STACKS);
        told = true;
        return;
    }
    const GLfloat r = GLfloat(radius);
    if (r != cached.radius || slices != cached.slices || stacks != cached.stacks)
        buildSphere(r, slices, stacks);
    if (webDrawSphere(vertexBuffer, indexBuffer, cached.indexCount)) return;

    // Immediate mode, as the program's own drawing uses, needs both buffer
    // bindings and the two arrays off again afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(SphereVertex), nullptr);
    glNormalPointer(GL_FLOAT, sizeof(SphereVertex),
                    reinterpret_cast<const void *>(offsetof(SphereVertex, nx)));
    glDrawElements(GL_TRIANGLES, cached.indexCount, GL_UNSIGNED_SHORT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
