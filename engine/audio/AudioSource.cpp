// Audio sources: playing state and the sound event list.
#include "engine/audio/AudioSource.h"

#include "engine/core/World.h"

namespace engine {

namespace {

// Sources keep their own playing state and append whatever should be heard to one list shared by
// the whole process. Play, Stop and PlayOneShot all write to it through Emit, and a reader empties
// it with TakeEvents. Once it holds 256 entries each new one pushes out the oldest, so a late
// reader loses the earliest events first.
constexpr size_t kMaxEvents = 256;

std::vector<SoundEvent>& Events() {
    static std::vector<SoundEvent> events;
    return events;
}

} // namespace

const std::filesystem::path& SoundEvent::File() const {
    static const std::filesystem::path kNone;
    return sound ? sound->file : kNone;
}

void AudioSource::Emit(SoundEvent::Kind kind, const AudioClipPtr& c, float vol) {
    auto& events = Events();
    if (events.size() >= kMaxEvents) {
        events.erase(events.begin());
    }
    events.push_back(
        {kind, c, c ? std::string_view(c->path) : std::string_view(), loop, vol, gameObject().Id()});
}

void AudioSource::Play() {
    if (!clip) {
        return;
    }
    playing_ = true;
    // Playing again while already playing restarts the clock and adds a second Play event with no
    // Stop between them.
    startedAt_ = gameObject().world().time().time;
    Emit(SoundEvent::Kind::Play, clip, volume);
}

void AudioSource::Stop() {
    // OnDisable and OnDestroy both end up here; the flag keeps the second call from adding another
    // Stop event.
    if (playing_) {
        playing_ = false;
        Emit(SoundEvent::Kind::Stop, clip, volume);
    }
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (oneShot) {
        Emit(SoundEvent::Kind::OneShot, oneShot, volume * volumeScale);
    }
}

bool AudioSource::IsPlaying() const {
    if (!playing_ || !clip) {
        return false;
    }
    // Without an end to compare with, only Stop finishes these: a loop never runs out, and a clip
    // from AudioClips::Load has length 0.
    if (loop || clip->length <= 0.0f) {
        return true;
    }
    return gameObject().world().time().time - startedAt_ < clip->length;
}

void AudioSource::Start() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

std::vector<SoundEvent> AudioSource::TakeEvents() {
    std::vector<SoundEvent> out;
    out.swap(Events());
    return out;
}

void AudioSource::TakeEvents(std::vector<SoundEvent>& into) {
    into.clear();
    into.swap(Events());
}

const std::vector<SoundEvent>& AudioSource::PeekEvents() {
    return Events();
}

void AudioSource::ClearEvents() {
    Events().clear();
}

} // namespace engine
