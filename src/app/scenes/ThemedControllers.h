#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Forward.h"
#include "engine/scene/Template.h"
#include "slots/engine/CS2DBoolArray.h"

#include <memory>

class CSReels;
class CSSymbolTemplate;
struct MachineDefinition;

namespace engine {
class Component;
}

// The controller kinds a machine definition can name ("controller": "CSPirateReels", ...),
// with the reel and symbol kinds each plays with and the designer values it reads from the
// definition's "controllerSettings" object:
//
//   CSPirateReels   shiftTime (s)
//   CSSpaceReels    fallingDelay (s), presentationDuration (s), explosionDuration (s)
//   CSRomeReels     exchangeType (a symbol type name), exchangeAnimationTime (s),
//                   exchangeScaleAnimationTime (s)
//
// A bad value is logged with the file and the field, and the default is kept.
namespace scenes {

// Adds the named controller to the reels object (before any line presentation is added, so
// the space machine's own presentation is the one its controller takes) and points the symbol
// template at the kind's symbol cells.
CSReels& AddThemedController(
    engine::GameObject& reelsObject, MachineDefinition const& machine, CSSymbolTemplate& symbols, engine::Vec2 reelArea);

// The reel template of the machine's controller kind.
engine::Template ThemedReelTemplate(MachineDefinition const& machine, std::shared_ptr<CSSymbolTemplate> symbols, CS2DBoolArray enabled);

// What needs the finished screen: the pirate's wave over the reels (under parent, the layer
// that holds the reels).
void FinishThemedController(
    CSReels& reels, engine::GameObject& parent, MachineDefinition const& machine, engine::Vec2 reelCentre, engine::Vec2 reelArea);

// Gives the controller the window its bonus symbols open (AlertTreasureScript, CSLFBGStartAlert,
// CSZLBGStartAlert or CSCSWinAlert, by kind). False, with a log line, when the kind takes no
// such window or the window is of the wrong kind.
bool SetBonusStartAlert(CSReels& reels, engine::Component& alert);

} // namespace scenes
