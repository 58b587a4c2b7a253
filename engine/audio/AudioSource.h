// Audio sources: where sounds are played from (state for the back end and the scenario runner).
//
// Contract. Play starts `clip` (looping when `loop`), Stop ends it; PlayOneShot plays a clip once
// beside whatever plays. Every start is also written to a process-wide list of sound events that the
// back end drains to make the sounds and that the scenario runner shows; the list is bounded (the
// oldest go first) so a run without a reader never grows. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

struct SoundEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind kind;
    std::string clip; // resource path
    std::filesystem::path file;
    bool loop = false;
    float volume = 1.0f;
    uint64_t source = 0; // object id of the source
};

class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    bool IsPlaying() const;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static std::vector<SoundEvent> TakeEvents();
    static const std::vector<SoundEvent>& PeekEvents();
    static void ClearEvents();

private:
    void Emit(SoundEvent::Kind kind, const AudioClipPtr& c, float vol);
    bool playing_ = false;
    double startedAt_ = 0;
};

} // namespace engine
