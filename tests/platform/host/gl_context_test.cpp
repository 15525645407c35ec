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

// The host's OpenGL by the setting: a GPU's is used unless the setting says
// "0", a processor renderer's only when it says "1", and "0" does not even
// ask.
bool GpuOpenGl(platform::host::GlContextInfo *info) {
    info->software = false;
    return true;
}
bool ProcessorOpenGl(platform::host::GlContextInfo *info) {
    info->software = true;
    return true;
}
bool NoOpenGl(platform::host::GlContextInfo *) {
    return false;
}
bool NeverAsked(platform::host::GlContextInfo *) {
    ADD_FAILURE() << "OpenGL was asked although the setting turns it off";
    return false;
}

TEST(HostGlOffered, FollowsTheSettingAndTheHostsOpenGl) {
    const struct {
        const char *setting;
        bool (*probe)(platform::host::GlContextInfo *);
        bool offered;
    } cases[] = {
        {nullptr, GpuOpenGl, true}, {nullptr, ProcessorOpenGl, false}, {nullptr, NoOpenGl, false},
        {"1", GpuOpenGl, true},     {"1", ProcessorOpenGl, true},      {"1", NoOpenGl, false},
        {"0", NeverAsked, false},   {"yes", ProcessorOpenGl, false},   {"yes", GpuOpenGl, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        EXPECT_EQ(platform::host::HostGlOffered(c.setting, c.probe), c.offered);
    }
}

} // namespace
