#pragma once

// Told when a machine's free games start (true) and end (false).
class IFreeGame {
public:
    virtual ~IFreeGame() = default;
    virtual void FreeGameValueChanged(bool value) = 0;
};
