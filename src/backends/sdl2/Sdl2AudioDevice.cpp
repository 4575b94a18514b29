#include "backends/sdl2/Sdl2AudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace backends {

namespace {

int ToMixer(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

Sdl2AudioDevice::Sdl2AudioDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG_WARNING("No audio device (", SDL_GetError(), "); the game runs silent");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LOG_WARNING("Audio output does not open (", Mix_GetError(), "); the game runs silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
    int const channels = Mix_AllocateChannels(kChannels);
    _channelVoice.assign(static_cast<size_t>(std::max(channels, 0)), 0);
}

Sdl2AudioDevice::~Sdl2AudioDevice()
{
    if (!_open)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music)
        Mix_FreeMusic(_music);
    for (auto& [file, chunk] : _chunks)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* Sdl2AudioDevice::Chunk(std::string const& file)
{
    if (auto it = _chunks.find(file); it != _chunks.end())
        return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk)
        LOG_WARNING("Sound file ", file, " does not load (", Mix_GetError(), ")");
    _chunks.emplace(file, chunk);
    return chunk;
}

engine::VoiceId Sdl2AudioDevice::Play(std::string const& name, std::string const& file, bool music, float volume, bool loop)
{
    if (!_open)
        return 0;
    if (music) {
        // One stream: the old music stops (and its voice ends) before the new one starts.
        Mix_HaltMusic();
        if (_musicVoice) {
            _voices.erase(_musicVoice);
            _musicVoice = 0;
        }
        if (_music && _musicFile != file) {
            Mix_FreeMusic(_music);
            _music = nullptr;
        }
        if (!_music) {
            _music = Mix_LoadMUS(file.c_str());
            if (!_music) {
                LOG_WARNING("Music '", name, "' (", file, ") does not load (", Mix_GetError(), ")");
                _musicFile.clear();
                return 0;
            }
            _musicFile = file;
        }
        Voice voice { -1, volume, false };
        Apply(voice);
        if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
            LOG_WARNING("Music '", name, "' does not play (", Mix_GetError(), ")");
            return 0;
        }
        engine::VoiceId const id = _next++;
        _voices[id] = voice;
        _musicVoice = id;
        return id;
    }

    Mix_Chunk* chunk = Chunk(file);
    if (!chunk)
        return 0;
    int const channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= _channelVoice.size()) {
        LOG_DEBUG("Sound '", name, "' dropped: every channel is busy");
        return 0;
    }
    // A channel is only free again once its sound ended, so its previous voice is over.
    if (engine::VoiceId const previous = _channelVoice[static_cast<size_t>(channel)])
        _voices.erase(previous);
    engine::VoiceId const id = _next++;
    Voice voice { channel, volume, false };
    Apply(voice);
    _voices[id] = voice;
    _channelVoice[static_cast<size_t>(channel)] = id;
    return id;
}

Sdl2AudioDevice::Voice const* Sdl2AudioDevice::Find(engine::VoiceId id) const
{
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

void Sdl2AudioDevice::Apply(Voice const& voice) const
{
    int const level = ToMixer(voice.volume * _master);
    if (voice.channel < 0)
        Mix_VolumeMusic(level);
    else
        Mix_Volume(voice.channel, level);
}

void Sdl2AudioDevice::Stop(engine::VoiceId id)
{
    auto it = _voices.find(id);
    if (it == _voices.end())
        return;
    if (it->second.channel < 0) {
        Mix_HaltMusic();
        _musicVoice = 0;
    } else {
        Mix_HaltChannel(it->second.channel);
        _channelVoice[static_cast<size_t>(it->second.channel)] = 0;
    }
    _voices.erase(it);
}

void Sdl2AudioDevice::Pause(engine::VoiceId id)
{
    auto it = _voices.find(id);
    if (it == _voices.end() || it->second.paused)
        return;
    it->second.paused = true;
    if (it->second.channel < 0)
        Mix_PauseMusic();
    else
        Mix_Pause(it->second.channel);
}

void Sdl2AudioDevice::Resume(engine::VoiceId id)
{
    auto it = _voices.find(id);
    if (it == _voices.end() || !it->second.paused)
        return;
    it->second.paused = false;
    if (it->second.channel < 0)
        Mix_ResumeMusic();
    else
        Mix_Resume(it->second.channel);
}

void Sdl2AudioDevice::SetVolume(engine::VoiceId id, float volume)
{
    auto it = _voices.find(id);
    if (it == _voices.end())
        return;
    it->second.volume = volume;
    Apply(it->second);
}

bool Sdl2AudioDevice::IsPlaying(engine::VoiceId id) const
{
    Voice const* voice = Find(id);
    if (!voice || voice->paused)
        return false;
    return voice->channel < 0 ? Mix_PlayingMusic() != 0 : Mix_Playing(voice->channel) != 0;
}

void Sdl2AudioDevice::SetMasterVolume(float volume)
{
    _master = std::clamp(volume, 0.0f, 1.0f);
    for (auto const& [id, voice] : _voices)
        Apply(voice);
}

void Sdl2AudioDevice::Tick(float)
{
    // Voices whose sound ran out end here, on the main thread (the mixer's own finished
    // callback runs on the audio thread).
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice const& voice = it->second;
        bool const over = !voice.paused && (voice.channel < 0 ? Mix_PlayingMusic() == 0 : Mix_Playing(voice.channel) == 0);
        if (over) {
            if (voice.channel < 0)
                _musicVoice = 0;
            else
                _channelVoice[static_cast<size_t>(voice.channel)] = 0;
            it = _voices.erase(it);
        } else {
            ++it;
        }
    }
}

int Sdl2AudioDevice::MixerVolume(engine::VoiceId id) const
{
    Voice const* voice = Find(id);
    if (!voice)
        return -1;
    return voice->channel < 0 ? Mix_VolumeMusic(-1) : Mix_Volume(voice->channel, -1);
}

} // namespace backends
