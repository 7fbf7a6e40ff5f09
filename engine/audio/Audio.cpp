/*
 * Turns named sound requests into calls on the current AudioOutput. All state sits in one static:
 * the output, the volumes, the current track, the request history and a cache from name to file.
 * Clips and music both pass through Resolve, and a name without a file never reaches the output.
 * The output is never null, since SetOutput puts a silent one in place of nullptr, so callers need
 * no check.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

class SilentOutput final : public AudioOutput {
public:
    void PlayClip(const std::string&, float) override {}
    void PlayMusic(const std::string&, bool) override {}
    void StopMusic() override {}
    void SetMusicVolume(float) override {}
};

// On reaching 512 entries the oldest 256 go at once, so the remaining ones are not shifted on
// every request.
constexpr size_t kHistoryLimit = 512;

struct AudioState {
    std::unique_ptr<AudioOutput> output = std::make_unique<SilentOutput>();
    std::string contentDir;                              // "" = the content root of Resources
    // Misses are cached too, so a file added later is not noticed until SetContentDirectory or
    // Reset empties the map.
    std::unordered_map<std::string, std::string> paths;  // name -> file ("" when missing)
    float musicVolume = 1;
    float effectsVolume = 1;
    std::string music;
    bool musicLoop = false;
    std::vector<Audio::PlayedClip> history;
};

// Built on first use, so it also works when called while other statics are being initialised.
AudioState& State() {
    static AudioState s;
    return s;
}

// NaN needs its own test, because its comparisons are all false and std::clamp would return it
// unchanged.
float Clamp(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

// Cached, so a cue fired every frame does not touch the file system every frame.
const std::string& Resolve(std::string_view name) {
    // The returned reference points into the map. It survives later insertions, even with a
    // rehash, but not a clear of the cache.
    auto& s = State();
    std::string key(name);
    auto it = s.paths.find(key);
    if (it != s.paths.end()) return it->second;
    std::string found;
    // A name with a path separator or "..", or an empty one, would escape the sound folder.
    bool safe = !name.empty() && name.find('/') == std::string_view::npos &&
                name.find('\\') == std::string_view::npos && name != "." && name != "..";
    const std::string dir = Audio::ContentDirectory();
    if (safe) {
        std::error_code ec;
        for (const char* ext : {".wav", ".ogg"}) {
            std::filesystem::path p = std::filesystem::path(dir) / "Sounds" / (key + ext);
            if (std::filesystem::is_regular_file(p, ec)) {
                found = p.string();
                break;
            }
        }
    }
    if (found.empty())
        Debug::LogWarning("Audio clip '" + key + "' not found (looked for Sounds/" + key +
                          ".wav and .ogg under " + dir + ")");
    return s.paths.emplace(std::move(key), std::move(found)).first->second;
}

}  // namespace

void Audio::PlayClip(std::string_view name, float volume) {
    auto& s = State();
    const std::string& file = Resolve(name);
    float v = Clamp(volume) * s.effectsVolume;
    if (s.history.size() >= kHistoryLimit)
        s.history.erase(s.history.begin(), s.history.begin() + kHistoryLimit / 2);
    // Recorded before the audibility test, so missing and muted clips appear as well. A request at
    // 0.5 with effects at 0.4 is stored as 0.2.
    s.history.push_back({std::string(name), v, !file.empty()});
    if (!file.empty() && v > 0) s.output->PlayClip(file, v);
}

void Audio::PlayMusic(std::string_view name, bool loop) {
    auto& s = State();
    const std::string& file = Resolve(name);
    if (file.empty()) {
        // A missing track stops the current one, so the previous music does not play on under a
        // new request.
        StopMusic();
        return;
    }
    // The copy is made before the assignment, so passing CurrentMusic() itself to restart the
    // track still works.
    s.music = std::string(name);
    s.musicLoop = loop;
    // Sent before the start, so the track does not begin at a level the output held earlier.
    s.output->SetMusicVolume(s.musicVolume);
    s.output->PlayMusic(file, loop);
}

void Audio::StopMusic() {
    auto& s = State();
    // Without a current track the output is not called, so repeated stops are harmless.
    if (s.music.empty()) return;
    s.music.clear();
    s.musicLoop = false;
    s.output->StopMusic();
}

void Audio::SetMusicVolume(float volume) {
    auto& s = State();
    s.musicVolume = Clamp(volume);
    s.output->SetMusicVolume(s.musicVolume);
}

float Audio::MusicVolume() {
    return State().musicVolume;
}
void Audio::SetEffectsVolume(float volume) {
    State().effectsVolume = Clamp(volume);
}
float Audio::EffectsVolume() {
    return State().effectsVolume;
}
const std::string& Audio::CurrentMusic() {
    return State().music;
}
bool Audio::MusicLooping() {
    return State().musicLoop;
}

std::string Audio::ClipPath(std::string_view name) {
    return Resolve(name);
}

void Audio::SetContentDirectory(std::string dir) {
    auto& s = State();
    s.contentDir = std::move(dir);
    // Cached paths point into the previous folder, so they must be looked up again.
    s.paths.clear();
}

std::string Audio::ContentDirectory() {
    auto& s = State();
    return s.contentDir.empty() ? Resources::ContentRoot().string() : s.contentDir;
}

// The old output is told to stop before it is replaced. The track does not carry over to the new
// one, so the caller must start it again; the music volume does carry over.
void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    auto& s = State();
    if (s.output && !s.music.empty()) s.output->StopMusic();
    s.output = output ? std::move(output) : std::make_unique<SilentOutput>();
    s.music.clear();
    s.musicLoop = false;
    s.output->SetMusicVolume(s.musicVolume);
}

AudioOutput& Audio::Output() {
    return *State().output;
}

const std::vector<Audio::PlayedClip>& Audio::PlayedClips() {
    return State().history;
}
void Audio::ClearPlayedClips() {
    State().history.clear();
}

void Audio::Reset() {
    auto& s = State();
    // Runs first, while the current track is still known, so the old output gets its stop. The
    // volumes below are then set directly, as the silent output ignores them.
    SetOutput(nullptr);
    s.contentDir.clear();
    s.paths.clear();
    s.musicVolume = 1;
    s.effectsVolume = 1;
    s.history.clear();
}

}  // namespace engine
