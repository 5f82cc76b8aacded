#pragma once
// Start-up registration for sound: the AudioSource component for content
// files and the clip loader ("<path>.wav").
namespace engine {

void RegisterAudioComponents();

}  // namespace engine
