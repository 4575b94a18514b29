#pragma once

#include "engine/scene/Component.h"

// Present in the start scene's content, with no behaviour of its own.
class CSGame : public engine::Component { };
