/*
 * Checks Audio from two sides: the calls that reach a fake output, and the history of requested
 * clips that Audio keeps itself. The two differ on purpose, since a missing or muted clip is
 * recorded but not sent. Audio's state is static, so the fixture resets it before and after each
 * test and points it at a temporary sound folder. Tests install the fake first, clear its log
 * where the calls made so far do not matter, then act and compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/audio/Audio.h"
#include "tests/support/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Equality is generated and compares the floats exactly, so expected volumes must match to the
// last bit.
struct Call {
    std::string what, file;
    float value = 0;
    bool operator==(const Call&) const = default;
};

// Writes to a log it does not own; the vector must outlive the output, which is handed over to
// Audio.
class FakeOutput final : public AudioOutput {
public:
    explicit FakeOutput(std::vector<Call>* log) : m_log(log) {}
    void PlayClip(const std::string& file, float volume) override {
        m_log->push_back({"clip", file, volume});
    }
    void PlayMusic(const std::string& file, bool loop) override {
        // The loop flag is stored in the volume field, 1 for looping and 0 for once.
        m_log->push_back({"music", file, loop ? 1.f : 0.f});
    }
    void StopMusic() override { m_log->push_back({"stop", "", 0}); }
    void SetMusicVolume(float v) override { m_log->push_back({"musicVolume", "", v}); }

private:
    std::vector<Call>* m_log;
};

// A content folder with a few sound files (empty files: the silent output never opens them).
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        m_dir = fs::temp_directory_path() / ("sweetfall_audio_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "Sounds");
        for (const char* f : {"swap.wav", "coinAdd.ogg", "both.wav", "both.ogg", "music.ogg"})
            std::ofstream(m_dir / "Sounds" / f) << "x";
        Audio::Reset();
        Audio::SetContentDirectory(m_dir.string());
    }
    void TearDown() override {
        Audio::Reset();
        fs::remove_all(m_dir);
    }
    std::string Sound(const char* file) const { return (m_dir / "Sounds" / file).string(); }

    testing_support::Harness m_harness;  // captures log lines
    fs::path m_dir;
    // What a fake output saw; a member so the output may still be told to stop in TearDown.
    std::vector<Call> calls;
};

}  // namespace

TEST_F(AudioTest, ClipNamesResolveToWavThenOggAndRefusePathsOutsideTheSoundFolder) {
    // "../Sounds/swap" would lead back to a file that exists, so its empty result shows the name
    // itself is refused.
    struct Case {
        const char* name;
        const char* file;  // nullptr: not found
    } cases[] = {
        {"swap", "swap.wav"}, {"coinAdd", "coinAdd.ogg"},  {"both", "both.wav"}, {"missing", nullptr},
        {"", nullptr},        {"../Sounds/swap", nullptr}, {"..", nullptr},      {"Sounds\\swap", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Audio::ClipPath(c.name), c.file ? Sound(c.file) : std::string())
            << "name '" << c.name << "'";
}

TEST_F(AudioTest, MissingClipIsLoggedOnceAndPlaysNothingButIsStillRecorded) {
    Audio::SetOutput(std::make_unique<FakeOutput>(&calls));
    // Installing an output already sends it the music volume; that call is dropped so the check
    // below sees just the clips.
    calls.clear();
    for (int i = 0; i < 3; ++i) Audio::PlayClip("nope");
    EXPECT_TRUE(calls.empty());
    int lines = 0;
    for (auto& l : m_harness.log()) lines += l.find("'nope' not found") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The size is asserted, not just expected, because the next line indexes the history.
    ASSERT_EQ(Audio::PlayedClips().size(), 3u);
    EXPECT_FALSE(Audio::PlayedClips()[0].found);
}

TEST_F(AudioTest, EffectsVolumeScalesClipsButNotMusic) {
    Audio::SetOutput(std::make_unique<FakeOutput>(&calls));
    Audio::SetMusicVolume(0.3f);
    // No loop argument is passed, yet the output is expected to see 1: looping is the default.
    Audio::PlayMusic("music");
    Audio::SetEffectsVolume(0.5f);
    Audio::PlayClip("swap", 0.8f);
    Audio::SetEffectsVolume(0);
    Audio::PlayClip("swap");         // muted: recorded, not sent
    Audio::SetEffectsVolume(7);      // clamped
    Audio::PlayClip("coinAdd", -1);  // clamped to silence
    // The first volume, 1, is sent when the output is installed; 0.3 follows and is sent again
    // just ahead of the track. The one clip arrives at 0.8 * 0.5 = 0.4, and the two silent clips
    // leave no call.
    std::vector<Call> expected{{"musicVolume", "", 1},
                               {"musicVolume", "", 0.3f},
                               {"musicVolume", "", 0.3f},
                               {"music", Sound("music.ogg"), 1},
                               {"clip", Sound("swap.wav"), 0.4f}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Audio::EffectsVolume(), 1.f);
    EXPECT_EQ(Audio::CurrentMusic(), "music");
    ASSERT_EQ(Audio::PlayedClips().size(), 3u);
    EXPECT_FLOAT_EQ(Audio::PlayedClips()[0].volume, 0.4f);
    EXPECT_EQ(Audio::PlayedClips()[1].volume, 0.f);
}

TEST_F(AudioTest, MusicStopsOnceAndAMissingTrackStopsTheOldOne) {
    Audio::SetOutput(std::make_unique<FakeOutput>(&calls));
    Audio::PlayMusic("music", false);
    EXPECT_FALSE(Audio::MusicLooping());
    calls.clear();
    Audio::PlayMusic("nothing here");
    Audio::StopMusic();
    // The missing track stops the old one, so the StopMusic after it finds nothing playing and
    // sends no second stop.
    EXPECT_EQ(calls, (std::vector<Call>{{"stop", "", 0}}));
    EXPECT_EQ(Audio::CurrentMusic(), "");
}

TEST_F(AudioTest, HistoryStaysBounded) {
    // Far more plays than the history may hold. The range 256 to 512 leaves the trimming scheme
    // open but rules out both endless growth and dropping everything.
    for (int i = 0; i < 5000; ++i) Audio::PlayClip("swap");
    EXPECT_LE(Audio::PlayedClips().size(), 512u);
    EXPECT_GE(Audio::PlayedClips().size(), 256u);
}
