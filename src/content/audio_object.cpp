#include "content/audio_object.h"

#include "audio/audio_manager.h"
#include "content/sounds.h"

namespace qv::content {

GameObject& AddAudioManager(Engine& e) {
  GameObject& o = e.CreateObject("AudioManager");
  GameObject& effects = o.AddChild("Effects");
  auto& sfx = effects.Add<AudioChannel>();
  sfx.name = "characterSound";
  sfx.oneShotVoices = 12;
  GameObject& music = o.AddChild("Music");
  auto& mus = music.Add<AudioChannel>();
  mus.name = "mainMusic";
  mus.SetLoop(true);
  auto& m = o.Add<AudioManager>();
  m.characterSound = &sfx;
  m.mainMusic = &mus;
  m._clickSfx = sounds::Click();
  return o;
}

}  // namespace qv::content
