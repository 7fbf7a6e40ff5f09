#include "engine/render/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <string>
#include <unordered_map>

#include "engine/core/Debug.h"

namespace engine {
namespace {

constexpr int kChannels = 24;

class MixerAudio final : public AudioOutput {
public:
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        for (auto& [file, chunk] : m_chunks)
            if (chunk) Mix_FreeChunk(chunk);
        if (m_leaveOpen) {
            // Closing joins SDL's sound thread, which first drains the device: 50-150 ms at
            // every exit. Paused and silent, the device goes with the process instead.
            SDL_PauseAudio(1);
            return;
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool m_leaveOpen = false;

    void PlayClip(const std::string& file, float volume) override {
        Mix_Chunk* chunk = Chunk(file);
        if (!chunk) return;
        int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel < 0) return;  // every channel busy: a cascade can afford to lose one
        Mix_Volume(channel, int(volume * MIX_MAX_VOLUME + 0.5f));
    }

    void PlayMusic(const std::string& file, bool loop) override {
        Mix_HaltMusic();
        if (file != m_musicFile) {
            if (m_music) Mix_FreeMusic(m_music);
            m_music = Mix_LoadMUS(file.c_str());
            m_musicFile = file;
            if (!m_music) Debug::LogError("Music '" + file + "' could not be read: " + Mix_GetError());
        }
        if (m_music && Mix_PlayMusic(m_music, loop ? -1 : 1) != 0)
            Debug::LogError(std::string("Music could not start: ") + Mix_GetError());
    }

    void StopMusic() override { Mix_HaltMusic(); }

    void SetMusicVolume(float volume) override { Mix_VolumeMusic(int(volume * MIX_MAX_VOLUME + 0.5f)); }

private:
    Mix_Chunk* Chunk(const std::string& file) {
        auto it = m_chunks.find(file);
        if (it != m_chunks.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) Debug::LogError("Sound '" + file + "' could not be read: " + Mix_GetError());
        m_chunks.emplace(file, chunk);  // a bad file is tried once
        return chunk;
    }

    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    Mix_Music* m_music = nullptr;
    std::string m_musicFile;
};

}  // namespace

void LeaveMixerAudioOpen(AudioOutput* output) {
    if (auto* mixer = dynamic_cast<MixerAudio*>(output)) mixer->m_leaveOpen = true;
}

namespace {
// Logs nothing, so it may run on another thread: the reason for no output goes to `whyNot`.
std::unique_ptr<AudioOutput> Open(std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = std::string("No sound: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        whyNot = std::string("No sound: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<MixerAudio>();
}
}  // namespace

std::unique_ptr<AudioOutput> OpenMixerAudio() {
    std::string whyNot;
    auto out = Open(whyNot);
    if (!out) Debug::LogWarning(whyNot);
    return out;
}

MixerAudioOpening::MixerAudioOpening()
    : m_result(std::async(std::launch::async, [] {
          Result r;
          r.output = Open(r.whyNot);
          SDL_TLSCleanup();  // SDL frees its per-thread state (the error text) only in threads of its own
          return r;
      })) {}

bool MixerAudioOpening::Ready() const {
    return !m_result.valid() || m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::unique_ptr<AudioOutput> MixerAudioOpening::Take() {
    if (!m_result.valid()) return nullptr;
    Result r = m_result.get();
    if (!r.output) Debug::LogWarning(r.whyNot);
    return std::move(r.output);
}

}  // namespace engine
