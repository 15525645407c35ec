// The hardware devices' OpenGL context: one per process, current again on
// every call, gone after DestroyGlContext and made anew on the next use.
#include "platform/host/gl_context.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GlContext, IsMadeOnceAndAnewAfterItsEnd) {
    platform::host::GlContextInfo info;
    const char *failure = nullptr;
    ASSERT_TRUE(platform::host::MakeGlContextCurrent(&info, &failure)) << failure;
    EXPECT_STREQ(failure, "");
    EXPECT_GE(info.major, 3);
    const std::string renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    EXPECT_FALSE(renderer.empty());

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture); // a name is a texture once bound
    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    EXPECT_TRUE(glIsTexture(texture)) << "a second call made another context";

    platform::host::DestroyGlContext();
    EXPECT_FALSE(platform::host::GlContextExists());
    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    EXPECT_TRUE(platform::host::GlContextExists());
    platform::host::DestroyGlContext();
}

} // namespace
