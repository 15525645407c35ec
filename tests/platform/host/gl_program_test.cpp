// Building a GL program tells which step failed and GL's reason, and leaves
// nothing behind when it fails.
#include "platform/host/gl_context.h"
#include "platform/host/gl_program.h"
#include "platform/testing/test_api.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using Step = platform::host::GlProgramBuild::Step;

// Each case spoils at most one input, so the steps before the expected failure succeed and the
// reported step can only come from that input.
TEST(GlProgram, TellsWhichStepFailed) {
    platform::test::Reset();
    const char *failure = nullptr;
    // Has to come before the GLSL version is chosen and any shader is built, since both need a
    // current context.
    ASSERT_TRUE(platform::host::MakeGlContextCurrent(nullptr, &failure)) << failure;
    // GLSL wants the version line first; ES fragment shaders also have no default float precision,
    // so one is declared.
    const std::string version =
        epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    const std::string vertex = version + "void main() { gl_Position = vec4(0.0); }\n";
    const std::string fragment = version + "out vec4 colour;\n"
                                           "void main() { colour = vec4(1.0); }\n";
    // Compiles, but calls a function no shader defines.
    const std::string unlinked = version + "float elsewhere();\nout vec4 colour;\n"
                                           "void main() { colour = vec4(elsewhere()); }\n";
    const std::string broken = version + "void main() { not glsl }\n";
    const struct {
        const char *name;
        std::string vertex, fragment;
        Step failed;
    } cases[] = {
        {"built", vertex, fragment, Step::Built},
        {"vertex shader", broken, fragment, Step::VertexShader},
        {"fragment shader", vertex, broken, Step::FragmentShader},
        {"link", vertex, unlinked, Step::Link},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::host::GlProgramBuild build =
            platform::host::BuildGlProgram(c.vertex, c.fragment);
        EXPECT_EQ(build.failed, c.failed);
        // Zero is never a program's name in GL, so it can stand for failure.
        EXPECT_EQ(build.program != 0, c.failed == Step::Built);
        if (c.failed != Step::Built) {
            EXPECT_FALSE(build.log.empty()) << "GL's reason";
            EXPECT_NE(build.log.back(), '\n');
        }
        // A built program belongs to the caller, who deletes it.
        if (build.program != 0) {
            EXPECT_TRUE(glIsProgram(build.program));
            glDeleteProgram(build.program);
        }
    }
    // GL keeps an error until it is asked for, so this one check covers all four builds.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
