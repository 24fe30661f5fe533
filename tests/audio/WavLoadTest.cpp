/*
 * Writes small WAV files byte by byte into a temporary folder and checks what AudioClip makes of
 * them. The helpers build a file from the inside out: numbers go into the format and data chunks,
 * and Riff wraps the joined chunks. The fixture's Load then enables the clip and reads the file,
 * and the test compares the samples or the logged error. The last test leaves the loading to an
 * AudioSystem.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "AudioTestSupport.hpp"

namespace engine::testing {
namespace {

// The cases fill this in order: channels, bits, rate, format tag. Tag 1 means integer PCM, and 3,
// used in one bad file, means floating point.
struct WavShape {
    int channels = 1;
    int bits = 16;
    int rate = 22050;
    uint16_t formatTag = 1;
};

// WAV numbers are little-endian, so 1000 (0x03e8) is written as e8 03. Bits above the lower 16 are
// dropped.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

std::string FormatChunk(const WavShape& s) {
    std::string c = "fmt ";
    Put32(c, 16);
    Put16(c, s.formatTag);
    Put16(c, static_cast<uint32_t>(s.channels));
    Put32(c, static_cast<uint32_t>(s.rate));
    const int block = s.channels * s.bits / 8;
    Put32(c, static_cast<uint32_t>(s.rate * block));
    Put16(c, static_cast<uint32_t>(block));
    Put16(c, static_cast<uint32_t>(s.bits));
    return c;
}

/// Sample values are written as they are stored: unsigned bytes for 8 bits.
std::string DataChunk(const WavShape& s, const std::vector<int>& values) {
    std::string c = "data";
    // The size is in bytes: four 16-bit values make 8. A negative value is stored in two's
    // complement, so -1000 becomes 0xfc18.
    Put32(c, static_cast<uint32_t>(values.size() * static_cast<size_t>(s.bits / 8)));
    for (int v : values) {
        if (s.bits == 8)
            c += static_cast<char>(v);
        else
            Put16(c, static_cast<uint16_t>(v));
    }
    return c;
}

std::string Riff(const std::string& chunks) {
    std::string file = "RIFF";
    // The size leaves out the 8 bytes of the RIFF tag and the size field; the 4 is for WAVE.
    Put32(file, static_cast<uint32_t>(4 + chunks.size()));
    return file + "WAVE" + chunks;
}

class WavLoadTest : public WorldFixture {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((folder.Path() / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read at once.
        std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
    }
    AudioClip& Load(const std::string& name) {
        clip.SetIdentity("sfx/" + name, name);
        clip.file = name;
        // Enabling first makes the clip forget the sound or failure of an earlier file, which lets
        // one clip serve a whole table of cases.
        clip.OnEnabled();
        clip.Load(folder.Path());
        return clip;
    }

    TemporaryFolder folder;
    AudioClip clip;
};

TEST_F(WavLoadTest, ReadsEightAndSixteenBitMonoAndStereo) {
    struct Case {
        WavShape shape;
        std::vector<int> stored;
        std::vector<int16_t> expected;
    };
    // An 8-bit value v becomes (v - 128) * 256, so 255 gives 32512 and not 32767. A stereo frame
    // holds two values, so four stored values make two frames.
    const std::vector<Case> cases = {
        {{1, 16, 22050}, {0, 1000, -1000, 32767, -32768, 7}, {0, 1000, -1000, 32767, -32768, 7}},
        {{2, 16, 48000}, {100, -100, 200, -200}, {100, -100, 200, -200}},
        // 8-bit WAV is unsigned around 128.
        {{1, 8, 8000}, {128, 0, 255, 192}, {0, -32768, 32512, 16384}},
        {{2, 8, 11025}, {128, 64, 255, 0}, {0, -16384, 32512, -32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.shape.channels << " channels, " << c.shape.bits << " bits");
        Write("sound.wav", Riff(FormatChunk(c.shape) + DataChunk(c.shape, c.stored)));
        Load("sound.wav");
        EXPECT_EQ(clip.SampleRate(), c.shape.rate);
        EXPECT_EQ(clip.Channels(), c.shape.channels);
        EXPECT_EQ(clip.FrameCount(), static_cast<int>(c.expected.size()) / c.shape.channels);
        EXPECT_FLOAT_EQ(clip.Length(), static_cast<float>(clip.FrameCount()) / c.shape.rate);
        EXPECT_THAT(std::vector<int16_t>(clip.Samples().begin(), clip.Samples().end()),
                    ::testing::ElementsAreArray(c.expected));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(WavLoadTest, SkipsOtherChunksIncludingTheirPadByte) {
    const WavShape shape;
    std::string list = "LIST";
    // The stated size is 3, without the pad byte. A reader that skipped just 3 bytes would look
    // for the next chunk one byte early and miss the data.
    Put32(list, 3);
    list += "abc";
    list += '\0';  // pad to an even length
    Write("sfx/tagged.wav", Riff(FormatChunk(shape) + list + DataChunk(shape, {5, 6, 7})));
    Load("sfx/tagged.wav");
    EXPECT_THAT(std::vector<int16_t>(clip.Samples().begin(), clip.Samples().end()),
                ::testing::ElementsAre(5, 6, 7));
}

TEST_F(WavLoadTest, BadFilesGiveAnEmptyClipAndOneErrorSayingWhatIsWrong) {
    const WavShape mono;
    // This file is 52 bytes long: 12 for the RIFF header, 24 for fmt and 16 for data. Dropping 3
    // leaves 5 of the 8 sample bytes, and keeping 30 ends inside the fmt chunk.
    const std::string good = Riff(FormatChunk(mono) + DataChunk(mono, {1, 2, 3, 4}));
    struct Case {
        const char* what;
        std::string file;   // name under the assets folder
        std::string bytes;  // written unless empty
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not RIFF", "text.wav", "hello, this is not a sound", "not a RIFF/WAVE file"},
        {"truncated data", "cut.wav", good.substr(0, good.size() - 3), "truncated"},
        {"truncated header", "short.wav", good.substr(0, 30), "truncated"},
        {"24-bit", "deep.wav",
         Riff(FormatChunk({1, 24, 8000}) + DataChunk({1, 16, 8000}, {0, 0, 0})),
         "24 bits per sample"},
        {"three channels", "wide.wav",
         Riff(FormatChunk({3, 16, 8000}) + DataChunk({3, 16, 8000}, {0, 0, 0})), "3 channels"},
        {"float samples", "float.wav", Riff(FormatChunk({1, 16, 8000, 3}) + DataChunk(mono, {0})),
         "not integer PCM"},
        {"data before fmt", "order.wav", Riff(DataChunk(mono, {1}) + FormatChunk(mono)),
         "before any fmt"},
        {"missing", "nowhere.wav", "", "cannot read"},
        {"escapes the assets folder", "../secret.wav", "", "outside the assets folder"},
        {"absolute path", "/etc/passwd", "", "not a path relative to the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without bytes write nothing: one needs its file to be absent, and the other two
        // name paths that must be refused.
        if (!c.bytes.empty()) Write(c.file, c.bytes);
        log.Clear();
        Load(c.file);
        EXPECT_TRUE(clip.IsEmpty());
        EXPECT_EQ(clip.Length(), 0.0f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "AudioClip '" + c.file + "'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message))
            << (log.Records().empty() ? "" : log.Records().front().message);
    }
}

TEST_F(WavLoadTest, AFailedFileIsReportedOnceUntilTheClipIsEnabledAgain) {
    Load("absent.wav");
    // The first failure is remembered, so these two loads return false without logging again.
    // OnEnabled below clears it, and the file written by then is read.
    EXPECT_FALSE(clip.Load(folder.Path()));
    EXPECT_FALSE(clip.Load(folder.Path()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    const WavShape mono;
    Write("absent.wav", Riff(FormatChunk(mono) + DataChunk(mono, {1, 2})));
    clip.OnEnabled();
    EXPECT_TRUE(clip.Load(folder.Path()));
    EXPECT_EQ(clip.FrameCount(), 2);
}

TEST_F(WavLoadTest, TheAudioSystemReadsAFileClipFromItsAssetsRootOnFirstPlay) {
    const WavShape mono{1, 16, 1000};
    // At 1000 Hz, 500 mono samples last 0.5 s, the length expected once the first play has loaded
    // the file.
    Write("sfx/beep.wav", Riff(FormatChunk(mono) + DataChunk(mono, std::vector<int>(500, 0))));
    AudioSystemOptions options;
    options.forceNullBackend = true;
    options.assetsRoot = folder.Path();
    auto& audio = GetWorld().AddModule<AudioSystem>(GetWorld(), options);

    clip.SetIdentity("sfx/beep", "beep");
    clip.file = "sfx/beep.wav";
    clip.OnEnabled();
    EXPECT_FALSE(clip.IsLoaded());  // files wait for their first use
    auto& source = Create("Speaker").AddComponent<AudioSource>();
    source.PlayOneShot(&clip);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
    ASSERT_EQ(audio.PlayRecords().size(), 1u);
    EXPECT_EQ(audio.PlayRecords()[0].clip, "beep");
}

}  // namespace
}  // namespace engine::testing
