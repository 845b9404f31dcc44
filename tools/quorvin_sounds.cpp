// quorvin-sounds: renders the game's synthesised sounds into WAV files, the ones the game ships
// in assets/sounds. `cmake --build BUILD --target sounds` runs it on that folder; a sound
// designer's own files may stand in their place.

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "content/sounds.h"
#include "content/synth.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(
        "usage: quorvin-sounds FOLDER\n  writes every sound of the game as FOLDER/NAME.wav\n",
        argc == 2 ? stdout : stderr);
    return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make the folder %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  int failed = 0;
  for (const qv::content::sounds::Recipe& r : qv::content::sounds::All()) {
    std::string error;
    try {
      const qv::AudioClip clip = r.render();
      if (qv::synth::WriteWav(clip, folder / r.file, &error)) {
        std::printf("%s: %.2f s\n", (folder / r.file).c_str(), clip.Length());
        continue;
      }
    } catch (const std::invalid_argument& e) {
      error = e.what();
    }
    std::fprintf(stderr, "%s\n", error.c_str());
    ++failed;
  }
  return failed == 0 ? 0 : 1;
}
