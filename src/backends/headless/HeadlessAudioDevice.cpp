#include "backends/headless/HeadlessAudioDevice.h"

namespace backends {

engine::VoiceId HeadlessAudioDevice::Play(std::string const& name, std::string const&, bool, float volume, bool loop)
{
    _calls.push_back({ "play", name, volume, loop, _clock });
    engine::VoiceId const id = _next++;
    auto length = _lengths.find(name);
    _voices[id] = { name, length == _lengths.end() ? 0.5f : length->second, loop, false, volume };
    return id;
}

void HeadlessAudioDevice::Stop(engine::VoiceId voice)
{
    if (auto it = _voices.find(voice); it != _voices.end()) {
        _calls.push_back({ "stop", it->second.clip, 0, false, _clock });
        _voices.erase(it);
    }
}

void HeadlessAudioDevice::Pause(engine::VoiceId voice)
{
    if (auto it = _voices.find(voice); it != _voices.end()) {
        _calls.push_back({ "pause", it->second.clip, 0, false, _clock });
        it->second.paused = true;
    }
}

void HeadlessAudioDevice::Resume(engine::VoiceId voice)
{
    if (auto it = _voices.find(voice); it != _voices.end()) {
        _calls.push_back({ "resume", it->second.clip, 0, false, _clock });
        it->second.paused = false;
    }
}

void HeadlessAudioDevice::SetVolume(engine::VoiceId voice, float volume)
{
    if (auto it = _voices.find(voice); it != _voices.end()) {
        _calls.push_back({ "volume", it->second.clip, volume, false, _clock });
        it->second.volume = volume;
    }
}

bool HeadlessAudioDevice::IsPlaying(engine::VoiceId voice) const
{
    auto it = _voices.find(voice);
    return it != _voices.end() && !it->second.paused;
}

void HeadlessAudioDevice::SetMasterVolume(float volume)
{
    _master = volume;
    _calls.push_back({ "master", "", volume, false, _clock });
}

void HeadlessAudioDevice::Tick(float seconds)
{
    _clock += seconds;
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& voice = it->second;
        if (!voice.paused && !voice.loop) {
            voice.left -= seconds;
            if (voice.left <= 0) {
                it = _voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

size_t HeadlessAudioDevice::CountOf(std::string const& op, std::string const& clip) const
{
    size_t n = 0;
    for (auto const& call : _calls)
        n += call.op == op && call.clip == clip ? 1 : 0;
    return n;
}

std::vector<std::string> HeadlessAudioDevice::Playing() const
{
    std::vector<std::string> names;
    for (auto const& [id, voice] : _voices)
        if (!voice.paused)
            names.push_back(voice.clip);
    return names;
}

} // namespace backends
