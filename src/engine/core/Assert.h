#pragma once

#include "engine/core/Log.h"

#include <cstdlib>

// Programmer errors: checked in debug builds only.
#ifndef NDEBUG
#    define ENGINE_ASSERT(cond)                                                                                                            \
        do {                                                                                                                               \
            if (!(cond)) {                                                                                                                 \
                LOG_ERROR("assertion failed: ", #cond, " at ", __FILE__, ":", __LINE__);                                                   \
                std::abort();                                                                                                              \
            }                                                                                                                              \
        } while (false)
#else
#    define ENGINE_ASSERT(cond) ((void)0)
#endif

// Guards for content and runtime errors: log and return a safe value.
#define ENSURE_OR_RETURN(cond, ...)                                                                                                        \
    do {                                                                                                                                   \
        if (!(cond)) {                                                                                                                     \
            LOG_ERROR(__VA_ARGS__);                                                                                                        \
            return;                                                                                                                        \
        }                                                                                                                                  \
    } while (false)

#define ENSURE_OR_RETURN_VALUE(cond, value, ...)                                                                                           \
    do {                                                                                                                                   \
        if (!(cond)) {                                                                                                                     \
            LOG_ERROR(__VA_ARGS__);                                                                                                        \
            return value;                                                                                                                  \
        }                                                                                                                                  \
    } while (false)
