/*
 * Draws a window's picture with OpenGL as layers on top of each other: the uploaded menu strip,
 * then the client from the caller's texture, then the overlays, so a later layer covers an earlier
 * one. ComposeWithGl sets the state the layers share once, and DrawLayer then changes only the
 * texture, the scissor box and the per-layer uniforms. The GL objects sit in one static GlObjects,
 * filled on first use and reset by ForgetGlPresentationObjects when the context goes.
 * ComposeWithGl expects the context to be current already, while the two window queries make it
 * current themselves.
 */
#include "platform/host/gl_presentation.h"

#include "platform/host/gl_context.h"
#include "platform/host/gl_program.h"
#include "platform/host/host.h"
#include "platform/host/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

namespace platform::host {
namespace {

// One triangle over the whole output; the fragment shader picks each output
// pixel's layer pixel with the integer arithmetic of AxisScaling::ProgramPixel,
// so that the picture equals the processor's pixel for pixel.
constexpr const char *kVertexShader = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With origin 0, size 320 and scaled size 640, output pixel 3 gives 7 * 320 = 2240 over 1280, so
// program pixel 1. The float quotient can land one off on either side, so the two lines after it
// compare exact integer products and step it back.
constexpr const char *kFragmentShader = R"(
uniform sampler2D layer;
uniform ivec3 axisX; // origin, size, scaled size
uniform ivec3 axisY;
uniform ivec4 placement;   // the program pixels the layer covers: x, y, width, height
uniform ivec2 texelOrigin; // the texel shown at program pixel (x, y)
uniform int outputHeight;
uniform bool swapRedAndBlue;
out vec4 colour;

// The program pixel whose area holds output pixel `at`'s centre, -1 before
// the origin: floor((2 * (at - origin) + 1) * size / (2 * scaled size)). The
// quotient is estimated in floating point and then made exact, as integer
// division is slow in software renderers.
int ProgramPixel(int at, ivec3 axis) {
    int numerator = (2 * (at - axis.x) + 1) * axis.y;
    int denominator = 2 * axis.z;
    if (numerator < 0 || denominator <= 0)
        return -1;
    int quotient = int(float(numerator) / float(denominator));
    quotient -= int(quotient * denominator > numerator);
    quotient += int((quotient + 1) * denominator <= numerator);
    return quotient;
}

void main() {
    int x = int(gl_FragCoord.x);
    int y = outputHeight - 1 - int(gl_FragCoord.y); // rows counted from the top
    ivec2 at = ivec2(ProgramPixel(x, axisX), ProgramPixel(y, axisY)) - placement.xy;
    if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, placement.zw)))
        discard;
    vec4 texel = texelFetch(layer, at + texelOrigin, 0);
    colour = vec4(swapRedAndBlue ? texel.bgr : texel.rgb, 1.0);
}
)";

struct Uniforms {
    // GL ignores a write to location -1, so a uniform that was not found does no harm.
    GLint axisX = -1, axisY = -1, placement = -1, texelOrigin = -1, outputHeight = -1,
          swapRedAndBlue = -1;
};

// The objects live in the process's one context.
struct GlObjects {
    // 0 also means that nothing has been made yet; MakeObjects tests only this field.
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint sampler = 0;       // nearest, whatever the picture texture's own state
    GLuint uploadTexture = 0; // the strip and the overlays, one after another
    Uniforms uniforms;
    std::string failure;
};

// ComposeWithGl hands out a pointer into this object's failure text, so that text lasts only until
// the next failure or a reset replaces it.
GlObjects &Objects() {
    static GlObjects objects;
    return objects;
}

// Builds the objects once per context. After a failed build the program is still 0, so the next
// call tries again.
bool MakeObjects(GlObjects &objects) {
    if (objects.program != 0)
        return true;
    // The #version line has to come first, so it is put in front of the shared sources here. GLSL
    // ES has no default float precision in fragment shaders, and its default int precision there
    // may be too small for the products in ProgramPixel.
    const std::string version = epoxy_is_desktop_gl() ? "#version 330 core\n"
                                                      : "#version 300 es\nprecision highp float;\n"
                                                        "precision highp int;\n";
    const GlProgramBuild build = BuildGlProgram(version + kVertexShader, version + kFragmentShader);
    if (build.program == 0) {
        objects.failure = build.failed == GlProgramBuild::Step::Link
                              ? "the presentation shader does not link"
                              : "the presentation shader does not compile: " + build.log;
        return false;
    }
    const GLuint program = build.program;
    objects.program = program;
    Uniforms &uniforms = objects.uniforms;
    uniforms.axisX = glGetUniformLocation(program, "axisX");
    uniforms.axisY = glGetUniformLocation(program, "axisY");
    uniforms.placement = glGetUniformLocation(program, "placement");
    uniforms.texelOrigin = glGetUniformLocation(program, "texelOrigin");
    uniforms.outputHeight = glGetUniformLocation(program, "outputHeight");
    uniforms.swapRedAndBlue = glGetUniformLocation(program, "swapRedAndBlue");
    // glUniform1i writes to the program in use, so the program is bound first. The layer sampler
    // then stays on texture unit 0, the unit ComposeWithGl binds to.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "layer"), 0);

    // The vertex shader reads no attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    glGenVertexArrays(1, &objects.vertexArray);
    glGenSamplers(1, &objects.sampler);
    // The upload texture has only level 0 and keeps GL's default minifying filter, which wants
    // mipmaps. Without this sampler's GL_NEAREST it would count as incomplete.
    glSamplerParameteri(objects.sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(objects.sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &objects.uploadTexture);
    return true;
}

bool Usable(const ClientPixels &pixels) {
    return pixels.pixels != nullptr && pixels.width > 0 && pixels.height > 0;
}

// The rows and columns an output pixel is drawn in, counted from the top-left
// as the compositor counts them; right and bottom exclusive.
struct OutputArea {
    int left, top, right, bottom;
};

// A layer: the program pixels it covers, and the texel shown at the first.
struct LayerPlace {
    PixelRect covered;
    int texelX = 0, texelY = 0;
};

// Draws one layer: each output pixel inside `area` that the scaling puts on
// one of the layer's pixels shows it; the rest is left as it was.
void DrawLayer(const GlObjects &objects, GLuint texture, bool swapRedAndBlue,
               const PictureScaling &scaling, const LayerPlace &place, OutputArea area,
               int outputHeight) {
    const PixelRect &covered = place.covered;
    if (covered.width <= 0 || covered.height <= 0)
        return;
    const RECT shown = scaling.OutputRect(
        RECT{covered.x, covered.y, covered.x + covered.width, covered.y + covered.height});
    // `area` is a copy, so narrowing it to the layer's own rectangle does not reach the caller. An
    // empty intersection draws nothing.
    area.left = std::max<int>(area.left, shown.left);
    area.top = std::max<int>(area.top, shown.top);
    area.right = std::min<int>(area.right, shown.right);
    area.bottom = std::min<int>(area.bottom, shown.bottom);
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    // GL counts scissor rows from the bottom: in an output 480 high, rows 20 to 100 from the top
    // become y = 380 with height 80.
    glScissor(area.left, outputHeight - area.bottom, area.right - area.left,
              area.bottom - area.top);
    const Uniforms &uniforms = objects.uniforms;
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform3i(uniforms.axisX, scaling.x.origin, scaling.x.size, scaling.x.scaledSize);
    glUniform3i(uniforms.axisY, scaling.y.origin, scaling.y.size, scaling.y.scaledSize);
    glUniform4i(uniforms.placement, covered.x, covered.y, covered.width, covered.height);
    glUniform2i(uniforms.texelOrigin, place.texelX, place.texelY);
    glUniform1i(uniforms.swapRedAndBlue, swapRedAndBlue ? 1 : 0);
    // Vertex ids 0, 1 and 2 give clip corners (-1, -1), (3, -1) and (-1, 3), a triangle that holds
    // the whole viewport; the scissor box cuts it down to the layer.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// X8R8G8B8 pixels go up as they lie in memory (blue, green, red, unused), read
// as RGBA: red and blue are swapped when the layer is drawn.
void DrawUploaded(const GlObjects &objects, const uint32_t *pixels, int pitch,
                  const PictureScaling &scaling, int x, int y, int width, int height,
                  const OutputArea &area, int outputHeight) {
    glBindTexture(GL_TEXTURE_2D, objects.uploadTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is counted in pixels, as the pitch is: a strip 100 wide with a pitch of 128
    // skips 28 pixels after each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    // The storage is specified anew each time, so layers may differ in size. GL runs commands in
    // order, so a layer drawn earlier still shows its own pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The row length is context state and would skew later uploads by other code if it stayed set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    DrawLayer(objects, objects.uploadTexture, true, scaling, LayerPlace{{x, y, width, height}},
              area, outputHeight);
}

// The client pixels the picture reaches (the rest stays black), from the
// texel at its offset on.
LayerPlace ClientPlace(const ClientPixels &client, const GlPicture &picture) {
    // With picture.left at -10, client column 10 is the first to show a texel, texel 0. With left
    // at 100, a picture 640 wide and a client 600 wide, columns 0 to 539 show texels 100 to 639. A
    // picture wholly outside the client gives a width or height of 0 or less, which DrawLayer
    // skips.
    const int left = std::max(0, -picture.left);
    const int top = std::max(0, -picture.top);
    const int right = std::min(client.width, picture.width - picture.left);
    const int bottom = std::min(client.height, picture.height - picture.top);
    return LayerPlace{
        {left, top, right - left, bottom - top}, left + picture.left, top + picture.top};
}

} // namespace

bool ComposeWithGl(const WindowLayers &layers, const GlPicture &picture, int outputWidth,
                   int outputHeight, const char **failure) {
    GlObjects &objects = Objects();
    *failure = "";
    if (!MakeObjects(objects)) {
        *failure = objects.failure.c_str();
        return false;
    }
    // glGetError returns one recorded error per call, so it takes a loop to empty them. One left
    // over would make the check at the end reject a good picture.
    while (glGetError() != GL_NO_ERROR) {
        // errors of earlier work are not the picture's
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, outputWidth, outputHeight);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    // glClear obeys the colour mask and the scissor box, so both are opened up before it;
    // otherwise old pixels could remain in the bars.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(objects.program);
    glBindVertexArray(objects.vertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, objects.sampler);
    glUniform1i(objects.uniforms.outputHeight, outputHeight);

    const PictureScaling clientScaling = ClientScaling(layers, outputWidth, outputHeight);
    int clientTop = 0;
    if (!layers.emulated) {
        const ClientPixels &strip = layers.menuStrip;
        // A strip 20 high at scale 2 takes 40 rows; in an output of 30 it is cut to 30 and the
        // client gets none. The output height must not be negative, as std::clamp needs ordered
        // bounds.
        clientTop = std::clamp(strip.height * layers.scale, 0, outputHeight);
        if (Usable(strip))
            DrawUploaded(objects, strip.pixels, strip.pitch,
                         Magnified(0, 0, strip.width, strip.height, layers.scale), 0, 0,
                         strip.width, strip.height, OutputArea{0, 0, outputWidth, clientTop},
                         outputHeight);
    }
    // No swap here: the caller's texture already has red in R, unlike the uploaded layers.
    DrawLayer(objects, picture.texture, false, clientScaling, ClientPlace(layers.client, picture),
              OutputArea{0, clientTop, outputWidth, outputHeight}, outputHeight);

    if (layers.overlays) {
        const PictureScaling menu = MenuScaling(layers, outputWidth, outputHeight);
        // Overlay rows are packed, so the width serves as the pitch. One with fewer pixels than
        // width times height is skipped, because the upload would read past its end. The product
        // is taken in size_t so that it does not overflow int.
        for (const MenuOverlay &overlay : *layers.overlays)
            if (overlay.width > 0 && overlay.height > 0 &&
                overlay.pixels.size() >= static_cast<size_t>(overlay.width) * overlay.height)
                DrawUploaded(objects, overlay.pixels.data(), overlay.width, menu, overlay.x,
                             overlay.y, overlay.width, overlay.height,
                             OutputArea{0, 0, outputWidth, outputHeight}, outputHeight);
    }
    // Only the first error is named, in decimal: 1282 is 0x0502, GL_INVALID_OPERATION. Part of the
    // picture may have been drawn by then.
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        objects.failure = "GL error " + std::to_string(error) + " while composing the picture";
        *failure = objects.failure.c_str();
        return false;
    }
    return true;
}

namespace {

// The window's SDL window with the context current on it, or null.
SDL_Window *CurrentOnGlWindow(HWND window) {
    if (!WindowShowsGlPictures(window))
        return nullptr;
    SDL_Window *sdl = SDL_GetWindowFromID(SdlIdOfWindow(window));
    const char *failure = nullptr;
    return sdl && MakeGlContextCurrentOn(sdl, &failure) ? sdl : nullptr;
}

} // namespace

// On success the context stays current on the window, which ReadGlWindowPixel relies on for its
// read.
bool GlWindowOutputSize(HWND window, int *width, int *height) {
    SDL_Window *sdl = CurrentOnGlWindow(window);
    if (sdl == nullptr)
        return false;
    SDL_GL_GetDrawableSize(sdl, width, height);
    return true;
}

bool ReadGlWindowPixel(HWND window, int x, int y, uint32_t *colour) {
    int width = 0, height = 0;
    if (!GlWindowOutputSize(window, &width, &height) || x < 0 || y < 0 || x >= width || y >= height)
        return false;
    uint8_t rgba[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows are counted from the bottom here too: y = 0 in a drawable 480 high reads row 479.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    *colour = uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
    return true;
}

void ForgetGlPresentationObjects() {
    // No GL call is made: the names are simply dropped, and the program back at 0 makes the next
    // ComposeWithGl build everything again.
    Objects() = GlObjects{};
}

} // namespace platform::host
