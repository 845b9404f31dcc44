#include "content/audio_object.h"

#include <array>

#include "audio/audio_manager.h"
#include "content/sounds.h"

namespace qv::content {
namespace {

struct Clips {
  AudioClip explosion, bounce, click, crateCrash, shieldCrash, girlCry, gunShot;
  std::array<AudioClip, 5> zombieCries;
  AudioClip music;
};

// Synthesised on first use and kept for the run: every scene that carries the audio manager
// builds one, and the copy that removes itself at once must not cost a fresh synthesis on each
// scene load.
const Clips& GameClips() {
  static const Clips clips{
      .explosion = sounds::Explosion(),
      .bounce = sounds::Bounce(),
      .click = sounds::Click(),
      .crateCrash = sounds::CrateCrash(),
      .shieldCrash = sounds::ShieldCrash(),
      .girlCry = sounds::GirlCry(),
      .gunShot = sounds::GunShot(),
      .zombieCries = {{sounds::ZombieCry1(), sounds::ZombieCry2(), sounds::ZombieCry3(),
                       sounds::ZombieCry4(), sounds::ZombieCry5()}},
      .music = sounds::MainMusic(),
  };
  return clips;
}

}  // namespace

GameObject& AddAudioManager(Engine& e) {
  const Clips& clips = GameClips();
  GameObject& o = e.CreateObject("AudioManager");
  // The manager goes on first: within a scene build behaviours wake in the order they were added,
  // so a later copy removes itself (and its channels) before its music channel could start a
  // second copy of the music over the first.
  auto& m = o.Add<AudioManager>();
  GameObject& effects = o.AddChild("Effects");
  auto& sfx = effects.Add<AudioChannel>();
  sfx.name = "characterSound";
  sfx.oneShotVoices = 12;
  GameObject& music = o.AddChild("Music");
  auto& mus = music.Add<AudioChannel>();
  mus.name = "mainMusic";
  mus.SetClip(clips.music);
  mus.SetLoop(true);
  mus.SetVolume(0.5f);  // under the effects, which carry the play
  mus.autoPlay = true;  // from the first scene on; the kept manager carries it across loads
  m.characterSound = &sfx;
  m.mainMusic = &mus;
  m.explosionSfx = clips.explosion;
  m._bounceSfx = clips.bounce;
  m._clickSfx = clips.click;
  m._crashBoxSfx = clips.crateCrash;
  m._crashShieldSfx = clips.shieldCrash;
  m._girlDieSfx = clips.girlCry;
  m._gunShoot = clips.gunShot;
  m._zombieDie1 = clips.zombieCries[0];
  m._zombieDie2 = clips.zombieCries[1];
  m._zombieDie3 = clips.zombieCries[2];
  m._zombieDie4 = clips.zombieCries[3];
  m._zombieDie5 = clips.zombieCries[4];
  m.mainMusicMfx = clips.music;
  return o;
}

}  // namespace qv::content
