#pragma once

#include "shared/DateTime.h"

#include <functional>
#include <optional>
#include <string>

// The billing service's view of a subscription product.
enum class SubscriptionState { True, False, Unsupported };

struct SubscriptionInfo {
    SubscriptionState subscribed = SubscriptionState::Unsupported;
    DateTime expireDate;
};

// Answers "what does the store know about this subscription"; the purchase service installs
// one and removes it (an empty function) when it goes away.
using SubscriptionInfoSource = std::function<std::optional<SubscriptionInfo>(const std::string& productId)>;
