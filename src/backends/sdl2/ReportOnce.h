#pragma once

#include <string_view>

namespace backends {

// True the first time a key is seen in this process: a broken file is named in the log
// once, not once per renderer (the window and its screenshot canvas each load textures).
bool ReportOnce(std::string_view key);

} // namespace backends
