#include "content/sounds.h"

#include "content/synth.h"

namespace qv::content::sounds {

using synth::FilterKind;
using synth::Wave;

AudioClip Click() {
  // A falling blip for the body and a brief breath of bright noise for the tick of the press.
  return synth::Render({.name = "click",
                        .peak = 0.35f,
                        .layers = {
                            {.wave = Wave::Sine,
                             .from = 1600,
                             .to = 700,
                             .length = 0.03f,
                             .envelope = {.attack = 0.001f, .release = 0.029f, .curve = 3}},
                            {.wave = Wave::Noise,
                             .length = 0.006f,
                             .gain = 0.35f,
                             .envelope = {.attack = 0.0005f, .release = 0.0055f, .curve = 2},
                             .filter = {.kind = FilterKind::HighPass, .cutoff = 4000}},
                        }});
}

}  // namespace qv::content::sounds
