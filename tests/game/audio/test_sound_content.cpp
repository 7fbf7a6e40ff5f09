// The clips the game ships: every clip the audio controller names exists, in a format every
// output can play, short, and not clipping.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "game/audio/BackgroundMusic.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The parts of a WAV file that the checks need, with 16-bit samples in file order.
struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
    // Counts one sample per moment, which is right for one channel: 22050 samples at 22050 Hz give
    // 1 s. A rate of 0 gives 0 instead of a division by zero.
    double Seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

// Each byte goes through uint8_t first, or a char above 127 could be sign-extended and spill into
// the higher bits. The bytes 22 56 00 00 in hex give 0x5622, which is 22050.
uint32_t Le32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}
uint16_t Le16(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}

// Walks the chunks that follow the 12-byte RIFF header, takes "fmt " and "data" and steps over
// others. A wrong header, a cut-off chunk or a missing format gives an empty result; a missing
// data chunk gives no samples.
std::optional<Wav> ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
    Wav w;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const char* chunk = bytes.data() + at;
        uint32_t size = Le32(chunk + 4);
        // A chunk that claims more bytes than the file has ends the reading, which keeps the copy
        // below inside the buffer.
        if (at + 8 + size > bytes.size()) return {};
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            w.format = Le16(chunk + 8);
            w.channels = Le16(chunk + 10);
            w.rate = Le32(chunk + 12);
            w.bits = Le16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            w.samples.resize(size / 2);
            std::memcpy(w.samples.data(), chunk + 8, w.samples.size() * 2);  // little-endian host
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (!haveFormat) return {};
    return w;
}

// A failed ASSERT leaves just this function, so a caller's loop goes on to the next clip.
void ExpectGoodClip(const std::string& name, double maxSeconds) {
    SCOPED_TRACE(name);
    fs::path path = fs::path(SWEETFALL_CONTENT_DIR) / "Sounds" / (name + ".wav");
    auto wav = ReadWav(path);
    ASSERT_TRUE(wav) << path << " is missing or not a WAV file";
    EXPECT_EQ(wav->format, 1);  // PCM
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->rate, 22050u);
    EXPECT_GT(wav->Seconds(), 0.03);
    EXPECT_LE(wav->Seconds(), maxSeconds);
    int peak = 0;
    // Widened to int before abs, because 32768, the size of the lowest sample, does not fit in 16
    // bits.
    for (int16_t s : wav->samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 0) << "silent clip";
    // A peak of 29000 is about -1.06 dB and passes; 32768 is 0 dB and fails.
    EXPECT_LE(20 * std::log10(peak / 32768.0), -1.0) << "peak above -1 dBFS";
    // a ramp at each end: no click when the clip starts or stops
    EXPECT_LT(std::abs(wav->samples.front()), 200);
    EXPECT_LT(std::abs(wav->samples.back()), 200);
}

}  // namespace

class SoundContent : public AudioTest {};

TEST_F(SoundContent, EveryEffectClipShipsShortAndClean) {
    AudioManager& am = MakeManager();
    for (const auto& clip : am.AllClips()) ExpectGoodClip(clip, 2.5);
}

TEST_F(SoundContent, EverySceneTrackShipsAsALoopOfHalfAMinuteOrSo) {
    for (const char* scene : {"1.HomeScene", "2.MapScene_World1", "3.PlayScene"}) {
        AudioClip track = BackgroundMusic::SceneTrack(scene);
        ASSERT_FALSE(track.empty()) << scene;
        ExpectGoodClip(track, 40);
        auto wav = ReadWav(fs::path(SWEETFALL_CONTENT_DIR) / "Sounds" / (track + ".wav"));
        // The ASSERT inside ExpectGoodClip does not stop this test, so the file is checked again
        // before wav is used.
        ASSERT_TRUE(wav);
        EXPECT_GE(wav->Seconds(), 20);
    }
}

// 6 MiB is roughly 142 s of sound at 44100 bytes per second. Files in subfolders are not counted.
TEST_F(SoundContent, TheSoundFolderStaysSmall) {
    uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(SWEETFALL_CONTENT_DIR) / "Sounds"))
        if (entry.is_regular_file()) total += entry.file_size();
    EXPECT_LT(total, 6u * 1024 * 1024);
}
