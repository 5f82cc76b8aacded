/*
 * Ties audio to the engine's registries: .wav files load as AudioClip, .ogg files as MusicClip,
 * and AudioSource becomes a registered component type.
 */
#include "engine/audio/audio_components.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_clip.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterAudioComponents() {
  Resources::RegisterLoader<AudioClip>("sound clip", ".wav",
                                       [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
                                         std::string error;
                                         auto clip = AudioClip::LoadWav(f.string(), &error);
                                         // The clip's loader gives its reason as plain text; it is
                                         // filed here under the file's path, and the null clip is
                                         // still returned so the caller sees the failure too.
                                         if (!clip) e.Add(f.string(), "", error);
                                         return clip;
                                       });
  Resources::RegisterLoader<MusicClip>("music", ".ogg",
                                       [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
                                         std::string error;
                                         auto clip = MusicClip::Load(f.string(), &error);
                                         // Failure is passed on as for sound clips: an entry in
                                         // the error list and a null result.
                                         if (!clip) e.Add(f.string(), "", error);
                                         return clip;
                                       });
  ComponentRegistry::Register<AudioSource>();
}

}  // namespace engine
