#pragma once

// A pop-up window the alert queue can show. Implementers are components; a window must remove
// itself from the queue when it closes, or the windows behind it never open.
class IAlert {
public:
    virtual ~IAlert() = default;
    virtual void Show() = 0;
};
