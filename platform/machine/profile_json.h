// JSON form of the machine profile. Field names are the C++ member names; a
// member that is absent keeps its default. Every room adds the lines for its
// own section in profile_json.cpp.
#pragma once

#include "platform/machine/machine_profile.h"

#include <nlohmann/json.hpp>

namespace platform {

void from_json(const nlohmann::json &json, MachineProfile &profile);

} // namespace platform
