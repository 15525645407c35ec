// Building a GL program from a vertex and a fragment shader in the current
// context: one path for every program the process makes, each caller telling
// its own failures.
#pragma once

#include <string>

namespace platform::host {

struct GlProgramBuild {
    enum class Step { Built, VertexShader, FragmentShader, Link };
    unsigned program = 0;      // the linked program; 0 when a step failed
    Step failed = Step::Built; // the step that failed
    std::string log;           // GL's log of that step (trailing line feeds cut; may be empty)
};

// Compiles the two sources (complete, with their #version line) and links
// them; the shaders are gone afterwards either way.
GlProgramBuild BuildGlProgram(const std::string &vertexSource, const std::string &fragmentSource);

} // namespace platform::host
