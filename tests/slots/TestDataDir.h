#pragma once

#include <cstdlib>
#include <filesystem>

// The designer content the tests read: $SLOTS_DATA_DIR when set, else the source tree's data/.
inline std::filesystem::path TestDataDirectory()
{
    if (char const* env = std::getenv("SLOTS_DATA_DIR"); env && *env)
        return env;
#ifdef SLOTS_TEST_DATA_DIR
    return SLOTS_TEST_DATA_DIR;
#else
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
#endif
}
