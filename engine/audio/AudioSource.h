// Audio sources: where sounds are played from (state for the back end and the scenario runner).
//
// Contract. Play starts `clip` (looping when `loop`), Stop ends it; PlayOneShot plays a clip once
// beside whatever plays. Every start is also written to a process-wide list of sound events that the
// back end drains to make the sounds and that the scenario runner shows; the list is bounded (the
// oldest go first) so a run without a reader never grows. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

struct SoundEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind kind;
    // The clip itself, shared rather than copied (a sound starts in many frames of a run): it keeps
    // the path `clip` looks into alive. Null for a source without a clip.
    AudioClipPtr sound;
    std::string_view clip; // resource path of `sound`, empty without one
    bool loop = false;
    float volume = 1.0f;
    uint64_t source = 0; // object id of the source

    // The file of `sound`; empty without one.
    const std::filesystem::path& File() const;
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
    // The events since the last take into `into` (emptied first), which leaves its buffer for the next
    // ones: a reader that takes them every frame keeps the list from allocating again.
    static void TakeEvents(std::vector<SoundEvent>& into);
    static const std::vector<SoundEvent>& PeekEvents();
    static void ClearEvents();

private:
    void Emit(SoundEvent::Kind kind, const AudioClipPtr& c, float vol);
    bool playing_ = false;
    double startedAt_ = 0;
};

} // namespace engine
