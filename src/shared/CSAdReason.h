#pragma once

#include <string_view>

// Why an advertisement is shown.
enum class CSAdReason { Loading = 0, Double = 1, Other = 2 };

constexpr std::string_view AdReasonName(CSAdReason reason)
{
    switch (reason) {
    case CSAdReason::Loading: return "Loading";
    case CSAdReason::Double: return "Double";
    case CSAdReason::Other: return "Other";
    }
    return "Other";
}
