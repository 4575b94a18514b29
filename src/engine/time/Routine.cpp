#include "engine/time/Routine.h"

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception()
{
    try {
        throw;
    } catch (const std::exception& e) {
        LOG_ERROR("routine threw: ", e.what());
    } catch (...) {
        LOG_ERROR("routine threw an unknown exception");
    }
    finished = true;
    root->finished = true;
}

} // namespace engine
