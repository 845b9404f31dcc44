#pragma once
// The game's sounds, synthesised at start-up: no sound files ship with the game.

#include "platform/audio/audio_clip.h"

namespace qv::content::sounds {

/// A button click: short, soft and bright, over in about 30 ms.
AudioClip Click();

}  // namespace qv::content::sounds
